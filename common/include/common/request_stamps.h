// Texts that data-set loads and transaction posts add to their requests:
// the UUID key of SendUUIDKey and the time stamps of RunTimeCheck.
#pragma once

#include <string>

#include "core/guid.h"
#include "core/types.h"

namespace folio::common {

// With key type 2 the 36-character form of the GUID, else its first three
// fields in 16 hexadecimal digits.
std::u16string UuidKeyText(const GUID& guid, LONG keyType);

// The local time as the run-time check writes it: "h:m:s:ms".
std::u16string RunTimeStamp(const SYSTEMTIME& time);

}  // namespace folio::common
