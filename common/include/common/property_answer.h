// How a control's property getters answer: a copy of a text the control
// keeps, or a value; E_POINTER for a null result pointer.
#pragma once

#include "core/bstr.h"
#include "core/hresult.h"

namespace folio::common {

inline HRESULT Answer(BSTR* out, const core::Bstr& text) {
  if (!out) return E_POINTER;
  *out = text.Copy();
  return S_OK;
}

template <class T>
HRESULT Answer(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// A flag kept as a C++ bool reads as VARIANT_TRUE (-1) or VARIANT_FALSE.
inline HRESULT Answer(VARIANT_BOOL* out, bool value) {
  return Answer(out, static_cast<VARIANT_BOOL>(value ? VARIANT_TRUE : VARIANT_FALSE));
}

}  // namespace folio::common
