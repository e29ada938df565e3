#include "child_nodes.h"

#include "collection.h"
#include "com/enum_variant.h"
#include "dispids.h"
#include "node.h"

namespace folio::html {

using folio::core::Variant;

const folio::com::DispatchTable& ChildNodesTable() {
  using namespace folio::com;
  namespace id = dispid::collection;
  using C = IHTMLDOMChildrenCollection;
  static const DispatchTable table(IHTMLDOMChildrenCollection::iid, u"IHTMLDOMChildrenCollection",
                                   {
                                       PropGet(u"length", id::length, &C::get_length),
                                       PropGet(u"_newEnum", DISPID_NEWENUM, &C::get__newEnum),
                                       Method(u"item", id::item, &C::item, {u"index"}),
                                   });
  return table;
}

HRESULT ChildNodes::get_length(LONG* p) {
  if (!p) return E_POINTER;
  *p = m_parent ? static_cast<LONG>(NodeChildren(*m_parent).size()) : 0;
  return S_OK;
}

HRESULT ChildNodes::item(VARIANT index, IDispatch** ppItem) {
  if (!ppItem) return E_POINTER;
  *ppItem = nullptr;
  std::optional<LONG> at = PositionOf(index);
  if (!at) return E_INVALIDARG;
  if (!m_parent || *at < 0) return S_OK;
  const std::vector<size_t> nodes = NodeChildren(*m_parent);
  if (static_cast<size_t>(*at) >= nodes.size()) return S_OK;
  return ChildNode(*m_parent, nodes[static_cast<size_t>(*at)], ppItem);
}

HRESULT ChildNodes::get__newEnum(IUnknown** p) {
  std::vector<Variant> items;
  for (size_t i : m_parent ? NodeChildren(*m_parent) : std::vector<size_t>()) {
    folio::com::ComPtr<IDispatch> node;
    HRESULT hr = ChildNode(*m_parent, i, node.put());
    if (FAILED(hr)) return hr;
    items.emplace_back(node.get());
  }
  return folio::com::NewEnum(std::move(items), p);
}

}  // namespace folio::html
