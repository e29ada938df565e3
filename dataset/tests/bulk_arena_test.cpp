// The arena a table's rows and texts live in: pieces are zero-filled,
// aligned, apart from each other, and stay where they are while the arena
// grows or moves.
#include "dataset/bulk_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace folio::dataset::testing {
namespace {

TEST(BulkArenaTest, PiecesAreZeroAlignedAndApart) {
  // Small pieces, pieces larger than any block so far, and pieces of huge
  // blocks, mixed.
  const std::size_t sizes[] = {1, 15, 16, 4096, 5000, 3u << 20, 100, 9u << 20, 7, 64u << 10, 1u << 20, 33};
  BulkArena arena;
  struct Piece {
    unsigned char* data;
    std::size_t size;
  };
  std::vector<Piece> pieces;
  std::size_t taken = 0;
  for (int round = 0; round < 3; ++round)
    for (std::size_t size : sizes) {
      auto* p = static_cast<unsigned char*>(arena.Take(size));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
      for (std::size_t i = 0; i < size; i += 4093) ASSERT_EQ(p[i], 0) << size;
      ASSERT_EQ(p[size - 1], 0);
      std::memset(p, static_cast<int>(pieces.size() + 1), size);
      pieces.push_back({p, size});
      taken += size;
    }
  EXPECT_GE(arena.Bytes(), taken);
  BulkArena moved(std::move(arena));
  EXPECT_EQ(arena.Bytes(), 0u);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const auto mark = static_cast<unsigned char>(k + 1);
    EXPECT_EQ(pieces[k].data[0], mark) << k;
    EXPECT_EQ(pieces[k].data[pieces[k].size / 2], mark) << k;
    EXPECT_EQ(pieces[k].data[pieces[k].size - 1], mark) << k;
  }
  moved.Clear();
  EXPECT_EQ(moved.Bytes(), 0u);
  EXPECT_EQ(static_cast<unsigned char*>(moved.Take(8))[7], 0);
}

}  // namespace
}  // namespace folio::dataset::testing
