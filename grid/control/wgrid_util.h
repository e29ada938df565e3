// Small helpers of the grid's property code: out parameters, texts that
// may be null, and the storage conventions of boolean settings.
#pragma once

#include <string_view>

#include "core/bstr.h"
#include "core/types.h"
#include "core/wtext.h"

namespace folio::grid {

template <class T>
HRESULT Out(T* p, T value) {
  if (!p) return E_POINTER;
  *p = value;
  return S_OK;
}
// A copy of the text; a null text gives a null copy.
inline HRESULT Out(BSTR* p, const core::Bstr& text) {
  if (!p) return E_POINTER;
  *p = text.Copy();
  return S_OK;
}
inline HRESULT OutText(BSTR* p, std::u16string_view text) {
  if (!p) return E_POINTER;
  *p = core::Bstr(text).Detach();
  return S_OK;
}

// A script's text, null counting as empty.
inline std::u16string_view View(BSTR text) { return text ? std::u16string_view(text, SysStringLen(text)) : u""; }
inline core::Bstr TextOf(BSTR text) { return core::Bstr(View(text)); }
inline bool SameNoCase(BSTR a, const core::Bstr& b) { return core::WcsIEqualAscii(View(a), b.view()); }

// Boolean settings are kept three ways, and scripts see the difference:
// plain keeps the 16-bit value as given; strict keeps 1 for TRUE (-1) and
// 0 for anything else, and reads back TRUE for a kept 1 (other non-zero
// values never get kept); normalised keeps TRUE for TRUE and 0 otherwise.
inline int Strict(VARIANT_BOOL v) { return v == VARIANT_TRUE ? 1 : 0; }
inline VARIANT_BOOL FromStrict(int kept) { return kept != 0 ? VARIANT_TRUE : VARIANT_FALSE; }
inline VARIANT_BOOL Normalised(VARIANT_BOOL v) { return v == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace folio::grid
