#include "com/property_bag.h"

#include "core/wtext.h"

namespace folio::com {

const VARIANT* PropertyBag::Get(std::u16string_view name) const {
  auto it = m_index.find(core::ToLowerAscii(name));
  return it == m_index.end() ? nullptr : &m_entries[it->second].second;
}

void PropertyBag::Set(std::u16string_view name, const VARIANT& value) {
  auto [it, added] = m_index.try_emplace(core::ToLowerAscii(name), m_entries.size());
  if (!added) {
    m_entries[it->second].second = core::Variant(value);
    return;
  }
  m_entries.emplace_back(std::u16string(name), core::Variant(value));
}

HRESULT PropertyBag::Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) {
  if (!pszPropName || !pVar) return E_POINTER;
  const VARIANT* stored = Get(pszPropName);
  if (!stored) return E_INVALIDARG;
  VARTYPE wanted = pVar->vt;
  core::Variant value(*stored);
  if (wanted != VT_EMPTY && wanted != value.vt) {
    HRESULT hr = value.ChangeType(wanted);
    if (FAILED(hr)) {
      if (pErrorLog) {
        EXCEPINFO info{};
        info.scode = hr;
        info.bstrSource = SysAllocString(pszPropName);
        info.bstrDescription = SysAllocString(u"The value does not convert to the property's type.");
        pErrorLog->AddError(pszPropName, &info);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
      }
      return hr;
    }
  }
  VariantInit(pVar);
  value.Detach(pVar);
  return S_OK;
}

HRESULT PropertyBag::Write(LPCOLESTR pszPropName, VARIANT* pVar) {
  if (!pszPropName || !pVar) return E_POINTER;
  Set(pszPropName, *pVar);
  return S_OK;
}

}  // namespace folio::com
