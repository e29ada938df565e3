// The standard scroll bar's own painting: the track between the arrows a
// checker of the 3D face and highlight colours, inverted (dark) on the side
// of the thumb the pointer holds down; the arrows and the thumb raised
// face-coloured boxes with the full two-pixel raised edge; a held arrow
// flat, its glyph one pixel down and right; grey arrows where disabled.
#include "scroll_bar_painter.h"

#include "checker_brush.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/syscolor.h"
#include "win/scrollbar.h"

namespace folio::gdi {

void PaintScrollBar(HDC dc, const folio::win::ScrollBarPaint& bar) {
  using Part = folio::win::ScrollBarPaint::Part;
  const bool vertical = bar.vertical;
  const bool thumb = !IsRectEmpty(&bar.thumb);
  // The track on either side of the thumb (all of it without one).
  RECT low = bar.bar, high = bar.bar;
  if (vertical) {
    low.top = bar.lowArrow.bottom;
    low.bottom = high.top = thumb ? bar.thumb.top : bar.highArrow.top;
    if (thumb) high.top = bar.thumb.bottom;
    high.bottom = bar.highArrow.top;
  } else {
    low.left = bar.lowArrow.right;
    low.right = high.left = thumb ? bar.thumb.left : bar.highArrow.left;
    if (thumb) high.left = bar.thumb.right;
    high.right = bar.highArrow.left;
  }
  HBRUSH checker = CreateCheckerBrush();
  const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_3DFACE));
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_3DHILIGHT));
  for (const RECT& part : {low, high})
    if (!IsRectEmpty(&part)) FillRect(dc, &part, checker);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  DeleteObject(checker);
  if (thumb && (bar.pressed == Part::LowTrack || bar.pressed == Part::HighTrack))
    InvertRect(dc, bar.pressed == Part::LowTrack ? &low : &high);

  auto arrow = [&](RECT r, UINT kind, UINT disabled, Part part) {
    if (IsRectEmpty(&r)) return;
    UINT state = kind;
    if (bar.disabledArrows & disabled) state |= DFCS_INACTIVE;
    else if (bar.pressed == part) state |= DFCS_PUSHED | DFCS_FLAT;
    DrawFrameControl(dc, &r, DFC_SCROLL, state);
  };
  arrow(bar.lowArrow, vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, ESB_DISABLE_LTUP, Part::LowArrow);
  arrow(bar.highArrow, vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT, ESB_DISABLE_RTDN, Part::HighArrow);
  if (thumb) {
    RECT box = bar.thumb;
    DrawEdge(dc, &box, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
}

}  // namespace folio::gdi
