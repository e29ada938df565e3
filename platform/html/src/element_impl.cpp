#include "element_impl.h"

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "dispids.h"
#include "html/parser.h"
#include "markup.h"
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
          Prop(u"innerHTML", id::innerHTML, &E::get_innerHTML, &E::put_innerHTML),
          PropGet(u"outerHTML", id::outerHTML, &E::get_outerHTML),
          Method(u"insertAdjacentHTML", id::insertAdjacentHTML, &E::insertAdjacentHTML, {u"where", u"html"}),
          Method(u"appendChild", id::appendChild, &E::appendChild, {u"newChild"}),
          Method(u"removeChild", id::removeChild, &E::removeChild, {u"oldChild"}),
          Method(u"insertBefore", id::insertBefore, &E::insertBefore,
                 {u"newChild", Default(u"refChild", Variant())}),
      });
  return table;
}

std::u16string CollapseBlanks(std::u16string_view text) {
  std::u16string out;
  bool blank = false;
  for (char16_t c : text) {
    if (core::IsHtmlSpace(c)) {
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
  return Answer(pfSuccess, RemoveAttribute(BstrView(strAttributeName)));
}

HRESULT HtmlElementImpl::put_className(BSTR v) { return PutReflected(u"class", v); }
HRESULT HtmlElementImpl::get_className(BSTR* p) { return GetReflected(u"class", p); }
HRESULT HtmlElementImpl::put_id(BSTR v) { return PutReflected(u"id", v); }
HRESULT HtmlElementImpl::get_id(BSTR* p) { return GetReflected(u"id", p); }

HRESULT HtmlElementImpl::get_tagName(BSTR* p) { return Answer(p, folio::core::ToUpperAscii(Tag())); }

HRESULT HtmlElementImpl::get_parentElement(IHTMLElement** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (Element* parent = Parent()) ComPtr<IHTMLElement>(parent->Html()).CopyTo(p);
  return S_OK;
}

HtmlElementImpl::~HtmlElementImpl() {
  // A script may keep the style after the element is gone.
  if (m_style) m_style->OnChange(nullptr);
}

HRESULT HtmlElementImpl::get_style(IHTMLStyle** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (!m_style) {
    ComPtr<Style> style = folio::com::Make<Style>();
    if (!style) return E_OUTOFMEMORY;
    style->SetText(GetAttribute(u"style").value_or(u""));
    // What a script changes of the style is laid out again with the page.
    style->OnChange([this] {
      if (Document* document = OwnerDocument()) document->Changed();
    });
    m_style = std::move(style);
  }
  return ComPtr<IHTMLStyle>(m_style.get()).CopyTo(p);
}

namespace {

// The lines of the text below `element`, a BR ending each.
void CollectLines(const Element& element, std::vector<std::u16string>& lines) {
  for (const Element::Child& child : element.Children()) {
    if (!child.element) lines.back() += child.text;
    else if (child.element->Tag() == u"br") lines.emplace_back();
    else CollectLines(*child.element, lines);
  }
}

}  // namespace

// A line feed (CR LF, LF or CR alone) in the text is a line break: a BR;
// an element whose content is its text (a text area's value, a title)
// keeps the line feeds as text.
HRESULT HtmlElementImpl::put_innerText(BSTR v) {
  const std::u16string_view text = BstrView(v);
  const std::u16string_view tag = Tag();
  Document* document = OwnerDocument();
  if (!document || tag == u"textarea" || tag == u"title" || tag == u"script" || tag == u"style") {
    ReplaceChildrenWithText(text);
    PropertyChanged(dispid::element::innerText);
    return S_OK;
  }
  // The lines, then a break for each line end, made before the old content
  // goes: nothing is half written when one cannot be made.
  std::vector<std::u16string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  std::vector<ComPtr<Element>> breaks;
  for (size_t n = 0; n < lines.size(); ++n) {
    breaks.push_back(document->CreateElement(u"br", {}));
    if (!breaks.back()) return E_OUTOFMEMORY;
  }
  RemoveChildren();
  for (size_t n = 0; n < lines.size(); ++n) {
    AppendText(lines[n]);
    AppendChild(breaks[n].get());
  }
  AppendText(text.substr(start));
  PropertyChanged(dispid::element::innerText);
  return S_OK;
}

void HtmlElementImpl::PropertyChanged(DISPID id) {
  if (!m_propertySinks) return;
  m_propertySinks->ForEach<IPropertyNotifySink>([id](IPropertyNotifySink* sink) {
    sink->OnChanged(id);
    return true;
  });
}

// Blanks collapsed in each line, the lines joined by CR LF.
HRESULT HtmlElementImpl::get_innerText(BSTR* p) {
  std::vector<std::u16string> lines(1);
  CollectLines(*this, lines);
  std::u16string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += u"\r\n";
    text += CollapseBlanks(lines[i]);
  }
  return Answer(p, text);
}

HRESULT HtmlElementImpl::get_document(IDispatch** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (Document* document = OwnerDocument()) return document->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(p));
  return S_OK;
}

std::u16string HtmlElementImpl::InlineStyle() const {
  return m_style ? m_style->Text() : Element::InlineStyle();
}

