// The radio group's message catalogue (English, Korean, Japanese).
#pragma once

#include "common/message_catalog.h"

namespace folio::radio {

inline constexpr int kErrCodeColumn = 50002;    // CodeColumn not in the value data set
inline constexpr int kErrDataColumn = 50003;    // DataColumn not in the value data set
inline constexpr int kErrDataID = 50007;        // no data set with the DataID
inline constexpr int kErrNoDataRColumn = 50059;  // DataRColumn empty while the item data set has rows
inline constexpr int kErrRadioDataID = 50062;   // no data set with the RadioDataID

const common::MessageCatalog& RadioMessageCatalog();

}  // namespace folio::radio
