// The paint cycle's drawing: the order in which the grid's areas are
// painted (the header, the summary rows on top, the body's rows, the
// summary rows at the bottom), the fixed-column line, the outline of the
// window and the placeholder of design mode. The control decides when and
// on which DC (the window's, or the container's in design mode).
#pragma once

#include <array>

#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid/view/paint_host.h"

namespace folio::grid {

class GridPaintCycle : public GridPainter {
 public:
  using GridPainter::GridPainter;

  // The areas in their order: the header when asked (`header`) and shown,
  // the summary rows on top, `count` body rows from visible row `first`
  // when the grid has rows to show (`rows`), the summary rows at the
  // bottom. The DC has the grid font selected.
  void PaintAreas(HDC dc, bool header, bool rows, int first, int count);
  // The fixed-column line at the right edge of `column`, down to the bottom
  // of the last row shown: solid in `color`, or the moving line, which
  // inverts what is under it in `color`'s complement.
  void DrawFixLine(HDC dc, int column, COLORREF color, bool solid);

  // Design mode's placeholder: a frame, lines every 20 pixels down and
  // every 80 across, a grey band on top.
  static void PaintPlaceholder(HDC dc, const RECT& bounds);
  // The one-pixel outline of a window of the given size, its sides in the
  // colours left, right, top, bottom.
  static void DrawOutline(HDC dc, int width, int height, const std::array<COLORREF, 4>& colors);
  // The outline drawn over the frame of the grid's window, for the border
  // styles that have one (1 and 5).
  static void DrawWindowOutline(HWND hwnd, int borderStyle, const std::array<COLORREF, 4>& colors);
};

}  // namespace folio::grid
