// The body's painter. Every GDI object made here is deleted, and every
// object selected deselected, before the painter returns.
#include "grid/view/body_painter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/colors.h"
#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "grid_resource.h"

namespace folio::grid {

namespace {

// The library's indicator pictures: (image, mask) by the page's picture
// slot they stand in for.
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

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

bool IsChecked(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR: return v.bstrVal && SysStringLen(v.bstrVal) > 0 && v.bstrVal[0] == u'T';
    case VT_I4: return v.lVal != 0;
    case VT_I8: return v.llVal != 0;
    case VT_R4: return v.fltVal != 0;
    case VT_R8: return v.dblVal != 0;
    default: return false;
  }
}

bool IsButtonStyle(const CGridColumn& c) {
  return c.editstyle == kStyleCombo || c.editstyle == kStyleLookup || c.editstyle == kStylePopup;
}

}  // namespace

SuppressRun SuppressRunOf(const CGridModel& model, int column) {
  const int count = model.columns.GetCount();
  const int level = model.columns.GetAt(column)->suppress;
  SuppressRun run{column, column};
  while (run.first > 0 && model.columns.GetAt(run.first - 1)->suppress > 0) --run.first;
  while (run.last + 1 < count && model.columns.GetAt(run.last + 1)->suppress == level) ++run.last;
  return run;
}

bool SameSuppressValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_I4: return a.lVal == b.lVal;
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_I8: return a.llVal == b.llVal;
    case VT_BSTR: {
      const UINT la = a.bstrVal ? SysStringLen(a.bstrVal) : 0, lb = b.bstrVal ? SysStringLen(b.bstrVal) : 0;
      return la > 0 && lb > 0 && std::u16string_view(a.bstrVal, la) == std::u16string_view(b.bstrVal, lb);
    }
    default: return true;
  }
}

std::vector<SuppressLine> ParseSuppressLines(const char16_t* text) {
  std::vector<SuppressLine> lines;
  common::CTextArray entries;
  common::TxtSplitSkipW(text, entries, u";", u' ', true, true, false);
  for (int i = 0; i < entries.GetCount(); ++i) {
    common::CTextArray fields;
    const WCHAR* entry = entries.GetAt(i);
    if (common::TxtSplitSkipW(entry ? entry : u"", fields, u",", u' ', true, true, false) < 3) break;
    SuppressLine line;
    line.level = core::WToI(fields.GetAt(0));
    if (line.level > 9999 || line.level <= 0) continue;
    line.width = core::WToI(fields.GetAt(1));
    if (line.width <= 0 || line.width > 3) line.width = 1;
    line.color = common::ParseColorStrict(fields.GetAt(2), 1);
    lines.push_back(line);
  }
  return lines;
}

bool GridBodyPainter::OutsideRows(int row) const {
  const GridViewState& view = m_geometry.View();
  return row >= m_geometry.Layout().partialRows || (!m_look.fillArea && row >= view.rowCount - view.topRow);
}

void GridBodyPainter::PaintRows(HDC dc, int first, int count) {
  const GridViewState& view = m_geometry.View();
  const GridLayout& layout = m_geometry.Layout();
  const int columns = m_model.columns.GetCount();
  const int ind = m_geometry.IndicatorWidth();
  const bool pixelMode = layout.oneColumnMode;
  for (int i = first; i < first + count && i < layout.partialRows; ++i) {
    m_differenceColumn = -1;
    m_lineEntry = -1;
    if (view.topRow + i >= view.rowCount) {
      PaintEmptyRow(dc, i);
      continue;
    }
    if (ind > 0 && !pixelMode) PaintIndicatorCell(dc, i);
    const bool currentRow = view.topRow + i == view.currentRow;
    const int x = m_geometry.WalkColumns(ind, [&](int c, int at) {
      PaintCell(dc, at, i, c);
      if (m_look.cellMode && currentRow && c == m_model.currentColumn && m_look.focusRect)
        DrawFocusCellRect(dc, at, i, c);
    });
    if (x < layout.clientWidth) PaintCell(dc, x, i, columns);
    if (!m_look.cellMode && currentRow && m_look.focusRect) DrawFocusRow(dc, i);
    if (pixelMode && ind > 0) PaintIndicatorCell(dc, i);
  }
}

