#include "common/bulk_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "core/process_memory.h"

namespace folio::common {

// Blocks below kHugeBlock from calloc, the others mapped on a kHugeBlock
// boundary (the mapping over-asked, then trimmed on both sides).
unsigned char* TakeBulkBlock(std::size_t size) {
  if (size < kHugeBlock) return static_cast<unsigned char*>(std::calloc(1, size));
  void* p = ::mmap(nullptr, size + kHugeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + kHugeBlock - 1) / kHugeBlock * kHugeBlock;
  if (aligned > start) ::munmap(p, aligned - start);
  const std::size_t tail = start + size + kHugeBlock - (aligned + size);
  if (tail) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  core::AdviseHugePages(reinterpret_cast<void*>(aligned), size);
  return reinterpret_cast<unsigned char*>(aligned);
}

void GiveBackBulkBlock(unsigned char* data, std::size_t size) {
  if (!data) return;
  if (size < kHugeBlock)
    std::free(data);
  else
    ::munmap(data, size);
}

}  // namespace folio::common
