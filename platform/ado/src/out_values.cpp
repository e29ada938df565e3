#include "out_values.h"

#include <algorithm>

#include "core/wtext.h"

namespace folio::ado {

size_t ItemPosition(const VARIANT& index, size_t count, const std::function<std::u16string(size_t)>& nameAt) {
  const VARIANT* v = &index;
  while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  if (v->vt == VT_BSTR) {
    for (size_t i = 0; i < count; ++i)
      if (core::WcsIEqualAscii(nameAt(i), core::BstrView(v->bstrVal))) return i;
    return count;
  }
  core::Variant position;
  if (FAILED(VariantChangeType(&position, v, 0, VT_I4)) || position.lVal < 0) return count;
  return std::min(static_cast<size_t>(position.lVal), count);
}

}  // namespace folio::ado
