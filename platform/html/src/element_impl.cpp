#include "element_impl.h"

#include <algorithm>

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "dispids.h"
#include "era_members.h"
#include "forms.h"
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
          Prop(u"outerHTML", id::outerHTML, &E::get_outerHTML, &E::put_outerHTML),
          Prop(u"outerText", id::outerText, &E::get_outerText, &E::put_outerText),
          Method(u"insertAdjacentHTML", id::insertAdjacentHTML, &E::insertAdjacentHTML, {u"where", u"html"}),
          Method(u"insertAdjacentText", id::insertAdjacentText, &E::insertAdjacentText, {u"where", u"text"}),
          Prop(u"title", id::title, &E::get_title, &E::put_title),
          Prop(u"dir", id::dir, &E::get_dir, &E::put_dir),
          Prop(u"accessKey", id::accessKey, &E::get_accessKey, &E::put_accessKey),
          Prop(u"tabIndex", id::tabIndex, &E::get_tabIndex, &E::put_tabIndex),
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

// Elements whose text is no text of the page: a script's, a style sheet's.
bool HoldsNoPageText(std::u16string_view tag) { return tag == u"script" || tag == u"style"; }

// The lines of the text below `element`, a BR ending each.
void CollectLines(const Element& element, std::vector<std::u16string>& lines) {
  for (const Element::Child& child : element.Children()) {
    if (child.comment) continue;
    if (!child.element) lines.back() += child.text;
    else if (child.element->Tag() == u"br") lines.emplace_back();
    else if (!HoldsNoPageText(child.element->Tag())) CollectLines(*child.element, lines);
  }
}

// Text as innerText writes it: its lines, and a BR for each line end (a
// line feed: CR LF, LF or CR alone), made before anything of the page
// changes, so that nothing is half written when one cannot be made.
class TextWithBreaks {
 public:
  HRESULT Make(Document& document, std::u16string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u'\r' && text[i] != u'\n') continue;
      m_lines.push_back(text.substr(start, i - start));
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    m_last = text.substr(start);
    for (size_t n = 0; n < m_lines.size(); ++n) {
      m_breaks.push_back(document.CreateElement(u"br", {}));
      if (!m_breaks.back()) return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  // Puts it among the children of `parent` from `index` on.
  void InsertInto(Element& parent, size_t index) const {
    for (size_t n = 0; n < m_lines.size(); ++n) {
      index = InsertText(parent, index, m_lines[n]);
      parent.InsertChildAt(index++, m_breaks[n].get());
    }
    InsertText(parent, index, m_last);
  }

 private:
  static size_t InsertText(Element& parent, size_t index, std::u16string_view text) {
    const size_t before = parent.Children().size();
    parent.InsertTextAt(index, text);
    return index + parent.Children().size() - before;
  }

  std::vector<std::u16string_view> m_lines;
  std::u16string_view m_last;
  std::vector<ComPtr<Element>> m_breaks;
};

}  // namespace

// An element whose content is its text (a text area's value, a title)
// keeps the line feeds as text.
HRESULT HtmlElementImpl::put_innerText(BSTR v) {
  const std::u16string_view text = BstrView(v);
  const std::u16string_view tag = Tag();
  Document* document = OwnerDocument();
  if (!document || tag == u"textarea" || tag == u"title" || HoldsNoPageText(tag)) {
    ReplaceChildrenWithText(text);
    PropertyChanged(dispid::element::innerText);
    return S_OK;
  }
  TextWithBreaks written;
  HRESULT hr = written.Make(*document, text);
  if (FAILED(hr)) return hr;
  RemoveChildren();
  written.InsertInto(*this, 0);
  PropertyChanged(dispid::element::innerText);
  return S_OK;
}

