// Small helpers the store's readers share: answers as BSTRs and VARIANTs,
// and numbers cut down to a narrower type.
#pragma once

#include <cmath>
#include <limits>
#include <string_view>

#include "core/bstr.h"
#include "core/variant.h"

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

}  // namespace folio::dataset::cells
