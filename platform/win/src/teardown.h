// What other parts of the window manager undo when a window goes.
#pragma once

#include "core/windef.h"

namespace folio::win::detail {

// Before WM_NCDESTROY: the window still exists (its menu, its input context,
// clipboard ownership, DCs of the drawing layer).
void WindowGoing(HWND hwnd);
// After it left the handle table.
void WindowGone(HWND hwnd);
// An overlapped window shown for the first time learns its size.
void SendFirstSizeAndMove(HWND hwnd);

}  // namespace folio::win::detail
