#include "common/argument_text.h"

#include "core/bstr.h"

namespace folio::common {

std::u16string ArgumentText(const VARIANT& value) {
  const VARIANT& v = value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal ? *value.pvarVal : value;
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_ERROR: return {};
    case VT_BSTR: return std::u16string(core::BstrView(v.bstrVal));
    default: return core::VariantToText(v);
  }
}

}  // namespace folio::common
