#include "mgrid/layout/picture_cache.h"

#include "gdi/objects.h"

namespace folio::mgrid {

void CPictureCacheList::Add(const common::CWideString& key, HBITMAP picture) { m_entries.push_back({key, picture}); }

HBITMAP CPictureCacheList::Find(LPCWSTR key) const {
  const std::u16string_view wanted = key ? std::u16string_view(key) : std::u16string_view();
  for (const Entry& entry : m_entries)
    if (entry.key.view() == wanted) return entry.picture;
  return nullptr;
}

bool CPictureCacheList::Contains(LPCWSTR key) const {
  const std::u16string_view wanted = key ? std::u16string_view(key) : std::u16string_view();
  for (const Entry& entry : m_entries)
    if (entry.key.view() == wanted) return true;
  return false;
}

void CPictureCacheList::Clear() {
  for (Entry& entry : m_entries)
    if (entry.picture) DeleteObject(entry.picture);
  m_entries.clear();
}

}  // namespace folio::mgrid
