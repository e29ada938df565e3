// Form fields (INPUT, SELECT, TEXTAREA, BUTTON): their value, checked,
// selection and disabled state as scripts, bound controls and the user (the
// window the host shows a field in) read and change them. Every change of
// what a field holds is told to the field's property notification sinks,
// as bound controls expect of the fields they watch.
#include <algorithm>
#include <climits>

#include "com/connection_point.h"
#include "com/object.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "dispids.h"
#include "element_impl.h"
#include "elements.h"
#include "forms.h"
#include "select_options.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;
using folio::core::Variant;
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
  virtual HRESULT put_defaultValue(BSTR v) = 0;
  virtual HRESULT get_defaultValue(BSTR* p) = 0;
  virtual HRESULT put_readOnly(VARIANT_BOOL v) = 0;
  virtual HRESULT get_readOnly(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_maxLength(LONG v) = 0;
  virtual HRESULT get_maxLength(LONG* p) = 0;
  virtual HRESULT put_size(LONG v) = 0;
  virtual HRESULT get_size(LONG* p) = 0;
  virtual HRESULT get_form(IHTMLElement** p) = 0;
  virtual HRESULT select() = 0;
  virtual HRESULT get_options(IDispatch** p) = 0;
  virtual HRESULT put_defaultChecked(VARIANT_BOOL v) = 0;
  virtual HRESULT get_defaultChecked(VARIANT_BOOL* p) = 0;
  virtual HRESULT get_length(LONG* p) = 0;
  virtual HRESULT add(IDispatch* element, VARIANT before) = 0;
  virtual HRESULT remove(LONG index) = 0;

 protected:
  ~IHTMLFormField() = default;
};

const folio::com::DispatchTable& FormFieldTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using F = IHTMLFormField;
  static const DispatchTable table(
      IHTMLFormField::iid, u"IHTMLFormField",
      {
          Prop(u"value", id::value, &F::get_value, &F::put_value),
          Prop(u"checked", id::checked, &F::get_checked, &F::put_checked).Type(VT_BOOL),
          Prop(u"disabled", id::disabled, &F::get_disabled, &F::put_disabled).Type(VT_BOOL),
          Prop(u"name", id::name, &F::get_name, &F::put_name),
          PropGet(u"type", id::fieldType, &F::get_type),
          Prop(u"selectedIndex", id::selectedIndex, &F::get_selectedIndex, &F::put_selectedIndex),
          Method(u"focus", id::focus, &F::focus),
          Method(u"blur", id::blur, &F::blur),
          Prop(u"defaultValue", id::defaultValue, &F::get_defaultValue, &F::put_defaultValue),
          Prop(u"readOnly", id::readOnly, &F::get_readOnly, &F::put_readOnly).Type(VT_BOOL),
          Prop(u"maxLength", id::maxLength, &F::get_maxLength, &F::put_maxLength),
          Prop(u"size", id::size, &F::get_size, &F::put_size),
          PropGet(u"form", id::form, &F::get_form),
          Method(u"select", id::select, &F::select),
          PropGet(u"options", id::options, &F::get_options),
          Prop(u"defaultChecked", id::defaultChecked, &F::get_defaultChecked, &F::put_defaultChecked)
              .Type(VT_BOOL),
          PropGet(u"length", id::length, &F::get_length),
          Method(u"add", id::add, &F::add, {u"element", Optional(u"before")}),
          Method(u"remove", id::remove, &F::remove, {u"index"}),
      });
  return table;
}

// The length of a text field no maxlength limits, as scripts read it.
constexpr LONG kNoLimit = INT_MAX;

