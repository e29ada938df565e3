// Node lists and attribute maps. Both are live: they hold the node they
// were asked of and look again whenever the document has changed since
// they last looked, so they never hand out a node that has gone.
#pragma once

#include <string>
#include <vector>

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "node_core.h"
#include "tables.h"

namespace folio::xml {

// What a list holds, relative to its node.
struct NodeQuery {
  enum class Kind { Children, Attributes, Elements, XPath };
  Kind kind = Kind::Children;
  std::u16string text;        // Elements: the tag name or "*"; XPath: the expression
  std::u16string namespaces;  // XPath: the selection namespaces

  static NodeQuery Children() { return {}; }
  static NodeQuery Attributes() { return {Kind::Attributes, {}, {}}; }
  static NodeQuery Elements(std::u16string name) { return {Kind::Elements, std::move(name), {}}; }
  static NodeQuery XPath(std::u16string expression, std::u16string namespaces) {
    return {Kind::XPath, std::move(expression), std::move(namespaces)};
  }
  // The nodes, in document order. Fails (with an error description) only
  // for an XPath expression that cannot be read or gives no node set.
  HRESULT Run(const NodeCore& root, std::vector<xmlNodePtr>* nodes) const;
};

// Runs an XPath expression with the node as context (xpath.cpp).
HRESULT RunXPath(const NodeCore& context, std::u16string_view expression, std::u16string_view namespaces,
                 std::vector<xmlNodePtr>* nodes);

// The nodes of a query, evaluated again after every change to the document.
class LiveNodes {
 public:
  LiveNodes(IXMLDOMNode* root, NodeQuery query) : m_root(root), m_core(CoreOf(root)), m_query(std::move(query)) {}
  HRESULT Refresh();
  const std::vector<xmlNodePtr>& nodes() const { return m_nodes; }
  const NodeCore& core() const { return *m_core; }
  folio::com::ComPtr<IXMLDOMNode> At(LONG index);

 private:
  folio::com::ComPtr<IXMLDOMNode> m_root;
  NodeCore* m_core;  // of m_root, alive while it is held
  NodeQuery m_query;
  std::vector<xmlNodePtr> m_nodes;
  const Tree* m_tree = nullptr;
  unsigned long m_generation = 0;
};

// The members node lists and attribute maps share.
template <class I, const folio::com::DispatchTable& (*Table)()>
class LiveList : public folio::com::Object<folio::com::DispatchImpl<I, Table>, folio::com::SupportErrorInfoImpl<I>> {
 public:
  HRESULT get_item(LONG index, IXMLDOMNode** item) override { return NodeOut(m_nodes.At(index), item); }
  HRESULT get_length(LONG* length) override {
    if (!length) return E_POINTER;
    if (HRESULT hr = m_nodes.Refresh(); FAILED(hr)) return hr;
    *length = static_cast<LONG>(m_nodes.nodes().size());
    return S_OK;
  }
  HRESULT nextNode(IXMLDOMNode** next) override {
    folio::com::ComPtr<IXMLDOMNode> node = m_nodes.At(m_cursor);
    if (node) ++m_cursor;
    return NodeOut(node, next);
  }
  HRESULT reset() override {
    m_cursor = 0;
    return S_OK;
  }

 protected:
  LiveList(IXMLDOMNode* root, NodeQuery query) : m_nodes(root, std::move(query)) {}

  LiveNodes m_nodes;
  LONG m_cursor = 0;
};

class DomNodeList final : public LiveList<IXMLDOMNodeList, NodeListTable> {
 public:
  static HRESULT Create(IXMLDOMNode* root, NodeQuery query, IXMLDOMNodeList** list);
  DomNodeList(IXMLDOMNode* root, NodeQuery query) : LiveList(root, std::move(query)) {}
};

class DomNamedNodeMap final : public LiveList<IXMLDOMNamedNodeMap, NamedNodeMapTable> {
 public:
  static HRESULT Create(IXMLDOMNode* element, IXMLDOMNamedNodeMap** map);
  explicit DomNamedNodeMap(IXMLDOMNode* element) : LiveList(element, NodeQuery::Attributes()) {}

  HRESULT getNamedItem(BSTR name, IXMLDOMNode** item) override;
  HRESULT setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** outItem) override;
  HRESULT removeNamedItem(BSTR name, IXMLDOMNode** outItem) override;
};

}  // namespace folio::xml
