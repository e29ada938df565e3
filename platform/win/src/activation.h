// Activation and focus moves the window manager makes by itself.
#pragma once

#include "core/windef.h"

namespace folio::win::detail {

// Makes a top-level window of the calling thread the active (and foreground)
// window, with the messages of SetActiveWindow; `how` is WA_ACTIVE or
// WA_CLICKACTIVE.
void ActivateWindow(HWND hwnd, WORD how);
// A window was hidden (or is going): the focus leaves it for its parent, and
// a hidden active window hands activation on.
void AfterHide(HWND hwnd);
// Where the focus goes as `hwnd` becomes active, `previous` going inactive:
// back to the window it was taken from when `previous` is a pop-up of
// `hwnd`'s that holds it (or to the nearest parent of that window that can
// take it), else `hwnd` itself.
HWND FocusOnActivation(HWND hwnd, HWND previous);

}  // namespace folio::win::detail
