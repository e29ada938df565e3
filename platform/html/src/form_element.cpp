// Form fields (INPUT, SELECT, TEXTAREA, BUTTON): their value, checked and
// disabled state as scripts and bound controls read and change them. A
// change made through the properties is told to the field's property
// notification sinks, as bound controls expect of the fields they watch.
#include "com/connection_point.h"
#include "com/object.h"
#include "core/wtext.h"
#include "dispids.h"
#include "element_impl.h"
#include "elements.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;
using folio::core::WcsIEqualAscii;

namespace {

// The members of a form field that pages and bound controls use.
struct IHTMLFormField : IDispatch {
  FOLIO_IID("5B0C3E2A-7F41-4D8B-9A6E-2C1D0F3B4A71");
  virtual HRESULT put_value(BSTR v) = 0;
  virtual HRESULT get_value(BSTR* p) = 0;
  virtual HRESULT put_checked(VARIANT_BOOL v) = 0;
  virtual HRESULT get_checked(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_disabled(VARIANT_BOOL v) = 0;
  virtual HRESULT get_disabled(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_name(BSTR v) = 0;
  virtual HRESULT get_name(BSTR* p) = 0;
  virtual HRESULT get_type(BSTR* p) = 0;
  virtual HRESULT put_selectedIndex(LONG v) = 0;
  virtual HRESULT get_selectedIndex(LONG* p) = 0;
  virtual HRESULT focus() = 0;
  virtual HRESULT blur() = 0;

 protected:
  ~IHTMLFormField() = default;
};

const folio::com::DispatchTable& FormFieldTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using F = IHTMLFormField;
  static const DispatchTable table(IHTMLFormField::iid, u"IHTMLFormField",
                                   {
                                       Prop(u"value", id::value, &F::get_value, &F::put_value),
                                       Prop(u"checked", id::checked, &F::get_checked, &F::put_checked).Type(VT_BOOL),
                                       Prop(u"disabled", id::disabled, &F::get_disabled, &F::put_disabled)
                                           .Type(VT_BOOL),
                                       Prop(u"name", id::name, &F::get_name, &F::put_name),
                                       PropGet(u"type", id::fieldType, &F::get_type),
                                       Prop(u"selectedIndex", id::selectedIndex, &F::get_selectedIndex,
                                            &F::put_selectedIndex),
                                       Method(u"focus", id::focus, &F::focus),
                                       Method(u"blur", id::blur, &F::blur),
                                   });
  return table;
}

class FormField final
    : public folio::com::Object<ElementOf<IHTMLFormField>, folio::com::ConnectionPointContainerImpl> {
 public:
  FormField(Document* document, std::u16string_view tag, std::vector<Attribute> attributes) {
    Init(document, std::u16string(tag), std::move(attributes));
    SetTables(TablesWith({{&FormFieldTable(), static_cast<IHTMLFormField*>(this)}}));
  }

  HRESULT put_value(BSTR v) override {
    if (Tag() == u"select") {
      std::vector<Element*> options = Options();
      for (size_t i = 0; i < options.size(); ++i)
        if (OptionValue(*options[i]) == BstrView(v)) return SelectIndex(static_cast<LONG>(i));
      return SelectIndex(-1);
    }
    m_value = BstrView(v);
    m_valueSet = true;
    Changed(dispid::element::value);
    return S_OK;
  }
  HRESULT get_value(BSTR* p) override { return ReturnText(Value(), p); }

  HRESULT put_checked(VARIANT_BOOL v) override {
    if (Tag() != u"input" || IsChecked() == (v != VARIANT_FALSE)) return S_OK;
    SetChecked(v != VARIANT_FALSE);
    if (v && Type() == u"radio") UncheckGroup();
    return S_OK;
  }
  HRESULT get_checked(VARIANT_BOOL* p) override { return ReturnBool(IsChecked(), p); }

  HRESULT put_disabled(VARIANT_BOOL v) override {
    if (v) SetAttribute(u"disabled", u"disabled");
    else RemoveAttribute(u"disabled");
    Changed(dispid::element::disabled);
    return S_OK;
  }
  HRESULT get_disabled(VARIANT_BOOL* p) override { return ReturnBool(GetAttribute(u"disabled").has_value(), p); }

  HRESULT put_name(BSTR v) override { return PutReflected(u"name", v); }
  HRESULT get_name(BSTR* p) override { return GetReflected(u"name", p); }
  HRESULT get_type(BSTR* p) override { return ReturnText(Type(), p); }

  HRESULT put_selectedIndex(LONG v) override {
    if (Tag() != u"select") return S_OK;
    return SelectIndex(v >= 0 && static_cast<size_t>(v) < Options().size() ? v : -1);
  }
  HRESULT get_selectedIndex(LONG* p) override {
    if (!p) return E_POINTER;
    *p = Tag() == u"select" ? SelectedIndex() : -1;
    return S_OK;
  }

  HRESULT focus() override {
    if (Document* document = OwnerDocument()) document->SetActiveElement(this);
    return S_OK;
  }
  HRESULT blur() override {
    Document* document = OwnerDocument();
    if (document && document->ActiveElement() == this) document->SetActiveElement(nullptr);
    return S_OK;
  }

  bool IsRadioOf(std::u16string_view name) const {
    return Tag() == u"input" && Type() == u"radio" && WcsIEqualAscii(GetAttribute(u"name").value_or(u""), name);
  }
  void SetChecked(bool checked) {
    m_checked = checked;
    m_checkedSet = true;
    Changed(dispid::element::checked);
  }
  bool IsChecked() const {
    if (Tag() != u"input") return false;
    return m_checkedSet ? m_checked : GetAttribute(u"checked").has_value();
  }

 private:
  std::u16string Type() const {
    if (Tag() == u"input") return folio::core::ToLowerAscii(GetAttribute(u"type").value_or(u"text"));
    if (Tag() == u"select") return GetAttribute(u"multiple") ? u"select-multiple" : u"select-one";
    if (Tag() == u"button") return folio::core::ToLowerAscii(GetAttribute(u"type").value_or(u"submit"));
    return Tag();
  }

  std::u16string Value() const {
    if (Tag() == u"select") {
      LONG index = SelectedIndex();
      std::vector<Element*> options = Options();
      return index >= 0 ? OptionValue(*options[static_cast<size_t>(index)]) : std::u16string();
    }
    if (m_valueSet) return m_value;
    if (Tag() == u"textarea") return TextContent();
    std::u16string type = Type();
    return GetAttribute(u"value").value_or(type == u"checkbox" || type == u"radio" ? u"on" : u"");
  }

  // The OPTION elements of a SELECT, groups included, in order.
  std::vector<Element*> Options() const {
    std::vector<Element*> out;
    CollectOptions(*this, out);
    return out;
  }
  static void CollectOptions(const Element& element, std::vector<Element*>& out) {
    for (const Child& child : element.Children()) {
      if (!child.element) continue;
      if (child.element->Tag() == u"option") out.push_back(child.element.get());
      else CollectOptions(*child.element, out);
    }
  }
  static std::u16string OptionValue(const Element& option) {
    if (auto value = option.GetAttribute(u"value")) return *value;
    return CollapseBlanks(option.TextContent());
  }
  LONG SelectedIndex() const {
    if (m_selectionSet) return m_selected;
    std::vector<Element*> options = Options();
    LONG selected = options.empty() ? -1 : 0;
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i]->GetAttribute(u"selected")) selected = static_cast<LONG>(i);
    return selected;
  }
  HRESULT SelectIndex(LONG index) {
    m_selected = index;
    m_selectionSet = true;
    Changed(dispid::element::selectedIndex);
    Changed(dispid::element::value);
    return S_OK;
  }

  // The other radio buttons of the group go off.
  void UncheckGroup() {
    Document* document = OwnerDocument();
    std::optional<std::u16string> name = GetAttribute(u"name");
    if (!document || !name || name->empty()) return;
    for (const ComPtr<Element>& element : document->Elements()) {
      auto* field = dynamic_cast<FormField*>(element.get());
      if (field && field != this && field->IsRadioOf(*name) && field->IsChecked()) field->SetChecked(false);
    }
  }

  void Changed(DISPID id) {
    m_notify.ForEach<IPropertyNotifySink>([id](IPropertyNotifySink* sink) {
      sink->OnChanged(id);
      return true;
    });
  }

  std::u16string m_value;
  bool m_valueSet = false;
  bool m_checked = false;
  bool m_checkedSet = false;
  LONG m_selected = -1;
  bool m_selectionSet = false;
  folio::com::ConnectionPoint m_notify{this, IID_IPropertyNotifySink};
};

}  // namespace

ComPtr<Element> MakeFormElement(Document* document, std::u16string_view tag, std::vector<Attribute> attributes) {
  return folio::com::Make<FormField>(document, tag, std::move(attributes));
}

}  // namespace folio::html
