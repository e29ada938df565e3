// Texts handed to a caller who frees them with the task allocator.
#pragma once

#include <algorithm>
#include <string_view>

#include "core/taskmem.h"
#include "core/types.h"

namespace folio::net::detail {

// A zero-terminated copy of text in task-allocator memory; null when out of
// memory.
inline LPOLESTR TaskString(std::u16string_view text) {
  auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!p) return nullptr;
  std::copy(text.begin(), text.end(), p);
  p[text.size()] = 0;
  return p;
}

}  // namespace folio::net::detail
