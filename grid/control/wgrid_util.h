// Small helpers of the grid's property code: out parameters, texts that
// may be null, and the storage conventions of boolean settings.
#pragma once

#include <string_view>

#include "core/bstr.h"
#include "core/bstr_text.h"
#include "core/property_answer.h"
#include "core/types.h"
#include "core/wtext.h"

namespace folio::grid {

// Getters answer through core::Answer; a script's text is read through
// core::BstrView, null counting as empty.
using core::Answer;
using core::BstrView;
using core::TextOf;

inline bool SameNoCase(BSTR a, const core::Bstr& b) { return core::WcsIEqualAscii(BstrView(a), b.view()); }

// Boolean settings are kept three ways, and scripts see the difference:
// plain keeps the 16-bit value as given; strict keeps 1 for TRUE (-1) and
// 0 for anything else, and reads back TRUE for a kept 1 (other non-zero
// values never get kept); normalised keeps TRUE for TRUE and 0 otherwise.
inline int Strict(VARIANT_BOOL v) { return v == VARIANT_TRUE ? 1 : 0; }
inline VARIANT_BOOL FromStrict(int kept) { return kept != 0 ? VARIANT_TRUE : VARIANT_FALSE; }
inline VARIANT_BOOL Normalised(VARIANT_BOOL v) { return v == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace folio::grid