void HtmlElementImpl::MissingName(std::u16string_view name) {
  PageHost* host = OwnerDocument() ? OwnerDocument()->Host() : nullptr;
  if (host && IsMissingEraMember(EraObject::Element, name))
    host->MissingMember(folio::core::ToUpperAscii(Tag()), name);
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
  if (!HoldsNoPageText(Tag())) CollectLines(*this, lines);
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

HRESULT HtmlElementImpl::InsertHtml(Element& parent, size_t index, std::u16string_view html) {
  Document* document = parent.OwnerDocument() ? parent.OwnerDocument() : OwnerDocument();
  if (!document) return E_UNEXPECTED;
  // Read inside a block of its own, so that its text is taken as it is
  // (the page's own text at the top of a body gets implied paragraphs). The
  // block is left open to the end: a script or style the text leaves open
  // runs to its end, and takes no end tag of ours into its text.
  std::vector<HtmlNode> nodes = ParseFragment(u"<div>" + std::u16string(html));
  if (nodes.size() == 1 && nodes[0].kind == HtmlNode::Kind::Element && nodes[0].tag == u"div")
    nodes = std::move(nodes[0].children);
  const size_t before = parent.Children().size();
  InsertNodes(*document, parent, index, nodes);
  const size_t end = std::min(index + parent.Children().size() - before, parent.Children().size());
  for (size_t i = index; i < end; ++i)
    if (Element* added = parent.Children()[i].element.get()) ElementAdded(*added);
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

HRESULT HtmlElementImpl::put_outerHTML(BSTR v) {
  Element* parent = Parent();
  if (!parent) return E_UNEXPECTED;  // the element has no place to put anything in
  ComPtr<Element> keep(this);
  HRESULT hr = InsertHtml(*parent, *parent->IndexOf(this), BstrView(v));
  if (FAILED(hr)) return hr;
  parent->RemoveChildAt(*parent->IndexOf(this));
  return S_OK;
}

HRESULT HtmlElementImpl::get_outerText(BSTR* p) { return get_innerText(p); }

HRESULT HtmlElementImpl::put_outerText(BSTR v) {
  Element* parent = Parent();
  Document* document = OwnerDocument();
  if (!parent || !document) return E_UNEXPECTED;
  ComPtr<Element> keep(this);
  TextWithBreaks written;
  HRESULT hr = written.Make(*document, BstrView(v));
  if (FAILED(hr)) return hr;
  written.InsertInto(*parent, *parent->IndexOf(this));
  parent->RemoveChildAt(*parent->IndexOf(this));
  return S_OK;
}

HRESULT HtmlElementImpl::AdjacentPlace(BSTR where, Element** parent, size_t* index) {
  const std::u16string place = folio::core::ToLowerAscii(BstrView(where));
  if (place == u"afterbegin" || place == u"beforeend") {
    *parent = this;
    *index = place == u"afterbegin" ? 0 : Children().size();
    return S_OK;
  }
  if (place != u"beforebegin" && place != u"afterend") return E_INVALIDARG;
  *parent = Parent();
  if (!*parent) return E_UNEXPECTED;  // the element is not in the page
  const size_t at = (*parent)->IndexOf(this).value_or((*parent)->Children().size());
  *index = place == u"beforebegin" ? at : at + 1;
  return S_OK;
}

HRESULT HtmlElementImpl::insertAdjacentHTML(BSTR where, BSTR html) {
  Element* parent = nullptr;
  size_t at = 0;
  HRESULT hr = AdjacentPlace(where, &parent, &at);
  return FAILED(hr) ? hr : InsertHtml(*parent, at, BstrView(html));
}

HRESULT HtmlElementImpl::insertAdjacentText(BSTR where, BSTR text) {
  Element* parent = nullptr;
  size_t at = 0;
  HRESULT hr = AdjacentPlace(where, &parent, &at);
  if (FAILED(hr)) return hr;
  parent->InsertTextAt(at, BstrView(text));
  return S_OK;
}

HRESULT HtmlElementImpl::put_title(BSTR v) { return PutReflected(u"title", v); }
HRESULT HtmlElementImpl::get_title(BSTR* p) { return GetReflected(u"title", p); }
HRESULT HtmlElementImpl::put_dir(BSTR v) { return PutReflected(u"dir", v); }
HRESULT HtmlElementImpl::get_dir(BSTR* p) { return GetReflected(u"dir", p); }
HRESULT HtmlElementImpl::put_accessKey(BSTR v) { return PutReflected(u"accesskey", v); }
HRESULT HtmlElementImpl::get_accessKey(BSTR* p) { return GetReflected(u"accesskey", p); }

HRESULT HtmlElementImpl::put_tabIndex(LONG v) {
  if (v < -32768 || v > 32767) return E_INVALIDARG;
  SetAttribute(u"tabindex", folio::core::FormatInt(v));
  return S_OK;
}

HRESULT HtmlElementImpl::get_tabIndex(LONG* p) { return Answer(p, NumberAttribute(*this, u"tabindex").value_or(0)); }

HRESULT HtmlElementImpl::appendChild(IDispatch* newChild, IDispatch** node) {
  return AppendChildOf(*this, newChild, node);
}

HRESULT HtmlElementImpl::removeChild(IDispatch* oldChild, IDispatch** node) {
  return RemoveChildOf(*this, oldChild, node);
}

HRESULT HtmlElementImpl::insertBefore(IDispatch* newChild, VARIANT refChild, IDispatch** node) {
  return InsertChildBefore(*this, newChild, refChild, node);
}

void HtmlElementImpl::OnAttributeChanged(std::u16string_view name) {
  if (m_style && folio::core::WcsIEqualAscii(name, u"style")) m_style->SetText(GetAttribute(u"style").value_or(u""));
  if (folio::core::WcsIEqualAscii(name, u"id")) {
    if (PageHost* host = TargetHost()) host->ElementIdSet(*this);
  } else {
    EventAttributeChanged(name);
  }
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
