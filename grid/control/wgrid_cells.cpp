// The cells of the body: the value's text or picture in the cell's colours,
// suppressed repeats, the grid lines and bands, drop buttons, check boxes
// and the tool-tip mark.
#include <algorithm>
#include <string>

#include "core/codepage.h"
#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "grid_module.h"
#include "wgrid.h"
#include "win/input.h"

namespace folio::grid {

namespace {

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void FillColor(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Two cell values are the same for suppression: of one type, numbers by
// value, texts both non-empty and equal; other types never differ.
bool SameValue(const VARIANT& a, const VARIANT& b) {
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

}  // namespace

// Whether row `other` differs from the painted row over the suppress run of
// `column`; the first column of the run that differs goes to `at`.
bool CPaxelWGrid::RowDiffers(int row, int other, int column, const VARIANT& painted, COLORREF back, COLORREF fore,
                             int* at) {
  const int count = m_model.columns.GetCount();
  const int level = m_model.columns.GetAt(column)->suppress;
  int first = column;
  while (first > 0 && m_model.columns.GetAt(first - 1)->suppress > 0) --first;
  int last = column;
  while (last + 1 < count && m_model.columns.GetAt(last + 1)->suppress == level) ++last;
  const LONG otherLevel = GetRowLevel(other);
  for (int c = first; c <= last; ++c) {
    core::Variant mine, theirs;
    GetColumnCellValue(row, c, column, painted, &mine);
    m_model.GetCellValue(otherLevel, other, c, &theirs);
    bool differs = !SameValue(mine, theirs);
    if (!differs && m_suppressFirst == false) {
      COLORREF myBack = back, myFore = fore;
      if (c != column) GetCellColors(GetRowLevel(row), row, c, mine, &myBack, &myFore);
      COLORREF theirBack = 0, theirFore = 0;
      GetCellColors(otherLevel, other, c, theirs, &theirBack, &theirFore);
      differs = myBack != theirBack || myFore != theirFore;
    }
    if (differs) {
      if (at) *at = c;
      return true;
    }
  }
  return false;
}

bool CPaxelWGrid::RepeatsRowAbove(int row, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || row <= 0) return false;
  const int count = m_model.columns.GetCount();
  int first = column;
  while (first > 0 && m_model.columns.GetAt(first - 1)->suppress > 0) --first;
  int last = column;
  while (last + 1 < count && m_model.columns.GetAt(last + 1)->suppress == c->suppress) ++last;
  const LONG level = GetRowLevel(row), above = GetRowLevel(row - 1);
  for (int k = first; k <= last; ++k) {
    core::Variant mine, theirs;
    m_model.GetCellValue(level, row, k, &mine);
    m_model.GetCellValue(above, row - 1, k, &theirs);
    if (!SameValue(mine, theirs)) return false;
  }
  return true;
}

int CPaxelWGrid::PaintCell(HDC dc, int x, int row, int column) {
  const int count = m_model.columns.GetCount();
  CGridColumn* c = m_model.columns.GetAt(column);
  if (c && c->width == 0) return 1;
  if (row >= m_layout.partialRows || (!m_fillArea && row >= m_rowCount - m_topRow)) return 1;
  RECT cell{x, RowTop(row), 0, 0};
  cell.bottom = cell.top + m_rowHeight;
  if (column >= count) {
    if (m_layout.oneColumnMode) return 1;
    cell.right = m_layout.clientWidth;
    DrawCellText(dc, cell, nullptr, 1, m_emptyAreaColor.color, GetSysColor(COLOR_WINDOWTEXT), nullptr, nullptr);
    return 0;
  }
  const int dataRow = m_topRow + row;
  const bool exists = dataRow < m_rowCount;
  const bool shown = IsCellShown(dataRow, column);
  const LONG level = exists ? GetRowLevel(dataRow) : 0;
  core::Variant value;
  COLORREF back = GetSysColor(COLOR_WINDOW), fore = GetSysColor(COLOR_WINDOWTEXT);
  if (exists) {
    m_model.GetCellValue(level, dataRow, column, &value);
    GetCellColors(level, dataRow, column, value, &back, &fore);
  }

  // Suppression: the value shows where it differs from the row above; the
  // run ends where the next row differs.
  bool drawValue = true, runEnds = true;
  if (exists && c->suppress > 0 && c->editstyle != kStyleCheckBox) {
    int at = -1;
    const bool lastRow = dataRow + 1 >= m_rowCount;
    if (level < 0 || (level > 0 && row == 0)) {
      drawValue = runEnds = true;
    } else if (row == 0) {
      runEnds = lastRow || RowDiffers(dataRow, dataRow + 1, column, value, back, fore, &at);
    } else {
      drawValue = RowDiffers(dataRow, dataRow - 1, column, value, back, fore, nullptr);
      runEnds = lastRow || RowDiffers(dataRow, dataRow + 1, column, value, back, fore, &at);
    }
    if (runEnds && at >= 0) m_suppressDifferenceColumn = at;
  }
  if (!shown) value.Clear();

  const COLORREF ownBack = back;
  if (exists) ApplyCellSelectionColors(dataRow, column, &back, &fore);
  const int align = CellAlignment(dataRow, column, value);

  cell.right = cell.left + c->width;
  GridGeometry::InsideLineBands(*c, &cell);
  const bool buttonStyle =
      c->editstyle == kStyleCombo || c->editstyle == kStyleLookup || c->editstyle == kStylePopup;
  const bool currentCell = exists && dataRow == m_currentRow && column == m_model.currentColumn;
  const bool editableCurrent =
      currentCell && buttonStyle && c->imgcol == 0 && m_model.IsCellEditable(dataRow, column, m_editable != 0, true);
  if (editableCurrent && shown) FillColor(dc, cell, ownBack);
  if (m_layout.oneColumnMode) OffsetRect(&cell, -m_pixelOffset, 0);

  RECT text = cell;
  const bool focused = GridHasFocus();
  const SIZE check = GridResources::Get().Size(IDB_CHECK);
  if (editableCurrent && focused) {
    text.right -= 19;
  } else if (c->editstyle == kStyleCheckBox) {
    DrawCellText(dc, cell, nullptr, 1, exists && level <= 0 ? GetSysColor(COLOR_WINDOW) : back,
                 exists && level <= 0 ? GetSysColor(COLOR_WINDOW) : back, nullptr, nullptr);
    if (align == 1) text.left += check.cx + 6;
    else if (align == 3) text.right -= check.cx + 6;
  }
  HFONT font = BodyFont(dataRow, column);

  if (c->imgcol == 1 && shown) {
    const std::string name = core::ToNarrow(core::VariantToText(value), m_codePage ? m_codePage : 949);
    const int position = m_pictures.Find(name);
    DrawCellText(dc, text, nullptr, 1, back, fore, nullptr, nullptr);
    if (IPicture* picture = position >= 0 ? m_pictures.PictureAt(position) : nullptr; picture && drawValue)
      DrawCellPicture(picture, dc, text, back, c->imgfitstyle, c->imgvalign, c->imghalign);
  } else {
    std::u16string shownText;
    if (exists && shown && drawValue) shownText = CellDisplayText(level, dataRow, column, value);
    RECT drawn = text;
    if (m_layout.oneColumnMode) drawn.right += m_pixelOffset;
    DrawCellText(dc, drawn, shownText.c_str(), align, back, fore, c, font);
  }

  DrawCellLines(dc, cell, row, column, runEnds);

  if (shown && c->imgcol == 0 && buttonStyle && ((editableCurrent && focused) || c->alwaysshoweditstyle == 1))
    DrawDropButton(dc, cell, row, column);
  if (shown && c->imgcol == 0 && c->editstyle == kStyleCheckBox && exists && level == 0)
    DrawCheckBox(dc, cell, row, column, align, IsChecked(value));
  if (m_toolTipMarkShow && c->tooltipshow) {
    bool mark = c->tooltipcolumn.empty();
    if (!mark && m_dataSet && exists) {
      core::Bstr tip;
      mark = SUCCEEDED(m_dataSet->get_NameString(dataRow + 1, core::Bstr(c->tooltipcolumn), &tip)) && !tip.empty();
    }
    if (mark) {
      const SIZE size = GridResources::Get().Size(IDB_CORNER);
      RECT corner{cell.right - size.cx - 1, cell.top + 1, cell.right - 1, cell.top + 1 + size.cy};
      DrawMaskedBitmap(dc, GridResources::Get().Bitmap(IDB_CORNER), GridResources::Get().Bitmap(IDB_CORNER_MASK),
                       corner.left, corner.top, size.cx, size.cy);
    }
  }
  return 0;
}

// The body font of a cell: the column's derived font (with its font
// expression choosing per row), else the grid font.
HFONT CPaxelWGrid::BodyFont(int row, int column) {
  CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return m_font;
  if (c->bodyfontstyle != 0 && !c->bodyfont) c->bodyfont = DerivedFont(c->bodyfontstyle);
  if (c->fontexpr >= 0 && m_dataSet) return FontConditionHolds(row, column) && c->bodyfont ? c->bodyfont : m_font;
  return c->bodyfont ? c->bodyfont : m_font;
}

bool CPaxelWGrid::FontConditionHolds(int row, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  core::Variant v;
  if (const common::CExprEvaluator* e = c ? m_model.Expression(c->fontexpr) : nullptr; e && m_dataSet)
    e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, &v);
  switch (v.vt) {
    case VT_I2: return v.iVal != 0;
    case VT_I4: return v.lVal != 0;
    case VT_I8: return v.llVal != 0;
    case VT_R4: return v.fltVal != 0;
    case VT_R8: return v.dblVal != 0;
    case VT_BSTR: return core::WcsIEqualAscii(core::VariantToText(v), u"true");
    default: return false;
  }
}

// The grid font with the style's italic, underline and weight.
HFONT CPaxelWGrid::DerivedFont(int style) {
  LOGFONTW lf{};
  if (!m_font || !GetObjectW(m_font, sizeof lf, &lf)) return nullptr;
  lf.lfItalic = style == 2 || style == 4 || style == 5 || style == 7;
  lf.lfUnderline = style == 3 || style == 5 || style == 6 || style == 7;
  lf.lfWeight = style == 1 || style == 4 || style == 6 || style == 7 ? 700 : 400;
  return CreateFontIndirectW(&lf);
}

void CPaxelWGrid::DrawCellLines(HDC dc, const RECT& cell, int, int column, bool runEnds) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  // The suppress-line band under the end of a run.
  if (runEnds && m_suppressDifferenceColumn >= 0 && m_suppressLineEntry < 0 && c->suppress > 0) {
    const int level = m_model.columns.GetAt(m_suppressDifferenceColumn)->suppress;
    for (size_t i = 0; i < m_suppressLines.size(); ++i)
      if (m_suppressLines[i].level == level) {
        m_suppressLineEntry = static_cast<int>(i);
        break;
      }
  }
  const bool band = runEnds && m_suppressLineEntry >= 0;
  const bool everyBottom = m_rowCount <= 1 || !m_suppressSecond;
  const bool bottom = runEnds || everyBottom;
  if (band) {
    const SuppressLine& line = m_suppressLines[m_suppressLineEntry];
    RECT r{cell.left, cell.bottom - line.width, cell.right - (m_lineColor.color == static_cast<COLORREF>(-1) ? 1 : 0),
           cell.bottom};
    FillColor(dc, r, line.color);
  }
  const COLORREF lineColor = m_lineColor.color;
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
  if (column == 0 && m_indWidth <= 0 && m_borderStyle == 0 && m_edgeLLineColor.color != 0 &&
      (lineColor == static_cast<COLORREF>(-1) || (c->leftlinewidth == 1 && !IsColorSet(c->leftlinecolor)))) {
    HPEN pen = CreatePen(PS_SOLID, 1, m_edgeLLineColor.color);
    HGDIOBJ old = SelectObject(dc, pen);
    Line(dc, cell.left, cell.top, cell.left, cell.bottom);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  if (c->leftlinewidth > 1 || IsColorSet(c->leftlinecolor)) {
    RECT r{cell.left - c->leftlinewidth, cell.top, cell.left, cell.bottom};
    FillColor(dc, r, IsColorSet(c->leftlinecolor) ? c->leftlinecolor : GetSysColor(COLOR_3DLIGHT));
  }
  if (c->rightline && (c->rightlinewidth > 1 || IsColorSet(c->rightlinecolor))) {
    RECT r{cell.right - 1, cell.top, cell.right - 1 + c->rightlinewidth, cell.bottom};
    FillColor(dc, r, IsColorSet(c->rightlinecolor) ? c->rightlinecolor : GetSysColor(COLOR_3DLIGHT));
  }
}

void CPaxelWGrid::DrawCellPicture(IPicture* picture, HDC dc, const RECT& cell, COLORREF back, int fit, int valign,
                                  int halign) {
  OLE_XSIZE_HIMETRIC hmWidth = 0;
  OLE_YSIZE_HIMETRIC hmHeight = 0;
  picture->get_Width(&hmWidth);
  picture->get_Height(&hmHeight);
  SIZE size{};
  HimetricToPixels(hmWidth, hmHeight, dc, &size);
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
  FillColor(memory, all, back);
  picture->Render(memory, 0, 0, drawWidth, drawHeight, 0, hmHeight, hmWidth, -hmHeight, nullptr);
  const int destX = cell.left + 1 + std::max(offsetX, 0), destY = cell.top + 1 + std::max(offsetY, 0);
  const int srcX = std::max(-offsetX, 0), srcY = std::max(-offsetY, 0);
  BitBlt(dc, destX, destY, std::min(drawWidth - srcX, cellWidth), std::min(drawHeight - srcY, cellHeight), memory,
         srcX, srcY, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void CPaxelWGrid::DrawDropButton(HDC dc, const RECT& cell, int row, int column) {
  if (row >= m_layout.partialRows || (!m_fillArea && row >= m_rowCount - m_topRow)) return;
  const CGridColumn* c = m_model.columns.GetAt(column);
  const int middle = (cell.top + cell.bottom) / 2;
  RECT button{cell.right - 1 - 18, middle - 9, cell.right - 1, middle + 9};
  if (button.left > m_layout.clientWidth) return;
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  RECT inner{button.left + 2, button.top + 1, button.right, button.bottom - 1};
  // The page's picture for the button once downloaded, else the built-in one.
  const bool popup = c->editstyle == kStylePopup;
  const CUrlImageBindStatusCallback* picture = ReadyUrlImage(popup ? 7 : 8);
  if (!picture || FAILED(picture->Draw(dc, inner, picture->align))) {
    if (popup)
      DrawBitmapPair(dc, IDB_POPUP_BUTTON, IDB_POPUP_BUTTON_MASK, inner);
    else
      DrawBitmapPair(dc, IDB_LIST_BUTTON, IDB_LIST_BUTTON_MASK, inner);
  }
  DrawEdge(dc, &inner, EDGE_RAISED, BF_RECT);
}

RECT CPaxelWGrid::CheckBoxRect(const RECT& cell, int align) {
  const SIZE check = GridResources::Get().Size(IDB_CHECK);
  const int side = check.cx + 2;
  const int middle = (cell.top + cell.bottom) / 2;
  RECT box{0, middle - side / 2, 0, middle - side / 2 + side};
  if (align == 2) box.left = (cell.left + cell.right - side) / 2;
  else if (align == 3) box.left = cell.right - 3 - side;
  else box.left = cell.left + 3;
  box.right = box.left + side;
  return box;
}

void CPaxelWGrid::DrawCheckBox(HDC dc, const RECT& cell, int row, int column, int align, bool checked) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  RECT box = CheckBoxRect(cell, align);
  if (box.left > m_layout.clientWidth) return;
  const int dataRow = m_topRow + row;
  const bool editable = m_model.IsCellEditable(dataRow, column, m_editable != 0, true);
  const bool colourable = (m_editable || c->changedisabledcheckcolor == 1) && (editable || c->changedisabledcheckcolor == 1);
  COLORREF color = GetSysColor(editable ? COLOR_WINDOW : COLOR_BTNFACE);
  if ((c->checkboxcolorkind == 5 || c->checkboxcolorkind == 6) && colourable) {
    core::Variant none;
    const COLORREF resolved = ResolveTextColor(c->checkboxcolorkind, c->checkboxcolor, 0, dataRow, none);
    if (resolved != kNoColorValue && resolved != static_cast<COLORREF>(-1)) color = resolved;
  } else if (c->checkboxcolorkind == 1 && colourable && IsColorSet(static_cast<COLORREF>(c->checkboxcolor))) {
    color = static_cast<COLORREF>(c->checkboxcolor);
  }
  FillColor(dc, box, color);
  if (checked) DrawBitmapPair(dc, IDB_CHECK, IDB_CHECK_MASK, box);
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
}

void CPaxelWGrid::DrawFocusCellRect(HDC dc, int x, int row, int column) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || m_topRow + row != m_currentRow || m_currentRow >= m_rowCount) return;
  const bool buttonStyle =
      c->editstyle == kStyleCombo || c->editstyle == kStyleLookup || c->editstyle == kStylePopup;
  const bool dropButton =
      buttonStyle && GridHasFocus() && m_model.IsCellEditable(m_currentRow, column, m_editable != 0, true);
  const RECT r = Geometry().FocusCellRect(x, row, column, dropButton);
  DrawFocusRect(dc, &r);
}

}  // namespace folio::grid
