// Enumerators over a snapshot (IEnumConnections, IEnumConnectionPoints,
// IEnumUnknown, ...): the items are taken when the enumerator is made, each
// holding its reference, and handed out in order with a reference for the
// caller.
//
//   using UnknownEnum = folio::com::SnapshotEnum<IEnumUnknown, IUnknown*, folio::com::InterfaceItemTraits<IUnknown>>;
#pragma once

#include <algorithm>
#include <vector>

#include "com/object.h"

namespace folio::com {

// Items that are interface pointers.
template <class I>
struct InterfaceItemTraits {
  static void AddRef(I* p) {
    if (p) p->AddRef();
  }
  static void Release(I* p) {
    if (p) p->Release();
  }
};

template <class Interface, class Item, class Traits>
class SnapshotEnum final : public Object<Interface> {
 public:
  // Takes over the references the items hold.
  explicit SnapshotEnum(std::vector<Item> items, size_t position = 0)
      : m_items(std::move(items)), m_position(position) {}
  ~SnapshotEnum() override {
    for (Item& item : m_items) Traits::Release(item);
  }
  HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && m_position < m_items.size()) {
      out[n] = m_items[m_position++];
      Traits::AddRef(out[n]);
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    size_t left = m_items.size() - m_position;
    m_position += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    m_position = 0;
    return S_OK;
  }
  HRESULT Clone(Interface** out) override {
    if (!out) return E_POINTER;
    std::vector<Item> copy = m_items;
    for (Item& item : copy) Traits::AddRef(item);
    auto clone = Make<SnapshotEnum>(std::move(copy), m_position);
    *out = clone.Detach();
    return S_OK;
  }

 private:
  std::vector<Item> m_items;
  size_t m_position;
};

}  // namespace folio::com
