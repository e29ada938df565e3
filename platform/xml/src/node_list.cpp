#include "node_list.h"

#include <memory>

#include "core/bstr.h"
#include "edit.h"

namespace folio::xml {

using folio::com::ComPtr;

namespace {

void CollectElements(xmlNodePtr root, std::u16string_view name, std::vector<xmlNodePtr>* nodes) {
  bool any = name == u"*";
  // Pre-order, without recursion: documents can be deep.
  xmlNodePtr node = root->children;
  while (node && node != root) {
    if (node->type == XML_ELEMENT_NODE && (any || edit::QualifiedName(node) == name)) nodes->push_back(node);
    if (node->type == XML_ELEMENT_NODE && node->children) {
      node = node->children;
      continue;
    }
    while (node && node != root && !node->next) node = node->parent;
    if (node && node != root) node = node->next;
  }
}

}  // namespace

HRESULT NodeQuery::Run(const NodeCore& root, std::vector<xmlNodePtr>* nodes) const {
  nodes->clear();
  xmlNodePtr node = root.node;
  switch (kind) {
    case Kind::Children:
      if (ShowsChildren(node))
        for (xmlNodePtr c = node->children; c; c = c->next) nodes->push_back(c);
      return S_OK;
    case Kind::Attributes:
      if (node->type == XML_ELEMENT_NODE)
        for (xmlAttrPtr a = node->properties; a; a = a->next) nodes->push_back(reinterpret_cast<xmlNodePtr>(a));
      return S_OK;
    case Kind::Elements:
      if (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE) CollectElements(node, text, nodes);
      return S_OK;
    case Kind::XPath: return RunXPath(root, text, namespaces, nodes);
  }
  return E_UNEXPECTED;
}

HRESULT LiveNodes::Refresh() {
  if (m_tree == m_core->tree.get() && m_generation == m_core->tree->Generation()) return S_OK;
  HRESULT hr = m_query.Run(*m_core, &m_nodes);
  if (FAILED(hr)) return hr;
  m_tree = m_core->tree.get();
  m_generation = m_core->tree->Generation();
  return S_OK;
}

ComPtr<IXMLDOMNode> LiveNodes::At(LONG index) {
  if (FAILED(Refresh()) || index < 0 || static_cast<size_t>(index) >= m_nodes.size()) return nullptr;
  return Wrap(*m_core, m_nodes[static_cast<size_t>(index)]);
}

HRESULT DomNodeList::Create(IXMLDOMNode* root, NodeQuery query, IXMLDOMNodeList** list) {
  if (!list) return E_POINTER;
  *list = nullptr;
  ComPtr<DomNodeList> made;
  if (HRESULT hr = folio::com::MakeInto(std::addressof(made), root, std::move(query)); FAILED(hr)) return hr;
  if (HRESULT hr = made->m_nodes.Refresh(); FAILED(hr)) return hr;
  *list = made.Detach();
  return S_OK;
}

HRESULT DomNamedNodeMap::Create(IXMLDOMNode* element, IXMLDOMNamedNodeMap** map) {
  ComPtr<DomNamedNodeMap> made;
  if (HRESULT hr = folio::com::MakeInto(std::addressof(made), element); FAILED(hr)) return hr;
  *map = made.Detach();
  return S_OK;
}

HRESULT DomNamedNodeMap::getNamedItem(BSTR name, IXMLDOMNode** item) {
  const NodeCore& core = m_nodes.core();
  xmlAttrPtr found = edit::FindAttribute(core.node, folio::core::BstrView(name));
  return NodeOut(Wrap(core, reinterpret_cast<xmlNodePtr>(found)), item);
}

HRESULT DomNamedNodeMap::setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** outItem) {
  if (outItem) *outItem = nullptr;
  const NodeCore& core = m_nodes.core();
  NodeCore* item = CoreOf(newItem);
  if (!item || item->node->type != XML_ATTRIBUTE_NODE)
    return Fail(u"Only attribute nodes can be put in an attribute map.", E_INVALIDARG);
  xmlAttrPtr replaced = nullptr;
  HRESULT hr = edit::SetAttributeNode(core.tree, core.node, reinterpret_cast<xmlAttrPtr>(item->node), &replaced);
  if (FAILED(hr)) return hr;
  if (replaced) core.tree->CollectPieceOf(reinterpret_cast<xmlNodePtr>(replaced));
  if (outItem) {
    *outItem = newItem;
    newItem->AddRef();
  }
  return S_OK;
}

HRESULT DomNamedNodeMap::removeNamedItem(BSTR name, IXMLDOMNode** outItem) {
  if (outItem) *outItem = nullptr;
  const NodeCore& core = m_nodes.core();
  xmlAttrPtr found = edit::FindAttribute(core.node, folio::core::BstrView(name));
  if (!found) return S_FALSE;
  ComPtr<IXMLDOMNode> removed = outItem ? Wrap(core, reinterpret_cast<xmlNodePtr>(found)) : nullptr;
  edit::Detach(core.tree, reinterpret_cast<xmlNodePtr>(found));
  return outItem ? NodeOut(removed, outItem) : S_OK;
}

}  // namespace folio::xml
