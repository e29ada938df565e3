#include "core/process_memory.h"

#include <malloc.h>

namespace folio::core {

void KeepFreedMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace folio::core
