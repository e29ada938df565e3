#include "collection_cache.h"

#include <algorithm>

namespace folio::html {

CollectionCache::~CollectionCache() {
  for (Entry& entry : m_entries) entry.kept->m_cache = nullptr;
}

IDispatch* CollectionCache::Find(DISPID member) const {
  for (const Entry& entry : m_entries)
    if (entry.member == member) return entry.object;
  return nullptr;
}

void CollectionCache::Keep(DISPID member, Kept* kept, IDispatch* object) {
  kept->m_cache = this;
  m_entries.push_back({member, kept, object});
}

void CollectionCache::Forget(Kept* kept) {
  std::erase_if(m_entries, [kept](const Entry& entry) { return entry.kept == kept; });
}

}  // namespace folio::html