namespace {

// The element behind a script's object; null for anything else.
Element* ElementOfDispatch(IDispatch* object) {
  ComPtr<IHTMLElement> html;
  if (!object || FAILED(object->QueryInterface(IHTMLElement::iid, html.put_void()))) return nullptr;
  return static_cast<HtmlElementImpl*>(html.get());
}

}  // namespace

HRESULT HtmlElementImpl::InsertHtml(Element& parent, size_t index, std::u16string_view html) {
  Document* document = parent.OwnerDocument() ? parent.OwnerDocument() : OwnerDocument();
  if (!document) return E_UNEXPECTED;
  // Read inside a block of its own, so that its text is taken as it is
  // (the page's own text at the top of a body gets implied paragraphs).
  std::vector<HtmlNode> nodes = ParseFragment(u"<div>" + std::u16string(html) + u"</div>");
  if (nodes.size() == 1 && nodes[0].kind == HtmlNode::Kind::Element && nodes[0].tag == u"div")
    nodes = std::move(nodes[0].children);
  InsertNodes(*document, parent, index, nodes);
  return S_OK;
}

HRESULT HtmlElementImpl::put_innerHTML(BSTR v) {
  RemoveChildren();
  const HRESULT hr = InsertHtml(*this, 0, BstrView(v));
  PropertyChanged(dispid::element::innerHTML);
  return hr;
}

HRESULT HtmlElementImpl::get_innerHTML(BSTR* p) {
  std::u16string text;
  MarkupWriter().WriteChildren(*this, text);
  return Answer(p, text);
}

HRESULT HtmlElementImpl::get_outerHTML(BSTR* p) {
  std::u16string text;
  MarkupWriter().WriteElement(*this, text);
  return Answer(p, text);
}

HRESULT HtmlElementImpl::insertAdjacentHTML(BSTR where, BSTR html) {
  const std::u16string place = folio::core::ToLowerAscii(BstrView(where));
  if (place == u"afterbegin") return InsertHtml(*this, 0, BstrView(html));
  if (place == u"beforeend") return InsertHtml(*this, Children().size(), BstrView(html));
  Element* parent = Parent();
  if (place != u"beforebegin" && place != u"afterend") return E_INVALIDARG;
  if (!parent) return E_UNEXPECTED;  // the element is not in the page
  const size_t at = parent->IndexOf(this).value_or(parent->Children().size());
  return InsertHtml(*parent, place == u"beforebegin" ? at : at + 1, BstrView(html));
}

HRESULT HtmlElementImpl::appendChild(IDispatch* newChild, IDispatch** node) {
  if (node) *node = nullptr;
  Element* child = ElementOfDispatch(newChild);
  if (!child) return E_INVALIDARG;
  if (!InsertChildAt(Children().size(), child)) return E_INVALIDARG;
  if (node) return newChild->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(node));
  return S_OK;
}

HRESULT HtmlElementImpl::removeChild(IDispatch* oldChild, IDispatch** node) {
  if (node) *node = nullptr;
  Element* child = ElementOfDispatch(oldChild);
  std::optional<size_t> at = child ? IndexOf(child) : std::nullopt;
  if (!at) return E_INVALIDARG;
  ComPtr<IDispatch> keep(oldChild);
  RemoveChildAt(*at);
  if (node) *node = keep.Detach();
  return S_OK;
}

HRESULT HtmlElementImpl::insertBefore(IDispatch* newChild, VARIANT refChild, IDispatch** node) {
  if (node) *node = nullptr;
  Element* child = ElementOfDispatch(newChild);
  if (!child) return E_INVALIDARG;
  size_t at = Children().size();
  if (refChild.vt == VT_DISPATCH && refChild.pdispVal) {
    Element* before = ElementOfDispatch(refChild.pdispVal);
    std::optional<size_t> index = before ? IndexOf(before) : std::nullopt;
    if (!index) return E_INVALIDARG;
    at = *index;
  } else if (refChild.vt != VT_EMPTY && refChild.vt != VT_NULL && refChild.vt != VT_ERROR &&
             !(refChild.vt == VT_DISPATCH && !refChild.pdispVal)) {
    return E_INVALIDARG;
  }
  if (!InsertChildAt(at, child)) return E_INVALIDARG;
  if (node) return newChild->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(node));
  return S_OK;
}

void HtmlElementImpl::OnAttributeChanged(std::u16string_view name) {
  if (m_style && folio::core::WcsIEqualAscii(name, u"style")) m_style->SetText(GetAttribute(u"style").value_or(u""));
}

HRESULT HtmlElementImpl::GetReflected(std::u16string_view name, BSTR* value) const {
  return Answer(value, GetAttribute(name).value_or(u""));
}

void HtmlElementImpl::PutFlag(std::u16string_view name, bool on) {
  if (on) SetAttribute(name, name);
  else RemoveAttribute(name);
}

HRESULT HtmlElementImpl::PutReflected(std::u16string_view name, BSTR value) {
  SetAttribute(name, BstrView(value));
  return S_OK;
}

}  // namespace folio::html
