// The collections a page object hands out (document.all, forms,
// el.childNodes, table.rows, ...), kept for as long as someone holds them,
// so that a script that reads one twice gets one object, as in the
// browser (`el.childNodes == el.childNodes`). A collection holds its owner,
// the owner holds the cache, and the collection takes itself out of it
// when it goes; the cache never holds a collection.
#pragma once

#include <vector>

#include "com/ptr.h"
#include "core/unknown.h"

namespace folio::html {

class CollectionCache {
 public:
  // A collection the cache can keep derives from this.
  class Kept {
   public:
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

   protected:
    Kept() = default;
    ~Kept() {
      if (m_cache) m_cache->Forget(this);
    }

   private:
    friend class CollectionCache;
    CollectionCache* m_cache = nullptr;
  };

  CollectionCache() = default;
  CollectionCache(const CollectionCache&) = delete;
  CollectionCache& operator=(const CollectionCache&) = delete;
  ~CollectionCache();

  // The collection kept under `member` (the DISPID that hands it out), or
  // the one `make` makes (a ComPtr<T>, T a dispatch interface's class
  // derived from Kept), then kept.
  template <class Make>
  HRESULT Get(DISPID member, Make make, IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IDispatch* kept = Find(member)) {
      kept->AddRef();
      *out = kept;
      return S_OK;
    }
    auto made = make();
    if (!made) return E_OUTOFMEMORY;
    Keep(member, made.get(), made.get());
    *out = made.Detach();
    return S_OK;
  }

 private:
  IDispatch* Find(DISPID member) const;
  void Keep(DISPID member, Kept* kept, IDispatch* object);
  void Forget(Kept* kept);

  struct Entry {
    DISPID member;
    Kept* kept;
    IDispatch* object;  // not held
  };
  std::vector<Entry> m_entries;
};

}  // namespace folio::html
