// The implementation of IXMLDOMNode for a node object whose interface is I
// (IXMLDOMElement, IXMLDOMText, ...), answered by name through Table; Extra
// are further interfaces the object implements.
#pragma once

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "node_core.h"
#include "node_ops.h"

namespace folio::xml {

template <class I, const folio::com::DispatchTable& (*Table)(), class... Extra>
class NodeImpl : public folio::com::Object<folio::com::DispatchImpl<I, Table>, INodeAccess,
                                           folio::com::SupportErrorInfoImpl<I, IXMLDOMNode>, Extra...> {
 public:
  NodeCore& Core() override { return m_core; }

  HRESULT get_nodeName(BSTR* name) override { return node_ops::NodeName(m_core, name); }
  HRESULT get_nodeValue(VARIANT* value) override { return node_ops::GetNodeValue(m_core, value); }
  HRESULT put_nodeValue(VARIANT value) override { return node_ops::PutNodeValue(m_core, value); }
  HRESULT get_nodeType(DOMNodeType* type) override { return node_ops::NodeType(m_core, type); }
  HRESULT get_parentNode(IXMLDOMNode** parent) override { return node_ops::ParentNode(m_core, parent); }
  HRESULT get_childNodes(IXMLDOMNodeList** children) override { return node_ops::ChildNodes(this, children); }
  HRESULT get_firstChild(IXMLDOMNode** child) override { return node_ops::FirstChild(m_core, child); }
  HRESULT get_lastChild(IXMLDOMNode** child) override { return node_ops::LastChild(m_core, child); }
  HRESULT get_previousSibling(IXMLDOMNode** sibling) override { return node_ops::PreviousSibling(m_core, sibling); }
  HRESULT get_nextSibling(IXMLDOMNode** sibling) override { return node_ops::NextSibling(m_core, sibling); }
  HRESULT get_attributes(IXMLDOMNamedNodeMap** map) override { return node_ops::Attributes(m_core, this, map); }
  HRESULT insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** out) override {
    return node_ops::InsertBefore(m_core, newChild, refChild, out);
  }
  HRESULT replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild, IXMLDOMNode** out) override {
    return node_ops::ReplaceChild(m_core, newChild, oldChild, out);
  }
  HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** out) override {
    return node_ops::RemoveChild(m_core, child, out);
  }
  HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** out) override {
    return node_ops::AppendChild(m_core, newChild, out);
  }
  HRESULT hasChildNodes(VARIANT_BOOL* has) override { return node_ops::HasChildNodes(m_core, has); }
  HRESULT get_ownerDocument(IXMLDOMDocument** document) override {
    return node_ops::OwnerDocument(m_core, document);
  }
  HRESULT cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) override {
    return node_ops::CloneNode(m_core, deep, clone);
  }
  HRESULT get_nodeTypeString(BSTR* name) override { return node_ops::NodeTypeString(m_core, name); }
  HRESULT get_text(BSTR* text) override { return node_ops::GetText(m_core, text); }
  HRESULT put_text(BSTR text) override { return node_ops::PutText(m_core, text); }
  HRESULT get_xml(BSTR* xml) override { return node_ops::Xml(m_core, xml); }
  HRESULT transformNode(IXMLDOMNode* stylesheet, BSTR* output) override {
    return node_ops::TransformNode(m_core, stylesheet, output);
  }
  HRESULT selectNodes(BSTR query, IXMLDOMNodeList** result) override {
    return node_ops::SelectNodes(m_core, this, query, result);
  }
  HRESULT selectSingleNode(BSTR query, IXMLDOMNode** result) override {
    return node_ops::SelectSingleNode(m_core, query, result);
  }
  HRESULT get_namespaceURI(BSTR* uri) override { return node_ops::NamespaceURI(m_core, uri); }
  HRESULT get_prefix(BSTR* prefix) override { return node_ops::Prefix(m_core, prefix); }
  HRESULT get_baseName(BSTR* name) override { return node_ops::BaseName(m_core, name); }
  HRESULT transformNodeToObject(IXMLDOMNode* stylesheet, VARIANT output) override {
    return node_ops::TransformNodeToObject(m_core, stylesheet, output);
  }

 protected:
  explicit NodeImpl(NodeCore core) : m_core(std::move(core)) { Link(); }
  NodeImpl() = default;  // the document sets its core itself
  ~NodeImpl() override { Unlink(); }

  // Makes this object the one of m_core.node, or lets it go.
  void Link() {
    if (m_core.node) m_core.node->_private = static_cast<IXMLDOMNode*>(this);
  }
  void Unlink() {
    if (!m_core.node) return;
    m_core.node->_private = nullptr;
    if (m_core.node->type != XML_DOCUMENT_NODE) m_core.tree->CollectPieceOf(m_core.node);
  }

  NodeCore m_core;
};

}  // namespace folio::xml
