#include "dataset/bulk_arena.h"

#include <algorithm>
#include <new>

#include "common/bulk_block.h"

namespace folio::dataset {
namespace {

constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestGrowth = 8u << 20;
constexpr std::size_t kHuge = common::kHugeBlock;
constexpr std::size_t kPageBytes = 4096;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

void* BulkArena::Take(std::size_t bytes) {
  bytes = RoundUp(std::max<std::size_t>(bytes, 1), 16);
  if (m_blocks.empty() || m_blocks.back().size - m_used < bytes) {
    const std::size_t size = BlockSize(m_blocks.empty() ? 0 : m_blocks.back().size, bytes);
    m_blocks.reserve(m_blocks.size() + 1);
    unsigned char* data = common::TakeBulkBlock(size);
    if (!data) throw std::bad_alloc();
    m_blocks.push_back({data, size});
    m_used = 0;
  }
  void* p = m_blocks.back().data + m_used;
  m_used += bytes;
  m_taken += bytes;
  return p;
}

std::size_t BulkArena::BlockSize(std::size_t last, std::size_t bytes) {
  std::size_t size = last == 0 ? kFirstBlock : std::min(last * 2, kLargestGrowth);
  size = std::max(size, RoundUp(bytes, kPageBytes));
  if (size >= kHuge) size = RoundUp(size, kHuge);
  return size;
}

void BulkArena::Clear() {
  for (const Block& b : m_blocks) common::GiveBackBulkBlock(b.data, b.size);
  m_blocks.clear();
  m_used = 0;
  m_taken = 0;
}

}  // namespace folio::dataset
