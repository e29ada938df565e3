#include "dataset/bulk_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace folio::dataset {
namespace {

constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestGrowth = 8u << 20;
constexpr std::size_t kHuge = 2u << 20;
constexpr std::size_t kPageBytes = 4096;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Zero-filled: blocks below kHuge from calloc, the others mapped on a
// kHuge boundary (the mapping over-asked, then trimmed on both sides).
unsigned char* AllocateBlock(std::size_t size) {
  if (size < kHuge) return static_cast<unsigned char*>(std::calloc(1, size));
  void* p = ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = RoundUp(start, kHuge);
  if (aligned > start) ::munmap(p, aligned - start);
  const std::size_t tail = start + size + kHuge - (aligned + size);
  if (tail) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  // Advice only: without huge pages the block works as well.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<unsigned char*>(aligned);
}

void FreeBlock(unsigned char* data, std::size_t size) {
  if (size < kHuge)
    std::free(data);
  else
    ::munmap(data, size);
}

}  // namespace

void* BulkArena::Take(std::size_t bytes) {
  bytes = RoundUp(std::max<std::size_t>(bytes, 1), 16);
  if (m_blocks.empty() || m_blocks.back().size - m_used < bytes) {
    std::size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().size * 2, kLargestGrowth);
    size = std::max(size, RoundUp(bytes, kPageBytes));
    if (size >= kHuge) size = RoundUp(size, kHuge);
    m_blocks.reserve(m_blocks.size() + 1);
    unsigned char* data = AllocateBlock(size);
    if (!data) throw std::bad_alloc();
    m_blocks.push_back({data, size});
    m_used = 0;
  }
  void* p = m_blocks.back().data + m_used;
  m_used += bytes;
  m_taken += bytes;
  return p;
}

void BulkArena::Clear() {
  for (const Block& b : m_blocks) FreeBlock(b.data, b.size);
  m_blocks.clear();
  m_used = 0;
  m_taken = 0;
}

}  // namespace folio::dataset
