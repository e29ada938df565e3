// OPTION elements (their text, value and selection) and a SELECT's
// options collection.
#include "select_options.h"

#include <cmath>

#include "collection.h"
#include "com/object.h"
#include "core/wtext.h"
#include "dispids.h"
#include "element_impl.h"
#include "elements.h"
#include "forms.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;
using folio::core::Variant;

namespace {

struct IHTMLOptionElement : IDispatch {
  FOLIO_IID("3050F211-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT put_selected(VARIANT_BOOL v) = 0;
  virtual HRESULT get_selected(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_value(BSTR v) = 0;
  virtual HRESULT get_value(BSTR* p) = 0;
  virtual HRESULT put_defaultSelected(VARIANT_BOOL v) = 0;
  virtual HRESULT get_defaultSelected(VARIANT_BOOL* p) = 0;
  virtual HRESULT get_index(LONG* p) = 0;
  virtual HRESULT put_text(BSTR v) = 0;
  virtual HRESULT get_text(BSTR* p) = 0;
  virtual HRESULT get_form(IHTMLElement** p) = 0;

 protected:
  ~IHTMLOptionElement() = default;
};

const folio::com::DispatchTable& OptionTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using O = IHTMLOptionElement;
  static const DispatchTable table(
      IHTMLOptionElement::iid, u"IHTMLOptionElement",
      {
          Prop(u"selected", id::selected, &O::get_selected, &O::put_selected).Type(VT_BOOL),
          Prop(u"value", id::optionValue, &O::get_value, &O::put_value),
          Prop(u"defaultSelected", id::defaultSelected, &O::get_defaultSelected, &O::put_defaultSelected)
              .Type(VT_BOOL),
          PropGet(u"index", id::index, &O::get_index),
          Prop(u"text", id::optionText, &O::get_text, &O::put_text),
          PropGet(u"form", id::form, &O::get_form),
      });
  return table;
}

class OptionElement final : public folio::com::Object<ElementOf<IHTMLOptionElement>, NotifyingElement> {
 public:
  OptionElement(Document* document, std::vector<Attribute> attributes) {
    Init(document, u"option", std::move(attributes));
    SetTables(TablesWith({{&OptionTable(), static_cast<IHTMLOptionElement*>(this)}}));
    SetPropertySinks(&m_propertyNotify);
  }

  bool Selected() const { return m_selected.value_or(GetAttribute(u"selected").has_value()); }
  void SetSelected(bool selected) { m_selected = selected; }

