// The header's painter. Every GDI object made here is deleted, and every
// object selected deselected, before the painter returns.
#include "grid/view/header_painter.h"

#include <algorithm>
#include <string>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "grid_resource.h"

namespace folio::grid {

namespace {

int TitleAlign(int align) { return align == 1 || align == 3 ? align : 2; }

// A cell's background only: no text, no column rules.
void FillCell(HDC dc, const RECT& rect, COLORREF back, COLORREF fore) {
  draw::CellText(dc, rect, nullptr, 1, back, fore, nullptr, nullptr, draw::CellTextRules{});
}

}  // namespace

void GridHeaderPainter::PaintRow(HDC dc) {
  if (!m_geometry.View().viewHeader) return;
  const int ind = m_geometry.IndicatorWidth();
  const bool pixelMode = m_geometry.Layout().oneColumnMode;
  if (ind > 0 && !pixelMode) m_host.PaintIndicator(dc, -1);
  int lastTop = -1, lastGroup = -1;
  // Each part paints the groups it meets anew.
  const int x = m_geometry.WalkColumns(
      ind,
      [&](int c, int at) {
        const CGridColumn* column = m_model.columns.GetAt(c);
        if (column->topgroupindex >= 0 && column->topgroupindex != lastTop) {
          PaintGroup(dc, at, column->topgroupindex, c, 1);
          lastTop = column->topgroupindex;
        }
        if (column->groupindex >= 0 && column->groupindex != lastGroup) {
          PaintGroup(dc, at, column->groupindex, c, 2);
          lastGroup = column->groupindex;
        }
        PaintColumn(dc, at, c);
      },
      [&] { lastTop = lastGroup = -1; });
  const int count = m_model.columns.GetCount();
  const draw::HeaderEdgeStyle& edge = m_look.edge;
  if (edge.borderStyle == 0 && edge.headBorder == 4 && edge.headLineColor != 0xFF000000 && edge.headLeftTopLine) {
    HPEN pen = CreatePen(PS_SOLID, 1, edge.headLineColor);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, x, 0);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  if (x < m_geometry.Layout().clientWidth) PaintColumn(dc, x, count);
  if (pixelMode && ind > 0) m_host.PaintIndicator(dc, -1);
}

void GridHeaderPainter::PaintColumn(HDC dc, int x, int column) {
  const int height = m_geometry.BodyTop();
  if (column >= m_model.columns.GetCount()) {
    RECT rest{x, 0, m_geometry.Layout().clientWidth, height};
    FillCell(dc, rest, m_look.emptyAreaColor, GetSysColor(COLOR_WINDOWTEXT));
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
  if (c->groupindex >= 0) top = m_geometry.Level1BandHeight() + m_geometry.Level2BandHeight();
  else if (c->topgroupindex >= 0) top = m_geometry.Level1BandHeight();
  RECT cell{x, top, x + c->width, height};
  if (m_geometry.Layout().oneColumnMode) OffsetRect(&cell, -m_geometry.View().pixelOffset, 0);
  if (cell.top >= cell.bottom) return;
  COLORREF back = m_look.enableFixedColumn && c->fixed ? m_look.fixedHeadBgColor : c->headbgcolor;
  COLORREF fore = c->headcolor;
  if (c->headfontstyle != 0 && !c->headfont) c->headfont = m_host.StyleFont(c->headfontstyle);
  HFONT font = c->headfont ? c->headfont : m_look.font;
  RECT text = cell;
  if (m_look.sortMarkMode == 1 || m_look.sortMarkMode == 2) {
    if (c->sort) {
      // The mark's type, and the page's picture for it once downloaded.
      const int type = m_host.HeaderSortMark(column);
      const int strip = m_host.HeaderSortMarkStrip(dc, column);
      RECT mark = cell;
      if (m_look.sortMarkMode == 1) {
        mark.right = mark.left + strip;
        text.left = mark.right;
      } else {
        mark.left = mark.right - strip;
        text.right = mark.left;
      }
      FillCell(dc, mark, back, fore);
      if (!m_host.DrawPagePicture(type, dc, mark, 3)) {
        const int image = type == 13 ? IDB_SORTED_UP : type == 14 ? IDB_SORTED_DOWN : IDB_SORTABLE;
        m_host.DrawLibraryBitmap(dc, image, IDB_SORT_MASK, mark);
      }
    }
  }
  if (m_look.headMoveMode > 0 && c->headmove && !c->fixed && c->show) DrawMoveButton(dc, &text, back, 1);
  if (checkHeader) {
    const SIZE check = m_host.LibraryBitmapSize(IDB_CHECK);
    FillCell(dc, cell, back, fore);
    if (align == 3) text.right -= check.cx + 5;
    else text.left += check.cx + 5;
  }
  const std::u16string title = m_host.HeaderTitleText(c->titlekind, c->title, c->titleexpr, c->namemask, 0);
  draw::MultiLineText(dc, text, title, align, back, fore, font, c->titlevalign, m_look.lineHeight, m_look.lineSpace);
  draw::HeaderEdge(dc, cell, m_look.edge);
  if (checkHeader) {
    const SIZE check = m_host.LibraryBitmapSize(IDB_CHECK);
    const int side = check.cx + 2;
    const int middle = (cell.top + cell.bottom) / 2;
    RECT box{align == 3 ? cell.right - 3 - side : cell.left + 3, middle - side / 2, 0, 0};
    box.right = box.left + side;
    box.bottom = box.top + side;
    gdi::FillColor(dc, box, c->headcheckcolor != kNoColorValue ? c->headcheckcolor : GetSysColor(COLOR_WINDOW));
    if (c->headcheck) m_host.DrawLibraryBitmap(dc, IDB_CHECK, IDB_CHECK_MASK, box);
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
  }
}

void GridHeaderPainter::PaintGroup(HDC dc, int x, int groupIndex, int column, int level) {
  if (!m_geometry.View().viewHeader) return;
  GroupArray& groups = level == 1 ? m_model.topGroups : m_model.groups;
  CGridHeaderGroup* g = groups.GetAt(groupIndex);
  if (!g) return;
  const int count = m_model.columns.GetCount();
  // Extent: the whole group with fixalign, else its visible columns from
  // here on.
  int left = x, right = x;
  if (g->fixalign) {
    for (int c = g->firstcolumn; c < column && c < count; ++c)
      if (m_geometry.IsColumnVisible(c, true)) left -= m_model.columns.GetAt(c)->width;
    for (int c = column; c <= g->lastcolumn && c < count; ++c)
      if (m_geometry.IsColumnVisible(c, true)) right += m_model.columns.GetAt(c)->width;
  } else {
    const bool fixedPart = column < m_model.fixedColumnCount;
    for (int c = column; c <= g->lastcolumn && c < count; ++c) {
      if (fixedPart && c >= m_model.fixedColumnCount) break;
      if (m_geometry.IsColumnVisible(c, true)) right += m_model.columns.GetAt(c)->width;
    }
    right = std::min(right, m_geometry.Layout().clientWidth + 1);
  }
  const int level1 = m_geometry.Level1BandHeight(), level2 = m_geometry.Level2BandHeight();
  int top = 0, bottom = 0;
  if (level == 1) {
    bottom = level1;
  } else {
    top = level1 > 0 && g->parentindex >= 0 ? level1 : 0;
    bottom = level1 + level2;
  }
  if (bottom <= top || right <= left) return;
  const COLORREF back = m_look.enableFixedColumn && g->fixed && column < m_model.fixedColumnCount
                            ? m_look.fixedHeadBgColor
                            : g->headbgcolor;
  if (g->headfontstyle != 0 && !g->headfont) g->headfont = m_host.StyleFont(g->headfontstyle);
  HFONT font = g->headfont ? g->headfont : m_look.font;
  const int width = right - left, height = bottom - top;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HGDIOBJ oldFont = SelectObject(memory, font ? font : GetCurrentObject(dc, OBJ_FONT));
  RECT cell{0, 0, width, height};
  if (m_look.headMoveMode > 0 && g->headmove && !g->fixed && g->show) DrawMoveButton(memory, &cell, back, level == 1 ? 3 : 2);
  const std::u16string title = m_host.HeaderTitleText(g->titlekind, g->title, g->titleexpr, g->mask, groupIndex);
  draw::MultiLineText(memory, cell, title, TitleAlign(g->titlealign), back, g->headcolor, font, g->titlevalign,
                      m_look.lineHeight, m_look.lineSpace);
  // Only from where the group's visible part begins.
  BitBlt(dc, x, top, right - x, height, memory, x - left, 0, SRCCOPY);
  SelectObject(memory, oldFont);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  draw::HeaderEdge(dc, RECT{left, top, right, bottom}, m_look.edge);
}

void GridHeaderPainter::DrawMoveButton(HDC dc, RECT* cell, COLORREF back, int band) {
  const int bandHeight = band == 1   ? m_geometry.TitleBandHeight()
                         : band == 2 ? m_geometry.Level2BandHeight()
                                     : m_geometry.Level1BandHeight();
  RECT button = *cell;
  if (button.right - button.left > 18) button.left = button.right - 18;
  gdi::FillColor(dc, button, back);
  m_host.DrawLibraryBitmap(dc, IDB_HEADER_ARROW, IDB_HEADER_ARROW_MASK, button);
  const int edgeHeight = std::min(bandHeight, 18);
  const int middle = (cell->top + cell->bottom) / 2;
  RECT edge{button.left, middle - edgeHeight / 2, button.right, middle - edgeHeight / 2 + edgeHeight};
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  cell->right = button.left;
}

}  // namespace folio::grid
