// Small helpers the page objects share: answering texts and flags through
// out-parameters.
#pragma once

#include <string_view>

#include "core/bstr.h"
#include "core/types.h"

namespace folio::html {

// A new BSTR for an [out] text; E_POINTER without a place to put it.
inline HRESULT ReturnText(std::u16string_view text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

inline HRESULT ReturnBool(bool value, VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace folio::html
