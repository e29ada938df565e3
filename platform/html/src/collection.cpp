#include "collection.h"

#include <cmath>

#include "core/wtext.h"
#include "dispids.h"
#include "forms.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

bool Matches(Element& element, const ElementCollection::Condition& condition) {
  using Kind = ElementCollection::Condition::Kind;
  switch (condition.kind) {
    case Kind::Tag: return condition.value == u"*" || folio::core::WcsIEqualAscii(element.Tag(), condition.value);
    case Kind::Field: return IsFormFieldTag(element.Tag()) && FormOf(element) == condition.element.get();
    case Kind::IdOrName:
      // The elements a name stands for in the page (fields, forms, links,
      // pictures, objects), not a PARAM's or a META's.
      if (std::optional<std::u16string> name = element.GetAttribute(u"name");
          name && folio::core::WcsIEqualAscii(*name, condition.value) &&
          (IsFormFieldTag(element.Tag()) || element.Tag() == u"form" || element.Tag() == u"a" ||
           element.Tag() == u"img" || element.Tag() == u"object"))
        return true;
      [[fallthrough]];
    case Kind::Id: {
      std::optional<std::u16string> id = element.GetAttribute(u"id");
      return id && folio::core::WcsIEqualAscii(*id, condition.value);
    }
  }
  return false;
}

bool Missing(const VARIANT& v) { return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND); }

// The position a value names: a whole number; nothing for anything else.
std::optional<LONG> IndexOf(const VARIANT& value) {
  Variant v;
  if (FAILED(VariantCopyInd(&v, &value))) return std::nullopt;
  switch (v.vt) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
      break;
    case VT_R4: case VT_R8:
      if (FAILED(v.ChangeType(VT_R8)) || !std::isfinite(v.dblVal) || v.dblVal != std::floor(v.dblVal))
        return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  if (FAILED(v.ChangeType(VT_I4))) return std::nullopt;
  return v.lVal;
}

}  // namespace

const folio::com::DispatchTable& CollectionTable() {
  using namespace folio::com;
  namespace id = dispid::collection;
  using C = IHTMLElementCollection;
  static const DispatchTable table(IHTMLElementCollection::iid, u"IHTMLElementCollection",
                                   {
                                       PropGet(u"length", id::length, &C::get_length),
                                       Method(u"item", id::item, &C::item, {Optional(u"name"), Optional(u"index")}),
                                       Method(u"tags", id::tags, &C::tags, {u"tagName"}),
                                   });
  return table;
}

HRESULT ElementDispatch(Element* element, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!element) return S_OK;
  return element->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

std::vector<Element*> ElementCollection::Members() const {
  std::vector<Element*> out;
  for (const ComPtr<Element>& element : m_document->AllElements()) {
    bool all = true;
    for (const Condition& condition : m_conditions) all = all && Matches(*element, condition);
    if (all) out.push_back(element.get());
  }
  return out;
}

HRESULT ElementCollection::get_length(LONG* p) {
  if (!p) return E_POINTER;
  *p = static_cast<LONG>(Members().size());
  return S_OK;
}

HRESULT ElementCollection::item(VARIANT name, VARIANT index, IDispatch** pdisp) {
  if (!pdisp) return E_POINTER;
  *pdisp = nullptr;
  if (Missing(name)) return S_OK;
  std::vector<Element*> members = Members();
  if (std::optional<LONG> position = IndexOf(name)) {
    if (*position < 0 || static_cast<size_t>(*position) >= members.size()) return S_OK;
    return ElementDispatch(members[static_cast<size_t>(*position)], pdisp);
  }
  Variant text;
  if (FAILED(VariantChangeType(&text, &name, 0, VT_BSTR))) return E_INVALIDARG;
  ComPtr<ElementCollection> named =
      Narrowed({Condition::Kind::IdOrName, std::u16string(folio::core::BstrView(text.bstrVal)), nullptr});
  if (!named) return E_OUTOFMEMORY;
  std::vector<Element*> found = named->Members();
  if (!Missing(index)) {
    std::optional<LONG> position = IndexOf(index);
    if (!position) return E_INVALIDARG;
    if (*position < 0 || static_cast<size_t>(*position) >= found.size()) return S_OK;
    return ElementDispatch(found[static_cast<size_t>(*position)], pdisp);
  }
  if (found.empty()) return S_OK;
  if (found.size() == 1) return ElementDispatch(found.front(), pdisp);
  *pdisp = static_cast<IDispatch*>(named.Detach());
  return S_OK;
}

HRESULT ElementCollection::tags(VARIANT tagName, IDispatch** pdisp) {
  if (!pdisp) return E_POINTER;
  *pdisp = nullptr;
  Variant text;
  if (FAILED(VariantChangeType(&text, &tagName, 0, VT_BSTR))) return E_INVALIDARG;
  ComPtr<ElementCollection> narrowed =
      Narrowed({Condition::Kind::Tag, std::u16string(folio::core::BstrView(text.bstrVal)), nullptr});
  if (!narrowed) return E_OUTOFMEMORY;
  *pdisp = static_cast<IDispatch*>(narrowed.Detach());
  return S_OK;
}

ComPtr<ElementCollection> ElementCollection::Narrowed(Condition condition) const {
  std::vector<Condition> conditions = m_conditions;
  conditions.push_back(std::move(condition));
  return folio::com::Make<ElementCollection>(m_document, std::move(conditions));
}

}  // namespace folio::html
