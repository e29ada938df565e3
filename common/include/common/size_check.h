// The length check of property values and command arguments that the user
// is told about.
#pragma once

#include "core/types.h"

namespace folio::common {

// 0 when the text is null or at most `limit` characters long. Otherwise a
// message box without owner (OK only) captioned "<name> SizeOver" says, in
// Korean whatever the page's language, that the item may not be that long,
// and the answer is 1: the caller then abandons what it was doing.
int TxtCheckSizeOver(LPCWSTR text, int limit, LPCWSTR name);

}  // namespace folio::common
