// Plain elements, DIV and SCRIPT elements, and the choice of kind by tag.
#include "elements.h"

#include "com/object.h"
#include "core/wtext.h"
#include "dispids.h"
#include "element_impl.h"
#include "forms.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;

namespace {

class PlainElement final : public folio::com::Object<ElementOf<>, NotifyingElement> {
 public:
  PlainElement(Document* document, std::u16string tag, std::vector<Attribute> attributes) {
    Init(document, std::move(tag), std::move(attributes));
    SetTables(TablesWith({}));
    SetPropertySinks(&m_propertyNotify);
  }
};

const folio::com::DispatchTable& DivTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using D = IHTMLDivElement;
  static const DispatchTable table(IHTMLDivElement::iid, u"IHTMLDivElement",
                                   {
                                       Prop(u"align", id::align, &D::get_align, &D::put_align),
                                       Prop(u"noWrap", id::noWrap, &D::get_noWrap, &D::put_noWrap).Type(VT_BOOL),
                                   });
  return table;
}

class DivElement final : public folio::com::Object<ElementOf<IHTMLDivElement>, NotifyingElement> {
 public:
  DivElement(Document* document, std::vector<Attribute> attributes) {
    Init(document, u"div", std::move(attributes));
    SetTables(TablesWith({{&DivTable(), static_cast<IHTMLDivElement*>(this)}}));
    SetPropertySinks(&m_propertyNotify);
  }
  HRESULT put_align(BSTR v) override { return PutReflected(u"align", v); }
  HRESULT get_align(BSTR* p) override { return GetReflected(u"align", p); }
  HRESULT put_noWrap(VARIANT_BOOL v) override {
    PutFlag(u"nowrap", v != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT get_noWrap(VARIANT_BOOL* p) override { return Answer(p, GetAttribute(u"nowrap").has_value()); }
};

const folio::com::DispatchTable& ScriptTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using S = IHTMLScriptElement;
  static const DispatchTable table(IHTMLScriptElement::iid, u"IHTMLScriptElement",
                                   {
                                       Prop(u"src", id::src, &S::get_src, &S::put_src),
                                       Prop(u"htmlFor", id::htmlFor, &S::get_htmlFor, &S::put_htmlFor),
                                       Prop(u"event", id::event, &S::get_event, &S::put_event),
                                       Prop(u"text", id::text, &S::get_text, &S::put_text),
                                       Prop(u"type", id::type, &S::get_type, &S::put_type),
                                   });
  return table;
}

class ScriptElement final : public folio::com::Object<ElementOf<IHTMLScriptElement>> {
 public:
  ScriptElement(Document* document, std::vector<Attribute> attributes) {
    Init(document, u"script", std::move(attributes));
    SetTables(TablesWith({{&ScriptTable(), static_cast<IHTMLScriptElement*>(this)}}));
  }
  HRESULT put_src(BSTR v) override { return PutReflected(u"src", v); }
  HRESULT get_src(BSTR* p) override { return GetReflected(u"src", p); }
  HRESULT put_htmlFor(BSTR v) override { return PutReflected(u"for", v); }
  HRESULT get_htmlFor(BSTR* p) override { return GetReflected(u"for", p); }
  HRESULT put_event(BSTR v) override { return PutReflected(u"event", v); }
  HRESULT get_event(BSTR* p) override { return GetReflected(u"event", p); }
  HRESULT put_text(BSTR v) override {
    ReplaceChildrenWithText(BstrView(v));
    return S_OK;
  }
  HRESULT get_text(BSTR* p) override { return Answer(p, TextContent()); }
  HRESULT put_type(BSTR v) override { return PutReflected(u"type", v); }
  HRESULT get_type(BSTR* p) override { return GetReflected(u"type", p); }
};

}  // namespace

ComPtr<Element> MakeElement(Document* document, std::u16string_view tag, std::vector<Attribute> attributes) {
  const std::u16string lower = folio::core::ToLowerAscii(tag);
  if (lower == u"object") return MakeObjectElement(document, std::move(attributes));
  if (IsFormFieldTag(lower)) return MakeFormElement(document, lower, std::move(attributes));
  if (lower == u"form") return MakeForm(document, std::move(attributes));
  if (lower == u"option") return MakeOption(document, std::move(attributes));
  if (lower == u"div") return folio::com::Make<DivElement>(document, std::move(attributes));
  if (lower == u"iframe") return MakeFrameElement(document, std::move(attributes));
  if (lower == u"script") return folio::com::Make<ScriptElement>(document, std::move(attributes));
  if (lower == u"table" || lower == u"thead" || lower == u"tbody" || lower == u"tfoot" || lower == u"tr" ||
      lower == u"td" || lower == u"th")
    return MakeTableElement(document, lower, std::move(attributes));
  return folio::com::Make<PlainElement>(document, lower, std::move(attributes));
}

}  // namespace folio::html
