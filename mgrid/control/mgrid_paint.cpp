// The grid's picture: background, the columns' record, header and summary
// bands, the indicator, and the translucent current cell or selected rows
// on top, all painted into one off-screen bitmap per paint.
#include <algorithm>
#include <cstdio>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/objects.h"
#include "gdi/ole_font.h"
#include "mgrid.h"
#include "mgrid/view/cell_paint.h"
#include "mgrid/mgrid_resource.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::mgrid {

namespace {

constexpr COLORREF kKeyGreen = 0x00FF00;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

BYTE CMGrid::SelectionAlpha() const {
  const LONG rate = std::clamp<LONG>(m_selectedColorRate, 0, 100);
  if (!Focused()) return static_cast<BYTE>(rate);
  return static_cast<BYTE>(rate * 255 / 100);
}

bool CMGrid::Focused() const {
  HWND window = ControlWindow();
  return window && GetFocus() == window;
}

int CMGrid::ColumnClipLeft(const CMColumn& column) const {
  int minLeft = 0, maxRight = 0, width = 0;
  const int indicator = std::max(m_indicator.width, 0);
  if (m_geometry.GetFixedRange(minLeft, maxRight, width) && !column.fix) return maxRight;
  return indicator;
}

HRESULT CMGrid::OnDraw(HDC dc, const RECT& bounds) {
  const int width = Width(bounds), height = Height(bounds);
  if (width <= 0 || height <= 0) return S_OK;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  if (!PaintGrid(memory, RECT{0, 0, width, height}))
    gdi::FillColor(memory, RECT{0, 0, width, height}, GetSysColor(COLOR_WINDOW));
  BitBlt(dc, bounds.left, bounds.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return S_OK;
}

bool CMGrid::PaintGrid(HDC dc, const RECT& client) {
  if (!DrawOn() || m_columnInfo.Length() == 0) return false;
  PaintBackground(dc, client);
  CBandView view = BandView();
  if (!view.hasWindow) view.client = client;
  RECT grid = m_geometry.GetGridRect(view, true);
  PaintColumns(dc, grid);
  PaintIndicator(dc, grid.bottom);
  PaintCurrentCell(dc, grid);
  PaintDragFeedback(dc);
  PaintSelection(dc);
  return true;
}

void CMGrid::PaintBackground(HDC dc, const RECT& rect) {
  int right = 0;
  for (const CMColumn& column : m_columns) right = std::max(right, column.right);
  RECT area{rect.left + std::max(m_indicator.width, 0), rect.top + (m_viewHeader ? m_geometry.headerHeight : 0),
            std::min<int>(right, rect.right), rect.bottom};
  HBRUSH brush = CreateSolidBrush(PaintColor(m_background.GetEffectiveBgColor()));
  // Without a picture the data area's own fill below covers it: only the
  // window around it is filled here.
  if (m_background.imagemode == 0 && area.left < area.right && area.top < area.bottom) {
    const RECT around[] = {{rect.left, rect.top, rect.right, area.top},
                           {rect.left, area.top, area.left, rect.bottom},
                           {area.right, area.top, rect.right, rect.bottom}};
    for (const RECT& part : around)
      if (part.left < part.right && part.top < part.bottom) FillRect(dc, &part, brush);
  } else {
    FillRect(dc, &rect, brush);
  }
  DeleteObject(brush);
  m_background.DrawText(dc, PageCodePage(), area, area.left, u"");
}

void CMGrid::PaintColumns(HDC dc, const RECT& rect) {
  const int hh = m_viewHeader ? m_geometry.headerHeight : 0;
  CCellPaintContext context;
  context.codePage = PageCodePage();
  context.dataSet = m_dataSet.get();
  context.window = ControlWindow();
  context.images = &m_imageCache;
  context.tree = m_rows.Tree().Settings().type != CTreeSettings::kPlain ? &m_rows.Tree() : nullptr;
  context.enabled = m_enable != 0;
  const auto takesPart = [&](const CMColumn& column, int clipLeft) {
    return (column.left < rect.right && clipLeft < column.right) ||
           (column.view.left < rect.right && clipLeft < column.view.right);
  };
  if (m_dataSet)
    for (CMColumn& column : m_columns) {
      const int clipLeft = ColumnClipLeft(column);
      if (column.visible && takesPart(column, clipLeft))
        column.PaintCells(dc, m_rows.visibleRows, hh, m_geometry.rowHeight, m_viewSummary, rect.bottom, clipLeft,
                          context);
    }
  if (m_viewHeader)
    for (CMColumn& column : m_columns) {
      const int clipLeft = ColumnClipLeft(column);
      if (takesPart(column, clipLeft))
        column.Draw(dc, context.codePage, RECT{column.left, column.top, column.right, column.bottom}, clipLeft,
                    m_enable != 0);
    }
  if (m_dataSet && (m_viewSummary == 1 || m_viewSummary == 2)) {
    const int y = m_viewSummary == 2 ? hh : rect.bottom;
    for (CMColumn& column : m_columns) {
      const int clipLeft = ColumnClipLeft(column);
      if (column.visible && takesPart(column, clipLeft)) {
        SendEvaluationRow(context.window, m_currentRow ? m_currentRow->row : 0);
        column.DrawSummary(dc, context.codePage, y, clipLeft);
      }
    }
  }
}

void CMGrid::PaintIndicator(HDC dc, int bottom) {
  const int width = m_indicator.width;
  if (width <= 0) return;
  const int hh = m_viewHeader ? m_geometry.headerHeight : 0;
  const int rowHeight = std::max(m_geometry.rowHeight, 0);
  const UINT codePage = PageCodePage();
  // The corner: a ball for the binding and the focus. The placed,
  // transparent picture mode stays for the row bands below.
  const int align = m_indicator.align;
  m_indicator.imagemode = kImagePlaced | kImageTransparent;
  m_indicator.transcolor = kKeyGreen;
  m_indicator.align = 18;
  m_indicator.image = GridBitmap(!m_dataSet ? IDB_MGRID_BALL_RED : Focused() ? IDB_MGRID_BALL_GREEN : IDB_MGRID_BALL_GREY);
  m_indicator.DrawText(dc, codePage, RECT{0, 0, width, hh}, 0, u"");
  m_indicator.align = align;
  m_indicator.image = nullptr;

  const std::u16string summaryText = m_indicator.indexnumber ? u"S" : u"";
  RECT band{0, hh, width, hh + rowHeight};
  if (m_viewSummary == 2) {
    m_indicator.DrawText(dc, codePage, band, 0, summaryText.c_str());
    OffsetRect(&band, 0, rowHeight);
  }
  for (RowNode* node : m_rows.visibleRows) {
    std::u16string text;
    if (m_indicator.indexnumber) {
      char number[24];
      std::snprintf(number, sizeof number, "%ld", node->row);
      for (const char* p = number; *p; ++p) text.push_back(static_cast<char16_t>(*p));
    } else if (m_dataSet) {
      LONG status = 0;
      m_dataSet->get_SysStatus(node->row, &status);
      const bool marked =
          CellMode() ? node == m_currentRow
                     : std::find(m_rows.selectedRows.begin(), m_rows.selectedRows.end(), node) != m_rows.selectedRows.end();
      switch (status) {
        case 1: m_indicator.image = GridBitmap(marked ? IDB_MGRID_INSERTED_CURRENT : IDB_MGRID_INSERTED); break;
        case 3: m_indicator.image = GridBitmap(marked ? IDB_MGRID_UPDATED_CURRENT : IDB_MGRID_UPDATED); break;
        case 2: m_indicator.image = GridBitmap(marked ? IDB_MGRID_DELETED_CURRENT : IDB_MGRID_DELETED); break;
        default: break;
      }
    }
    m_indicator.DrawText(dc, codePage, band, 0, text.c_str());
    m_indicator.image = nullptr;
    OffsetRect(&band, 0, rowHeight);
  }
  if (m_viewSummary == 1) m_indicator.DrawText(dc, codePage, RECT{0, bottom, width, bottom + rowHeight}, 0, summaryText.c_str());
}

void CMGrid::TintIndicatorBand(HDC dc, int top, int height, BYTE alpha) {
  const int width = m_indicator.width;
  if (width <= 0) return;
  if (m_indicator.borderstyle == 1) {
    BlendSolid(dc, 2, top + 1, width - 4, height - 3, m_selectedColor, alpha);
  } else {
    const int d = m_indicator.borderstyle == 4 ? 0 : 1;
    BlendSolid(dc, 1, top + 1, width - 2 - d, height - 2 - d, m_selectedColor, alpha);
  }
}

void CMGrid::DrawCellButton(HDC dc, RECT& cell, int bitmapId) {
  HBITMAP bitmap = GridBitmap(bitmapId);
  const SIZE size = PictureSize(bitmap);
  cell.right -= size.cx;
  CCellStyle button;
  button.image = bitmap;
  button.imagemode = kImagePlaced | kImageTransparent;
  button.transcolor = kKeyGreen;
  button.align = 18;
  button.bgcolor = GetSysColor(COLOR_BTNFACE);
  button.borderstyle = 0;
  const int top = cell.top + (Height(cell) - size.cy) / 2;
  const RECT place{std::max(cell.right, cell.left), top, cell.right + size.cx, top + size.cy};
  button.DrawText(dc, PageCodePage(), place, place.left, u"");
}

void CMGrid::PaintCurrentCell(HDC dc, const RECT& rect) {
  const BYTE alpha = SelectionAlpha();
  const int hh = m_viewHeader ? m_geometry.headerHeight : 0;
  const int rowHeight = std::max(m_geometry.rowHeight, 0);
  const int summaryRows = m_viewSummary == 2 ? 1 : 0;
  if (CellMode()) {
    const CMColumn* column = CurrentColumn();
    if (!m_currentRow || !column) return;
    if (m_viewHeader) {
      RECT header{column->left, column->top, column->right, column->bottom};
      header.left = std::max<int>(header.left, ColumnClipLeft(*column));
      const int d = column->borderstyle == 4 ? 2 : 3;
      BlendSolid(dc, header.left + 1, header.top + 1, Width(header) - d, Height(header) - d, m_selectedColor, alpha);
    }
    const long index = m_rows.VisibleIndexOf(m_currentRow);
    if (index < 0) return;
    RECT cell = m_geometry.GetCellRect(BandView(), *column, index);
    if (cell.top >= rect.bottom) return;
    cell.bottom = std::min<int>(cell.bottom, rect.bottom);
    const int top = hh + rowHeight * static_cast<int>(index + summaryRows);
    TintIndicatorBand(dc, top, std::min<int>(rect.bottom, top + rowHeight) - top, alpha);
    if (Width(cell) <= 0) return;
    LONG level = 0;
    if (m_dataSet) m_dataSet->get_RowLevel(m_currentRow->row, &level);
    const CChildInfo& child = column->child;
    if (level == 0) {
      if (child.type == kChildEdit && (child.subtype == kSubtypePopup || child.subtype == kSubtypePopupFix)) {
        DrawCellButton(dc, cell, IDB_MGRID_ELLIPSIS_BUTTON);
      } else if (child.type == kChildCombo || child.type == kChildLookup) {
        SendEvaluationRow(ControlWindow(), m_currentRow->row);
        if (!child.IsReadOnly()) DrawCellButton(dc, cell, IDB_MGRID_DROPDOWN_BUTTON);
      }
    }
    if (Width(cell) <= 0) return;
    if (column->view.borderstyle == 1) {
      BlendSolid(dc, cell.left + 1, cell.top + 1, Width(cell) - 2, Height(cell) - 2, m_selectedColor, alpha);
      if (m_focusRect) {
        const RECT focus{cell.left, cell.top, cell.right - 1, cell.bottom - 1};
        DrawFocusRect(dc, &focus);
      }
    } else {
      const int e = column->view.borderstyle == 4 ? 1 : 2;
      const int f = column->view.borderstyle == 4 ? 1 : 0;
      BlendSolid(dc, cell.left + 2, cell.top + 2, Width(cell) - 5 + f, Height(cell) - 5 + f, m_selectedColor, alpha);
      if (m_focusRect) {
        const RECT focus{cell.left + 1, cell.top + 1, cell.right - e, cell.bottom - e};
        DrawFocusRect(dc, &focus);
      }
    }
    return;
  }
  if (m_rows.selectedRows.empty() || m_columns.empty()) return;
  int right = 0;
  for (const CMColumn& column : m_columns) right = std::max(right, column.view.right);
  const int w = std::min<int>(right, Width(rect));
  const int x0 = std::max(m_indicator.width, 0);
  const int b = m_columns.back().view.borderstyle;
  const int f = b == 4 ? 1 : 0;
  bool focusDrawn = false;
  for (RowNode* node : m_rows.selectedRows) {
    const long index = m_rows.VisibleIndexOf(node);
    if (index < 0) continue;
    const int top = hh + static_cast<int>(index + summaryRows) * rowHeight;
    if (top >= rect.bottom) continue;
    const int h = std::min(rowHeight, static_cast<int>(rect.bottom) - top);
    if (b == 1)
      BlendSolid(dc, x0, top, w - x0 - 2, h - 2, m_selectedColor, alpha);
    else
      BlendSolid(dc, x0 + 2, top + 2, w - x0 - 5 + f, h - 5 + f, m_selectedColor, alpha);
    TintIndicatorBand(dc, top, h, alpha);
    if (m_focusRect && !focusDrawn) {
      focusDrawn = true;
      const RECT focus = b == 1   ? RECT{x0, top, w - 1, top + h - 1}
                         : b == 4 ? RECT{x0 + 1, top + 1, w - 1, top + h - 1}
                                  : RECT{x0 + 1, top + 1, w - 2, top + h - 2};
      DrawFocusRect(dc, &focus);
    }
  }
}

// ---- Style preparation of the rebuild -------------------------------------------------

void CMGrid::ApplyBackgroundImage() {
  const bool on = m_background.backimage != 0;
  const auto apply = [&](CCellStyle& style) {
    if (on && style.imagemode == 0) {
      style.imagemode = kImageBlended;
      style.alpharate = m_background.alpharate;
    } else if (!on && style.imagemode == kImageBlended) {
      style.imagemode = 0;
    }
  };
  for (CMColumn& column : m_columns) {
    apply(column.view);
    apply(column.summary);
    for (CGroupCell& group : column.groups) apply(group);
  }
  if (on)
    m_background.imagemode = (m_background.align == -1 ? kImageStretched : kImagePlaced) |
                             (m_background.transparent ? kImageTransparent : 0);
  else
    m_background.imagemode = 0;
}

void CMGrid::ApplySortImages() {
  for (CMColumn& column : m_columns) {
    column.sortimage[0] = GridBitmap(IDB_MGRID_SORT_UP);
    column.sortimage[1] = GridBitmap(IDB_MGRID_SORT_DOWN);
  }
}

void CMGrid::ApplyColumnDecimals() {
  if (!m_dataSet) return;
  for (CMColumn& column : m_columns) {
    if (column.referencecolumnid.IsEmpty()) continue;
    LONG index = 0, decimals = 0;
    m_dataSet->get_ColumnIndex(core::Bstr(column.referencecolumnid.view()).get(), &index);
    if (index <= 0 || FAILED(m_dataSet->get_ColumnDec(index, &decimals))) continue;
    column.view.decimals = decimals;
    column.summary.decimals = decimals;
    for (CGroupCell& group : column.groups) group.decimals = decimals;
  }
}

void CMGrid::ApplyAmbientFont() {
  com::ComPtr<IDispatch> dispatch;
  if (FAILED(GetAmbientFont(dispatch.put())) || !dispatch) return;
  com::ComPtr<IFont> font;
  if (FAILED(dispatch->QueryInterface(IFont::iid, font.put_void())) || !font) return;
  HFONT handle = nullptr;
  if (FAILED(font->get_hFont(&handle)) || !handle) return;
  LOGFONTA logfont{};
  if (!GetObjectA(handle, sizeof logfont, &logfont)) return;
  const int points = FontPointsOfHeight(logfont.lfHeight);
  int style = 0;
  if (logfont.lfItalic) style |= kFontItalic;
  if (logfont.lfWeight == FW_BOLD) style |= kFontBold;
  if (logfont.lfUnderline) style |= kFontUnderline;
  const UINT codePage = PageCodePage();
  const auto apply = [&](CCellStyle& cell) {
    if (cell.GetFontSize() == 0) cell.SetFontSize(points);
    if (!cell.GetFontName()[0]) cell.SetFontName(logfont.lfFaceName, codePage);
    if (style != 0 && cell.GetFontStyle() == 0) cell.SetFontStyle(style);
  };
  for (CMColumn& column : m_columns) {
    apply(column);
    apply(column.view);
    apply(column.summary);
    for (CGroupCell& group : column.groups) apply(group);
  }
  apply(m_indicator);
}

}  // namespace folio::mgrid