  HRESULT put_selected(VARIANT_BOOL v) override {
    SetSelected(v != VARIANT_FALSE);
    OptionSelectionChanged(*this);
    return S_OK;
  }
  HRESULT get_selected(VARIANT_BOOL* p) override {
    // What the list shows: a list of one line shows its first option when
    // none is marked.
    if (Element* select = SelectOf(*this))
      if (FormControl* field = select->AsFormControl()) {
        std::vector<Element*> options = OptionsOf(*select);
        std::vector<FormControl::Option> shown = field->Options();
        for (size_t i = 0; i < options.size() && i < shown.size(); ++i)
          if (options[i] == this) return Answer(p, shown[i].selected);
      }
    return Answer(p, Selected());
  }
  HRESULT put_value(BSTR v) override { return PutReflected(u"value", v); }
  HRESULT get_value(BSTR* p) override { return Answer(p, OptionValue(*this)); }
  HRESULT put_defaultSelected(VARIANT_BOOL v) override {
    PutFlag(u"selected", v != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT get_defaultSelected(VARIANT_BOOL* p) override { return Answer(p, GetAttribute(u"selected").has_value()); }
  HRESULT get_index(LONG* p) override {
    if (!p) return E_POINTER;
    *p = 0;
    if (Element* select = SelectOf(*this)) {
      std::vector<Element*> options = OptionsOf(*select);
      for (size_t i = 0; i < options.size(); ++i)
        if (options[i] == this) *p = static_cast<LONG>(i);
    }
    return S_OK;
  }
  HRESULT put_text(BSTR v) override {
    ReplaceChildrenWithText(BstrView(v));
    return S_OK;
  }
  HRESULT get_text(BSTR* p) override { return Answer(p, OptionText(*this)); }
  HRESULT get_form(IHTMLElement** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    Element* form = FormOf(*this);
    return form ? ComPtr<IHTMLElement>(form->Html()).CopyTo(p) : S_OK;
  }

 private:
  std::optional<bool> m_selected;  // set by a script or the user
};

void CollectOptions(const Element& element, std::vector<Element*>& out) {
  for (const Element::Child& child : element.Children()) {
    if (!child.element) continue;
    if (child.element->Tag() == u"option") out.push_back(child.element.get());
    else CollectOptions(*child.element, out);
  }
}


struct IHTMLOptionsCollection : IDispatch {
  FOLIO_IID("3050F2A6-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT put_length(LONG v) = 0;
  virtual HRESULT get_length(LONG* p) = 0;
  virtual HRESULT item(VARIANT name, VARIANT index, IDispatch** pdisp) = 0;
  virtual HRESULT add(IDispatch* element, VARIANT before) = 0;
  virtual HRESULT remove(LONG index) = 0;
  virtual HRESULT put_selectedIndex(LONG v) = 0;
  virtual HRESULT get_selectedIndex(LONG* p) = 0;
  virtual HRESULT get__newEnum(IUnknown** p) = 0;

 protected:
  ~IHTMLOptionsCollection() = default;
};

const folio::com::DispatchTable& OptionsTable() {
  using namespace folio::com;
  using C = IHTMLOptionsCollection;
  static const DispatchTable table(
      IHTMLOptionsCollection::iid, u"IHTMLOptionsCollection",
      {
          Prop(u"length", 1, &C::get_length, &C::put_length),
          Method(u"item", DISPID_VALUE, &C::item, {Optional(u"name"), Optional(u"index")}),
          Method(u"add", 2, &C::add, {u"element", Optional(u"before")}),
          Method(u"remove", 3, &C::remove, {u"index"}),
          Prop(u"selectedIndex", 4, &C::get_selectedIndex, &C::put_selectedIndex),
          PropGet(u"_newEnum", DISPID_NEWENUM, &C::get__newEnum),
      });
  return table;
}

class OptionsCollection final
    : public folio::com::Object<folio::com::DispatchImpl<IHTMLOptionsCollection, OptionsTable>>,
      public CollectionCache::Kept {
 public:
  explicit OptionsCollection(Element& select) : m_select(&select) {}

  HRESULT put_length(LONG v) override {
    if (v < 0) return E_INVALIDARG;
    // Shorter: the options past it go; longer: empty options are added.
    std::vector<Element*> options = OptionsOf(*m_select);
    for (size_t i = options.size(); i-- > static_cast<size_t>(v);) RemoveOption(*m_select, static_cast<LONG>(i));
    Document* document = m_select->OwnerDocument();
    for (size_t i = options.size(); i < static_cast<size_t>(v) && document; ++i)
      m_select->AppendChild(document->CreateElement(u"option", {}).get());
    if (static_cast<size_t>(v) != options.size()) OptionsChanged(*m_select);
    return S_OK;
  }
  HRESULT get_length(LONG* p) override {
    if (!p) return E_POINTER;
    *p = static_cast<LONG>(OptionsOf(*m_select).size());
    return S_OK;
  }
  HRESULT item(VARIANT name, VARIANT, IDispatch** pdisp) override {
    if (!pdisp) return E_POINTER;
    *pdisp = nullptr;
    std::vector<Element*> options = OptionsOf(*m_select);
    if (std::optional<LONG> index = PositionOf(name)) {
      if (*index < 0 || static_cast<size_t>(*index) >= options.size()) return S_OK;
      return options[static_cast<size_t>(*index)]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pdisp));
    }
    if (Missing(name)) return S_OK;
    Variant text;
    if (FAILED(VariantChangeType(&text, &name, 0, VT_BSTR))) return E_INVALIDARG;
    for (Element* option : options)
      if (folio::core::WcsIEqualAscii(option->Id(), BstrView(text.bstrVal)))
        return option->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pdisp));
    return S_OK;
  }
  HRESULT add(IDispatch* element, VARIANT before) override { return AddOption(*m_select, element, before); }
  HRESULT remove(LONG index) override { return RemoveOption(*m_select, index); }
  HRESULT put_selectedIndex(LONG v) override {
    ComPtr<IDispatch> select;
    m_select->QueryInterface(IID_IDispatch, select.put_void());
    return folio::com::PutProperty(select.get(), dispid::element::selectedIndex, Variant(static_cast<int>(v)));
  }
  HRESULT get__newEnum(IUnknown** p) override { return ElementEnum(OptionsOf(*m_select), p); }

