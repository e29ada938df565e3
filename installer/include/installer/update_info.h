// The installer's records of the install information's items and of their
// dependencies and installed modules, and the owning arrays that hold them.
#pragma once

#include <memory>

#include "core/bstr.h"
#include "core/types.h"

namespace folio::installer {

// An owning array of record pointers: each slot owns its record or is empty.
// Its capacity grows by 4 while below 9, by 16 while at most 64, and by a
// quarter above that.
template <typename T>
class CInfoPtrArray {
 public:
  CInfoPtrArray() = default;
  CInfoPtrArray(const CInfoPtrArray&) = delete;
  CInfoPtrArray& operator=(const CInfoPtrArray&) = delete;
  CInfoPtrArray(CInfoPtrArray&& other) noexcept { Swap(other); }
  CInfoPtrArray& operator=(CInfoPtrArray&& other) noexcept {
    CInfoPtrArray taken(std::move(other));
    Swap(taken);
    return *this;
  }

  int GetSize() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  // The record at an index in use, or null for an empty slot.
  T* GetAt(int index) const { return index >= 0 && index < m_count ? m_items[index].get() : nullptr; }
  T* operator[](int index) const { return GetAt(index); }

  // A new record holding a copy of the source (which gives up what its copy
  // takes over); the new index, or -1 when the array cannot grow.
  int Add(T& source) {
    if (m_count == m_capacity && !Reserve(Grown(m_capacity))) return -1;
    m_items[m_count] = std::make_unique<T>();
    m_items[m_count]->CopyFrom(source);
    return m_count++;
  }
  // Takes a new record as it is.
  int Add(std::unique_ptr<T> record) {
    if (m_count == m_capacity && !Reserve(Grown(m_capacity))) return -1;
    m_items[m_count] = std::move(record);
    return m_count++;
  }
  // 0 for an index outside the items in use; otherwise makes the slot's
  // record when it has none and copies the source into it; 1.
  int SetAt(int index, T* source) {
    if (index < 0 || index >= m_count) return 0;
    if (!m_items[index]) m_items[index] = std::make_unique<T>();
    if (source) m_items[index]->CopyFrom(*source);
    return 1;
  }
  // -1 for a negative size. 0 destroys every record and frees the storage;
  // below the number of items destroys the records from n on (items and
  // capacity n); otherwise the capacity becomes n, the new slots empty.
  // Answers the capacity.
  int SetSize(int n) {
    if (n < 0) return -1;
    if (n == m_capacity) return m_capacity;
    if (n == 0) {
      m_items.reset();
      m_count = m_capacity = 0;
      return 0;
    }
    if (n < m_count) {
      for (int i = m_count - 1; i >= n; --i) m_items[i].reset();
      m_count = n;
    }
    Reserve(n);
    return m_capacity;
  }
  void RemoveAll() { SetSize(0); }
  // 0 for an index outside the items in use; otherwise destroys the record
  // and closes the gap; 1.
  int RemoveAt(int index) {
    if (index < 0 || index >= m_count) return 0;
    m_items[index].reset();
    for (int i = index; i + 1 < m_count; ++i) m_items[i] = std::move(m_items[i + 1]);
    m_items[--m_count].reset();
    return 1;
  }

 private:
  static int Grown(int capacity) {
    if (capacity < 9) return capacity + 4;
    if (capacity <= 64) return capacity + 16;
    return capacity + capacity / 4;
  }
  bool Reserve(int capacity) {
    auto items = std::unique_ptr<std::unique_ptr<T>[]>(new (std::nothrow) std::unique_ptr<T>[capacity]);
    if (!items) return false;
    for (int i = 0; i < m_count; ++i) items[i] = std::move(m_items[i]);
    m_items = std::move(items);
    m_capacity = capacity;
    return true;
  }
  void Swap(CInfoPtrArray& other) noexcept {
    std::swap(m_items, other.m_items);
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
  }

  std::unique_ptr<std::unique_ptr<T>[]> m_items;
  int m_count = 0;
  int m_capacity = 0;
};

// A dependency of an item, or a module found installed for it.
class CDependencyinfo {
 public:
  virtual ~CDependencyinfo() = default;
  void CopyFrom(const CDependencyinfo& source);

  core::Bstr FileName;
  core::Bstr ClassId;
  int Kind = 2;  // 1 when ClassId is not empty, else 2
  core::Bstr Folder;
};

// One item of the install information.
class CUpdateInfo {
 public:
  CUpdateInfo() = default;
  virtual ~CUpdateInfo();
  CUpdateInfo(const CUpdateInfo&) = delete;
  CUpdateInfo& operator=(const CUpdateInfo&) = delete;
  // Copies texts and numbers; the dependency records move over from the
  // source, so that no record is owned twice.
  void CopyFrom(CUpdateInfo& source);

  core::Bstr Name;
  core::Bstr Version;
  core::Bstr ClassId;
  int ItemClass = 0;  // 1 COM item, 2 plain file
  core::Bstr FileName;
  core::Bstr SourceFolder;
  core::Bstr LocalPath;
  core::Bstr ErrorText;
  int Done = 0;
  int Downloaded = 0;
  int ErrorCode = 0;
  unsigned long long BytesWritten = 0;
  unsigned long long TotalSize = 0;
  HANDLE FileHandle = nullptr;
  int Stage = 0;  // 0 idle, 1 downloading, 2 registering
  int ListRow = -1;
  CInfoPtrArray<CDependencyinfo> Dependencies;
  int ItemKind = 0;
  core::Bstr ModifyDate;
  int Remove = 0;
};

}  // namespace folio::installer
