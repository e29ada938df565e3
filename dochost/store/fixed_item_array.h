// FixedItemArray: a growable array of items of one fixed size, copied in by
// bytes (the frameset keeps its frame records this way). The block comes
// from the COM task allocator and grows by a fixed step; one slot always
// stays free.
#pragma once

#include <cstddef>

#include "core/types.h"

namespace folio::dochost {

class FixedItemArray {
 public:
  FixedItemArray() = default;
  FixedItemArray(const FixedItemArray&) = delete;
  FixedItemArray& operator=(const FixedItemArray&) = delete;
  ~FixedItemArray();

  // Records the sizes, empties the array and allocates capacity items.
  bool Setup(int itemSize, int capacity, int growStep);
  // Copies itemSize bytes behind the last item. When the array would be
  // full it grows by growStep items; with a step of 0 or less it refuses.
  bool Append(const void* item);
  int ItemCount() const { return m_count; }
  // Null for an index below 0 or not below the count.
  void* ItemAt(int index) const;

 private:
  int m_itemSize = 0;
  int m_capacity = 0;
  int m_growStep = 0;
  int m_count = 0;
  BYTE* m_items = nullptr;
};

}  // namespace folio::dochost
