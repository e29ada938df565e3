#include "node.h"

#include "collection.h"
#include "core/ascii_text.h"
#include "dispids.h"
#include "element_impl.h"
#include "text_node.h"

namespace folio::html {

using folio::com::ComPtr;

namespace {

// Our own interface id for the table (the members are the browser's node
// interface's).
constexpr IID kNodeIid = {0x3A91C6E4, 0x52B7, 0x4E0D, {0x8F, 0x61, 0x2D, 0x94, 0xB0, 0x7C, 0x13, 0xE8}};

// Whether `element` is in its page (below the page's root).
bool InPage(Element& element) {
  Document* document = element.OwnerDocument();
  if (!document || !document->Root()) return false;
  Element* top = &element;
  while (top->Parent()) top = top->Parent();
  return top == document->Root();
}

void TellAdded(const NodeRef& node) {
  if (node.element) ElementAdded(*node.element);
}

HRESULT AnswerNodeRef(const NodeRef& node, IDispatch** out) {
  if (!out) return S_OK;
  *out = nullptr;
  if (node.element) return ElementDispatch(node.element.get(), out);
  if (node.text) return node.text->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
  return S_OK;
}

}  // namespace

const folio::com::DispatchTable& NodeTable() {
  using namespace folio::com;
  namespace id = dispid::node;
  using N = DomNode;
  static const DispatchTable table(
      kNodeIid, u"IHTMLDOMNode",
      {
          PropGet(u"nodeType", id::nodeType, &N::get_nodeType),
          PropGet(u"nodeName", id::nodeName, &N::get_nodeName),
          Prop(u"nodeValue", id::nodeValue, &N::get_nodeValue, &N::put_nodeValue),
          PropGet(u"parentNode", id::parentNode, &N::get_parentNode),
          PropGet(u"childNodes", id::childNodes, &N::get_childNodes),
          PropGet(u"firstChild", id::firstChild, &N::get_firstChild),
          PropGet(u"lastChild", id::lastChild, &N::get_lastChild),
          PropGet(u"previousSibling", id::previousSibling, &N::get_previousSibling),
          PropGet(u"nextSibling", id::nextSibling, &N::get_nextSibling),
          Method(u"hasChildNodes", id::hasChildNodes, &N::hasChildNodes).Type(VT_BOOL),
          Method(u"appendChild", id::appendChild, &N::appendChild, {u"newChild"}),
          Method(u"insertBefore", id::insertBefore, &N::insertBefore, {u"newChild", Default(u"refChild", folio::core::Variant())}),
          Method(u"removeChild", id::removeChild, &N::removeChild, {u"oldChild"}),
          Method(u"replaceChild", id::replaceChild, &N::replaceChild, {u"newChild", u"oldChild"}),
          Method(u"cloneNode", id::cloneNode, &N::cloneNode,
                 {Default(u"fDeep", folio::core::Variant(false), VT_BOOL)}),
      });
  return table;
}

void ElementAdded(Element& element) {
  if (!InPage(element)) return;
  if (PageHost* host = element.OwnerDocument()->Host()) host->ElementsAdded(element);
}

Element* ElementOfDispatch(IDispatch* object) {
  ComPtr<IHTMLElement> html;
  if (!object || FAILED(object->QueryInterface(IHTMLElement::iid, html.put_void()))) return nullptr;
  return static_cast<HtmlElementImpl*>(html.get());
}

NodeRef NodeOfDispatch(IDispatch* object) {
  NodeRef node;
  if (Element* element = ElementOfDispatch(object)) node.element = element;
  else node.text = TextNodeOfDispatch(object);
  return node;
}

HRESULT AnswerNode(IDispatch* node, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = node;
  if (node) node->AddRef();
  return S_OK;
}

bool IsNodeChild(const Element::Child& child) {
  if (child.element || child.node) return true;
  for (char16_t c : child.text)
    if (!folio::core::IsHtmlSpace(c)) return true;
  return false;
}

std::vector<size_t> NodeChildren(const Element& parent) {
  std::vector<size_t> nodes;
  const std::vector<Element::Child>& children = parent.Children();
  for (size_t i = 0; i < children.size(); ++i)
    if (IsNodeChild(children[i])) nodes.push_back(i);
  return nodes;
}

HRESULT ChildNode(Element& parent, size_t index, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (index >= parent.Children().size()) return S_OK;
  if (Element* element = parent.Children()[index].element.get()) return ElementDispatch(element, out);
  TextNode* text = parent.TextNodeAt(index);
  if (!text) return E_OUTOFMEMORY;
  return text->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

std::optional<size_t> ChildIndexOf(const Element& parent, const NodeRef& child) {
  if (child.element) return parent.IndexOf(child.element.get());
  if (child.text) return parent.IndexOf(child.text.get());
  return std::nullopt;
}

HRESULT InsertChildNode(Element& parent, size_t index, const NodeRef& child) {
  if (child.element) return parent.InsertChildAt(index, child.element.get()) ? S_OK : E_INVALIDARG;
  if (!child.text) return E_INVALIDARG;
  parent.InsertTextNodeAt(index, child.text.get());
  return S_OK;
}

HRESULT SiblingNode(Element* parent, std::optional<size_t> index, int step, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!parent || !index) return S_OK;
  const std::vector<Element::Child>& children = parent->Children();
  for (size_t at = *index; step < 0 ? at-- > 0 : ++at < children.size();)
    if (IsNodeChild(children[at])) return ChildNode(*parent, at, out);
  return S_OK;
}

HRESULT AppendChildOf(Element& parent, IDispatch* newChild, IDispatch** node) {
  if (node) *node = nullptr;
  NodeRef child = NodeOfDispatch(newChild);
  HRESULT hr = InsertChildNode(parent, parent.Children().size(), child);
  if (FAILED(hr)) return hr;
  TellAdded(child);
  return AnswerNodeRef(child, node);
}

HRESULT InsertChildBefore(Element& parent, IDispatch* newChild, const VARIANT& refChild, IDispatch** node) {
  if (node) *node = nullptr;
  NodeRef child = NodeOfDispatch(newChild);
  if (!child) return E_INVALIDARG;
  size_t at = parent.Children().size();
  if (refChild.vt == VT_DISPATCH && refChild.pdispVal) {
    std::optional<size_t> index = ChildIndexOf(parent, NodeOfDispatch(refChild.pdispVal));
    if (!index) return E_INVALIDARG;
    at = *index;
  } else if (refChild.vt != VT_EMPTY && refChild.vt != VT_NULL && refChild.vt != VT_ERROR &&
             !(refChild.vt == VT_DISPATCH && !refChild.pdispVal)) {
    return E_INVALIDARG;
  }
  HRESULT hr = InsertChildNode(parent, at, child);
  if (FAILED(hr)) return hr;
  TellAdded(child);
  return AnswerNodeRef(child, node);
}

HRESULT RemoveChildOf(Element& parent, IDispatch* oldChild, IDispatch** node) {
  if (node) *node = nullptr;
  NodeRef child = NodeOfDispatch(oldChild);
  std::optional<size_t> at = ChildIndexOf(parent, child);
  if (!at) return E_INVALIDARG;
  parent.RemoveChildAt(*at);
  return AnswerNodeRef(child, node);
}

HRESULT ReplaceChildOf(Element& parent, IDispatch* newChild, IDispatch* oldChild, IDispatch** node) {
  if (node) *node = nullptr;
  NodeRef fresh = NodeOfDispatch(newChild);
  NodeRef old = NodeOfDispatch(oldChild);
  std::optional<size_t> at = ChildIndexOf(parent, old);
  if (!fresh || !at) return E_INVALIDARG;
  if (fresh.element == old.element && fresh.text == old.text) return AnswerNodeRef(old, node);
  // In first, so that a node that cannot go there leaves the old one in place.
  HRESULT hr = InsertChildNode(parent, *at, fresh);
  if (FAILED(hr)) return hr;
  if (std::optional<size_t> still = ChildIndexOf(parent, old)) parent.RemoveChildAt(*still);
  TellAdded(fresh);
  return AnswerNodeRef(old, node);
}

}  // namespace folio::html
