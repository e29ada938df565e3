#include "node_ops.h"

#include "core/ascii_text.h"
#include "core/bstr.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "document.h"
#include "edit.h"
#include "libxml.h"
#include "node_list.h"
#include "parse.h"
#include "serialize.h"

namespace folio::xml::node_ops {

using folio::com::ComPtr;

namespace {

HRESULT NodeOutOf(const NodeCore& core, xmlNodePtr node, IXMLDOMNode** out) {
  return NodeOut(Wrap(core, node), out);
}

bool HasValue(const xmlNode* node) {
  switch (node->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return true;
    default: return false;
  }
}

xmlNodePtr Children(const xmlNode* node) { return ShowsChildren(node) ? node->children : nullptr; }
xmlNodePtr LastOf(const xmlNode* node) { return Children(node) ? node->last : nullptr; }

HRESULT Move(const NodeCore& core, IXMLDOMNode* newChild, xmlNodePtr before, IXMLDOMNode** out) {
  if (out) *out = nullptr;
  NodeCore* child = CoreOf(newChild);
  if (!child) return Fail(u"The new child is not a node of this DOM.", E_INVALIDARG);
  if (HRESULT hr = edit::Insert(core, child->node, before); FAILED(hr)) return hr;
  if (!out) return S_OK;
  *out = newChild;
  newChild->AddRef();
  return S_OK;
}

}  // namespace

HRESULT NodeName(const NodeCore& core, BSTR* name) {
  switch (core.node->type) {
    case XML_TEXT_NODE: return core::Answer(name, u"#text");
    case XML_CDATA_SECTION_NODE: return core::Answer(name, u"#cdata-section");
    case XML_COMMENT_NODE: return core::Answer(name, u"#comment");
    case XML_DOCUMENT_NODE: return core::Answer(name, u"#document");
    case XML_DOCUMENT_FRAG_NODE: return core::Answer(name, u"#document-fragment");
    default: return core::Answer(name, edit::QualifiedName(core.node));
  }
}

HRESULT GetNodeValue(const NodeCore& core, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  if (!HasValue(core.node)) {
    value->vt = VT_NULL;
    return S_FALSE;
  }
  XmlString content(xmlNodeGetContent(core.node));
  std::u16string text = Wide(content.get());
  value->vt = VT_BSTR;
  value->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

HRESULT PutNodeValue(const NodeCore& core, const VARIANT& value) {
  if (!HasValue(core.node)) return Fail(u"This kind of node has no value to set.");
  std::string utf8 = Utf8(folio::core::VariantToText(value));
  if (core.node->type == XML_ATTRIBUTE_NODE) edit::SetAttributeValue(reinterpret_cast<xmlAttrPtr>(core.node), utf8);
  else xmlNodeSetContentLen(core.node, BAD_CAST utf8.data(), static_cast<int>(utf8.size()));
  core.tree->Touch();
  return S_OK;
}

HRESULT NodeType(const NodeCore& core, DOMNodeType* type) {
  if (!type) return E_POINTER;
  switch (core.node->type) {
    case XML_ELEMENT_NODE: *type = NODE_ELEMENT; break;
    case XML_ATTRIBUTE_NODE: *type = NODE_ATTRIBUTE; break;
    case XML_TEXT_NODE: *type = NODE_TEXT; break;
    case XML_CDATA_SECTION_NODE: *type = NODE_CDATA_SECTION; break;
    case XML_ENTITY_REF_NODE: *type = NODE_ENTITY_REFERENCE; break;
    case XML_ENTITY_DECL: *type = NODE_ENTITY; break;
    case XML_PI_NODE: *type = NODE_PROCESSING_INSTRUCTION; break;
    case XML_COMMENT_NODE: *type = NODE_COMMENT; break;
    case XML_DOCUMENT_NODE: *type = NODE_DOCUMENT; break;
    case XML_DTD_NODE: *type = NODE_DOCUMENT_TYPE; break;
    case XML_DOCUMENT_FRAG_NODE: *type = NODE_DOCUMENT_FRAGMENT; break;
    case XML_NOTATION_NODE: *type = NODE_NOTATION; break;
    default: *type = NODE_INVALID; break;
  }
  return S_OK;
}

HRESULT NodeTypeString(const NodeCore& core, BSTR* name) {
  DOMNodeType type = NODE_INVALID;
  NodeType(core, &type);
  static const char16_t* const kNames[] = {u"",
                                           u"element",
                                           u"attribute",
                                           u"text",
                                           u"cdatasection",
                                           u"entityreference",
                                           u"entity",
                                           u"processinginstruction",
                                           u"comment",
                                           u"document",
                                           u"documenttype",
                                           u"documentfragment",
                                           u"notation"};
  return core::Answer(name, kNames[type]);
}

HRESULT ParentNode(const NodeCore& core, IXMLDOMNode** parent) {
  // An attribute has no parent node in the DOM: it belongs to its element.
  if (core.node->type == XML_ATTRIBUTE_NODE) return NodeOutOf(core, nullptr, parent);
  return NodeOutOf(core, core.node->parent, parent);
}

HRESULT ChildNodes(IXMLDOMNode* self, IXMLDOMNodeList** list) {
  return DomNodeList::Create(self, NodeQuery::Children(), list);
}

HRESULT FirstChild(const NodeCore& core, IXMLDOMNode** child) {
  return NodeOutOf(core, Children(core.node), child);
}
HRESULT LastChild(const NodeCore& core, IXMLDOMNode** child) { return NodeOutOf(core, LastOf(core.node), child); }

HRESULT PreviousSibling(const NodeCore& core, IXMLDOMNode** sibling) {
  if (core.node->type == XML_ATTRIBUTE_NODE) return NodeOutOf(core, nullptr, sibling);
  return NodeOutOf(core, core.node->prev, sibling);
}
HRESULT NextSibling(const NodeCore& core, IXMLDOMNode** sibling) {
  if (core.node->type == XML_ATTRIBUTE_NODE) return NodeOutOf(core, nullptr, sibling);
  return NodeOutOf(core, core.node->next, sibling);
}

HRESULT Attributes(const NodeCore& core, IXMLDOMNode* self, IXMLDOMNamedNodeMap** map) {
  if (!map) return E_POINTER;
  *map = nullptr;
  if (core.node->type != XML_ELEMENT_NODE) return S_FALSE;
  return DomNamedNodeMap::Create(self, map);
}

HRESULT InsertBefore(const NodeCore& core, IXMLDOMNode* newChild, const VARIANT& refChild, IXMLDOMNode** out) {
  IUnknown* ref = nullptr;
  if (refChild.vt == VT_UNKNOWN || refChild.vt == VT_DISPATCH) ref = refChild.punkVal;
  else if (refChild.vt == (VT_BYREF | VT_UNKNOWN) || refChild.vt == (VT_BYREF | VT_DISPATCH)) ref = *refChild.ppunkVal;
  else if (refChild.vt != VT_EMPTY && refChild.vt != VT_NULL && refChild.vt != VT_ERROR)
    return Fail(u"The reference child must be a node.", E_INVALIDARG);
  xmlNodePtr before = nullptr;
  if (ref) {
    NodeCore* refCore = CoreOf(ref);
    if (!refCore) return Fail(u"The reference child is not a node of this DOM.", E_INVALIDARG);
    before = refCore->node;
  }
  return Move(core, newChild, before, out);
}

HRESULT AppendChild(const NodeCore& core, IXMLDOMNode* newChild, IXMLDOMNode** out) {
  return Move(core, newChild, nullptr, out);
}

HRESULT ReplaceChild(const NodeCore& core, IXMLDOMNode* newChild, IXMLDOMNode* oldChild, IXMLDOMNode** out) {
  if (out) *out = nullptr;
  NodeCore* oldCore = CoreOf(oldChild);
  if (!oldCore || oldCore->node->parent != core.node || oldCore->node->type == XML_ATTRIBUTE_NODE)
    return Fail(u"The node to replace is not a child of this node.", E_INVALIDARG);
  if (oldCore->node->type == XML_DTD_NODE) return Fail(u"The document type cannot be replaced.");
  if (newChild == oldChild || (CoreOf(newChild) && CoreOf(newChild)->node == oldCore->node)) {
    if (out) {
      *out = oldChild;
      oldChild->AddRef();
    }
    return S_OK;
  }
  ComPtr<IXMLDOMNode> keepOld(oldChild);
  // The old child leaves first, so that a document can take a new root.
  xmlNodePtr next = oldCore->node->next;
  NodeCore* newCore = CoreOf(newChild);
  if (newCore && newCore->node == next) next = next->next;
  edit::Detach(core.tree, oldCore->node);
  if (HRESULT hr = Move(core, newChild, next, nullptr); FAILED(hr)) {
    edit::Insert(core, oldCore->node, next);  // put it back
    return hr;
  }
  if (out) *out = keepOld.Detach();
  return S_OK;
}

HRESULT RemoveChild(const NodeCore& core, IXMLDOMNode* child, IXMLDOMNode** out) {
  if (out) *out = nullptr;
  NodeCore* childCore = CoreOf(child);
  if (!childCore || childCore->node->parent != core.node || childCore->node->type == XML_ATTRIBUTE_NODE)
    return Fail(u"The node to remove is not a child of this node.", E_INVALIDARG);
  // The references to the entities it declares would outlive it.
  if (childCore->node->type == XML_DTD_NODE) return Fail(u"The document type cannot be removed.");
  ComPtr<IXMLDOMNode> keep(child);
  edit::Detach(core.tree, childCore->node);
  if (out) *out = keep.Detach();
  return S_OK;
}

HRESULT HasChildNodes(const NodeCore& core, VARIANT_BOOL* has) {
  if (!has) return E_POINTER;
  *has = Children(core.node) ? VARIANT_TRUE : VARIANT_FALSE;
  return *has ? S_OK : S_FALSE;
}

HRESULT OwnerDocument(const NodeCore& core, IXMLDOMDocument** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (core.node->type == XML_DOCUMENT_NODE) return S_FALSE;
  return core.owner->QueryInterface(IXMLDOMDocument::iid, reinterpret_cast<void**>(document));
}

HRESULT CloneNode(const NodeCore& core, VARIANT_BOOL deep, IXMLDOMNode** clone) {
  if (!clone) return E_POINTER;
  *clone = nullptr;
  xmlNodePtr node = core.node;
  if (node->type == XML_DOCUMENT_NODE) return core.owner->CloneDocument(deep != VARIANT_FALSE, clone);
  xmlNodePtr copy = nullptr;
  if (node->type == XML_ATTRIBUTE_NODE) {
    copy = reinterpret_cast<xmlNodePtr>(xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(node)));
  } else if (node->type == XML_DTD_NODE) {
    return Fail(u"This kind of node cannot be cloned.", E_NOTIMPL);
  } else {
    // Not deep: an element keeps its attributes, as the DOM has it.
    copy = xmlDocCopyNode(node, node->doc, deep != VARIANT_FALSE ? 1 : 2);
  }
  if (!copy) return E_OUTOFMEMORY;
  edit::AddCreated(core.tree, copy);
  return NodeOutOf(core, copy, clone);
}

HRESULT GetText(const NodeCore& core, BSTR* text) {
  XmlString content(xmlNodeGetContent(core.node));
  std::u16string value = Wide(content.get());
  xmlElementType type = core.node->type;
  bool trim = !core.owner->Settings().preserveWhiteSpace &&
              (type == XML_ELEMENT_NODE || type == XML_DOCUMENT_NODE || type == XML_TEXT_NODE);
  return core::Answer(text, trim ? std::u16string(core::Trim(value, core::kLineBlanks)) : value);
}

HRESULT PutText(const NodeCore& core, BSTR text) {
  std::string utf8 = Utf8(folio::core::BstrView(text));
  switch (core.node->type) {
    case XML_ELEMENT_NODE: edit::ReplaceChildrenWithText(core.tree, core.node, utf8); return S_OK;
    case XML_ATTRIBUTE_NODE: edit::SetAttributeValue(reinterpret_cast<xmlAttrPtr>(core.node), utf8); break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: xmlNodeSetContentLen(core.node, BAD_CAST utf8.data(), static_cast<int>(utf8.size())); break;
    default: return Fail(u"The text of this kind of node cannot be set.");
  }
  core.tree->Touch();
  return S_OK;
}

HRESULT Xml(const NodeCore& core, BSTR* xml) { return core::Answer(xml, NodeXml(core.node)); }

HRESULT NamespaceURI(const NodeCore& core, BSTR* uri) {
  const xmlNode* n = core.node;
  bool named = n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE;
  return core::Answer(uri, named && n->ns ? Wide(n->ns->href) : u"");
}

HRESULT Prefix(const NodeCore& core, BSTR* prefix) {
  std::u16string name = edit::QualifiedName(core.node);
  size_t colon = name.find(u':');
  bool named = core.node->type == XML_ELEMENT_NODE || core.node->type == XML_ATTRIBUTE_NODE;
  return core::Answer(prefix, named && colon != std::u16string::npos ? name.substr(0, colon) : u"");
}

HRESULT BaseName(const NodeCore& core, BSTR* name) {
  switch (core.node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE: {
      std::u16string full = edit::QualifiedName(core.node);
      size_t colon = full.find(u':');
      return core::Answer(name, colon == std::u16string::npos ? full : full.substr(colon + 1));
    }
    default: return core::Answer(name, u"");
  }
}

}  // namespace folio::xml::node_ops
