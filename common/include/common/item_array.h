// Growable arrays of items with the platform's growth rule: a capacity below
// 9 grows by 4, one from 9 to 64 by 16, a larger one by a quarter of itself,
// so capacities run 4, 8, 12, 28, 44, 60, 76, 95, 118, ...
//
//   CItemArray          any pointer; the caller owns the items
//   CItemArrayOf<T>     small values held in the slots (sink entries); the caller owns what they refer to
//   COwningItemArray<T> heap objects the array owns (CBstrPair, CServerError, CIntQuad)
//   CTextArrayT<C>      texts the array owns, slots and texts from the COM task allocator
//
// Indexes are 0-based; positions outside 0..count-1 answer null, 0 or -1.
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/taskmem.h"
#include "core/types.h"

namespace folio::common {

// The next capacity by the growth rule.
int NextItemCapacity(int capacity);

struct HeapStorage {
  static void* Realloc(void* p, size_t bytes) { return std::realloc(p, bytes); }
  static void Free(void* p) { std::free(p); }
};
struct TaskStorage {
  static void* Realloc(void* p, size_t bytes) { return CoTaskMemRealloc(p, bytes); }
  static void Free(void* p) { CoTaskMemFree(p); }
};

// Slot storage and the operations every variant shares. Release(slot) frees
// what an owning variant holds in a slot.
template <class Slot, class Storage, class Derived>
class ItemArrayBase {
  static_assert(std::is_trivially_copyable_v<Slot>);

 public:
  ItemArrayBase() = default;
  ItemArrayBase(const ItemArrayBase&) = delete;
  ItemArrayBase& operator=(const ItemArrayBase&) = delete;
  ~ItemArrayBase() { SetSize(0); }

  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }

  Slot GetAt(int index) const { return InRange(index) ? m_items[index] : Slot{}; }

  // Stores the slot as given (no copy); 0 when the index is out of range.
  int SetAt(int index, Slot item) {
    if (!InRange(index)) return 0;
    m_items[index] = item;
    return 1;
  }

  int AddSlot(Slot item) {
    if (m_count == m_capacity && !Reserve(NextItemCapacity(m_capacity))) return -1;
    m_items[m_count] = item;
    return m_count++;
  }

  int InsertSlot(int index, Slot item) {
    if (index < 0) return -1;
    if (index >= m_count) return AddSlot(item);
    if (m_count == m_capacity && !Reserve(NextItemCapacity(m_capacity))) return -1;
    std::memmove(m_items + index + 1, m_items + index, (m_count - index) * sizeof(Slot));
    m_items[index] = item;
    ++m_count;
    return index;
  }

  int RemoveAt(int index) {
    if (!InRange(index)) return 0;
    Derived::Release(m_items[index]);
    std::memmove(m_items + index, m_items + index + 1, (m_count - index - 1) * sizeof(Slot));
    --m_count;
    std::memset(static_cast<void*>(m_items + m_count), 0, sizeof(Slot));
    return 1;
  }

  // -1 for n below 0; n equal to the capacity changes nothing; 0 frees all;
  // below the count frees the owned items from n on; above the count
  // enlarges the storage with zero-filled slots. Answers the capacity.
  int SetSize(int n) {
    if (n < 0) return -1;
    if (n == m_capacity) return m_capacity;
    if (n == 0) {
      for (int i = 0; i < m_count; ++i) Derived::Release(m_items[i]);
      Storage::Free(m_items);
      m_items = nullptr;
      m_count = m_capacity = 0;
      return 0;
    }
    if (n < m_count) {
      for (int i = n; i < m_count; ++i) Derived::Release(m_items[i]);
      Slot* shrunk = static_cast<Slot*>(Storage::Realloc(m_items, n * sizeof(Slot)));
      if (shrunk) m_items = shrunk;  // a failed shrink keeps the larger block
      m_count = n;
      if (shrunk) m_capacity = n;
      return m_capacity;
    }
    Reserve(n);
    return m_capacity;
  }
  void RemoveAll() { SetSize(0); }

