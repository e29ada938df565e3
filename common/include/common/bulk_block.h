// Blocks of memory for bulk data (a table's rows and texts, a large row
// index): zero-filled, taken from the system and given back whole. Blocks of
// 2 MiB and more start on a 2 MiB boundary and are marked for huge pages, so
// that filling one costs a page fault per 2 MiB rather than one per 4 KiB,
// which on most machines costs more than writing the data.
#pragma once

#include <cstddef>

namespace folio::common {

inline constexpr std::size_t kHugeBlock = std::size_t(2) << 20;

// Zero-filled room of `size` bytes; nullptr when memory runs out.
unsigned char* TakeBulkBlock(std::size_t size);
// Gives back a block of TakeBulkBlock, of the size it was taken with.
void GiveBackBulkBlock(unsigned char* data, std::size_t size);

}  // namespace folio::common