class FormField final
    : public folio::com::Object<ElementOf<IHTMLFormField>, NotifyingElement>, public FormControl {
 public:
  FormField(Document* document, std::u16string_view tag, std::vector<Attribute> attributes) {
    Init(document, std::u16string(tag), std::move(attributes));
    SetTables(TablesWith({{&FormFieldTable(), static_cast<IHTMLFormField*>(this)}}));
    SetPropertySinks(&m_propertyNotify);
  }

  FormControl* AsFormControl() override { return this; }

  // FormControl
  std::u16string Type() const override {
    if (Tag() == u"input") {
      const std::u16string type = folio::core::ToLowerAscii(core::TrimHtmlSpace(GetAttribute(u"type").value_or(u"text")));
      static constexpr std::u16string_view kKnown[] = {u"text",  u"password", u"checkbox", u"radio", u"button",
                                                       u"submit", u"reset",   u"hidden",   u"file",  u"image"};
      for (std::u16string_view known : kKnown)
        if (type == known) return type;
      return u"text";  // as browsers take a type they do not know
    }
    if (Tag() == u"select") return Multiple() ? u"select-multiple" : u"select-one";
    if (Tag() == u"button") {
      const std::u16string type = folio::core::ToLowerAscii(core::TrimHtmlSpace(GetAttribute(u"type").value_or(u"submit")));
      return type == u"button" || type == u"reset" ? type : u"submit";
    }
    return Tag();
  }
  std::u16string Value() const override {
    if (Tag() == u"select") {
      const LONG index = SelectedIndex();
      std::vector<Element*> options = OptionsOf(*this);
      return index >= 0 ? OptionValue(*options[static_cast<size_t>(index)]) : std::u16string();
    }
    if (m_valueSet) return m_value;
    return DefaultValue();
  }
  void TakeValue(std::u16string_view value) override {
    if (m_valueSet && m_value == value) return;
    m_value = value;
    m_valueSet = true;
    ++m_valueVersion;
    CaptionChanged();
    PropertyChanged(dispid::element::value);
  }
  void TakeEdit(size_t at, size_t removed, std::u16string_view inserted) override {
    if (!m_valueSet) m_value = DefaultValue(), m_valueSet = true;
    at = std::min(at, m_value.size());
    removed = std::min(removed, m_value.size() - at);
    if (removed == 0 && inserted.empty()) return;
    m_value.replace(at, removed, inserted);
    ++m_valueVersion;
    CaptionChanged();
    PropertyChanged(dispid::element::value);
  }
  std::uint64_t ValueVersion() const override { return m_valueVersion; }
  bool Checked() const override {
    if (Tag() != u"input") return false;
    return m_checkedSet ? m_checked : GetAttribute(u"checked").has_value();
  }
  void TakeChecked(bool checked) override {
    if (Tag() != u"input" || Checked() == checked) return;
    SetChecked(checked);
    if (checked && Type() == u"radio") UncheckGroup();
  }
  std::vector<Option> Options() const override {
    std::vector<Option> out;
    const LONG single = Multiple() ? -1 : SelectedIndex();
    std::vector<Element*> options = OptionsOf(*this);
    for (size_t i = 0; i < options.size(); ++i)
      out.push_back({OptionText(*options[i]),
                     Multiple() ? OptionSelected(*options[i]) : static_cast<LONG>(i) == single});
    return out;
  }
  void TakeSelection(const std::vector<size_t>& selected) override {
    std::vector<Element*> options = OptionsOf(*this);
    bool changed = false;
    for (size_t i = 0; i < options.size(); ++i) {
      const bool on = std::find(selected.begin(), selected.end(), i) != selected.end();
      if (OptionSelected(*options[i]) != on) changed = true;
      SetOptionSelected(*options[i], on);
    }
    m_selectionSet = true;
    if (changed) SelectionChanged();
  }
  bool ShownAsList() const override { return Tag() == u"select" && (Multiple() || ListRows() > 1); }
  bool Disabled() const override { return GetAttribute(u"disabled").has_value(); }
  bool ReadOnly() const override { return GetAttribute(u"readonly").has_value(); }
  LONG MaxLength() const override {
    std::optional<LONG> length = NumberAttribute(*this, u"maxlength");
    return length && *length > 0 ? *length : 0;
  }
  std::u16string Caption() const override {
    if (Tag() == u"button") return CollapseBlanks(TextContent());
    const std::u16string type = Type();
    if (std::optional<std::u16string> value = GetAttribute(u"value"); value || m_valueSet) return Value();
    if (type == u"submit") return u"Submit Query";
    if (type == u"reset") return u"Reset";
    return {};
  }

  // IHTMLFormField
  HRESULT put_value(BSTR v) override {
    if (Tag() == u"select") {
      std::vector<Element*> options = OptionsOf(*this);
      for (size_t i = 0; i < options.size(); ++i)
        if (OptionValue(*options[i]) == BstrView(v)) return put_selectedIndex(static_cast<LONG>(i));
      return put_selectedIndex(-1);
    }
    TakeValue(BstrView(v));
    return S_OK;
  }
  HRESULT get_value(BSTR* p) override { return Answer(p, Value()); }

  HRESULT put_checked(VARIANT_BOOL v) override {
    TakeChecked(v != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT get_checked(VARIANT_BOOL* p) override { return Answer(p, Checked()); }

  HRESULT put_disabled(VARIANT_BOOL v) override {
    PutFlag(u"disabled", v != VARIANT_FALSE);
    PropertyChanged(dispid::element::disabled);
    return S_OK;
  }
  HRESULT get_disabled(VARIANT_BOOL* p) override { return Answer(p, Disabled()); }

  HRESULT put_name(BSTR v) override { return PutReflected(u"name", v); }
  HRESULT get_name(BSTR* p) override { return GetReflected(u"name", p); }
  HRESULT get_type(BSTR* p) override { return Answer(p, Type()); }

  HRESULT put_selectedIndex(LONG v) override {
    if (Tag() != u"select") return S_OK;
    std::vector<Element*> options = OptionsOf(*this);
    std::vector<size_t> selected;
    if (v >= 0 && static_cast<size_t>(v) < options.size()) selected.push_back(static_cast<size_t>(v));
    TakeSelection(selected);
    return S_OK;
  }
  HRESULT get_selectedIndex(LONG* p) override {
    if (!p) return E_POINTER;
    *p = Tag() == u"select" ? SelectedIndex() : -1;
    return S_OK;
  }

  HRESULT focus() override { return Request(PageHost::FieldRequest::Focus); }
  HRESULT blur() override { return Request(PageHost::FieldRequest::Blur); }
  HRESULT select() override {
    Request(PageHost::FieldRequest::SelectAll);
    return S_OK;
  }

  HRESULT put_defaultValue(BSTR v) override {
    if (Tag() == u"textarea") ReplaceChildrenWithText(BstrView(v));
    else SetAttribute(u"value", BstrView(v));
    if (!m_valueSet) PropertyChanged(dispid::element::value);
    return S_OK;
  }
  HRESULT get_defaultValue(BSTR* p) override { return Answer(p, DefaultValue()); }
  HRESULT put_readOnly(VARIANT_BOOL v) override {
    PutFlag(u"readonly", v != VARIANT_FALSE);
    PropertyChanged(dispid::element::readOnly);
    return S_OK;
  }
  HRESULT get_readOnly(VARIANT_BOOL* p) override { return Answer(p, ReadOnly()); }
  HRESULT put_maxLength(LONG v) override {
    if (v < 0) return E_INVALIDARG;
    SetAttribute(u"maxlength", folio::core::FormatInt(v));
    PropertyChanged(dispid::element::maxLength);
    return S_OK;
  }
  HRESULT get_maxLength(LONG* p) override {
    if (!p) return E_POINTER;
    *p = MaxLength() > 0 ? MaxLength() : kNoLimit;
    return S_OK;
  }
  HRESULT put_size(LONG v) override {
    if (v < 0) return E_INVALIDARG;
    SetAttribute(u"size", folio::core::FormatInt(v));
    return S_OK;
  }
  HRESULT get_size(LONG* p) override {
    if (!p) return E_POINTER;
    std::optional<LONG> size = NumberAttribute(*this, u"size");
    *p = size && *size > 0 ? *size : (Tag() == u"select" ? 0 : 20);
    return S_OK;
  }
  HRESULT get_form(IHTMLElement** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    if (Element* form = FormOf(*this)) return ComPtr<IHTMLElement>(form->Html()).CopyTo(p);
    return S_OK;
  }
  HRESULT get_options(IDispatch** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    if (Tag() != u"select") return S_OK;
    return OptionsCollectionOf(*this, Collections(), p);
  }
  HRESULT put_defaultChecked(VARIANT_BOOL v) override {
    PutFlag(u"checked", v != VARIANT_FALSE);
    if (!m_checkedSet) PropertyChanged(dispid::element::checked);
    return S_OK;
  }
  HRESULT get_defaultChecked(VARIANT_BOOL* p) override { return Answer(p, GetAttribute(u"checked").has_value()); }
  HRESULT get_length(LONG* p) override {
    if (!p) return E_POINTER;
    *p = Tag() == u"select" ? static_cast<LONG>(OptionsOf(*this).size()) : 0;
    return S_OK;
  }
  HRESULT add(IDispatch* element, VARIANT before) override {
    if (Tag() != u"select") return E_NOTIMPL;
    return AddOption(*this, element, before);
  }
  HRESULT remove(LONG index) override {
    if (Tag() != u"select") return E_NOTIMPL;
    return RemoveOption(*this, index);
  }

  // An input button shows its value, and is as wide as it: a new one is
  // laid out again (a text field's value is not, as it is typed).
  void CaptionChanged() {
    if (Tag() != u"input") return;
    const std::u16string type = Type();
    if (type == u"button" || type == u"submit" || type == u"reset" || type == u"image")
      if (Document* document = OwnerDocument()) document->Changed();
  }
  // The selection as the options hold it, told to the sinks.
  void SelectionChanged() {
    PropertyChanged(dispid::element::selectedIndex);
    PropertyChanged(dispid::element::value);
  }
  bool IsRadioOf(std::u16string_view name, const Element* form) {
    return Tag() == u"input" && Type() == u"radio" && WcsIEqualAscii(GetAttribute(u"name").value_or(u""), name) &&
           FormOf(*this) == form;
  }
  void SetChecked(bool checked) {
    m_checked = checked;
    m_checkedSet = true;
    PropertyChanged(dispid::element::checked);
  }
  // Back to what the page gave the field.
  void Reset() {
    if (Tag() == u"select") {
      std::vector<Element*> options = OptionsOf(*this);
      std::vector<size_t> selected;
      for (size_t i = 0; i < options.size(); ++i)
        if (options[i]->GetAttribute(u"selected")) selected.push_back(i);
      TakeSelection(selected);
      m_selectionSet = false;
      SelectionChanged();
      return;
    }
    if (m_checkedSet) {
      m_checkedSet = false;
      PropertyChanged(dispid::element::checked);
    }
    if (m_valueSet) {
      m_valueSet = false;
      m_value.clear();
      ++m_valueVersion;
      CaptionChanged();
      PropertyChanged(dispid::element::value);
    }
  }

 private:
  bool Multiple() const { return Tag() == u"select" && GetAttribute(u"multiple").has_value(); }

  std::u16string DefaultValue() const {
    if (Tag() == u"textarea") return TextContent();
    const std::u16string type = Type();
    return GetAttribute(u"value").value_or(type == u"checkbox" || type == u"radio" ? u"on" : u"");
  }

  // A single-choice list shows its last option marked selected; one of a
  // single line with none marked, its first (until a script or the user
  // chose none).
  LONG SelectedIndex() const {
    std::vector<Element*> options = OptionsOf(*this);
    LONG selected = -1;
    for (size_t i = 0; i < options.size(); ++i)
      if (OptionSelected(*options[i])) {
        selected = static_cast<LONG>(i);
        if (Multiple()) break;
      }
    if (selected < 0 && !m_selectionSet && !Multiple() && !options.empty() && ListRows() <= 1) selected = 0;
    return selected;
  }
  LONG ListRows() const {
    return NumberAttribute(*this, u"size").value_or(1);
  }

  HRESULT Request(PageHost::FieldRequest request) {
    Document* document = OwnerDocument();
    if (!document) return S_OK;
    PageHost* host = document->Host();
    if (host && host->RequestField(*this, request)) return S_OK;
    if (request == PageHost::FieldRequest::Focus) document->SetActiveElement(this);
    else if (request == PageHost::FieldRequest::Blur && document->ActiveElement() == this)
      document->SetActiveElement(nullptr);
    return S_OK;
  }

  // The other radio buttons of the group go off.
  void UncheckGroup() {
    Document* document = OwnerDocument();
    std::optional<std::u16string> name = GetAttribute(u"name");
    if (!document || !name || name->empty()) return;
    const Element* form = FormOf(*this);
    for (const ComPtr<Element>& element : document->Elements()) {
      auto* field = dynamic_cast<FormField*>(element.get());
      if (field && field != this && field->IsRadioOf(*name, form) && field->Checked()) field->SetChecked(false);
    }
  }

  std::u16string m_value;
  bool m_valueSet = false;
  std::uint64_t m_valueVersion = 0;
  bool m_checked = false;
  bool m_checkedSet = false;
  bool m_selectionSet = false;  // a script or the user chose (none stays none)
};

}  // namespace

std::optional<LONG> NumberAttribute(const Element& element, std::u16string_view name) {
  std::optional<std::u16string> text = element.GetAttribute(name);
  std::optional<long long> number = text ? folio::core::ParseInt64(core::TrimHtmlSpace(*text)) : std::nullopt;
  if (!number) return std::nullopt;
  return static_cast<LONG>(std::clamp<long long>(*number, INT_MIN, INT_MAX));
}

bool IsFormFieldTag(std::u16string_view tag) {
  return tag == u"input" || tag == u"select" || tag == u"textarea" || tag == u"button";
}

ComPtr<Element> CheckedRadioOfGroup(Element& radio) {
  auto* field = dynamic_cast<FormField*>(&radio);
  Document* document = radio.OwnerDocument();
  std::optional<std::u16string> name = radio.GetAttribute(u"name");
  if (!field || !document || !name || name->empty()) return field && field->Checked() ? ComPtr<Element>(&radio) : nullptr;
  const Element* form = FormOf(radio);
  for (const ComPtr<Element>& element : document->Elements()) {
    auto* other = dynamic_cast<FormField*>(element.get());
    if (other && other->IsRadioOf(*name, form) && other->Checked()) return element;
  }
  return nullptr;
}

void ResetField(Element& field) {
  if (auto* form = dynamic_cast<FormField*>(&field)) form->Reset();
}

void OptionSelectionChanged(Element& option) {
  Element* select = SelectOf(option);
  auto* field = dynamic_cast<FormField*>(select);
  if (!field) return;
  // One choice: the option selected now is the only one.
  if (OptionSelected(option) && field->Type() == u"select-one")
    for (Element* other : OptionsOf(*field))
      if (other != &option) SetOptionSelected(*other, false);
  field->SelectionChanged();
}

void OptionsChanged(Element& select) {
  if (auto* field = dynamic_cast<FormField*>(&select)) field->SelectionChanged();
}

std::u16string DescribeElement(const Element& element) {
  if (std::u16string id = element.Id(); !id.empty()) return u"the element \"" + id + u"\"";
  if (std::optional<std::u16string> name = element.GetAttribute(u"name"); name && !name->empty())
    return u"the <" + element.Tag() + u"> named \"" + *name + u"\"";
  return u"an element <" + element.Tag() + u">";
}

ComPtr<Element> MakeFormElement(Document* document, std::u16string_view tag, std::vector<Attribute> attributes) {
  return folio::com::Make<FormField>(document, tag, std::move(attributes));
}

}  // namespace folio::html
