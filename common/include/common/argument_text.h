// The text of a script's argument, as the controls' ExtProp and Do read
// their optional parameters.
#pragma once

#include <string>

#include "core/variant.h"

namespace folio::common {

// A missing (VT_ERROR), empty or null argument is the empty text; a
// reference is followed; any other value is its text.
std::u16string ArgumentText(const VARIANT& value);

}  // namespace folio::common
