// The style-sheet object of the document host: VSS style sheets imported,
// elements selected as the translator meets them, and the properties that
// apply collected.
#pragma once

#include "core/guid.h"
#include "core/unknown.h"
#include "core/variant.h"

namespace folio::dochost {

inline constexpr CLSID CLSID_FolioActiveStyle = folio::core::MakeGuid("A577585E-F674-4983-9476-E0750D1F3DF0");

struct IFolioActiveStyle : IDispatch {
  FOLIO_IID("053A57D7-1954-4062-B62D-383BB6CBF39B");
  virtual HRESULT ImportVStyleString(BSTR bstrBaseUrl, BSTR bstrVStyleString) = 0;
  virtual HRESULT ImportVStyleUrl(BSTR bstrBaseUrl, BSTR bstrVStyleUrl) = 0;
  // bstrRef is optional (VT_ERROR/DISP_E_PARAMNOTFOUND when missing).
  virtual HRESULT SelectVStyle(BSTR bstrElement, BSTR bstrID, BSTR bstrClass, VARIANT bstrRef) = 0;
  virtual HRESULT UnselectVStyle() = 0;
  virtual HRESULT CollectStyleData(LONG* nStyleDataCount) = 0;
  virtual HRESULT GetStyleData(LONG nIndex, BSTR* pbstrName, BSTR* pbstrValue) = 0;
  virtual HRESULT GetStyleDataString(BSTR bstrPair, BSTR bstrSector, BSTR* pbstrOut) = 0;
  virtual HRESULT GetStyleRealDataCount(LONG* pnDataCount) = 0;

 protected:
  ~IFolioActiveStyle() = default;
};

}  // namespace folio::dochost