  // Exchanges two slots: 1 (also when a equals b), 0 when either is outside.
  int Swap(int a, int b) {
    if (!InRange(a) || !InRange(b)) return 0;
    Slot held = m_items[a];
    m_items[a] = m_items[b];
    m_items[b] = held;
    return 1;
  }
  // Takes the slot at `from` out and puts it back at `to` (clamped to the
  // last index), the slots between moving one place along. 0 for a bad
  // `from` or a negative `to`.
  int Move(int from, int to) {
    if (!InRange(from) || to < 0) return 0;
    if (to >= m_count) to = m_count - 1;
    Slot held = m_items[from];
    if (to > from)
      std::memmove(m_items + from, m_items + from + 1, (to - from) * sizeof(Slot));
    else if (to < from)
      std::memmove(m_items + to + 1, m_items + to, (from - to) * sizeof(Slot));
    m_items[to] = held;
    return 1;
  }

  // Index of the first slot holding the same item (the same pointer for
  // pointer arrays), -1 when none.
  template <class Item>
  int Find(const Item& item) const {
    for (int i = 0; i < m_count; ++i)
      if (m_items[i] == item) return i;
    return -1;
  }
  // Find, then RemoveAt; answers the index or -1.
  template <class Item>
  int RemoveItem(const Item& item) {
    int index = Find(item);
    if (index >= 0) RemoveAt(index);
    return index;
  }

 protected:
  bool InRange(int index) const { return index >= 0 && index < m_count; }
  Slot* Slots() { return m_items; }

 private:
  bool Reserve(int capacity) {
    Slot* grown = static_cast<Slot*>(Storage::Realloc(m_items, static_cast<size_t>(capacity) * sizeof(Slot)));
    if (!grown) return false;
    std::memset(static_cast<void*>(grown + m_capacity), 0, (capacity - m_capacity) * sizeof(Slot));
    m_items = grown;
    m_capacity = capacity;
    return true;
  }

  Slot* m_items = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};

// Plain array of pointers; it never frees an item.
class CItemArray : public ItemArrayBase<void*, HeapStorage, CItemArray> {
 public:
  static void Release(void*) {}
  int Add(void* item) { return AddSlot(item); }
  int InsertAt(int index, void* item) { return InsertSlot(index, item); }
};

// Values held by value in the slots; the caller owns what they refer to.
template <class T>
class CItemArrayOf : public ItemArrayBase<T, HeapStorage, CItemArrayOf<T>> {
 public:
  static void Release(T&) {}
  int Add(const T& item) { return this->AddSlot(item); }
  int InsertAt(int index, const T& item) { return this->InsertSlot(index, item); }
};

// Heap objects owned by the array; Add and SetAtCopy store copies.
template <class T>
class COwningItemArray : public ItemArrayBase<T*, HeapStorage, COwningItemArray<T>> {
 public:
  static void Release(T*& item) {
    delete item;
    item = nullptr;
  }
  int Add(const T& source) {
    T* copy = new T(source);
    int index = this->AddSlot(copy);
    if (index < 0) delete copy;
    return index;
  }
  int InsertAt(int index, const T& source) {
    if (index < 0) return -1;
    T* copy = new T(source);
    int at = this->InsertSlot(index, copy);
    if (at < 0) delete copy;
    return at;
  }
  // Reuses the slot's object when there is one.
  int SetAtCopy(int index, const T& source) {
    if (!this->InRange(index)) return 0;
    T*& slot = this->Slots()[index];
    if (slot)
      *slot = source;
    else
      slot = new T(source);
    return 1;
  }
};

// Four signed 32-bit values, the 16-byte item of the owning arrays.
struct CIntQuad {
  INT32 values[4] = {};
  friend bool operator==(const CIntQuad&, const CIntQuad&) = default;
};

}  // namespace folio::common
