#include "nodes.h"

#include <memory>

#include "core/bstr.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "document.h"
#include "edit.h"
#include "libxml.h"
#include "node_list.h"

namespace folio::xml {

using folio::com::ComPtr;
using folio::core::BstrView;

namespace {

std::u16string ContentOf(xmlNodePtr node) {
  XmlString content(xmlNodeGetContent(node));
  return Wide(content.get());
}

template <class T>
ComPtr<IXMLDOMNode> Make(NodeCore core) {
  ComPtr<T> made;
  if (FAILED(folio::com::MakeInto(std::addressof(made), std::move(core)))) return nullptr;
  return ComPtr<IXMLDOMNode>(made.get());
}

}  // namespace

ComPtr<IXMLDOMNode> Wrap(DomDocument* owner, const TreePtr& tree, xmlNodePtr node) {
  if (!node) return nullptr;
  if (node->_private) return ComPtr<IXMLDOMNode>(static_cast<IXMLDOMNode*>(node->_private));
  if (node->type == XML_DOCUMENT_NODE) return nullptr;  // a tree the document has let go
  NodeCore core{tree, node, owner, ComPtr<IUnknown>(owner->GetUnknown())};
  switch (node->type) {
    case XML_ELEMENT_NODE: return Make<DomElement>(std::move(core));
    case XML_ATTRIBUTE_NODE: return Make<DomAttribute>(std::move(core));
    case XML_TEXT_NODE: return Make<DomText>(std::move(core));
    case XML_CDATA_SECTION_NODE: return Make<DomCData>(std::move(core));
    case XML_COMMENT_NODE: return Make<DomComment>(std::move(core));
    case XML_PI_NODE: return Make<DomProcessingInstruction>(std::move(core));
    default: return Make<DomNode>(std::move(core));
  }
}

NodeCore* CoreOf(IUnknown* object) {
  if (!object) return nullptr;
  ComPtr<INodeAccess> access;
  if (FAILED(object->QueryInterface(INodeAccess::iid, access.put_void()))) return nullptr;
  return &access->Core();  // the caller's reference keeps the object
}

HRESULT Fail(std::u16string_view description, HRESULT hr) {
  return folio::com::ReportError(CLSID_DOMDocument26, IXMLDOMNode::iid, description, hr);
}

HRESULT DomElement::get_tagName(BSTR* name) { return get_nodeName(name); }

HRESULT DomElement::getAttribute(BSTR name, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  xmlAttrPtr found = edit::FindAttribute(m_core.node, BstrView(name));
  if (!found) {
    value->vt = VT_NULL;
    return S_FALSE;
  }
  std::u16string text = ContentOf(reinterpret_cast<xmlNodePtr>(found));
  value->vt = VT_BSTR;
  value->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

HRESULT DomElement::setAttribute(BSTR name, VARIANT value) {
  return edit::SetAttribute(m_core.tree, m_core.node, BstrView(name), Utf8(folio::core::VariantToText(value)));
}

HRESULT DomElement::removeAttribute(BSTR name) {
  xmlAttrPtr found = edit::FindAttribute(m_core.node, BstrView(name));
  if (!found) return S_FALSE;
  edit::Detach(m_core.tree, reinterpret_cast<xmlNodePtr>(found));
  return S_OK;
}

HRESULT DomElement::getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) {
  xmlAttrPtr found = edit::FindAttribute(m_core.node, BstrView(name));
  return NodeOut(Wrap(m_core, reinterpret_cast<xmlNodePtr>(found)), attribute);
}

HRESULT DomElement::setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) {
  if (replaced) *replaced = nullptr;
  NodeCore* item = CoreOf(attribute);
  if (!item || item->node->type != XML_ATTRIBUTE_NODE) return Fail(u"The node is not an attribute.", E_INVALIDARG);
  xmlAttrPtr old = nullptr;
  HRESULT hr = edit::SetAttributeNode(m_core.tree, m_core.node, reinterpret_cast<xmlAttrPtr>(item->node), &old);
  if (FAILED(hr) || !old) return hr;
  ComPtr<IXMLDOMNode> oldNode = replaced ? Wrap(m_core, reinterpret_cast<xmlNodePtr>(old)) : nullptr;
  m_core.tree->CollectPieceOf(reinterpret_cast<xmlNodePtr>(old));
  return replaced ? NodeOut(oldNode, replaced) : S_OK;
}

HRESULT DomElement::removeAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** removed) {
  if (removed) *removed = nullptr;
  NodeCore* item = CoreOf(attribute);
  if (!item || item->node->type != XML_ATTRIBUTE_NODE || item->node->parent != m_core.node)
    return Fail(u"The attribute does not belong to this element.", E_INVALIDARG);
  ComPtr<IXMLDOMAttribute> keep(attribute);
  edit::Detach(m_core.tree, item->node);
  if (removed) *removed = keep.Detach();
  return S_OK;
}

HRESULT DomElement::getElementsByTagName(BSTR tagName, IXMLDOMNodeList** list) {
  return DomNodeList::Create(this, NodeQuery::Elements(std::u16string(BstrView(tagName))), list);
}

template <class I, const folio::com::DispatchTable& (*Table)()>
HRESULT DomCharacterData<I, Table>::get_data(BSTR* data) {
  return core::Answer(data, ContentOf(this->m_core.node));
}

template <class I, const folio::com::DispatchTable& (*Table)()>
HRESULT DomCharacterData<I, Table>::get_length(LONG* length) {
  if (!length) return E_POINTER;
  *length = static_cast<LONG>(ContentOf(this->m_core.node).size());
  return S_OK;
}

template <class I, const folio::com::DispatchTable& (*Table)()>
HRESULT DomCharacterData<I, Table>::appendData(BSTR data) {
  std::string utf8 = Utf8(BstrView(data));
  xmlNodeAddContentLen(this->m_core.node, BAD_CAST utf8.data(), static_cast<int>(utf8.size()));
  this->m_core.tree->Touch();
  return S_OK;
}

template class DomCharacterData<IXMLDOMText, TextTable>;
template class DomCharacterData<IXMLDOMCDATASection, CDataTable>;
template class DomCharacterData<IXMLDOMComment, CommentTable>;

HRESULT DomProcessingInstruction::get_data(BSTR* data) { return core::Answer(data, ContentOf(m_core.node)); }

}  // namespace folio::xml
