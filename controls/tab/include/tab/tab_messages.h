// The tab strip's message catalogue (English, Korean, Japanese).
#pragma once

#include "common/message_catalog.h"

namespace folio::tab {

inline constexpr int kErrDivNotFound = 50037;  // "Failed to find the div tag."
inline constexpr int kErrIndexRange = 50058;   // "An index exceeds the range."

const common::MessageCatalog& TabMessageCatalog();

}  // namespace folio::tab
