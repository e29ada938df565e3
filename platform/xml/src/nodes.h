// The node objects other than the document: elements, attributes, text,
// CDATA sections, comments, processing instructions, and a plain node for
// the rest (document type, entity reference).
#pragma once

#include "node_impl.h"
#include "tables.h"

namespace folio::xml {

class DomNode final : public NodeImpl<IXMLDOMNode, NodeTable> {
 public:
  explicit DomNode(NodeCore core) : NodeImpl(std::move(core)) {}
};

class DomElement final : public NodeImpl<IXMLDOMElement, ElementTable> {
 public:
  explicit DomElement(NodeCore core) : NodeImpl(std::move(core)) {}

  HRESULT get_tagName(BSTR* name) override;
  HRESULT getAttribute(BSTR name, VARIANT* value) override;
  HRESULT setAttribute(BSTR name, VARIANT value) override;
  HRESULT removeAttribute(BSTR name) override;
  HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) override;
  HRESULT setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) override;
  HRESULT removeAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** removed) override;
  HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** list) override;
};

class DomAttribute final : public NodeImpl<IXMLDOMAttribute, AttributeTable> {
 public:
  explicit DomAttribute(NodeCore core) : NodeImpl(std::move(core)) {}

  HRESULT get_name(BSTR* name) override { return get_nodeName(name); }
  HRESULT get_value(VARIANT* value) override { return get_nodeValue(value); }
  HRESULT put_value(VARIANT value) override { return put_nodeValue(value); }
};

// Text, CDATA sections and comments share their character-data members.
template <class I, const folio::com::DispatchTable& (*Table)()>
class DomCharacterData final : public NodeImpl<I, Table> {
 public:
  explicit DomCharacterData(NodeCore core) : NodeImpl<I, Table>(std::move(core)) {}

  HRESULT get_data(BSTR* data) override;
  HRESULT put_data(BSTR data) override { return this->put_text(data); }
  HRESULT get_length(LONG* length) override;
  HRESULT appendData(BSTR data) override;
};
using DomText = DomCharacterData<IXMLDOMText, TextTable>;
using DomCData = DomCharacterData<IXMLDOMCDATASection, CDataTable>;
using DomComment = DomCharacterData<IXMLDOMComment, CommentTable>;

class DomProcessingInstruction final : public NodeImpl<IXMLDOMProcessingInstruction, ProcessingInstructionTable> {
 public:
  explicit DomProcessingInstruction(NodeCore core) : NodeImpl(std::move(core)) {}

  HRESULT get_target(BSTR* target) override { return get_nodeName(target); }
  HRESULT get_data(BSTR* data) override;
  HRESULT put_data(BSTR data) override { return put_text(data); }
};

}  // namespace folio::xml
