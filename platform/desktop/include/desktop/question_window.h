// Message boxes on the desktop: the questions the window layer hands its
// responder, asked of the user as windows over the shown window (pop-ups it
// owns, drawn in its picture), each in a loop of its own that serves the
// program until it is answered.
#pragma once

#include <functional>

#include "win/responder.h"

namespace folio::desktop {

// Shows the message box `question` over `page` and answers the value of the
// button the user chose, its default when `gone` became true first (the
// window closed, the page ended).
int AskInWindow(HWND page, const win::Question& question, const std::function<bool()>& gone);

}  // namespace folio::desktop
