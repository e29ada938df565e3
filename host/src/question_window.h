// `folio open`'s message boxes: the questions the window layer hands its
// responder, asked of the user as windows of the page (pop-ups it owns,
// drawn in the page's picture), each in a loop of its own that serves the
// page until it is answered.
#pragma once

#include <functional>

#include "win/responder.h"

namespace folio::host {

// Shows the message box `question` over `page` and answers the value of the
// button the user chose, its default when `gone` became true first (the
// window closed, the page ended).
int AskInWindow(HWND page, const win::Question& question, const std::function<bool()>& gone);

}  // namespace folio::host