int GridBodyPainter::PaintEmptyRow(HDC dc, int row) {
  if (row >= m_geometry.Layout().partialRows) return 1;
  if (m_look.fillArea) {
    PaintIndicatorCell(dc, row);
    const int x = m_geometry.WalkColumns(m_geometry.IndicatorWidth(), [&](int c, int at) { PaintCell(dc, at, row, c); });
    if (x < m_geometry.Layout().clientWidth) PaintCell(dc, x, row, m_model.columns.GetCount());
    return 0;
  }
  const RECT r = m_geometry.EmptyRowRect(row);
  draw::CellText(dc, r, nullptr, 1, m_look.emptyAreaColor, GetSysColor(COLOR_WINDOWTEXT), nullptr, nullptr,
                 m_look.cellText);
  return 0;
}

int GridBodyPainter::PaintIndicatorCell(HDC dc, int which) {
  const GridViewState& view = m_geometry.View();
  if (view.indWidth <= 0) return 1;
  if (which >= 0 && OutsideRows(which)) return 1;
  const RECT r = m_geometry.IndicatorCellRect(which);
  const COLORREF back = which == -1 ? m_look.indicatorBkColor : m_look.indicatorColBkColor;
  gdi::FillColor(dc, r, back);

  // The page's picture slot: the corner's by the data set and the focus,
  // a row's by its state and whether it is the current row.
  int slot = -1;
  if (which == -1) {
    slot = m_host.DataColumnCount() <= 0 ? 9 : m_host.FocusWithinGrid() ? 10 : 11;
  } else if (which >= 0 && view.topRow + which < view.rowCount) {
    const int row = view.topRow + which;
    const LONG status = m_host.RowStatus(row);
    if (row == view.currentRow)
      slot = status == 1 ? 1 : status == 2 ? 3 : status == 3 ? 5 : 6;
    else
      slot = status == 1 ? 0 : status == 2 ? 2 : status == 3 ? 4 : -1;
  }
  if (slot >= 0) {
    // The corner's picture goes onto a DC of the window of its own.
    HDC own = which == -1 ? m_host.OwnWindowDC() : nullptr;
    HDC target = own ? own : dc;
    if (!m_host.DrawPagePicture(slot, target, r, GridPaintHost::kOwnAlign))
      m_host.DrawLibraryBitmap(target, kSlotBitmaps[slot].image, kSlotBitmaps[slot].mask, r);
    if (own) m_host.ReleaseOwnWindowDC(own);
  }

  draw::HeaderEdge(dc, r, m_look.edge);
  return 0;
}

void GridBodyPainter::DrawFocusRow(HDC dc, int row) {
  const std::optional<RECT> r = m_geometry.FocusRowRect(row, m_geometry.View().currentRow);
  if (r) DrawFocusRect(dc, &*r);
}

bool GridBodyPainter::RowDiffers(int row, int other, int column, const VARIANT& painted, COLORREF back,
                                 COLORREF fore, int* at) {
  const SuppressRun run = SuppressRunOf(m_model, column);
  const LONG otherLevel = m_host.RowLevel(other);
  for (int c = run.first; c <= run.last; ++c) {
    core::Variant mine, theirs;
    m_host.RunCellValue(row, c, column, painted, &mine);
    m_model.GetCellValue(otherLevel, other, c, &theirs);
    bool differs = !SameSuppressValue(mine, theirs);
    if (!differs && !m_look.suppressFirst) {
      COLORREF myBack = back, myFore = fore;
      if (c != column) m_host.CellColors(m_host.RowLevel(row), row, c, mine, &myBack, &myFore);
      COLORREF theirBack = 0, theirFore = 0;
      m_host.CellColors(otherLevel, other, c, theirs, &theirBack, &theirFore);
      differs = myBack != theirBack || myFore != theirFore;
    }
    if (differs) {
      if (at) *at = c;
      return true;
    }
  }
  return false;
}

