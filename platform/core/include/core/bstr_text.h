// Texts handed in as BSTRs, read as they are.
#pragma once

#include "core/bstr.h"

namespace folio::core {

// A kept copy of a text argument, embedded zeros and all; a null BSTR
// counts as the empty text.
inline Bstr TextOf(BSTR text) { return Bstr(BstrView(text)); }

}  // namespace folio::core
