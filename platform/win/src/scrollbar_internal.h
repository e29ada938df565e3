#pragma once

#include "core/windef.h"

namespace folio::win::detail {

// A press on a window's standard scroll bar (screen point): the arrow or
// page request it makes, then SB_ENDSCROLL; on the thumb, a drag that lasts
// until the button's release.
void ClickWindowScrollBar(HWND hwnd, int bar, POINT screen);
// The same over a scroll bar control's own area (client point).
void ClickScrollBarControl(HWND hwnd, POINT client);
// A scroll bar control's WM_PAINT: its arrows, track and thumb over its
// client area, drawn as a window's standard scroll bar is.
void PaintScrollBarControl(HWND hwnd, HDC dc);
// DefWindowProc's WM_NCPAINT: the window's visible standard scroll bars
// drawn through the drawing layer.
void PaintWindowScrollBars(HWND hwnd);
// The flat scroll bar settings of a window that went.
void ForgetFlatScrollProps(HWND hwnd);

}  // namespace folio::win::detail
