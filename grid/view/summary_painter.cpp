// The summary band's painter. Every GDI object made here is deleted, and
// every object selected deselected, before the painter returns.
#include "grid/view/summary_painter.h"

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"

namespace folio::grid {

int GridSummaryPainter::Align(const CGridColumn* column, int valueType, int explicitAlign) {
  if (explicitAlign != 0) return explicitAlign;
  if (valueType == 0 || valueType == 1) return 2;
  if (column && column->align != 0) return column->align;
  if (valueType == 2 || valueType == 3 || valueType == 9) return 3;
  return 2;
}

void GridSummaryPainter::PaintRows(HDC dc) {
  const int viewSummary = m_geometry.View().viewSummary;
  if (viewSummary != 1 && viewSummary != 2) return;
  const int ind = m_geometry.IndicatorWidth();
  const bool pixelMode = m_geometry.Layout().oneColumnMode;
  if (ind > 0 && !pixelMode) m_host.PaintIndicator(dc, -2);
  const int x = m_geometry.WalkColumns(ind, [&](int c, int at) { PaintCell(dc, at, c); });
  const int count = m_model.columns.GetCount();
  if (x < m_geometry.Layout().clientWidth) PaintCell(dc, x, count);
  if (pixelMode && ind > 0) m_host.PaintIndicator(dc, -2);
}

void GridSummaryPainter::PaintCell(HDC dc, int x, int column) {
  const GridViewState& view = m_geometry.View();
  const GridLayout& layout = m_geometry.Layout();
  const bool second = view.viewSummary == 1 && view.viewMultiSummary;
  const int top = view.viewSummary == 1 ? layout.clientHeight - view.summaryHeight : m_geometry.BodyTop();
  RECT first{x, top, 0, top + view.summaryHeight};
  RECT upper{x, top - view.summaryHeight, 0, top};
  if (column >= m_model.columns.GetCount()) {
    first.right = upper.right = layout.clientWidth;
    const COLORREF fore = GetSysColor(COLOR_WINDOWTEXT);
    draw::CellText(dc, first, nullptr, 1, m_look.emptyAreaColor, fore, nullptr, nullptr, m_look.cellText);
    if (second) draw::CellText(dc, upper, nullptr, 1, m_look.emptyAreaColor, fore, nullptr, nullptr, m_look.cellText);
    return;
  }
  CGridColumn* c = m_model.columns.GetAt(column);
  first.right = x + c->width;
  if (c->sumleftlinewidth > 1 || IsColorSet(c->sumleftlinecolor)) first.left += c->sumleftlinewidth;
  if (c->rightline && (c->sumrightlinewidth > 1 || IsColorSet(c->sumrightlinecolor)))
    first.right -= c->sumrightlinewidth - 1;
  upper.left = first.left;
  upper.right = first.right;
  if (c->sumfontstyle != 0 && !c->sumfont) c->sumfont = m_host.StyleFont(c->sumfontstyle);
  HFONT font = c->sumfont ? c->sumfont : m_look.font;

  const GridSummaryText one = m_host.SummaryText(column, 0);
  draw::CellText(dc, first, one.text.c_str(), Align(c, one.type, c->sumtextalign), c->sumbgcolor, c->sumcolor, c, font,
                 m_look.cellText);
  if (second) {
    const GridSummaryText two = m_host.SummaryText(column, 1);
    draw::CellText(dc, upper, two.text.c_str(), Align(c, two.type, c->sumtextalign2), c->sumbgcolor2,
                   c->sumtextcolor2, c, font, m_look.cellText);
  }

  const COLORREF lineColor = m_look.lineColor;
  if (lineColor == static_cast<COLORREF>(-1)) {
    RECT edge = first;
    DrawEdge(dc, &edge, BDR_SUNKENINNER, c->rightline ? (BF_BOTTOM | BF_RIGHT) : BF_BOTTOM);
    if (second) {
      edge = upper;
      DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_BOTTOM | BF_RIGHT);
    }
  } else if (lineColor != 0xFF000000) {
    HPEN pen = CreatePen(PS_SOLID, 1, lineColor);
    HGDIOBJ old = SelectObject(dc, pen);
    for (const RECT* r : {&first, second ? &upper : nullptr}) {
      if (!r) continue;
      MoveToEx(dc, r->left, r->bottom - 1, nullptr);
      LineTo(dc, r->right, r->bottom - 1);
      if (c->rightline) {
        MoveToEx(dc, r->right - 1, r->top, nullptr);
        LineTo(dc, r->right - 1, r->bottom);
      }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  const int rowsTop = second ? upper.top : first.top;
  if (c->sumleftlinewidth > 1 || IsColorSet(c->sumleftlinecolor)) {
    RECT band{first.left - c->sumleftlinewidth, rowsTop, first.left, first.bottom};
    gdi::FillColor(dc, band,
                    IsColorSet(c->sumleftlinecolor) ? c->sumleftlinecolor : GetSysColor(COLOR_3DLIGHT));
  }
  if (c->rightline && (c->sumrightlinewidth > 1 || IsColorSet(c->sumrightlinecolor))) {
    RECT band{first.right - 1, rowsTop, first.right - 1 + c->sumrightlinewidth, first.bottom};
    gdi::FillColor(dc, band,
                    IsColorSet(c->sumrightlinecolor) ? c->sumrightlinecolor : GetSysColor(COLOR_3DLIGHT));
  }
}

}  // namespace folio::grid
