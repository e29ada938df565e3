// BulkArena: the memory of a table's bulk (row pages, text chunks), taken
// from the system in blocks that grow with the table and handed out in
// order, never one piece back. The blocks are bulk blocks
// (common/bulk_block.h): from 2 MiB on, huge pages.
#pragma once

#include <cstddef>
#include <vector>

namespace folio::dataset {

class BulkArena {
 public:
  BulkArena() = default;
  BulkArena(BulkArena&& other) noexcept { Swap(other); }
  BulkArena& operator=(BulkArena&& other) noexcept {
    BulkArena gone(std::move(*this));
    Swap(other);
    return *this;
  }
  ~BulkArena() { Clear(); }

  // Zero-filled room of `bytes`, aligned to 16; throws std::bad_alloc.
  void* Take(std::size_t bytes);
  // The size of the block to take after one of `last` bytes (0: the
  // first) for a piece of `bytes`: doubling up to 8 MiB, whole huge pages
  // from 2 MiB on.
  static std::size_t BlockSize(std::size_t last, std::size_t bytes);
  // Gives every block back.
  void Clear();
  // Bytes handed out. The blocks hold more: the last one's rest, and the
  // tail a piece did not fit into (blocks double up to 8 MiB, so a small
  // arena holds up to twice what it handed out, a large one a few percent).
  std::size_t Bytes() const { return m_taken; }

  void Swap(BulkArena& other) noexcept {
    m_blocks.swap(other.m_blocks);
    std::swap(m_used, other.m_used);
    std::swap(m_taken, other.m_taken);
  }

 private:
  struct Block {
    unsigned char* data;
    std::size_t size;
  };
  std::vector<Block> m_blocks;
  std::size_t m_used = 0;  // bytes handed out of the last block
  std::size_t m_taken = 0;
};

}  // namespace folio::dataset
