// What the dialog manager shares with the window layer's other dialogs.
#pragma once

#include "win/messages.h"

namespace folio::win::detail {

// Messages whose answer is a dialog procedure's own return value rather
// than DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg);

// The focus has moved to `focus` from, or to, the push button `button`: the
// push button with the focus shows the heavy frame of the default button;
// while none has it, the dialog's default button shows it.
void ShowDefaultButton(HWND button, HWND focus);

// Where a window of `size` asked for at `at` (its top-left corner, on the
// screen) goes so that it shows whole on the work area, or else its
// top-left corner with the caption.
POINT OntoWorkArea(POINT at, SIZE size);

}  // namespace folio::win::detail
