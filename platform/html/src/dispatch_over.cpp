#include "dispatch_over.h"

#include <cstdint>

#include "core/wtext.h"
#include "dispids.h"

namespace folio::html {

using folio::core::Variant;

namespace {

// The place of an expando's DISPID in the list (DISPIDs compared as the
// unsigned numbers they are written as).
size_t PlaceOf(DISPID id) {
  return static_cast<size_t>(static_cast<uint32_t>(id) - static_cast<uint32_t>(dispid::kExpandoBase));
}

DISPID IdAt(size_t place) {
  return static_cast<DISPID>(static_cast<uint32_t>(dispid::kExpandoBase) + static_cast<uint32_t>(place));
}

}  // namespace

HRESULT FindInTables(const std::vector<TableBinding>& tables, LPOLESTR* names, UINT count, DISPID* ids,
                     bool exactCase) {
  if (!ids || !names || count == 0) return E_INVALIDARG;
  if (names[0])
    for (const TableBinding& binding : tables)
      if (const folio::com::Member* member = binding.table->FindByName(names[0]);
          member && (!exactCase || member->name == names[0]))
        return binding.table->GetIDsOfNames(names, count, ids);
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT AskedName(std::vector<std::u16string>& asked, std::u16string_view name, DISPID base, UINT count, DISPID* ids) {
  size_t at = 0;
  while (at < asked.size() && !folio::core::WcsIEqualAscii(asked[at], name)) ++at;
  if (at == asked.size()) asked.emplace_back(name);
  ids[0] = base + static_cast<DISPID>(at);
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

const TableBinding* TableOf(const std::vector<TableBinding>& tables, DISPID id) {
  for (const TableBinding& binding : tables)
    if (binding.table->Find(id)) return &binding;
  return nullptr;
}

bool ReadWithArguments(WORD flags, const DISPPARAMS* params) {
  return (flags & DISPATCH_PROPERTYGET) && !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && params &&
         params->cArgs != 0 && params->cNamedArgs == 0;
}

HRESULT InvokeDefaultOf(const VARIANT& value, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                        UINT* argErr) {
  if (value.vt != VT_DISPATCH || !value.pdispVal) return DISP_E_BADPARAMCOUNT;
  folio::com::ComPtr<IDispatch> object(value.pdispVal);
  return object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result, excepInfo, argErr);
}

bool TakesItsValuesArguments(const TableBinding& binding, DISPID id, WORD flags, const DISPPARAMS* params) {
  if (!ReadWithArguments(flags, params)) return false;
  const folio::com::Member* member = binding.table->Find(id);
  if (!member || member->Find(INVOKE_FUNC)) return false;
  const folio::com::Accessor* get = member->Find(INVOKE_PROPERTYGET);
  return get && get->params.empty();
}

HRESULT InvokeValueOf(const TableBinding& binding, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excepInfo, UINT* argErr) {
  DISPPARAMS none{};
  Variant value;
  HRESULT hr = binding.table->Invoke(binding.self, nullptr, id, DISPATCH_PROPERTYGET, &none, &value, excepInfo, argErr);
  if (FAILED(hr)) return hr;
  return InvokeDefaultOf(value, flags, params, result, excepInfo, argErr);
}

std::optional<DISPID> Expandos::Find(std::u16string_view name, bool exactCase) const {
  if (exactCase) {
    auto it = m_byName.find(std::u16string(name));
    if (it == m_byName.end() || m_items[it->second].removed) return std::nullopt;
    return IdAt(it->second);
  }
  auto it = m_byFoldedName.find(folio::core::ToLowerAscii(name));
  if (it == m_byFoldedName.end()) return std::nullopt;
  for (size_t place : it->second)
    if (!m_items[place].removed) return IdAt(place);
  return std::nullopt;
}

DISPID Expandos::Add(std::u16string_view name) {
  // A name removed and made again takes its old place.
  std::u16string key(name);
  if (auto it = m_byName.find(key); it != m_byName.end()) {
    Item& item = m_items[it->second];
    item.removed = false;
    item.value.Clear();
    return IdAt(it->second);
  }
  const size_t place = m_items.size();
  m_items.push_back({key, Variant(), false});
  m_byFoldedName[folio::core::ToLowerAscii(key)].push_back(place);
  m_byName.emplace(std::move(key), place);
  return IdAt(place);
}

void Expandos::Clear() {
  m_items.clear();
  m_byName.clear();
  m_byFoldedName.clear();
}

bool Expandos::Owns(DISPID id) const {
  const size_t place = PlaceOf(id);
  return place < m_items.size() && !m_items[place].removed;
}

const std::u16string* Expandos::NameOf(DISPID id) const {
  return Owns(id) ? &m_items[PlaceOf(id)].name : nullptr;
}

HRESULT Expandos::Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                         UINT* argErr) {
  if (!Owns(id)) return DISP_E_MEMBERNOTFOUND;
  Variant& value = m_items[PlaceOf(id)].value;
  const UINT count = params ? params->cArgs : 0;
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (count != 1) return DISP_E_BADPARAMCOUNT;
    Variant taken;
    HRESULT hr = VariantCopyInd(&taken, &params->rgvarg[0]);
    if (FAILED(hr)) return hr;
    value = std::move(taken);
    return S_OK;
  }
  if (result) VariantInit(result);
  // A function kept under the name is called by it (`el.check(1)`).
  if ((flags & DISPATCH_METHOD) && value.vt == VT_DISPATCH && value.pdispVal && (count > 0 || !(flags & DISPATCH_PROPERTYGET))) {
    folio::com::ComPtr<IDispatch> function(value.pdispVal);
    return function->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params, result, excepInfo,
                            argErr);
  }
  if (!(flags & DISPATCH_PROPERTYGET) || count != 0) return DISP_E_MEMBERNOTFOUND;
  return result ? VariantCopy(result, &value) : S_OK;
}

bool Expandos::Remove(std::u16string_view name, bool exactCase) {
  std::optional<DISPID> id = Find(name, exactCase);
  if (!id) return false;
  Item& item = m_items[PlaceOf(*id)];
  item.removed = true;
  item.value.Clear();
  return true;
}

std::optional<DISPID> Expandos::Next(DISPID id) const {
  const size_t from = id == DISPID_STARTENUM ? 0 : PlaceOf(id) + 1;
  for (size_t i = from; i < m_items.size(); ++i)
    if (!m_items[i].removed) return IdAt(i);
  return std::nullopt;
}

}  // namespace folio::html
