#include "com/property_bag.h"

#include "core/wtext.h"

namespace folio::com {

const VARIANT* PropertyBag::Get(std::u16string_view name) const {
  for (const auto& [key, value] : m_entries)
    if (core::WcsIEqualAscii(key, name)) return &value;
  return nullptr;
}

void PropertyBag::Set(std::u16string_view name, const VARIANT& value) {
  for (auto& [key, stored] : m_entries) {
    if (core::WcsIEqualAscii(key, name)) {
      stored = core::Variant(value);
      return;
    }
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
