// The update manager's interfaces as its type library (HESTOR4Lib 1.0)
// declares them.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_HESTOR4Lib = folio::core::MakeGuid("6AED340F-7FDA-4A8D-AF9A-F6606CF67657");
inline constexpr CLSID CLSID_Hestor4 = folio::core::MakeGuid("7A868592-7D06-44CF-ADF1-EF7517BD8F3A");
inline constexpr IID DIID__IHestor4Events = folio::core::MakeGuid("5D9F7712-08AB-43A3-9DD6-43165CF4EB07");

struct IHestor4 : IDispatch {
  FOLIO_IID("D2535137-DC31-4221-AE09-44056E9437E6");
  virtual HRESULT Update(BSTR bstrXMLUrl) = 0;
  virtual HRESULT DebugMode(BSTR MethodName, BSTR Parameter) = 0;
  virtual HRESULT GetUpdateCheck(LONG* pVal) = 0;

 protected:
  ~IHestor4() = default;
};

namespace hestor4 {
namespace dispid {
inline constexpr DISPID kInstallerInfoXML = 1;
inline constexpr DISPID kShowWaitDialog = 2;
inline constexpr DISPID kDownloadTitleText = 3;
inline constexpr DISPID kUpdate = 4;
inline constexpr DISPID kTrustZone = 5;
inline constexpr DISPID kXMLUrl = 6;
inline constexpr DISPID kSaveXML = 7;
inline constexpr DISPID kWaitMessage = 8;
inline constexpr DISPID kTrustZoneMessage = 9;
inline constexpr DISPID kDebugMode = 10;
inline constexpr DISPID kMaxScriptStatements = 11;
inline constexpr DISPID kUpdateCheck = 12;
inline constexpr DISPID kGetUpdateCheck = 13;
inline constexpr DISPID kHangRecovery = 14;
inline constexpr DISPID kAllSitesCompatibilityMode = 15;
}  // namespace dispid
namespace event {
inline constexpr DISPID kOnUpdateCompleted = 1;
inline constexpr DISPID kOnUpdateError = 2;
inline constexpr DISPID kOnFilePathError = 3;
inline constexpr DISPID kOnDownloadCompleted = 4;
inline constexpr DISPID kOnDownloadError = 5;
}  // namespace event
}  // namespace hestor4
