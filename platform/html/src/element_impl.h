// IHTMLElement over the element tree, shared by every kind of element. A
// kind is an object made of DispatchOver<HtmlElementImpl, its interfaces>;
// its constructor lists its tables, IHTMLElement's first.
#pragma once

#include "com/connection_point.h"
#include "com/dispatch.h"
#include "dispatch_over.h"
#include "event_target.h"
#include "html/dom.h"
#include "style.h"

namespace folio::html {

const folio::com::DispatchTable& ElementTable();

class HtmlElementImpl : public IHTMLElement, public Element, public EventTarget {
 public:
  using folio_interfaces = folio::com::Interfaces<IHTMLElement>;
  using Element::AddRef;
  using Element::QueryInterface;
  using Element::Release;

  IHTMLElement* Html() override { return this; }
  std::u16string InlineStyle() const override;
  std::vector<folio::com::ComPtr<IDispatch>> EventHandlers(std::u16string_view type) override {
    return HandlersOf(type);
  }

  // Tells the element's property sinks (when its kind has them) that a
  // property changed.
  void PropertyChanged(DISPID id);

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
  HRESULT get_outerHTML(BSTR* p) override;
  HRESULT insertAdjacentHTML(BSTR where, BSTR html) override;
  HRESULT appendChild(IDispatch* newChild, IDispatch** node) override;
  HRESULT removeChild(IDispatch* oldChild, IDispatch** node) override;
  HRESULT insertBefore(IDispatch* newChild, VARIANT refChild, IDispatch** node) override;

 protected:
  HtmlElementImpl() = default;
  ~HtmlElementImpl() override = default;

  void OnAttributeChanged(std::u16string_view name) override;
  // EventTarget
  Element* TargetElement() override { return this; }
  PageHost* TargetHost() override { return OwnerDocument() ? OwnerDocument()->Host() : nullptr; }
  // The table of the event members, for the kinds' table lists.
  TableBinding EventsBinding() { return {&ElementEventsTable(), static_cast<EventTarget*>(this)}; }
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

 private:
  folio::com::ComPtr<Style> m_style;  // made when first asked for
  folio::com::ConnectionPoint* m_propertySinks = nullptr;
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
