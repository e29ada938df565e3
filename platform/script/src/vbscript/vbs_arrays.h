// VBScript's arrays: SAFEARRAYs of VARIANTs, indexed from 0, of up to 60
// dimensions; Dim's are fixed in size (FADF_FIXEDSIZE), ReDim's grow and
// shrink; an array Erase emptied, or a dynamic one never sized, has no
// SAFEARRAY at all.
#pragma once

#include <vector>

#include "com/enum_variant.h"
#include "com/ptr.h"
#include "core/variant.h"

namespace folio::script::vbs {

using folio::core::Variant;

// The most elements one array may hold; more is "Out of memory".
inline constexpr size_t kMaxArrayElements = size_t{1} << 23;

// A new array with these upper bounds (first dimension first), its
// elements Empty. Throws "Out of memory" for more than an array may hold
// and "Subscript out of range" for a bound below -1.
Variant NewArray(const std::vector<long>& upperBounds, bool fixed);
// ReDim Preserve: the elements kept where both arrays have them; only the
// last dimension may change.
Variant Redimensioned(const VARIANT& array, const std::vector<long>& upperBounds);
// An array of the values given, first to last (Array(), Split, Keys).
Variant ArrayOf(std::vector<Variant> items);
size_t ElementCount(const SAFEARRAY* array);
// The element at `indexes` (first dimension first), or null when there is
// none.
VARIANT* ElementAt(VARIANT& array, const std::vector<long>& indexes);
// The bounds of a dimension (from 1) of an array value; false when it has none.
bool Bounds(const VARIANT& array, long dimension, long* lower, long* upper);

// What For Each walks: the items of a collection through its _NewEnum.
// Throws "Object not a collection".
folio::com::ComPtr<IEnumVARIANT> Enumerator(const VARIANT& collection);

}  // namespace folio::script::vbs
