// IHTMLElement over the element tree, shared by every kind of element. A
// kind is an object made of DispatchOver<HtmlElementImpl, its interfaces>;
// its constructor lists its tables, IHTMLElement's first.
#pragma once

#include <memory>

#include "collection_cache.h"
#include "com/connection_point.h"
#include "com/dispatch.h"
#include "dispatch_over.h"
#include "event_target.h"
#include "html/dom.h"
#include "node.h"
#include "style.h"

namespace folio::html {

const folio::com::DispatchTable& ElementTable();

// What scripts read of an element's laid-out box (element_layout.cpp), in
// pixels: offsetLeft/Top from its offsetParent, offsetWidth/Height its
// border box; clientWidth/Height its box within the borders (the body's:
// the window's area), clientLeft/Top its left and top borders;
// scrollWidth/Height and scrollTop/Left (the body's: the page's, scrolled
// by setting them). An element not shown answers 0 and no offsetParent.
struct IHTMLElementLayout : IDispatch {
  FOLIO_IID("7D5E2A90-1B4C-4E8F-A3D6-2C9F07B1E548");
  virtual HRESULT get_offsetLeft(LONG* p) = 0;
  virtual HRESULT get_offsetTop(LONG* p) = 0;
  virtual HRESULT get_offsetWidth(LONG* p) = 0;
  virtual HRESULT get_offsetHeight(LONG* p) = 0;
  virtual HRESULT get_offsetParent(IHTMLElement** p) = 0;
  virtual HRESULT get_clientWidth(LONG* p) = 0;
  virtual HRESULT get_clientHeight(LONG* p) = 0;
  virtual HRESULT get_clientLeft(LONG* p) = 0;
  virtual HRESULT get_clientTop(LONG* p) = 0;
  virtual HRESULT get_scrollWidth(LONG* p) = 0;
  virtual HRESULT get_scrollHeight(LONG* p) = 0;
  virtual HRESULT put_scrollTop(LONG v) = 0;
  virtual HRESULT get_scrollTop(LONG* p) = 0;
  virtual HRESULT put_scrollLeft(LONG v) = 0;
  virtual HRESULT get_scrollLeft(LONG* p) = 0;

 protected:
  ~IHTMLElementLayout() = default;
};

const folio::com::DispatchTable& ElementLayoutTable();

// What an element answers of the tree beyond a node's (element_tree.cpp).
class ElementTreeMembers {
 public:
  // The child elements, and all the elements below it, as live
  // collections (by index, id or name; tags).
  virtual HRESULT get_children(IDispatch** p) = 0;
  virtual HRESULT get_all(IDispatch** p) = 0;
  // Whether `child` is the element or below it.
  virtual HRESULT contains(IDispatch* child, VARIANT_BOOL* result) = 0;
  // The element's place in document.all; -1 when it is not in the page.
  virtual HRESULT get_sourceIndex(LONG* p) = 0;
  // The elements below it with that tag name ("*": all), in document order.
  virtual HRESULT getElementsByTagName(BSTR tag, IDispatch** collection) = 0;

