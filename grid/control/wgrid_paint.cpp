// The paint cycle: the order in which the areas of the grid are painted,
// straight onto the DC with no buffer for the whole control (every painter
// fills its own rectangle), the indicator column, empty rows and the
// fixed-column line; the primitives the painters share are grid/view's.
// Every GDI object made here is deleted, and every object selected
// deselected, before the painter returns.
#include <algorithm>
#include <string>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "gdi/window_dc.h"
#include "grid_module.h"
#include "wgrid.h"
#include "win/input.h"
#include "win/paint.h"

namespace folio::grid {

namespace {

// The built-in indicator pictures: (image, mask) by URL slot.
struct SlotBitmap {
  int image;
  int mask;
};
constexpr SlotBitmap kSlotBitmaps[] = {
    {IDB_INSERT_GREY, IDB_INSERT_MASK}, {IDB_INSERT, IDB_INSERT_MASK},      // row status 1
    {IDB_DELETE_GREY, IDB_DELETE_MASK}, {IDB_DELETE, IDB_DELETE_MASK},      // row status 2
    {IDB_UPDATE_GREY, IDB_UPDATE_MASK}, {IDB_UPDATE, IDB_UPDATE_MASK},      // row status 3
    {IDB_CURRENT, IDB_CURRENT_MASK},                                        // current row, other status
    {IDB_POPUP_BUTTON, IDB_POPUP_BUTTON_MASK},                              // popup button
    {IDB_LIST_BUTTON, IDB_LIST_BUTTON_MASK},                                // combo and lookup button
    {IDB_BALL_RED, IDB_BALL_MASK}, {IDB_BALL_GREEN, IDB_BALL_MASK}, {IDB_BALL_GREY, IDB_BALL_MASK},  // corner
};

// Selects the grid font and measures "0" with it.
struct FontScope {
  FontScope(HDC dc, HFONT font, int& height, int& width) : dc(dc) {
    if (font) old = SelectObject(dc, font);
    SIZE size{};
    if (GetTextExtentPoint32W(dc, u"0", 1, &size) && size.cy > 0) {
      height = size.cy;
      width = size.cx;
    }
  }
  ~FontScope() {
    if (old) SelectObject(dc, old);
  }
  HDC dc;
  HGDIOBJ old = nullptr;
};

}  // namespace

GridLook CPaxelWGrid::Look() const {
  GridLook look;
  look.emptyAreaColor = m_emptyAreaColor.color;
  look.fixedHeadBgColor = m_fixedHeadBgColor.color;
  look.enableFixedColumn = m_enableFixedColumn != VARIANT_FALSE;
  look.sortMarkMode = m_sortMarkMode;
  look.headMoveMode = m_headMoveMode;
  look.lineColor = m_lineColor.color;
  look.font = m_font;
  look.lineHeight = m_charHeight;
  look.lineSpace = m_headerLineSpace;
  look.edge = draw::HeaderEdgeStyle{m_headBorder, m_headLineColor.color, m_borderStyle, m_headLeftTopLine != 0};
  look.cellText = draw::CellTextRules{m_viewCRLF != VARIANT_FALSE, m_rowHeight};
  return look;
}

bool CPaxelWGrid::DrawPagePicture(int slot, HDC dc, const RECT& rect, int align) const {
  const CUrlImageBindStatusCallback* picture = ReadyUrlImage(slot);
  return picture && SUCCEEDED(picture->Draw(dc, rect, align));
}

SIZE CPaxelWGrid::LibraryBitmapSize(int id) const { return GridResources::Get().Size(id); }

void CPaxelWGrid::PaintControl(HDC dc, const RECT& bounds) {
  HWND hwnd = ControlWindow();
  if (!InRunMode() && !hwnd) {
    // The placeholder of design mode: a frame, lines every 20 pixels down
    // and every 80 across, a grey band on top.
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRect(dc, &bounds, black);
    for (int y = bounds.top + 20; y < bounds.bottom - 1; y += 20) {
      RECT line{bounds.left, y, bounds.right, y + 1};
      FillRect(dc, &line, black);
    }
    for (int x = bounds.left + 80; x < bounds.right - 1; x += 80) {
      RECT line{x, bounds.top, x + 1, bounds.bottom};
      FillRect(dc, &line, black);
    }
    RECT band{bounds.left + 1, bounds.top + 1, bounds.right - 1, std::min(bounds.top + 20, bounds.bottom - 1)};
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    return;
  }
  if (hwnd && GetRowCount() <= 0) FillRect(dc, &bounds, GetSysColorBrush(COLOR_WINDOW));
  if (m_model.columns.GetCount() <= 0) return;
  if (m_layout.clientWidth <= 0 || m_layout.clientHeight <= 0) {
    m_layout.clientWidth = bounds.right - bounds.left;
    m_layout.clientHeight = bounds.bottom - bounds.top;
  }
  if (RecalcLayout()) {
    m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.fixedColumnCount);
    if (m_model.currentColumn < 0) m_model.currentColumn = 0;
    UpdateScrollBars();
  } else if (m_rowCount > 0 && m_topRow >= m_rowCount) {
    const int position = GetRowPosition();
    m_currentRow = position;
    const int full = m_layout.fullRows;
    if (position < 0) m_topRow = 0;
    else if (position < m_topRow) m_topRow = std::max(0, position - full + 1);
    else if (position >= m_topRow + full) m_topRow = position - full + 1;
  }
  {
    FontScope font(dc, m_font, m_charHeight, m_charWidth);
    if (m_viewHeader) PaintHeaderRow(dc);
    if (m_viewSummary == 2) PaintSummaryRows(dc);
    if (m_dataSet) PaintBodyRows(dc, 0, m_layout.partialRows);
    if (m_viewSummary == 1) PaintSummaryRows(dc);
  }
  if (m_resizeTrackX >= 0) DrawResizeLine();
  if (m_enableFixedColumn && (m_fixLineMode == 2 || m_fixLineMode == 3) && m_model.fixedColumnCount > 0)
    DrawFixLine(m_model.fixedColumnCount - 1, true);
  if (m_borderStyle == 5) DrawOutline();
}

