// Handing values out through COM out-parameters.
#pragma once

#include <string_view>

#include "core/bstr.h"
#include "core/hresult.h"

namespace folio::xml {

inline HRESULT TextOut(std::u16string_view text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

inline HRESULT LongOut(LONG value, LONG* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace folio::xml
