#include <cmath>

#include "com/dispatch.h"
#include "core/wtext.h"
#include "html/dom.h"

namespace folio::html {

using folio::core::Variant;

std::u16string TextOfValue(const VARIANT& value) {
  Variant v;
  if (FAILED(VariantCopyInd(&v, &value))) return {};
  switch (v.vt) {
    case VT_EMPTY: return u"undefined";
    case VT_NULL: return u"null";
    case VT_BOOL: return v.boolVal ? u"true" : u"false";
    case VT_BSTR: return std::u16string(folio::core::BstrView(v.bstrVal));
    case VT_R4:
    case VT_R8: {
      double d = v.vt == VT_R4 ? v.fltVal : v.dblVal;
      if (std::isnan(d)) return u"NaN";
      if (std::isinf(d)) return d > 0 ? u"Infinity" : u"-Infinity";
      return folio::core::FormatDouble(d);
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      if (!v.punkVal) return u"null";
      folio::com::ComPtr<IDispatch> object;
      v.punkVal->QueryInterface(IID_IDispatch, object.put_void());
      Variant inner;
      if (object && SUCCEEDED(folio::com::GetProperty(object.get(), DISPID_VALUE, &inner)) &&
          inner.vt != VT_DISPATCH && inner.vt != VT_UNKNOWN)
        return TextOfValue(inner);
      return u"[object]";
    }
    default:
      return folio::core::VariantToText(v);
  }
}

}  // namespace folio::html
