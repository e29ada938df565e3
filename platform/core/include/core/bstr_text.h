// Texts handed in as BSTRs, read as they are: no conversion from other types.
#pragma once

#include <string_view>

#include "core/bstr.h"
#include "core/variant.h"

namespace folio::core {

// A kept copy of a text argument, embedded zeros and all; a null BSTR
// counts as the empty text.
inline Bstr TextOf(BSTR text) { return Bstr(BstrView(text)); }

// The BSTR of a VT_BSTR value (a null BSTR is the empty text); empty for a
// value of any other type. VariantToText is the one that converts.
inline std::u16string_view TextOf(const VARIANT& v) { return BstrView(v.vt == VT_BSTR ? v.bstrVal : nullptr); }

}  // namespace folio::core
