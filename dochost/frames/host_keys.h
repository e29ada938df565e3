// The host control's keyboard handling, ahead of the browser's: it records
// the keys down, runs the global key maps, moves along the active tab
// group, and hands the message to the active frame.
//
//   // in the control's accelerator pre-translation
//   if (PreTranslateHostKeys(&envManager, provider, msg)) return S_OK;
#pragma once

#include "core/windef.h"
#include "com/message_queue.h"

namespace folio::dochost {

class CEnvManager;
class CFrameProvider;

// True when the message was consumed (handled, or translated and
// dispatched here); false leaves it to the caller's default handling.
bool PreTranslateHostKeys(CEnvManager* manager, CFrameProvider* provider, MSG* msg);

}  // namespace folio::dochost
