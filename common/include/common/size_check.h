// The length check that guards script-given texts: a text over its limit is
// refused with a message box that names it.
#pragma once

#include "core/types.h"

namespace folio::common {

// 0 when the text is null or at most `limit` characters long. Otherwise a
// message box without owner (OK only, caption "<name> SizeOver", the text
// "<name> 길이가 <limit> 이상이 될 수 없습니다.") and 1: the caller abandons
// what it was doing.
int TxtCheckSizeOver(LPCWSTR text, int limit, LPCWSTR name);

}  // namespace folio::common
