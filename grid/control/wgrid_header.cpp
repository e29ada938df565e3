// The header: up to three bands (level-1 groups, level-2 groups, column
// titles); a column outside the groups reaches up through the bands above
// it. Group cells are drawn whole into a memory bitmap and copied from
// where their visible part begins, so that a title centred over a group is
// cut, not moved, when the group is scrolled half out.
#include <algorithm>
#include <string>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "grid/number_format.h"
#include "grid_module.h"
#include "wgrid.h"

namespace folio::grid {

namespace {

int TitleAlign(int align) { return align == 1 || align == 3 ? align : 2; }

}  // namespace

// A title by its kind: 4 the expression for `row`, 2 the data set's text of
// row 0 in the named column, else the literal title. Texts from the data
// set or an expression go through the name mask; a literal never does.
std::u16string CPaxelWGrid::TitleText(int kind, const std::u16string& title, int expression, const std::u16string& mask,
                                      int row) const {
  std::u16string text;
  if (kind == 4) {
    const common::CExprEvaluator* e = m_model.Expression(expression);
    if (!e || !m_dataSet) return {};
    core::Variant v;
    e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, &v);
    text = core::VariantToText(v);
  } else if (kind == 2) {
    if (!m_dataSet) return {};
    core::Bstr out;
    if (FAILED(m_dataSet->get_NameString(1, core::Bstr(title), &out))) return {};
    text = std::u16string(out.view());
  } else {
    return title;
  }
  if (!text.empty() && !mask.empty()) text = ApplyMask(text.c_str(), mask.c_str(), m_usePartMask != 0);
  return text;
}

int CPaxelWGrid::SortMarkType(int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return 12;
  return m_multiSort ? (c->sortstate == 1 ? 13 : c->sortstate == 2 ? 14 : 12)
                     : column == m_sortColumn ? (m_sortAscending ? 13 : 14) : 12;
}

int CPaxelWGrid::SortMarkStrip(HDC dc, int column) const {
  const CUrlImageBindStatusCallback* picture = ReadyUrlImage(SortMarkType(column));
  return picture ? picture->GetPixelSize(dc).cx + 10 : 14;
}

std::u16string CPaxelWGrid::GetHeaderDisplayText(int which, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return {};
  if (which == -3) return TitleText(c->titlekind, c->title, c->titleexpr, c->namemask, 0);
  const CGridHeaderGroup* g =
      which == -4 ? m_model.groups.GetAt(c->groupindex) : which == -5 ? m_model.topGroups.GetAt(c->topgroupindex) : nullptr;
  if (!g) return {};
  return TitleText(g->titlekind, g->title, g->titleexpr, g->mask, -1);
}

