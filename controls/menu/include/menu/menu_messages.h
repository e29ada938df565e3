// The menu bar's message catalogue (English, Korean, Japanese).
#pragma once

#include "common/message_catalog.h"

namespace folio::menu {

inline constexpr int kErrNotFound = 50007;      // a data set or image set not on the page
inline constexpr int kErrResources = 50013;     // the row of buttons could not be built
inline constexpr int kErrColumnNotFound = 50030;  // a column the data set lacks

const common::MessageCatalog& MenuMessageCatalog();

}  // namespace folio::menu
