#include "collection.h"

#include <cmath>

#include "com/enum_variant.h"
#include "core/wtext.h"
#include "dispatch_over.h"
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

void Below(const Element& element, std::vector<Element*>& out) {
  for (const Element::Child& child : element.Children())
    if (child.element) {
      out.push_back(child.element.get());
      Below(*child.element, out);
    }
}

}  // namespace

bool IsTableSection(std::u16string_view tag) { return tag == u"thead" || tag == u"tbody" || tag == u"tfoot"; }

std::vector<Element*> RowsOf(const Element& tableOrSection) {
  std::vector<Element*> rows;
  for (const Element::Child& child : tableOrSection.Children()) {
    if (!child.element) continue;
    if (child.element->Tag() == u"tr") rows.push_back(child.element.get());
    else if (tableOrSection.Tag() == u"table" && IsTableSection(child.element->Tag()))
      for (const Element::Child& row : child.element->Children())
        if (row.element && row.element->Tag() == u"tr") rows.push_back(row.element.get());
  }
  return rows;
}

std::vector<Element*> CellsOf(const Element& row) {
  std::vector<Element*> cells;
  for (const Element::Child& child : row.Children())
    if (child.element && (child.element->Tag() == u"td" || child.element->Tag() == u"th"))
      cells.push_back(child.element.get());
  return cells;
}

bool Missing(const VARIANT& v) { return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND); }

std::optional<LONG> PositionOf(const VARIANT& value) {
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

HRESULT ElementEnum(const std::vector<Element*>& elements, IUnknown** out) {
  std::vector<Variant> items;
  items.reserve(elements.size());
  for (Element* element : elements) {
    ComPtr<IDispatch> dispatch;
    if (SUCCEEDED(ElementDispatch(element, dispatch.put()))) items.emplace_back(dispatch.get());
  }
  return folio::com::NewEnum(std::move(items), out);
}

const folio::com::DispatchTable& CollectionTable() {
  using namespace folio::com;
  namespace id = dispid::collection;
  using C = IHTMLElementCollection;
  static const DispatchTable table(IHTMLElementCollection::iid, u"IHTMLElementCollection",
                                   {
                                       PropGet(u"length", id::length, &C::get_length),
                                       Method(u"item", id::item, &C::item, {Optional(u"name"), Optional(u"index")}),
                                       Method(u"tags", id::tags, &C::tags, {u"tagName"}),
                                       PropGet(u"_newEnum", DISPID_NEWENUM, &C::get__newEnum),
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
  std::vector<Element*> range;
  switch (m_range) {
    case Range::Page:
      for (const ComPtr<Element>& element : m_document->AllElements()) range.push_back(element.get());
      break;
    case Range::Children:
      for (const Element::Child& child : m_root->Children())
        if (child.element) range.push_back(child.element.get());
      break;
    case Range::Below: Below(*m_root, range); break;
    case Range::Rows: range = RowsOf(*m_root); break;
    case Range::Cells: range = CellsOf(*m_root); break;
    case Range::Bodies:
      for (const Element::Child& child : m_root->Children())
        if (child.element && child.element->Tag() == u"tbody") range.push_back(child.element.get());
      break;
    case Range::Root:
      if (Element* root = m_document->Root()) range.push_back(root);
      break;
  }
  if (m_conditions.empty()) return range;
  std::vector<Element*> out;
  for (Element* element : range) {
    bool all = true;
    for (const Condition& condition : m_conditions) all = all && Matches(*element, condition);
    if (all) out.push_back(element);
  }
  return out;
}

HRESULT ElementCollection::get__newEnum(IUnknown** p) { return ElementEnum(Members(), p); }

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
  if (std::optional<LONG> position = PositionOf(name)) {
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
    std::optional<LONG> position = PositionOf(index);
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

HRESULT ElementCollection::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  HRESULT hr = DispatchImpl::GetIDsOfNames(riid, names, count, lcid, ids);
  if (hr != DISP_E_UNKNOWNNAME || !names || !names[0] || count == 0) return hr;
  const std::u16string name(names[0]);
  ComPtr<ElementCollection> named = Narrowed({Condition::Kind::IdOrName, name, nullptr});
  if (!named || named->Members().empty()) return hr;
  return AskedName(m_names, name, dispid::collection::named, count, ids);
}

HRESULT ElementCollection::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO* excepInfo, UINT* argErr) {
  const size_t at = static_cast<size_t>(id - dispid::collection::named);
  if (id < dispid::collection::named || at >= m_names.size())
    return DispatchImpl::Invoke(id, riid, lcid, flags, params, result, excepInfo, argErr);
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (HRESULT hr = Affinity().Check(); FAILED(hr)) return hr;
  if (!(flags & DISPATCH_PROPERTYGET) || (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)))
    return DISP_E_MEMBERNOTFOUND;
  Variant name{std::u16string_view(m_names[at])};
  Variant none;
  Variant found;
  found.vt = VT_DISPATCH;
  HRESULT hr = item(name, none, &found.pdispVal);
  if (FAILED(hr)) return hr;
  if (ReadWithArguments(flags, params)) return InvokeDefaultOf(found, flags, params, result, excepInfo, argErr);
  if (result) {
    VariantInit(result);
    found.Detach(result);
  }
  return S_OK;
}

ComPtr<ElementCollection> ElementCollection::Narrowed(Condition condition) const {
  std::vector<Condition> conditions = m_conditions;
  conditions.push_back(std::move(condition));
  if (m_range == Range::Page || m_range == Range::Root) {
    auto narrowed = folio::com::Make<ElementCollection>(m_document, std::move(conditions));
    if (narrowed) narrowed->m_range = m_range;
    return narrowed;
  }
  return folio::com::Make<ElementCollection>(m_range, m_root, std::move(conditions));
}

}  // namespace folio::html