void CPaxelWGrid::RepaintRows(bool header, int first, int count) {
  HWND hwnd = ControlWindow();
  if (!hwnd || m_model.columns.GetCount() <= 0) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  if (first >= 0) {
    {
      FontScope font(dc, m_font, m_charHeight, m_charWidth);
      // The moving fixed line goes before the cells under it are painted.
      if (m_enableFixedColumn && (m_fixLineMode == 1 || m_fixLineMode == 3) && m_fixLineShown) {
        DrawFixLine(m_fixLineColumn, false);
        m_fixLineShown = false;
      }
      if (header && m_viewHeader) PaintHeaderRow(dc);
      if (m_viewSummary == 2) PaintSummaryRows(dc);
      if (count > 0 && m_dataSet) PaintBodyRows(dc, first, count);
      if (m_viewSummary == 1) PaintSummaryRows(dc);
    }
    if (m_enableFixedColumn && (m_fixLineMode == 2 || m_fixLineMode == 3) && m_model.fixedColumnCount > 0)
      DrawFixLine(m_model.fixedColumnCount - 1, true);
  } else if (m_viewHeader) {
    PaintIndicatorCell(dc, -1);
  }
  ReleaseDC(hwnd, dc);
  DrawOutline();
}

void CPaxelWGrid::PaintBodyRows(HDC dc, int first, int count) {
  const int columns = m_model.columns.GetCount();
  const int ind = IndicatorWidth();
  const bool pixelMode = m_layout.oneColumnMode;
  for (int i = first; i < first + count && i < m_layout.partialRows; ++i) {
    m_suppressDifferenceColumn = -1;
    m_suppressLineEntry = -1;
    if (m_topRow + i >= m_rowCount) {
      PaintEmptyRow(dc, i);
      continue;
    }
    if (ind > 0 && !pixelMode) PaintIndicatorCell(dc, i);
    const int x = WalkColumns(ind, [&](int c, int at) {
      m_paintingColumn = c;
      PaintCell(dc, at, i, c);
      if (m_cellMode && m_topRow + i == m_currentRow && c == m_model.currentColumn && m_focusRect)
        DrawFocusCellRect(dc, at, i, c);
    });
    if (x < m_layout.clientWidth) PaintCell(dc, x, i, columns);
    if (!m_cellMode && m_topRow + i == m_currentRow && m_focusRect) DrawFocusRow(dc, i);
    if (pixelMode && ind > 0) PaintIndicatorCell(dc, i);
  }
}