  // An option written at a place (`options[i] = new Option(...)`): it takes
  // the place of the option there, or is added at the end, the list made
  // longer with empty options up to it; null writes take the option out.
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override {
    if (id != DISPID_VALUE || !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) || !params ||
        params->cArgs != 2 || params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DispatchImpl::Invoke(id, riid, lcid, flags, params, result, excepInfo, argErr);
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (HRESULT hr = Affinity().Check(); FAILED(hr)) return hr;
    std::optional<LONG> index = PositionOf(params->rgvarg[1]);
    if (!index || *index < 0) return E_INVALIDARG;
    Variant value;
    if (FAILED(VariantCopyInd(&value, &params->rgvarg[0]))) return E_INVALIDARG;
    if (value.vt == VT_NULL || value.vt == VT_EMPTY || ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) &&
                                                        !value.punkVal))
      return RemoveOption(*m_select, *index);
    ComPtr<IDispatch> option;
    if ((value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN) ||
        FAILED(value.punkVal->QueryInterface(IID_IDispatch, option.put_void())))
      return E_INVALIDARG;
    const size_t count = OptionsOf(*m_select).size();
    if (static_cast<size_t>(*index) > count) {
      if (HRESULT hr = put_length(*index); FAILED(hr)) return hr;
    }
    Variant before(static_cast<int>(*index));
    if (HRESULT hr = AddOption(*m_select, option.get(), before); FAILED(hr)) return hr;
    if (static_cast<size_t>(*index) < count) return RemoveOption(*m_select, *index + 1);
    return S_OK;
  }
  HRESULT get_selectedIndex(LONG* p) override {
    if (!p) return E_POINTER;
    *p = -1;
    if (FormControl* field = m_select->AsFormControl()) {
      std::vector<FormControl::Option> options = field->Options();
      for (size_t i = 0; i < options.size(); ++i)
        if (options[i].selected) {
          *p = static_cast<LONG>(i);
          break;
        }
    }
    return S_OK;
  }

 private:
  ComPtr<Element> m_select;
};

}  // namespace

std::vector<Element*> OptionsOf(const Element& select) {
  std::vector<Element*> out;
  CollectOptions(select, out);
  return out;
}

std::u16string OptionText(const Element& option) { return CollapseBlanks(option.TextContent()); }

std::u16string OptionValue(const Element& option) {
  if (std::optional<std::u16string> value = option.GetAttribute(u"value")) return *value;
  return OptionText(option);
}

bool OptionSelected(Element& option) {
  auto* kind = dynamic_cast<OptionElement*>(&option);
  return kind ? kind->Selected() : option.GetAttribute(u"selected").has_value();
}

void SetOptionSelected(Element& option, bool selected) {
  if (auto* kind = dynamic_cast<OptionElement*>(&option)) kind->SetSelected(selected);
}

Element* SelectOf(Element& option) {
  for (Element* e = option.Parent(); e; e = e->Parent())
    if (e->Tag() == u"select") return e;
  return nullptr;
}

HRESULT OptionsCollectionOf(Element& select, CollectionCache& cache, IDispatch** out) {
  return cache.Get(dispid::element::options, [&select] { return folio::com::Make<OptionsCollection>(select); }, out);
}

HRESULT AddOption(Element& select, IDispatch* option, const VARIANT& before) {
  ComPtr<IHTMLElement> html;
  if (!option || FAILED(option->QueryInterface(IHTMLElement::iid, html.put_void())) || !html) return E_INVALIDARG;
  auto* element = static_cast<HtmlElementImpl*>(html.get());
  if (element->Tag() != u"option") return E_INVALIDARG;
  std::vector<Element*> options = OptionsOf(select);
  Element* parent = &select;
  size_t at = select.Children().size();
  if (!Missing(before)) {
    std::optional<LONG> index = PositionOf(before);
    if (!index) return E_INVALIDARG;
    if (*index >= 0 && static_cast<size_t>(*index) < options.size()) {
      Element* next = options[static_cast<size_t>(*index)];
      parent = next->Parent();
      at = parent->IndexOf(next).value_or(parent->Children().size());
    }
  }
  if (!parent->InsertChildAt(at, element)) return E_INVALIDARG;
  OptionsChanged(select);
  return S_OK;
}

HRESULT RemoveOption(Element& select, LONG index) {
  std::vector<Element*> options = OptionsOf(select);
  if (index < 0 || static_cast<size_t>(index) >= options.size()) return S_OK;
  ComPtr<Element> option(options[static_cast<size_t>(index)]);
  Element* parent = option->Parent();
  if (std::optional<size_t> at = parent ? parent->IndexOf(option.get()) : std::nullopt) parent->RemoveChildAt(*at);
  OptionsChanged(select);
  return S_OK;
}

ComPtr<Element> MakeOption(Document* document, std::vector<Attribute> attributes) {
  return folio::com::Make<OptionElement>(document, std::move(attributes));
}

}  // namespace folio::html
