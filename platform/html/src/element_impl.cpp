#include "element_impl.h"

#include "core/wtext.h"
#include "dispids.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;
using folio::core::Variant;

const folio::com::DispatchTable& ElementTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using E = IHTMLElement;
  static const DispatchTable table(
      IHTMLElement::iid, u"IHTMLElement",
      {
          Method(u"setAttribute", id::setAttribute, &E::setAttribute,
                 {u"strAttributeName", u"AttributeValue", Default(u"lFlags", Variant(1))}),
          Method(u"getAttribute", id::getAttribute, &E::getAttribute,
                 {u"strAttributeName", Default(u"lFlags", Variant(0))}),
          Method(u"removeAttribute", id::removeAttribute, &E::removeAttribute,
                 {u"strAttributeName", Default(u"lFlags", Variant(1))})
              .Type(VT_BOOL),
          Prop(u"className", id::className, &E::get_className, &E::put_className),
          Prop(u"id", id::id, &E::get_id, &E::put_id),
          PropGet(u"tagName", id::tagName, &E::get_tagName),
          PropGet(u"parentElement", id::parentElement, &E::get_parentElement),
          PropGet(u"style", id::style, &E::get_style),
          Prop(u"innerText", id::innerText, &E::get_innerText, &E::put_innerText),
          PropGet(u"document", id::document, &E::get_document),
      });
  return table;
}

std::u16string CollapseBlanks(std::u16string_view text) {
  std::u16string out;
  bool blank = false;
  for (char16_t c : text) {
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += u' ';
    blank = false;
    out += c;
  }
  return out;
}

HRESULT HtmlElementImpl::setAttribute(BSTR strAttributeName, VARIANT AttributeValue, LONG) {
  std::u16string_view name = BstrView(strAttributeName);
  if (name.empty()) return E_INVALIDARG;
  SetAttribute(name, TextOfValue(AttributeValue));
  return S_OK;
}

HRESULT HtmlElementImpl::getAttribute(BSTR strAttributeName, LONG, VARIANT* AttributeValue) {
  if (!AttributeValue) return E_POINTER;
  VariantInit(AttributeValue);
  std::u16string_view name = BstrView(strAttributeName);
  if (m_style && folio::core::WcsIEqualAscii(name, u"style")) {
    Variant(std::u16string_view(m_style->Text())).Detach(AttributeValue);
    return S_OK;
  }
  if (std::optional<std::u16string> value = GetAttribute(name)) Variant(std::u16string_view(*value)).Detach(AttributeValue);
  else AttributeValue->vt = VT_NULL;
  return S_OK;
}

HRESULT HtmlElementImpl::removeAttribute(BSTR strAttributeName, LONG, VARIANT_BOOL* pfSuccess) {
  return ReturnBool(RemoveAttribute(BstrView(strAttributeName)), pfSuccess);
}

HRESULT HtmlElementImpl::put_className(BSTR v) { return PutReflected(u"class", v); }
HRESULT HtmlElementImpl::get_className(BSTR* p) { return GetReflected(u"class", p); }
HRESULT HtmlElementImpl::put_id(BSTR v) { return PutReflected(u"id", v); }
HRESULT HtmlElementImpl::get_id(BSTR* p) { return GetReflected(u"id", p); }

HRESULT HtmlElementImpl::get_tagName(BSTR* p) { return ReturnText(folio::core::ToUpperAscii(Tag()), p); }

HRESULT HtmlElementImpl::get_parentElement(IHTMLElement** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (Element* parent = Parent()) ComPtr<IHTMLElement>(parent->Html()).CopyTo(p);
  return S_OK;
}

HRESULT HtmlElementImpl::get_style(IHTMLStyle** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (!m_style) {
    ComPtr<Style> style = folio::com::Make<Style>();
    if (!style) return E_OUTOFMEMORY;
    style->SetText(GetAttribute(u"style").value_or(u""));
    m_style = std::move(style);
  }
  return ComPtr<IHTMLStyle>(m_style.get()).CopyTo(p);
}

HRESULT HtmlElementImpl::put_innerText(BSTR v) {
  ReplaceChildrenWithText(BstrView(v));
  return S_OK;
}

HRESULT HtmlElementImpl::get_innerText(BSTR* p) { return ReturnText(CollapseBlanks(TextContent()), p); }

HRESULT HtmlElementImpl::get_document(IDispatch** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (Document* document = OwnerDocument()) return document->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(p));
  return S_OK;
}

void HtmlElementImpl::OnAttributeChanged(std::u16string_view name) {
  if (m_style && folio::core::WcsIEqualAscii(name, u"style")) m_style->SetText(GetAttribute(u"style").value_or(u""));
}

HRESULT HtmlElementImpl::GetReflected(std::u16string_view name, BSTR* value) const {
  return ReturnText(GetAttribute(name).value_or(u""), value);
}

HRESULT HtmlElementImpl::PutReflected(std::u16string_view name, BSTR value) {
  SetAttribute(name, BstrView(value));
  return S_OK;
}

}  // namespace folio::html
