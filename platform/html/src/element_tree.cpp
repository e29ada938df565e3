// An element as a node of the tree: its node members, its children and the
// elements below it, and its copy.
#include "child_nodes.h"
#include "collection.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "dispids.h"
#include "document_impl.h"
#include "element_impl.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;

namespace {

// Our own interface id for the table (the members are the browser's, of
// its element interfaces).
constexpr IID kElementTreeIid = {0x3A91C6E5, 0x52B7, 0x4E0D, {0x8F, 0x61, 0x2D, 0x94, 0xB0, 0x7C, 0x13, 0xE8}};

// A copy of `element` made in `document`: its attributes and inline style
// as they are now, and with `deep` what is below it.
ComPtr<Element> CopyOf(Document& document, const Element& element, bool deep) {
  std::vector<Attribute> attributes = element.Attributes();
  const std::u16string style = element.InlineStyle();
  std::erase_if(attributes, [](const Attribute& a) { return a.name == u"style"; });
  if (!style.empty()) attributes.push_back({u"style", style});
  ComPtr<Element> copy = document.CreateElement(element.Tag(), std::move(attributes));
  if (!copy || !deep) return copy;
  for (const Element::Child& child : element.Children()) {
    if (!child.element) {
      copy->AppendText(child.text);
      continue;
    }
    ComPtr<Element> inner = CopyOf(document, *child.element, true);
    if (!inner) return nullptr;
    copy->AppendChild(inner.get());
  }
  return copy;
}

}  // namespace

const folio::com::DispatchTable& ElementTreeTable() {
  using namespace folio::com;
  namespace id = dispid::node;
  using T = ElementTreeMembers;
  static const DispatchTable table(kElementTreeIid, u"IHTMLElementTree",
                                   {
                                       PropGet(u"children", id::children, &T::get_children),
                                       PropGet(u"all", id::all, &T::get_all),
                                       Method(u"contains", id::contains, &T::contains, {u"pChild"}).Type(VT_BOOL),
                                       PropGet(u"sourceIndex", id::sourceIndex, &T::get_sourceIndex),
                                       Method(u"getElementsByTagName", id::getElementsByTagName,
                                              &T::getElementsByTagName, {u"v"}),
                                   });
  return table;
}

HRESULT HtmlElementImpl::get_nodeType(LONG* p) { return Answer(p, kElementNode); }

HRESULT HtmlElementImpl::get_nodeName(BSTR* p) { return get_tagName(p); }

HRESULT HtmlElementImpl::get_nodeValue(VARIANT* p) {
  if (!p) return E_POINTER;
  VariantInit(p);
  p->vt = VT_NULL;
  return S_OK;
}

HRESULT HtmlElementImpl::put_nodeValue(VARIANT) { return S_OK; }

HRESULT HtmlElementImpl::get_parentNode(IDispatch** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (Element* parent = Parent()) return ElementDispatch(parent, p);
  // The page's root is the document's child.
  Document* document = OwnerDocument();
  if (document && document->Root() == this) return document->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(p));
  return S_OK;
}

HRESULT HtmlElementImpl::get_childNodes(IDispatch** p) {
  return Collections().Get(
      dispid::node::childNodes, [this] { return folio::com::Make<ChildNodes>(ComPtr<Element>(this)); }, p);
}

HRESULT HtmlElementImpl::get_firstChild(IDispatch** p) {
  const std::vector<size_t> nodes = NodeChildren(*this);
  return nodes.empty() ? AnswerNode(nullptr, p) : ChildNode(*this, nodes.front(), p);
}

HRESULT HtmlElementImpl::get_lastChild(IDispatch** p) {
  const std::vector<size_t> nodes = NodeChildren(*this);
  return nodes.empty() ? AnswerNode(nullptr, p) : ChildNode(*this, nodes.back(), p);
}

HRESULT HtmlElementImpl::get_previousSibling(IDispatch** p) {
  return SiblingNode(Parent(), Parent() ? Parent()->IndexOf(static_cast<Element*>(this)) : std::nullopt, -1, p);
}

HRESULT HtmlElementImpl::get_nextSibling(IDispatch** p) {
  return SiblingNode(Parent(), Parent() ? Parent()->IndexOf(static_cast<Element*>(this)) : std::nullopt, 1, p);
}

HRESULT HtmlElementImpl::hasChildNodes(VARIANT_BOOL* p) { return Answer(p, !NodeChildren(*this).empty()); }

HRESULT HtmlElementImpl::replaceChild(IDispatch* newChild, IDispatch* oldChild, IDispatch** node) {
  return ReplaceChildOf(*this, newChild, oldChild, node);
}

HRESULT HtmlElementImpl::cloneNode(VARIANT_BOOL deep, IDispatch** clone) {
  if (!clone) return E_POINTER;
  *clone = nullptr;
  Document* document = OwnerDocument();
  if (!document) return E_UNEXPECTED;  // the element left its page, which made it
  ComPtr<Element> copy = CopyOf(*document, *this, deep != VARIANT_FALSE);
  if (!copy) return E_OUTOFMEMORY;
  return ElementDispatch(copy.get(), clone);
}

HRESULT HtmlElementImpl::get_children(IDispatch** p) {
  return Collections().Get(
      dispid::node::children,
      [this] { return folio::com::Make<ElementCollection>(ElementCollection::Range::Children, ComPtr<Element>(this)); },
      p);
}

HRESULT HtmlElementImpl::get_all(IDispatch** p) {
  return Collections().Get(
      dispid::node::all,
      [this] { return folio::com::Make<ElementCollection>(ElementCollection::Range::Below, ComPtr<Element>(this)); },
      p);
}

HRESULT HtmlElementImpl::contains(IDispatch* child, VARIANT_BOOL* result) {
  NodeRef node = NodeOfDispatch(child);
  const Element* up = node.element ? node.element.get() : node.text ? node.text->Parent() : nullptr;
  while (up && up != this) up = up->Parent();
  return Answer(result, up != nullptr);
}

HRESULT HtmlElementImpl::get_sourceIndex(LONG* p) {
  if (!p) return E_POINTER;
  *p = -1;
  auto* document = static_cast<HtmlDocument*>(OwnerDocument());
  if (!document) return S_OK;
  const std::vector<ComPtr<Element>>& all = document->AllElements();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].get() == this) *p = static_cast<LONG>(i);
  return S_OK;
}

HRESULT HtmlElementImpl::getElementsByTagName(BSTR tag, IDispatch** collection) {
  if (!collection) return E_POINTER;
  *collection = nullptr;
  const std::u16string_view name = BstrView(tag);
  if (name.empty()) return E_INVALIDARG;
  auto made = folio::com::Make<ElementCollection>(
      ElementCollection::Range::Below, ComPtr<Element>(this),
      std::vector<ElementCollection::Condition>{{ElementCollection::Condition::Kind::Tag, std::u16string(name), nullptr}});
  if (!made) return E_OUTOFMEMORY;
  *collection = made.Detach();
  return S_OK;
}

}  // namespace folio::html
