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

}  // namespace folio::win::detail
