// The members of IXMLDOMNode, shared by every kind of node object.
#pragma once

#include "node_core.h"

namespace folio::xml::node_ops {

HRESULT NodeName(const NodeCore& core, BSTR* name);
HRESULT GetNodeValue(const NodeCore& core, VARIANT* value);
HRESULT PutNodeValue(const NodeCore& core, const VARIANT& value);
HRESULT NodeType(const NodeCore& core, DOMNodeType* type);
HRESULT ParentNode(const NodeCore& core, IXMLDOMNode** parent);
HRESULT ChildNodes(IXMLDOMNode* self, IXMLDOMNodeList** list);
HRESULT FirstChild(const NodeCore& core, IXMLDOMNode** child);
HRESULT LastChild(const NodeCore& core, IXMLDOMNode** child);
HRESULT PreviousSibling(const NodeCore& core, IXMLDOMNode** sibling);
HRESULT NextSibling(const NodeCore& core, IXMLDOMNode** sibling);
HRESULT Attributes(const NodeCore& core, IXMLDOMNode* self, IXMLDOMNamedNodeMap** map);
HRESULT InsertBefore(const NodeCore& core, IXMLDOMNode* newChild, const VARIANT& refChild, IXMLDOMNode** out);
HRESULT ReplaceChild(const NodeCore& core, IXMLDOMNode* newChild, IXMLDOMNode* oldChild, IXMLDOMNode** out);
HRESULT RemoveChild(const NodeCore& core, IXMLDOMNode* child, IXMLDOMNode** out);
HRESULT AppendChild(const NodeCore& core, IXMLDOMNode* newChild, IXMLDOMNode** out);
HRESULT HasChildNodes(const NodeCore& core, VARIANT_BOOL* has);
HRESULT OwnerDocument(const NodeCore& core, IXMLDOMDocument** document);
HRESULT CloneNode(const NodeCore& core, VARIANT_BOOL deep, IXMLDOMNode** clone);
HRESULT NodeTypeString(const NodeCore& core, BSTR* name);
HRESULT GetText(const NodeCore& core, BSTR* text);
HRESULT PutText(const NodeCore& core, BSTR text);
HRESULT Xml(const NodeCore& core, BSTR* xml);
HRESULT TransformNode(const NodeCore& core, IXMLDOMNode* stylesheet, BSTR* output);
HRESULT TransformNodeToObject(const NodeCore& core, IXMLDOMNode* stylesheet, const VARIANT& output);
HRESULT SelectNodes(const NodeCore& core, IXMLDOMNode* self, BSTR query, IXMLDOMNodeList** list);
HRESULT SelectSingleNode(const NodeCore& core, BSTR query, IXMLDOMNode** node);
HRESULT NamespaceURI(const NodeCore& core, BSTR* uri);
HRESULT Prefix(const NodeCore& core, BSTR* prefix);
HRESULT BaseName(const NodeCore& core, BSTR* name);

}  // namespace folio::xml::node_ops
