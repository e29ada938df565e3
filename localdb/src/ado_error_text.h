// The description an ADO call left for its caller (empty when it left
// none), taken from the thread's error information.
#pragma once

#include <string>

namespace folio::localdb {

std::u16string TakeAdoErrorText();

}  // namespace folio::localdb
