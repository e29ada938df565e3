// FORM elements: their fields (elements, the fields by name), and
// submitting and resetting them.
#include <vector>

#include "collection.h"
#include "com/object.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "dispatch_over.h"
#include "dispids.h"
#include "element_impl.h"
#include "elements.h"
#include "forms.h"
#include "net/url.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

struct IHTMLFormElement : IDispatch {
  FOLIO_IID("3050F1F7-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT put_action(BSTR v) = 0;
  virtual HRESULT get_action(BSTR* p) = 0;
  virtual HRESULT put_method(BSTR v) = 0;
  virtual HRESULT get_method(BSTR* p) = 0;
  virtual HRESULT put_name(BSTR v) = 0;
  virtual HRESULT get_name(BSTR* p) = 0;
  virtual HRESULT put_target(BSTR v) = 0;
  virtual HRESULT get_target(BSTR* p) = 0;
  virtual HRESULT get_elements(IDispatch** p) = 0;
  virtual HRESULT get_length(LONG* p) = 0;
  virtual HRESULT submit() = 0;
  virtual HRESULT reset() = 0;

 protected:
  ~IHTMLFormElement() = default;
};

const folio::com::DispatchTable& FormTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using F = IHTMLFormElement;
  static const DispatchTable table(IHTMLFormElement::iid, u"IHTMLFormElement",
                                   {
                                       Prop(u"action", id::action, &F::get_action, &F::put_action),
                                       Prop(u"method", id::method, &F::get_method, &F::put_method),
                                       Prop(u"name", id::formName, &F::get_name, &F::put_name),
                                       Prop(u"target", id::target, &F::get_target, &F::put_target),
                                       PropGet(u"elements", id::elements, &F::get_elements),
                                       PropGet(u"length", id::formLength, &F::get_length),
                                       Method(u"submit", id::submit, &F::submit),
                                       Method(u"reset", id::reset, &F::reset),
                                   });
  return table;
}

// The fields a script names as the form's members (form.txtName) take
// DISPIDs from here on, one for each name asked.
constexpr DISPID kFieldNames = dispid::kElementBase + 0x800;

class FormElement final : public folio::com::Object<ElementOf<IHTMLFormElement>, NotifyingElement> {
 public:
  FormElement(Document* document, std::vector<Attribute> attributes) {
    Init(document, u"form", std::move(attributes));
    SetTables(TablesWith({{&FormTable(), static_cast<IHTMLFormElement*>(this)}}));
    SetPropertySinks(&m_propertyNotify);
  }

  HRESULT put_action(BSTR v) override { return PutReflected(u"action", v); }
  HRESULT get_action(BSTR* p) override { return GetReflected(u"action", p); }
  HRESULT put_method(BSTR v) override { return PutReflected(u"method", v); }
  HRESULT get_method(BSTR* p) override {
    return Answer(p, folio::core::ToLowerAscii(GetAttribute(u"method").value_or(u"get")));
  }
  HRESULT put_name(BSTR v) override { return PutReflected(u"name", v); }
  HRESULT get_name(BSTR* p) override { return GetReflected(u"name", p); }
  HRESULT put_target(BSTR v) override { return PutReflected(u"target", v); }
  HRESULT get_target(BSTR* p) override { return GetReflected(u"target", p); }
  HRESULT get_elements(IDispatch** p) override { return Fields(p); }
  HRESULT get_length(LONG* p) override {
    if (!p) return E_POINTER;
    *p = static_cast<LONG>(FieldsOf(*this).size());
    return S_OK;
  }
  HRESULT submit() override {
    SubmitForm(*this, false);
    return S_OK;
  }
  HRESULT reset() override {
    ResetForm(*this, true);
    return S_OK;
  }

 protected:
  HRESULT FindOtherName(LPOLESTR* names, UINT count, DWORD grfdex, DISPID* ids) override {
    const std::u16string name(names[0]);
    if (!FieldNamed(name)) return ElementOf<IHTMLFormElement>::FindOtherName(names, count, grfdex, ids);
    return AskedName(m_names, name, kFieldNames, count, ids);
  }
  HRESULT InvokeOther(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                      UINT* argErr) override {
    const size_t at = static_cast<size_t>(id - kFieldNames);
    if (id < kFieldNames || at >= m_names.size() || !(flags & DISPATCH_PROPERTYGET))
      return ElementOf<IHTMLFormElement>::InvokeOther(id, flags, params, result, excepInfo, argErr);
    ComPtr<IDispatch> fields;
    HRESULT hr = Fields(fields.put());
    if (FAILED(hr)) return hr;
    folio::com::DispArgs args{Variant(std::u16string_view(m_names[at]))};
    if (!ReadWithArguments(flags, params)) return folio::com::InvokeMethod(fields.get(), DISPID_VALUE, args, result);
    // form.r(1): the field of that name, or the one at that place among the
    // fields of that name (a group of radio buttons).
    Variant named;
    hr = folio::com::InvokeMethod(fields.get(), DISPID_VALUE, args, &named);
    if (FAILED(hr)) return hr;
    return InvokeDefaultOf(named, flags, params, result, excepInfo, argErr);
  }