 protected:
  ~ElementTreeMembers() = default;
};

const folio::com::DispatchTable& ElementTreeTable();

class HtmlElementImpl : public IHTMLElement,
                        public IHTMLElementLayout,
                        public Element,
                        public EventTarget,
                        public DomNode,
                        public ElementTreeMembers {
 public:
  using folio_interfaces = folio::com::Interfaces<IHTMLElement, IHTMLElementLayout>;
  using Element::AddRef;
  using Element::QueryInterface;
  using Element::Release;

  IHTMLElement* Html() override { return this; }
  std::u16string InlineStyle() const override;
  std::vector<folio::com::ComPtr<IDispatch>> EventHandlers(std::u16string_view type) override {
    return HandlersOf(type);
  }
  void SetScriptHandlers(std::vector<ScriptHandler> handlers) override { SetGivenHandlers(std::move(handlers)); }

  // Tells the element's property sinks (when its kind has them) that a
  // property changed.
  void PropertyChanged(DISPID id);
  // A script asked for a name the element does not have (DispatchOver).
  void MissingName(std::u16string_view name);

  HRESULT setAttribute(BSTR strAttributeName, VARIANT AttributeValue, LONG lFlags) override;
  HRESULT getAttribute(BSTR strAttributeName, LONG lFlags, VARIANT* AttributeValue) override;
  HRESULT removeAttribute(BSTR strAttributeName, LONG lFlags, VARIANT_BOOL* pfSuccess) override;
  HRESULT put_className(BSTR v) override;
  HRESULT get_className(BSTR* p) override;
  HRESULT put_id(BSTR v) override;
  HRESULT get_id(BSTR* p) override;
  HRESULT get_tagName(BSTR* p) override;
  HRESULT get_parentElement(IHTMLElement** p) override;
  HRESULT get_style(IHTMLStyle** p) override;
  HRESULT put_innerText(BSTR v) override;
  HRESULT get_innerText(BSTR* p) override;
  HRESULT get_document(IDispatch** p) override;
  HRESULT put_innerHTML(BSTR v) override;
  HRESULT get_innerHTML(BSTR* p) override;
  HRESULT put_outerHTML(BSTR v) override;
  HRESULT get_outerHTML(BSTR* p) override;
  HRESULT put_outerText(BSTR v) override;
  HRESULT get_outerText(BSTR* p) override;
  HRESULT insertAdjacentHTML(BSTR where, BSTR html) override;
  HRESULT insertAdjacentText(BSTR where, BSTR text) override;
  HRESULT put_title(BSTR v) override;
  HRESULT get_title(BSTR* p) override;
  HRESULT put_dir(BSTR v) override;
  HRESULT get_dir(BSTR* p) override;
  HRESULT put_accessKey(BSTR v) override;
  HRESULT get_accessKey(BSTR* p) override;
  HRESULT put_tabIndex(LONG v) override;
  HRESULT get_tabIndex(LONG* p) override;
  HRESULT appendChild(IDispatch* newChild, IDispatch** node) override;
  HRESULT removeChild(IDispatch* oldChild, IDispatch** node) override;
  HRESULT insertBefore(IDispatch* newChild, VARIANT refChild, IDispatch** node) override;

  // DomNode (element_tree.cpp)
  HRESULT get_nodeType(LONG* p) override;
  HRESULT get_nodeName(BSTR* p) override;
  HRESULT get_nodeValue(VARIANT* p) override;
  HRESULT put_nodeValue(VARIANT v) override;
  HRESULT get_parentNode(IDispatch** p) override;
  HRESULT get_childNodes(IDispatch** p) override;
  HRESULT get_firstChild(IDispatch** p) override;
  HRESULT get_lastChild(IDispatch** p) override;
  HRESULT get_previousSibling(IDispatch** p) override;
  HRESULT get_nextSibling(IDispatch** p) override;
  HRESULT hasChildNodes(VARIANT_BOOL* p) override;
  HRESULT replaceChild(IDispatch* newChild, IDispatch* oldChild, IDispatch** node) override;
  HRESULT cloneNode(VARIANT_BOOL deep, IDispatch** clone) override;
  // ElementTreeMembers (element_tree.cpp)
  HRESULT get_children(IDispatch** p) override;
  HRESULT get_all(IDispatch** p) override;
  HRESULT contains(IDispatch* child, VARIANT_BOOL* result) override;
  HRESULT get_sourceIndex(LONG* p) override;
  HRESULT getElementsByTagName(BSTR tag, IDispatch** collection) override;

  // IHTMLElementLayout (element_layout.cpp)
  HRESULT get_offsetLeft(LONG* p) override;
  HRESULT get_offsetTop(LONG* p) override;
  HRESULT get_offsetWidth(LONG* p) override;
  HRESULT get_offsetHeight(LONG* p) override;
  HRESULT get_offsetParent(IHTMLElement** p) override;
  HRESULT get_clientWidth(LONG* p) override;
  HRESULT get_clientHeight(LONG* p) override;
  HRESULT get_clientLeft(LONG* p) override;
  HRESULT get_clientTop(LONG* p) override;
  HRESULT get_scrollWidth(LONG* p) override;
  HRESULT get_scrollHeight(LONG* p) override;
  HRESULT put_scrollTop(LONG v) override;
  HRESULT get_scrollTop(LONG* p) override;
  HRESULT put_scrollLeft(LONG v) override;
  HRESULT get_scrollLeft(LONG* p) override;

 protected:
  // The tables every element answers by (IHTMLElement's, its layout's),
  // then those of its kind, then its events'.
  std::vector<TableBinding> TablesWith(std::vector<TableBinding> kind);
  HtmlElementImpl() = default;
  ~HtmlElementImpl() override;

  void OnAttributeChanged(std::u16string_view name) override;
  // EventTarget
  Element* TargetElement() override { return this; }
  PageHost* TargetHost() override { return OwnerDocument() ? OwnerDocument()->Host() : nullptr; }
  // The connection point of the kind's property sinks (IPropertyNotifySink),
  // set by kinds that offer one.
  void SetPropertySinks(folio::com::ConnectionPoint* sinks) { m_propertySinks = sinks; }
  // The element's value of an attribute that reflects as a text property.
  HRESULT GetReflected(std::u16string_view name, BSTR* value) const;
  HRESULT PutReflected(std::u16string_view name, BSTR value);
  // A Boolean attribute (disabled, readonly, checked): there, with its own
  // name as its value, or not.
  void PutFlag(std::u16string_view name, bool on);
  // Elements and text made from HTML text, put among the children of
  // `parent` from `index` on.
  HRESULT InsertHtml(Element& parent, size_t index, std::u16string_view html);
  // Where "beforeBegin", "afterBegin", "beforeEnd" or "afterEnd" of the
  // element lies: a parent, and an index among its children.
  HRESULT AdjacentPlace(BSTR where, Element** parent, size_t* index);
  // The collections the element hands out, one for each member while held.
  CollectionCache& Collections() {
    if (!m_collections) m_collections = std::make_unique<CollectionCache>();
    return *m_collections;
  }

 private:
  // The page as shown, and the element's box in it (element_layout.cpp).
  PageView* View() const;
  std::optional<PageView::Box> LaidOutBox() const;
  bool IsBody() const;
  // The element offsets are measured from, and the point they start at.
  Element* OffsetParent(POINT* origin) const;

  folio::com::ComPtr<Style> m_style;  // made when first asked for
  folio::com::ConnectionPoint* m_propertySinks = nullptr;
  std::unique_ptr<CollectionCache> m_collections;  // made when first asked for
};

// A kind whose elements tell property sinks of their changes (bound
// elements: the binder watches innerText and the fields' values).
class NotifyingElement : public folio::com::ConnectionPointContainerImpl {
 protected:
  ~NotifyingElement() = default;
  folio::com::ConnectionPoint m_propertyNotify{this, IID_IPropertyNotifySink};
};

template <class... More>
using ElementOf = DispatchOver<HtmlElementImpl, More...>;

// The text as the page shows it: runs of blanks become one space, none at
// either end.
std::u16string CollapseBlanks(std::u16string_view text);

}  // namespace folio::html
