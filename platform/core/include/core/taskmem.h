// The COM task allocator: buffers that cross between components are
// allocated by the producer and freed by the consumer with these calls.
#pragma once

#include "core/types.h"

LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);
