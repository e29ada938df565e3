// How a property getter answers through its [out, retval] pointer: a copy
// of a text, or a value; E_POINTER for a null result pointer.
#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/bstr.h"
#include "core/hresult.h"

namespace folio::core {

// A copy of a kept text; a null text answers null.
inline HRESULT Answer(BSTR* out, const Bstr& text) {
  if (!out) return E_POINTER;
  *out = text.Copy();
  return S_OK;
}

// A text made for the answer is handed over as it is.
inline HRESULT Answer(BSTR* out, Bstr&& text) {
  if (!out) return E_POINTER;
  *out = text.Detach();
  return S_OK;
}

// A new BSTR of the text; E_OUTOFMEMORY, and a null *out, when it cannot
// be made.
inline HRESULT Answer(BSTR* out, std::u16string_view text) { return BstrResult(text, out); }

// The value as the out-parameter's type, when it fits that type whole: a
// conversion that could cut the value (an int into a SHORT, a size_t into a
// LONG, a double into a LONG) does not compile, so a caller that narrows
// says so with a cast.
template <class T, class V>
  requires std::convertible_to<V, T> && requires(V&& v) { T{std::forward<V>(v)}; }
HRESULT Answer(T* out, V value) {
  // A BSTR handed out as it is would be freed twice: texts go out as copies.
  static_assert(!std::is_same_v<T, BSTR>, "a text is answered as a copy");
  if (!out) return E_POINTER;
  *out = T{std::move(value)};
  return S_OK;
}

// A C++ flag as the automation type: VARIANT_TRUE (-1) or VARIANT_FALSE.
inline constexpr VARIANT_BOOL VariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// A flag kept as a C++ bool reads as VARIANT_TRUE (-1) or VARIANT_FALSE,
// and through a BOOL as TRUE (1) or FALSE. Only a bool itself: a VARIANT_BOOL
// is a SHORT and a BOOL a LONG, whose numbers go out as they are.
template <std::same_as<bool> Flag>
HRESULT Answer(VARIANT_BOOL* out, Flag value) {
  return Answer(out, VariantBool(value));
}
template <std::same_as<bool> Flag>
HRESULT Answer(BOOL* out, Flag value) {
  return Answer(out, value ? TRUE : FALSE);
}

}  // namespace folio::core
