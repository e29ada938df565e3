// The document host's own interfaces for resources, and the identities of
// its library (Quillon) and of the class that keeps resources.
#pragma once

#include <string>

#include "com/registration.h"
#include "core/guid.h"
#include "core/unknown.h"
#include "core/variant.h"

namespace folio::dochost {

// The type library of Quillon.
inline constexpr GUID LIBID_Quillon = folio::core::MakeGuid("C1CBF02B-6D4A-4CAA-B898-383C00F698F3");

// The registration of a class of the library: "<name> Class", ProgIDs
// "Aurelin.<name>.1" and "Aurelin.<name>", apartment threading.
inline com::ClassRegistration QuillonClass(const CLSID& clsid, const std::u16string& name) {
  com::ClassRegistration r;
  r.clsid = clsid;
  r.description = name + u" Class";
  r.progId = u"Aurelin." + name + u".1";
  r.versionIndependentProgId = u"Aurelin." + name;
  r.threadingModel = u"Apartment";
  r.typeLib = LIBID_Quillon;
  return r;
}

inline constexpr CLSID CLSID_ResourceHandler = folio::core::MakeGuid("7150732E-4520-4FB6-A33A-2B253E1B5CE2");

// Named text resources of one browser thread, kept HTML-escaped in the
// folder "RESOURCE[%x]" of a page tree.
struct IResourceHandler : IDispatch {
  FOLIO_IID("E1346C5F-FC7C-40A2-AC32-CEBE195549C3");
  // A VT_BYREF|VT_UI1 VARIANT whose pointer is a page tree (CPTree*).
  virtual HRESULT Attach(VARIANT varData) = 0;
  virtual HRESULT Load(BSTR bstrURL, VARIANT_BOOL bIsOverWriteMode) = 0;
  virtual HRESULT CreateResource(int nHashSize) = 0;
  virtual HRESULT ReleaseResource() = 0;
  virtual HRESULT Insert(BSTR bstrKey, BSTR bstrValue, VARIANT_BOOL bIsDupUpdate) = 0;
  virtual HRESULT Delete(BSTR bstrKey) = 0;
  virtual HRESULT CollectResource() = 0;
  virtual HRESULT get_Resource(BSTR bstrKey, BSTR* pVal) = 0;
  virtual HRESULT get_Count(LONG* pVal) = 0;
  virtual HRESULT get_ItemName(int nIndex, BSTR* pVal) = 0;
  virtual HRESULT get_ItemValue(int nIndex, BSTR* pVal) = 0;
  virtual HRESULT ClearResource() = 0;

 protected:
  ~IResourceHandler() = default;
};

}  // namespace folio::dochost
