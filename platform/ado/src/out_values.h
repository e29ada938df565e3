// Small shared pieces of the objects' members: texts handed to a caller,
// and the position a collection's Item is asked for.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/bstr.h"
#include "core/variant.h"

namespace folio::ado {

// A new BSTR with the text for the caller.
inline HRESULT GiveText(std::u16string_view text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The 0-based position an Item index names among `count` items: a text is
// a name (the first of that name, ASCII case ignored), anything else a
// number. `count` when it names none.
size_t ItemPosition(const VARIANT& index, size_t count, const std::function<std::u16string(size_t)>& nameAt);

}  // namespace folio::ado
