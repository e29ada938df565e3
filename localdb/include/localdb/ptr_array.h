// XPtrArray: the growable list behind every list of the local database
// (statements, tables, columns, rows, variables, control entries). It
// grows the way its users expect of it: the first storage is exactly the
// size asked for; later growth adds the grow-by, or when that is 0 an
// eighth of the current size held between 4 and 1024, and at least enough
// for the new size. New slots are empty (value-initialised); setting the
// size to 0 frees the storage. Elements are owned: an owning pointer type
// deletes what it holds when its slot is removed or the list goes.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace folio::localdb {

template <class T>
class XPtrArray {
 public:
  XPtrArray() = default;
  XPtrArray(const XPtrArray&) = delete;
  XPtrArray& operator=(const XPtrArray&) = delete;

  int GetSize() const { return m_size; }
  int GetCapacity() const { return m_capacity; }
  bool IsEmpty() const { return m_size == 0; }
  void SetGrowBy(int growBy) { m_growBy = std::max(growBy, 0); }

  // False (and nothing changed) when the storage cannot be had.
  bool SetSize(int newSize) {
    if (newSize < 0) return false;
    if (newSize == 0) {
      m_data.reset();
      m_size = m_capacity = 0;
      return true;
    }
    if (!m_data) {
      std::unique_ptr<T[]> made(new (std::nothrow) T[static_cast<size_t>(newSize)]());
      if (!made) return false;
      m_data = std::move(made);
      m_size = m_capacity = newSize;
      return true;
    }
    if (newSize <= m_capacity) {
      // Slots beyond the old size are emptied as they come back into use.
      for (int i = m_size; i < newSize; ++i) m_data[i] = T();
      for (int i = newSize; i < m_size; ++i) m_data[i] = T();
      m_size = newSize;
      return true;
    }
    const int grow = m_growBy > 0 ? m_growBy : std::clamp(m_size / 8, 4, 1024);
    const int capacity = std::max(newSize, m_capacity + grow);
    std::unique_ptr<T[]> made(new (std::nothrow) T[static_cast<size_t>(capacity)]());
    if (!made) return false;
    std::move(m_data.get(), m_data.get() + m_size, made.get());
    m_data = std::move(made);
    m_size = newSize;
    m_capacity = capacity;
    return true;
  }

  // Room for `capacity` elements without growing, for a caller that knows
  // how many are coming; the size stays. False when the storage cannot be
  // had.
  bool Reserve(int capacity) {
    if (capacity <= m_capacity) return true;
    std::unique_ptr<T[]> made(new (std::nothrow) T[static_cast<size_t>(capacity)]());
    if (!made) return false;
    if (m_data) std::move(m_data.get(), m_data.get() + m_size, made.get());
    m_data = std::move(made);
    m_capacity = capacity;
    return true;
  }

  T& operator[](int index) { return m_data[index]; }
  const T& operator[](int index) const { return m_data[index]; }
  T& GetAt(int index) { return m_data[index]; }
  const T& GetAt(int index) const { return m_data[index]; }

  // Stores at `index`, first growing the list to index + 1 when needed.
  bool SetAtGrow(int index, T value) {
    if (index < 0) return false;
    if (index >= m_size && !SetSize(index + 1)) return false;
    m_data[index] = std::move(value);
    return true;
  }
  // The new element's index, -1 when there is no memory.
  int Add(T value) {
    const int index = m_size;
    return SetAtGrow(index, std::move(value)) ? index : -1;
  }
  // Removes `count` slots from `index` and moves the tail down.
  void RemoveAt(int index, int count = 1) {
    if (index < 0 || count <= 0 || index >= m_size) return;
    count = std::min(count, m_size - index);
    std::move(m_data.get() + index + count, m_data.get() + m_size, m_data.get() + index);
    for (int i = m_size - count; i < m_size; ++i) m_data[i] = T();
    m_size -= count;
  }
  void RemoveAll() { SetSize(0); }

  T* begin() { return m_data.get(); }
  T* end() { return m_data.get() + m_size; }
  const T* begin() const { return m_data.get(); }
  const T* end() const { return m_data.get() + m_size; }

 private:
  std::unique_ptr<T[]> m_data;
  int m_size = 0;
  int m_capacity = 0;
  int m_growBy = 0;
};

}  // namespace folio::localdb
