// The text area's message catalogue (English, Korean): its two errors and
// the texts of its context menu.
#pragma once

#include "common/message_catalog.h"

namespace folio::textarea {

inline constexpr int kErrPath = 50055;    // "Error in path."
inline constexpr int kErrBuffer = 50065;  // "Failed to allocate the memory of DataBuffer"
inline constexpr int kMenuCut = 501;
inline constexpr int kMenuCopy = 502;
inline constexpr int kMenuPaste = 503;
inline constexpr int kMenuDelete = 504;
inline constexpr int kMenuSelectAll = 50069;

const common::MessageCatalog& TextAreaMessageCatalog();

}  // namespace folio::textarea
