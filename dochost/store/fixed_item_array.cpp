#include "dochost/store/fixed_item_array.h"

#include <cstring>

#include "core/taskmem.h"

namespace folio::dochost {

FixedItemArray::~FixedItemArray() { CoTaskMemFree(m_items); }

bool FixedItemArray::Setup(int itemSize, int capacity, int growStep) {
  CoTaskMemFree(m_items);
  m_items = nullptr;
  m_count = 0;
  m_itemSize = itemSize;
  m_capacity = capacity;
  m_growStep = growStep;
  if (itemSize <= 0 || capacity <= 0) return false;
  m_items = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(itemSize) * static_cast<size_t>(capacity)));
  return m_items != nullptr;
}

bool FixedItemArray::Append(const void* item) {
  if (!m_items || !item) return false;
  if (m_count + 1 >= m_capacity) {
    if (m_growStep <= 0) return false;
    const size_t capacity = static_cast<size_t>(m_capacity) + static_cast<size_t>(m_growStep);
    auto* grown = static_cast<BYTE*>(CoTaskMemRealloc(m_items, capacity * static_cast<size_t>(m_itemSize)));
    if (!grown) return false;
    m_items = grown;
    m_capacity = static_cast<int>(capacity);
  }
  std::memcpy(m_items + static_cast<size_t>(m_count) * static_cast<size_t>(m_itemSize), item,
              static_cast<size_t>(m_itemSize));
  ++m_count;
  return true;
}

void* FixedItemArray::ItemAt(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  return m_items + static_cast<size_t>(index) * static_cast<size_t>(m_itemSize);
}

}  // namespace folio::dochost