int CPaxelWGrid::PaintEmptyRow(HDC dc, int row) {
  if (row >= m_layout.partialRows) return 1;
  if (m_fillArea) {
    PaintIndicatorCell(dc, row);
    const int x = WalkColumns(IndicatorWidth(), [&](int c, int at) {
      m_paintingColumn = c;
      PaintCell(dc, at, row, c);
    });
    if (x < m_layout.clientWidth) PaintCell(dc, x, row, m_model.columns.GetCount());
    return 0;
  }
  const RECT r = Geometry().EmptyRowRect(row);
  DrawCellText(dc, r, nullptr, 1, m_emptyAreaColor.color, GetSysColor(COLOR_WINDOWTEXT), nullptr, nullptr);
  return 0;
}

int CPaxelWGrid::PaintIndicatorCell(HDC dc, int which) {
  if (m_indWidth <= 0) return 1;
  if (which >= 0 && (which >= m_layout.partialRows || (!m_fillArea && which >= m_rowCount - m_topRow))) return 1;
  const RECT r = Geometry().IndicatorCellRect(which);
  const COLORREF back = which == -1 ? m_indicatorBkColor.color : m_indicatorColBkColor.color;
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  if (brush) DeleteObject(brush);

  int slot = -1;
  if (which == -1) {
    LONG dataColumns = 0;
    if (!m_dataSet || FAILED(m_dataSet->get_CountColumn(&dataColumns)) || dataColumns <= 0) {
      slot = 9;
    } else {
      slot = FocusInGrid() ? 10 : 11;
    }
  } else if (which >= 0 && m_topRow + which < m_rowCount) {
    const int row = m_topRow + which;
    LONG status = 0;
    if (m_dataSet) m_dataSet->get_SysStatus(row + 1, &status);
    if (row == m_currentRow)
      slot = status == 1 ? 1 : status == 2 ? 3 : status == 3 ? 5 : 6;
    else
      slot = status == 1 ? 0 : status == 2 ? 2 : status == 3 ? 4 : -1;
  }
  if (slot >= 0) {
    // The corner's picture goes onto a DC of the window of its own.
    HWND hwnd = ControlWindow();
    HDC target = which == -1 && hwnd ? GetDC(hwnd) : dc;
    const CUrlImageBindStatusCallback* picture = ReadyUrlImage(slot);
    if (!picture || FAILED(picture->Draw(target, r, picture->align)))
      DrawBitmapPair(target, kSlotBitmaps[slot].image, kSlotBitmaps[slot].mask, r);
    if (target != dc) ReleaseDC(hwnd, target);
  }

  DrawHeaderEdge(dc, r);
  return 0;
}

void CPaxelWGrid::DrawFixLine(int column, bool solid) {
  HWND hwnd = ControlWindow();
  const int count = m_model.columns.GetCount();
  if (!hwnd || column < 0 || column >= count) return;
  const int x = Geometry().ColumnRightX(column);
  if (x <= 0 || x >= m_layout.clientWidth) return;
  // Down to the bottom of the last row shown.
  const int bottom = Geometry().ShownRowsBottom();
  HDC dc = GetDC(hwnd);
  HBRUSH brush = CreateSolidBrush(solid ? m_fixLineColor.color : (m_moveFixLineColor.color ^ 0xFFFFFF));
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, x, 0, 1, bottom, solid ? PATCOPY : PATINVERT);
  SelectObject(dc, old);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
}

}  // namespace folio::grid