 private:
  HRESULT Fields(IDispatch** p) {
    if (!p) return E_POINTER;
    *p = nullptr;
    auto* document = dynamic_cast<HtmlDocument*>(OwnerDocument());
    if (!document) return S_OK;
    return Collections().Get(
        dispid::element::elements,
        [this, document] {
          return folio::com::Make<ElementCollection>(
              ComPtr<HtmlDocument>(document),
              std::vector<ElementCollection::Condition>{
                  {ElementCollection::Condition::Kind::Field, {}, ComPtr<Element>(static_cast<Element*>(this))}});
        },
        p);
  }
  bool FieldNamed(std::u16string_view name) {
    for (Element* field : FieldsOf(*this))
      if (folio::core::WcsIEqualAscii(field->Id(), name) ||
          folio::core::WcsIEqualAscii(field->GetAttribute(u"name").value_or(u""), name))
        return true;
    return false;
  }

  std::vector<std::u16string> m_names;
};

void AddPair(std::u16string& query, std::u16string_view name, std::u16string_view value, UINT codePage) {
  if (!query.empty()) query += u'&';
  query += folio::net::FormUrlEncode(name, codePage);
  query += u'=';
  query += folio::net::FormUrlEncode(value, codePage);
}

}  // namespace

Element* FormOf(Element& element) {
  for (Element* e = element.Parent(); e; e = e->Parent())
    if (e->Tag() == u"form") return e;
  return nullptr;
}

std::vector<Element*> FieldsOf(Element& form) {
  std::vector<Element*> out;
  // Depth first, in document order.
  std::vector<std::pair<Element*, size_t>> stack{{&form, 0}};
  while (!stack.empty()) {
    auto& [element, next] = stack.back();
    if (next >= element->Children().size()) {
      stack.pop_back();
      continue;
    }
    Element* child = element->Children()[next++].element.get();
    if (!child) continue;
    if (IsFormFieldTag(child->Tag())) out.push_back(child);
    stack.emplace_back(child, 0);
  }
  return out;
}

void SubmitForm(Element& form, bool events) {
  ComPtr<Element> held(&form);
  if (events) {
    EventInfo submit;
    submit.type = u"submit";
    if (FireEvent(form, std::move(submit)).cancelled) return;
  }
  Document* document = form.OwnerDocument();
  PageHost* host = document ? document->Host() : nullptr;
  if (!host) return;
  const std::u16string action(core::TrimHtmlSpace(form.GetAttribute(u"action").value_or(u"")));
  constexpr std::u16string_view kScript = u"javascript:";
  if (action.size() >= kScript.size() && folio::core::WcsIEqualAscii(action.substr(0, kScript.size()), kScript)) {
    host->RunScriptUrl(std::u16string_view(action).substr(kScript.size()));
    return;
  }
  const std::u16string method = folio::core::ToLowerAscii(core::TrimHtmlSpace(form.GetAttribute(u"method").value_or(u"get")));
  if (method == u"post") {
    host->Unsupported(u"form.submit: " + DescribeElement(form) + u" sends its fields with POST to \"" + action +
                      u"\", which pages cannot do here: it was not submitted");
    return;
  }
  // The fields that count, with their names and values.
  const UINT codePage = document->Info().codePage;
  std::u16string query;
  for (Element* element : FieldsOf(form)) {
    FormControl* field = element->AsFormControl();
    const std::u16string name = element->GetAttribute(u"name").value_or(u"");
    if (!field || name.empty() || field->Disabled()) continue;
    const std::u16string type = field->Type();
    if (type == u"submit" || type == u"reset" || type == u"button" || type == u"image") continue;
    if (type == u"file") {
      host->Unsupported(u"form.submit: the file field " + DescribeElement(*element) + u" is not sent");
      continue;
    }
    if ((type == u"checkbox" || type == u"radio") && !field->Checked()) continue;
    if (type == u"select-one" || type == u"select-multiple") {
      std::vector<Element*> options = OptionsOf(*element);
      std::vector<FormControl::Option> shown = field->Options();
      for (size_t i = 0; i < options.size() && i < shown.size(); ++i)
        if (shown[i].selected) AddPair(query, name, OptionValue(*options[i]), codePage);
      continue;
    }
    AddPair(query, name, field->Value(), codePage);
  }
  std::u16string target = action.substr(0, action.find_first_of(u"?#"));
  if (target.empty()) {
    const std::u16string& page = document->Info().url;
    target = page.substr(0, page.find_first_of(u"?#"));
  }
  host->Navigate(target + u"?" + query);
}

void SubmitImplicitly(Element& field) {
  Element* form = FormOf(field);
  if (!form) return;
  ComPtr<Element> held(form);
  std::vector<Element*> fields = FieldsOf(*form);
  size_t texts = 0;
  for (Element* element : fields) {
    FormControl* control = element->AsFormControl();
    if (!control) continue;
    const std::u16string type = control->Type();
    if ((type == u"submit" || type == u"image") && !control->Disabled()) {
      Click(*element, EventInfo{});
      return;
    }
    if (type == u"text" || type == u"password") ++texts;
  }
  if (texts == 1) SubmitForm(*form, true);
}

void ResetForm(Element& form, bool events) {
  ComPtr<Element> held(&form);
  if (events) {
    EventInfo reset;
    reset.type = u"reset";
    if (FireEvent(form, std::move(reset)).cancelled) return;
  }
  for (Element* field : FieldsOf(form)) ResetField(*field);
}

ComPtr<Element> MakeForm(Document* document, std::vector<Attribute> attributes) {
  return folio::com::Make<FormElement>(document, std::move(attributes));
}

}  // namespace folio::html