int GridBodyPainter::PaintCell(HDC dc, int x, int row, int column) {
  const GridViewState& view = m_geometry.View();
  const GridLayout& layout = m_geometry.Layout();
  const int count = m_model.columns.GetCount();
  CGridColumn* c = m_model.columns.GetAt(column);
  if (c && c->width == 0) return 1;
  if (OutsideRows(row)) return 1;
  RECT cell{x, m_geometry.RowTop(row), 0, 0};
  cell.bottom = cell.top + view.rowHeight;
  if (column >= count) {
    if (layout.oneColumnMode) return 1;
    cell.right = layout.clientWidth;
    draw::CellText(dc, cell, nullptr, 1, m_look.emptyAreaColor, GetSysColor(COLOR_WINDOWTEXT), nullptr, nullptr,
                   m_look.cellText);
    return 0;
  }
  const int dataRow = view.topRow + row;
  const bool exists = dataRow < view.rowCount;
  const bool shown = m_host.CellShown(dataRow, column);
  const LONG level = exists ? m_host.RowLevel(dataRow) : 0;
  core::Variant value;
  COLORREF back = GetSysColor(COLOR_WINDOW), fore = GetSysColor(COLOR_WINDOWTEXT);
  if (exists) {
    m_model.GetCellValue(level, dataRow, column, &value);
    m_host.CellColors(level, dataRow, column, value, &back, &fore);
  }

  // Suppression: the value shows where it differs from the row above; the
  // run ends where the next row differs.
  bool drawValue = true, runEnds = true;
  if (exists && c->suppress > 0 && c->editstyle != kStyleCheckBox) {
    int at = -1;
    const bool lastRow = dataRow + 1 >= view.rowCount;
    if (level < 0 || (level > 0 && row == 0)) {
      drawValue = runEnds = true;
    } else if (row == 0) {
      runEnds = lastRow || RowDiffers(dataRow, dataRow + 1, column, value, back, fore, &at);
    } else {
      drawValue = RowDiffers(dataRow, dataRow - 1, column, value, back, fore, nullptr);
      runEnds = lastRow || RowDiffers(dataRow, dataRow + 1, column, value, back, fore, &at);
    }
    if (runEnds && at >= 0) m_differenceColumn = at;
  }
  if (!shown) value.Clear();

  const COLORREF ownBack = back;
  if (exists) m_host.SelectionColors(dataRow, column, &back, &fore);
  const int align = m_host.CellAlign(dataRow, column, value);

  cell.right = cell.left + c->width;
  GridGeometry::InsideLineBands(*c, &cell);
  const bool buttonStyle = IsButtonStyle(*c);
  const bool currentCell = exists && dataRow == view.currentRow && column == m_model.currentColumn;
  const bool editableCurrent =
      currentCell && buttonStyle && c->imgcol == 0 && m_model.IsCellEditable(dataRow, column, m_look.editable, true);
  if (editableCurrent && shown) gdi::FillColor(dc, cell, ownBack);
  if (layout.oneColumnMode) OffsetRect(&cell, -view.pixelOffset, 0);

  RECT text = cell;
  const bool focused = m_host.WindowHasFocus();
  const SIZE check = m_host.LibraryBitmapSize(IDB_CHECK);
  if (editableCurrent && focused) {
    text.right -= 19;
  } else if (c->editstyle == kStyleCheckBox) {
    const COLORREF box = exists && level <= 0 ? GetSysColor(COLOR_WINDOW) : back;
    draw::CellText(dc, cell, nullptr, 1, box, box, nullptr, nullptr, m_look.cellText);
    if (align == 1) text.left += check.cx + 6;
    else if (align == 3) text.right -= check.cx + 6;
  }
  HFONT font = m_host.CellFont(dataRow, column);

  if (c->imgcol == 1 && shown) {
    draw::CellText(dc, text, nullptr, 1, back, fore, nullptr, nullptr, m_look.cellText);
    if (IPicture* picture = m_host.CellPicture(value); picture && drawValue)
      DrawCellPicture(picture, dc, text, back, c->imgfitstyle, c->imgvalign, c->imghalign);
  } else {
    std::u16string shownText;
    if (exists && shown && drawValue) shownText = m_host.BodyCellText(level, dataRow, column, value);
    RECT drawn = text;
    if (layout.oneColumnMode) drawn.right += view.pixelOffset;
    draw::CellText(dc, drawn, shownText.c_str(), align, back, fore, c, font, m_look.cellText);
  }

  DrawCellLines(dc, cell, column, runEnds);

  if (shown && c->imgcol == 0 && buttonStyle && ((editableCurrent && focused) || c->alwaysshoweditstyle == 1))
    DrawDropButton(dc, cell, row, column);
  if (shown && c->imgcol == 0 && c->editstyle == kStyleCheckBox && exists && level == 0)
    DrawCheckBox(dc, cell, row, column, align, IsChecked(value));
  if (m_look.toolTipMarkShow && c->tooltipshow) {
    bool mark = c->tooltipcolumn.empty();
    if (!mark && exists) mark = m_host.CellHasTip(dataRow, c->tooltipcolumn);
    if (mark) {
      const SIZE size = m_host.LibraryBitmapSize(IDB_CORNER);
      const RECT corner{cell.right - size.cx - 1, cell.top + 1, cell.right - 1, cell.top + 1 + size.cy};
      m_host.DrawLibraryBitmap(dc, IDB_CORNER, IDB_CORNER_MASK, corner);
    }
  }
  return 0;
}

