// The grid's cache of downloaded pictures: keys (addresses) with their
// pictures, in the order they were added. The cache owns the pictures.
#pragma once

#include <vector>

#include "common/wide_string.h"
#include "core/types.h"
#include "gdi/gdi_types.h"

namespace folio::mgrid {

class CPictureCacheList {
 public:
  CPictureCacheList() = default;
  ~CPictureCacheList() { Clear(); }
  CPictureCacheList(const CPictureCacheList&) = delete;
  CPictureCacheList& operator=(const CPictureCacheList&) = delete;

  void Add(const common::CWideString& key, HBITMAP picture);
  // The picture of the first entry of the key (exact comparison); null
  // when absent.
  HBITMAP Find(LPCWSTR key) const;
  bool Contains(LPCWSTR key) const;
  // Deletes every picture and empties the list.
  void Clear();
  size_t GetCount() const { return m_entries.size(); }

 private:
  struct Entry {
    common::CWideString key;
    HBITMAP picture;
  };
  std::vector<Entry> m_entries;
};

}  // namespace folio::mgrid
