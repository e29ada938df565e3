// What the dialog manager shares with the window layer's other dialogs.
#pragma once

#include "win/messages.h"

namespace folio::win::detail {

// Messages whose answer is a dialog procedure's own return value rather
// than DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg);

}  // namespace folio::win::detail
