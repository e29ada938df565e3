// IHTMLElement over the element tree, shared by every kind of element. A
// kind is an object made of DispatchOver<HtmlElementImpl, its interfaces>;
// its constructor lists its tables, IHTMLElement's first.
#pragma once

#include "com/dispatch.h"
#include "dispatch_over.h"
#include "html/dom.h"
#include "style.h"

namespace folio::html {

const folio::com::DispatchTable& ElementTable();

class HtmlElementImpl : public IHTMLElement, public Element {
 public:
  using folio_interfaces = folio::com::Interfaces<IHTMLElement>;
  using Element::AddRef;
  using Element::QueryInterface;
  using Element::Release;

  IHTMLElement* Html() override { return this; }
  std::u16string InlineStyle() const override;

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
  // The element's value of an attribute that reflects as a text property.
  HRESULT GetReflected(std::u16string_view name, BSTR* value) const;
  HRESULT PutReflected(std::u16string_view name, BSTR value);
  // Elements and text made from HTML text, put among the children of
  // `parent` from `index` on.
  HRESULT InsertHtml(Element& parent, size_t index, std::u16string_view html);

 private:
  folio::com::ComPtr<Style> m_style;  // made when first asked for
};

template <class... More>
using ElementOf = DispatchOver<HtmlElementImpl, More...>;

// The text as the page shows it: runs of blanks become one space, none at
// either end.
std::u16string CollapseBlanks(std::u16string_view text);

}  // namespace folio::html
