// A popup menu on the screen while TrackPopupMenu waits for the user: each
// open menu is a window of the menu class with its items stacked in it
// (owner-drawn ones measured and drawn by the owner), the mouse held by the
// menu and the keys taken by its loop.
#pragma once

#include "core/windef.h"
#include "win/messages.h"
#include "win/responder.h"

namespace folio::win::detail {

// Shows the menu at `at` (screen coordinates, placed by the TPM_ alignment
// flags) for `owner` and answers the command chosen, 0 when the menu was
// dismissed. The responder is asked first with `question`; an answer of
// kActedOnDialog leaves the choice to the user, who makes it on the menu's
// windows while the loop serves the thread, asking the responder again
// whenever it would wait.
int TrackMenu(HMENU menu, UINT flags, POINT at, HWND owner, const Question& question);

// Ends the menu the calling thread's TrackMenu shows (if any), as a
// dismissal.
void EndTrackedMenu();

// The menu class's window procedure.
LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace folio::win::detail
