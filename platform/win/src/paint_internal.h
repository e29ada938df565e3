// Invalidation used inside the window manager.
#pragma once

#include "core/windef.h"

namespace folio::win::detail {

// The area a window leaves behind (screen coordinates) is repainted by what
// was under it: its parent, or the top-level windows below it.
void InvalidateUncovered(HWND hwnd, const RECT& screenArea);
struct Window;
// A window and those below it moved, were sized or shown: those that wait
// to be painted and show now are painted (with the lock held).
void RecheckShown(Window& w);
// Whether a window of the thread waits for WM_PAINT (for the queue).
bool ThreadNeedsPaint(DWORD threadId);
// The first window of the thread with something to paint that passes the
// filter; parents before children.
HWND NextWindowToPaint(DWORD threadId, HWND filter);

}  // namespace folio::win::detail
