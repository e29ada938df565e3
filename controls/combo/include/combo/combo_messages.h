// The combo box's message catalogue (English, Korean, Japanese).
#pragma once

#include "common/message_catalog.h"

namespace folio::combo {

inline constexpr int kTextDefaultFont = 903;     // the default FontName
inline constexpr int kErrComboDataID = 50008;    // no data set with the ComboDataID

const common::MessageCatalog& ComboMessageCatalog();

}  // namespace folio::combo
