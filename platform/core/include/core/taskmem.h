// The COM task allocator: buffers that cross between components are
// allocated by the producer and freed by the consumer with these calls.
#pragma once

#include <string_view>

#include "core/types.h"

LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

namespace folio::core {

// A zero-terminated copy of text in task-allocator memory, for texts a
// caller frees with CoTaskMemFree; null when out of memory.
LPOLESTR TaskMemString(std::u16string_view text);

}  // namespace folio::core