void CPaxelWGrid::PaintHeaderRow(HDC dc) {
  if (!m_viewHeader) return;
  const int ind = IndicatorWidth();
  const bool pixelMode = m_layout.oneColumnMode;
  if (ind > 0 && !pixelMode) PaintIndicatorCell(dc, -1);
  int lastTop = -1, lastGroup = -1;
  // Each part paints the groups it meets anew.
  const int x = WalkColumns(
      ind,
      [&](int c, int at) {
        const CGridColumn* column = m_model.columns.GetAt(c);
        if (column->topgroupindex >= 0 && column->topgroupindex != lastTop) {
          PaintGroupCell(dc, at, column->topgroupindex, c, 1);
          lastTop = column->topgroupindex;
        }
        if (column->groupindex >= 0 && column->groupindex != lastGroup) {
          PaintGroupCell(dc, at, column->groupindex, c, 2);
          lastGroup = column->groupindex;
        }
        PaintColumnHeader(dc, at, c);
      },
      [&] { lastTop = lastGroup = -1; });
  const int count = m_model.columns.GetCount();
  if (m_borderStyle == 0 && m_headBorder == 4 && m_headLineColor.color != 0xFF000000 && m_headLeftTopLine) {
    HPEN pen = CreatePen(PS_SOLID, 1, m_headLineColor.color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, x, 0);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  if (x < m_layout.clientWidth) PaintColumnHeader(dc, x, count);
  if (pixelMode && ind > 0) PaintIndicatorCell(dc, -1);
}

void CPaxelWGrid::PaintColumnHeader(HDC dc, int x, int column) {
  const int height = BodyTop();
  if (column >= m_model.columns.GetCount()) {
    RECT rest{x, 0, m_layout.clientWidth, height};
    DrawCellText(dc, rest, nullptr, 1, m_emptyAreaColor.color, GetSysColor(COLOR_WINDOWTEXT), nullptr, nullptr);
    return;
  }
  CGridColumn* c = m_model.columns.GetAt(column);
  if (c->width < 1) return;
  const bool checkHeader = c->editstyle == kStyleCheckBox && c->headcheckshow == 1;
  int align = TitleAlign(c->titlealign);
  if (checkHeader && !c->title.empty() && c->titlealign != 1 && c->titlealign != 3) align = 1;
  // A column in a level-2 group starts below both group bands; one only in
  // a level-1 group below that band; one outside every group at the top.
  int top = 0;
  if (c->groupindex >= 0) top = Level1BandHeight() + Level2BandHeight();
  else if (c->topgroupindex >= 0) top = Level1BandHeight();
  RECT cell{x, top, x + c->width, height};
  if (m_layout.oneColumnMode) OffsetRect(&cell, -m_pixelOffset, 0);
  if (cell.top >= cell.bottom) return;
  COLORREF back = m_enableFixedColumn && c->fixed ? m_fixedHeadBgColor.color : c->headbgcolor;
  COLORREF fore = c->headcolor;
  if (c->headfontstyle != 0 && !c->headfont) c->headfont = DerivedFont(c->headfontstyle);
  HFONT font = c->headfont ? c->headfont : m_font;
  RECT text = cell;
  if (m_sortMarkMode == 1 || m_sortMarkMode == 2) {
    if (c->sort) {
      // The mark's type, and the page's picture for it once downloaded.
      const int type = SortMarkType(column);
      const CUrlImageBindStatusCallback* picture = ReadyUrlImage(type);
      const int strip = SortMarkStrip(dc, column);
      RECT mark = cell;
      if (m_sortMarkMode == 1) {
        mark.right = mark.left + strip;
        text.left = mark.right;
      } else {
        mark.left = mark.right - strip;
        text.right = mark.left;
      }
      DrawCellText(dc, mark, nullptr, 1, back, fore, nullptr, nullptr);
      if (!picture || FAILED(picture->Draw(dc, mark, 3))) {
        const int image = type == 13 ? IDB_SORTED_UP : type == 14 ? IDB_SORTED_DOWN : IDB_SORTABLE;
        DrawBitmapPair(dc, image, IDB_SORT_MASK, mark);
      }
    }
  }
  if (m_headMoveMode > 0 && c->headmove && !c->fixed && c->show) DrawHeadMoveButton(dc, &text, back, 1);
  if (checkHeader) {
    const SIZE check = GridResources::Get().Size(IDB_CHECK);
    DrawCellText(dc, cell, nullptr, 1, back, fore, nullptr, nullptr);
    if (align == 3) text.right -= check.cx + 5;
    else text.left += check.cx + 5;
  }
  const std::u16string title = TitleText(c->titlekind, c->title, c->titleexpr, c->namemask, 0);
  DrawMultiLineText(dc, &text, title, align, back, fore, font, c->titlevalign);
  DrawHeaderEdge(dc, cell);
  if (checkHeader) {
    const SIZE check = GridResources::Get().Size(IDB_CHECK);
    const int side = check.cx + 2;
    const int middle = (cell.top + cell.bottom) / 2;
    RECT box{align == 3 ? cell.right - 3 - side : cell.left + 3, middle - side / 2, 0, 0};
    box.right = box.left + side;
    box.bottom = box.top + side;
    HBRUSH brush = CreateSolidBrush(c->headcheckcolor != kNoColorValue ? c->headcheckcolor : GetSysColor(COLOR_WINDOW));
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    if (c->headcheck) DrawBitmapPair(dc, IDB_CHECK, IDB_CHECK_MASK, box);
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
  }
}

void CPaxelWGrid::PaintGroupCell(HDC dc, int x, int groupIndex, int column, int level) {
  if (!m_viewHeader) return;
  GroupArray& groups = level == 1 ? m_model.topGroups : m_model.groups;
  CGridHeaderGroup* g = groups.GetAt(groupIndex);
  if (!g) return;
  const int count = m_model.columns.GetCount();
  // Extent: the whole group with fixalign, else its visible columns from
  // here on.
  int left = x, right = x;
  if (g->fixalign) {
    for (int c = g->firstcolumn; c < column && c < count; ++c)
      if (IsColumnVisible(c, true)) left -= m_model.columns.GetAt(c)->width;
    for (int c = column; c <= g->lastcolumn && c < count; ++c)
      if (IsColumnVisible(c, true)) right += m_model.columns.GetAt(c)->width;
  } else {
    const bool fixedPart = column < m_model.fixedColumnCount;
    for (int c = column; c <= g->lastcolumn && c < count; ++c) {
      if (fixedPart && c >= m_model.fixedColumnCount) break;
      if (IsColumnVisible(c, true)) right += m_model.columns.GetAt(c)->width;
    }
    right = std::min(right, m_layout.clientWidth + 1);
  }
  int top = 0, bottom = 0;
  if (level == 1) {
    bottom = Level1BandHeight();
  } else {
    top = Level1BandHeight() > 0 && g->parentindex >= 0 ? Level1BandHeight() : 0;
    bottom = Level1BandHeight() + Level2BandHeight();
  }
  if (bottom <= top || right <= left) return;
  const COLORREF back = m_enableFixedColumn && g->fixed && column < m_model.fixedColumnCount ? m_fixedHeadBgColor.color
                                                                                              : g->headbgcolor;
  if (g->headfontstyle != 0 && !g->headfont) g->headfont = DerivedFont(g->headfontstyle);
  HFONT font = g->headfont ? g->headfont : m_font;
  const int width = right - left, height = bottom - top;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HGDIOBJ oldFont = SelectObject(memory, font ? font : GetCurrentObject(dc, OBJ_FONT));
  RECT cell{0, 0, width, height};
  if (m_headMoveMode > 0 && g->headmove && !g->fixed && g->show) {
    COLORREF b = back;
    DrawHeadMoveButton(memory, &cell, b, level == 1 ? 3 : 2);
  }
  const std::u16string title = TitleText(g->titlekind, g->title, g->titleexpr, g->mask, groupIndex);
  DrawMultiLineText(memory, &cell, title, TitleAlign(g->titlealign), back, g->headcolor, font, g->titlevalign);
  // Only from where the group's visible part begins.
  BitBlt(dc, x, top, right - x, height, memory, x - left, 0, SRCCOPY);
  SelectObject(memory, oldFont);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  DrawHeaderEdge(dc, RECT{left, top, right, bottom});
}

void CPaxelWGrid::DrawHeadMoveButton(HDC dc, RECT* cell, COLORREF back, int band) {
  const int bandHeight = band == 1 ? TitleBandHeight() : band == 2 ? Level2BandHeight() : Level1BandHeight();
  RECT button = *cell;
  if (button.right - button.left > 18) button.left = button.right - 18;
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &button, brush);
  DeleteObject(brush);
  DrawBitmapPair(dc, IDB_HEADER_ARROW, IDB_HEADER_ARROW_MASK, button);
  const int edgeHeight = std::min(bandHeight, 18);
  const int middle = (cell->top + cell->bottom) / 2;
  RECT edge{button.left, middle - edgeHeight / 2, button.right, middle - edgeHeight / 2 + edgeHeight};
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  cell->right = button.left;
}

}  // namespace folio::grid