void GridBodyPainter::DrawCellLines(HDC dc, const RECT& cell, int column, bool runEnds) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  const std::span<const SuppressLine> lines = m_look.suppressLines;
  // The suppress-line band under the end of a run.
  if (runEnds && m_differenceColumn >= 0 && m_lineEntry < 0 && c->suppress > 0) {
    const int level = m_model.columns.GetAt(m_differenceColumn)->suppress;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].level == level) {
        m_lineEntry = static_cast<int>(i);
        break;
      }
  }
  const bool band = runEnds && m_lineEntry >= 0;
  const bool everyBottom = m_geometry.View().rowCount <= 1 || !m_look.suppressSecond;
  const bool bottom = runEnds || everyBottom;
  const COLORREF lineColor = m_look.lineColor;
  if (band) {
    const SuppressLine& line = lines[static_cast<size_t>(m_lineEntry)];
    RECT r{cell.left, cell.bottom - line.width, cell.right - (lineColor == static_cast<COLORREF>(-1) ? 1 : 0),
           cell.bottom};
    gdi::FillColor(dc, r, line.color);
  }
  if (lineColor == static_cast<COLORREF>(-1)) {
    RECT edge = cell;
    if (c->rightline) {
      if (!bottom) DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_RIGHT);
      else if (band) DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_RIGHT);
      else DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_BOTTOM | BF_RIGHT);
    } else if (bottom && !band) {
      DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_BOTTOM);
    }
  } else if (lineColor != 0xFF000000) {
    HPEN pen = CreatePen(PS_SOLID, 1, lineColor);
    HGDIOBJ old = SelectObject(dc, pen);
    if (bottom && !band) Line(dc, cell.left, cell.bottom - 1, cell.right, cell.bottom - 1);
    if (c->rightline) Line(dc, cell.right - 1, cell.top, cell.right - 1, cell.bottom);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  const GridViewState& view = m_geometry.View();
  if (column == 0 && view.indWidth <= 0 && view.borderStyle == 0 && m_look.edgeLLineColor != 0 &&
      (lineColor == static_cast<COLORREF>(-1) || (c->leftlinewidth == 1 && !IsColorSet(c->leftlinecolor)))) {
    HPEN pen = CreatePen(PS_SOLID, 1, m_look.edgeLLineColor);
    HGDIOBJ old = SelectObject(dc, pen);
    Line(dc, cell.left, cell.top, cell.left, cell.bottom);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  if (c->leftlinewidth > 1 || IsColorSet(c->leftlinecolor)) {
    RECT r{cell.left - c->leftlinewidth, cell.top, cell.left, cell.bottom};
    gdi::FillColor(dc, r, IsColorSet(c->leftlinecolor) ? c->leftlinecolor : GetSysColor(COLOR_3DLIGHT));
  }
  if (c->rightline && (c->rightlinewidth > 1 || IsColorSet(c->rightlinecolor))) {
    RECT r{cell.right - 1, cell.top, cell.right - 1 + c->rightlinewidth, cell.bottom};
    gdi::FillColor(dc, r, IsColorSet(c->rightlinecolor) ? c->rightlinecolor : GetSysColor(COLOR_3DLIGHT));
  }
}

void GridBodyPainter::DrawCellPicture(IPicture* picture, HDC dc, const RECT& cell, COLORREF back, int fit, int valign,
                                      int halign) {
  OLE_XSIZE_HIMETRIC hmWidth = 0;
  OLE_YSIZE_HIMETRIC hmHeight = 0;
  picture->get_Width(&hmWidth);
  picture->get_Height(&hmHeight);
  const SIZE size = draw::HimetricToPixels(hmWidth, hmHeight, dc);
  const int cellWidth = cell.right - cell.left - 2, cellHeight = cell.bottom - cell.top - 2;
  if (cellWidth <= 0 || cellHeight <= 0) return;
  int drawWidth = 0, drawHeight = 0, offsetX = 0, offsetY = 0;
  if (fit == 1) {
    drawWidth = cellWidth;
    drawHeight = cellHeight;
  } else if (fit == 2) {
    drawWidth = size.cx;
    drawHeight = size.cy;
    if (valign == 2) offsetY = (cellHeight - size.cy) / 2;
    else if (valign == 3) offsetY = cellHeight - size.cy;
    if (halign == 2) offsetX = (cellWidth - size.cx) / 2;
    else if (halign == 3) offsetX = cellWidth - size.cx;
  } else {
    return;
  }
  if (drawWidth <= 0 || drawHeight <= 0) return;
  // Rendered on the cell's background in a bitmap of its own, then copied
  // inside the cell's frame.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, drawWidth, drawHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, drawWidth, drawHeight};
  gdi::FillColor(memory, all, back);
  picture->Render(memory, 0, 0, drawWidth, drawHeight, 0, hmHeight, hmWidth, -hmHeight, nullptr);
  const int destX = cell.left + 1 + std::max(offsetX, 0), destY = cell.top + 1 + std::max(offsetY, 0);
  const int srcX = std::max(-offsetX, 0), srcY = std::max(-offsetY, 0);
  BitBlt(dc, destX, destY, std::min(drawWidth - srcX, cellWidth), std::min(drawHeight - srcY, cellHeight), memory,
         srcX, srcY, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void GridBodyPainter::DrawDropButton(HDC dc, const RECT& cell, int row, int column) {
  if (OutsideRows(row)) return;
  const CGridColumn* c = m_model.columns.GetAt(column);
  const int middle = (cell.top + cell.bottom) / 2;
  RECT button{cell.right - 1 - 18, middle - 9, cell.right - 1, middle + 9};
  if (button.left > m_geometry.Layout().clientWidth) return;
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  RECT inner{button.left + 2, button.top + 1, button.right, button.bottom - 1};
  // The page's picture for the button once downloaded, else the library's.
  const bool popup = c->editstyle == kStylePopup;
  if (!m_host.DrawPagePicture(popup ? 7 : 8, dc, inner, GridPaintHost::kOwnAlign)) {
    if (popup)
      m_host.DrawLibraryBitmap(dc, IDB_POPUP_BUTTON, IDB_POPUP_BUTTON_MASK, inner);
    else
      m_host.DrawLibraryBitmap(dc, IDB_LIST_BUTTON, IDB_LIST_BUTTON_MASK, inner);
  }
  DrawEdge(dc, &inner, EDGE_RAISED, BF_RECT);
}

RECT GridBodyPainter::CheckBoxRect(const RECT& cell, int align, SIZE check) {
  const int side = check.cx + 2;
  const int middle = (cell.top + cell.bottom) / 2;
  RECT box{0, middle - side / 2, 0, middle - side / 2 + side};
  if (align == 2) box.left = (cell.left + cell.right - side) / 2;
  else if (align == 3) box.left = cell.right - 3 - side;
  else box.left = cell.left + 3;
  box.right = box.left + side;
  return box;
}

void GridBodyPainter::DrawCheckBox(HDC dc, const RECT& cell, int row, int column, int align, bool checked) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  RECT box = CheckBoxRect(cell, align, m_host.LibraryBitmapSize(IDB_CHECK));
  if (box.left > m_geometry.Layout().clientWidth) return;
  const int dataRow = m_geometry.View().topRow + row;
  const bool editable = m_model.IsCellEditable(dataRow, column, m_look.editable, true);
  const bool colourable =
      (m_look.editable || c->changedisabledcheckcolor == 1) && (editable || c->changedisabledcheckcolor == 1);
  COLORREF color = GetSysColor(editable ? COLOR_WINDOW : COLOR_BTNFACE);
  if ((c->checkboxcolorkind == 5 || c->checkboxcolorkind == 6) && colourable) {
    const COLORREF resolved = m_host.CheckBoxColor(c->checkboxcolorkind, c->checkboxcolor, dataRow);
    if (resolved != kNoColorValue && resolved != static_cast<COLORREF>(-1)) color = resolved;
  } else if (c->checkboxcolorkind == 1 && colourable && IsColorSet(static_cast<COLORREF>(c->checkboxcolor))) {
    color = static_cast<COLORREF>(c->checkboxcolor);
  }
  gdi::FillColor(dc, box, color);
  if (checked) m_host.DrawLibraryBitmap(dc, IDB_CHECK, IDB_CHECK_MASK, box);
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
}

void GridBodyPainter::DrawFocusCellRect(HDC dc, int x, int row, int column) {
  const GridViewState& view = m_geometry.View();
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || view.topRow + row != view.currentRow || view.currentRow >= view.rowCount) return;
  const bool dropButton = IsButtonStyle(*c) && m_host.WindowHasFocus() &&
                          m_model.IsCellEditable(view.currentRow, column, m_look.editable, true);
  const RECT r = m_geometry.FocusCellRect(x, row, column, dropButton);
  DrawFocusRect(dc, &r);
}

}  // namespace folio::grid
