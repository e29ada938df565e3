// Small helpers the store's readers share: answers as BSTRs and VARIANTs,
// and numbers cut down to a narrower type.
#pragma once

#include <cmath>
#include <limits>
#include <string_view>

#include "core/bstr.h"
#include "core/variant.h"
#include "dataset/record_codes.h"

namespace folio::dataset::cells {

inline BSTR AllocBstr(std::u16string_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

inline void SetEmptyText(VARIANT* v) {
  VariantClear(v);
  v->vt = VT_BSTR;
  v->bstrVal = SysAllocStringLen(u"", 0);
}

// Truncation toward zero that saturates instead of overflowing; NaN is 0.
template <class T>
T Truncate(double d) {
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  return static_cast<T>(d);
}

// Whether a number given to a column of `type` can be stored as it is:
// 0, or kTypeMismatch for NaN and kOverflow for an infinity or (int and
// bigint, after truncation toward zero) a value beyond the type's range.
// Text columns take any number.
inline int NumberRefusal(int type, double value) {
  if (IsTextType(type)) return 0;
  if (std::isnan(value)) return kTypeMismatch;
  if (!std::isfinite(value)) return kOverflow;
  const double whole = std::trunc(value);
  if (type == kTypeInt && (whole < -2147483648.0 || whole > 2147483647.0)) return kOverflow;
  // 2^63 is the first double beyond the 64-bit range.
  if (type == kTypeBigint && (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)) return kOverflow;
  return 0;
}

// The refusal that a failed conversion of a script's value gives.
inline int ConversionRefusal(HRESULT hr) {
  if (hr == DISP_E_OVERFLOW) return kOverflow;
  if (hr == DISP_E_TYPEMISMATCH) return kTypeMismatch;
  return kNoValue;
}

}  // namespace folio::dataset::cells
