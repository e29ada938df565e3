// The paint cycle's drawing. Every GDI object made here is deleted, and
// every object selected deselected, before the painter returns.
#include "grid/view/paint_cycle.h"

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "grid/view/body_painter.h"
#include "grid/view/header_painter.h"
#include "grid/view/summary_painter.h"
#include "win/paint.h"
#include "win/position.h"

namespace folio::grid {

void GridPaintCycle::PaintAreas(HDC dc, bool header, bool rows, int first, int count) {
  const int viewSummary = m_geometry.View().viewSummary;
  if (header && m_geometry.View().viewHeader) GridHeaderPainter(m_model, m_geometry, m_look, m_host).PaintRow(dc);
  if (viewSummary == 2) GridSummaryPainter(m_model, m_geometry, m_look, m_host).PaintRows(dc);
  if (rows && count > 0) GridBodyPainter(m_model, m_geometry, m_look, m_host).PaintRows(dc, first, count);
  if (viewSummary == 1) GridSummaryPainter(m_model, m_geometry, m_look, m_host).PaintRows(dc);
}

void GridPaintCycle::DrawFixLine(HDC dc, int column, COLORREF color, bool solid) {
  if (column < 0 || column >= m_model.columns.GetCount()) return;
  const int x = m_geometry.ColumnRightX(column);
  if (x <= 0 || x >= m_geometry.Layout().clientWidth) return;
  HBRUSH brush = CreateSolidBrush(solid ? color : (color ^ 0xFFFFFF));
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, x, 0, 1, m_geometry.ShownRowsBottom(), solid ? PATCOPY : PATINVERT);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void GridPaintCycle::PaintPlaceholder(HDC dc, const RECT& bounds) {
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
}

void GridPaintCycle::DrawOutline(HDC dc, int width, int height, const std::array<COLORREF, 4>& colors) {
  // Top in the third colour, right the second, bottom the fourth, left the
  // first.
  struct Edge {
    COLORREF color;
    POINT from, to;
  } edges[] = {{colors[2], {0, 0}, {width, 0}},
               {colors[1], {width - 1, 0}, {width - 1, height}},
               {colors[3], {0, height - 1}, {width, height - 1}},
               {colors[0], {0, 0}, {0, height}}};
  for (const Edge& e : edges) {
    HPEN pen = CreatePen(PS_SOLID, 1, e.color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, e.from.x, e.from.y, nullptr);
    LineTo(dc, e.to.x, e.to.y);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void GridPaintCycle::DrawWindowOutline(HWND hwnd, int borderStyle, const std::array<COLORREF, 4>& colors) {
  if ((borderStyle != 1 && borderStyle != 5) || !hwnd) return;
  HDC dc = GetWindowDC(hwnd);
  RECT r{};
  GetWindowRect(hwnd, &r);
  DrawOutline(dc, r.right - r.left, r.bottom - r.top, colors);
  ReleaseDC(hwnd, dc);
}

}  // namespace folio::grid
