// The tab strip's type library (QVTABLib 1.0): the dual interface ITab that
// page scripts call, the DISPIDs of ITab and of the events _ITabEvents, and
// the identities of the control and its property page. Declarations only;
// QvTab implements ITab (controls/tab/control/wtab.h).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_QVTABLib = folio::core::MakeGuid("48D0B2DC-48D6-4385-AEC1-B3F402DF832C");
inline constexpr CLSID CLSID_QvTab = folio::core::MakeGuid("6BA6E0F6-E3A1-45ED-9E03-CBFC682EC63C");
inline constexpr CLSID CLSID_QvTabPropPage = folio::core::MakeGuid("62F4D85B-9467-4D16-A099-AFD3D17E3EF5");
inline constexpr IID DIID__ITabEvents = folio::core::MakeGuid("458EAF52-2CAF-498E-AE93-F17D1BAB8B1C");

namespace folio::tab {

namespace dispid {
inline constexpr DISPID kFormat = 1;
inline constexpr DISPID kBackColor = -501;
inline constexpr DISPID kTextColor = -513;
inline constexpr DISPID kFontName = 4;
inline constexpr DISPID kErrorCode = 6;
inline constexpr DISPID kErrorMsg = 7;
inline constexpr DISPID kTabItemCount = 9;
inline constexpr DISPID kFontSize = 10;
inline constexpr DISPID kEnable = -514;
inline constexpr DISPID kDisableBackColor = 12;
inline constexpr DISPID kDisableTextColor = 13;
inline constexpr DISPID kActiveIndex = 14;
inline constexpr DISPID kVersion = 15;
inline constexpr DISPID kDisplayTabBottomLine = 16;
inline constexpr DISPID kShowFocus = 17;
inline constexpr DISPID kTabTitle = 18;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnSelChanged = 1;
inline constexpr DISPID kOnError = 2;
inline constexpr DISPID kCanSelChange = 4;
inline constexpr DISPID kPreSelChangeNotify = 5;
}  // namespace event

}  // namespace folio::tab

struct ITab : IDispatch {
  FOLIO_IID("A6DEC5DC-BD30-49B8-AE6C-7A44C26A4676");
  virtual HRESULT put_Format(BSTR newVal) = 0;
  virtual HRESULT get_BackColor(BSTR* pVal) = 0;
  virtual HRESULT put_BackColor(BSTR newVal) = 0;
  virtual HRESULT get_TextColor(BSTR* pVal) = 0;
  virtual HRESULT put_TextColor(BSTR newVal) = 0;
  virtual HRESULT put_FontName(BSTR newVal) = 0;
  virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  virtual HRESULT get_TabItemCount(LONG* pVal) = 0;
  virtual HRESULT put_FontSize(float newVal) = 0;
  virtual HRESULT put_Enable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_DisableBackColor(BSTR* pVal) = 0;
  virtual HRESULT put_DisableBackColor(BSTR newVal) = 0;
  virtual HRESULT get_DisableTextColor(BSTR* pVal) = 0;
  virtual HRESULT put_DisableTextColor(BSTR newVal) = 0;
  virtual HRESULT get_ActiveIndex(LONG* pVal) = 0;
  virtual HRESULT put_ActiveIndex(LONG newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  virtual HRESULT get_ShowFocus(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_ShowFocus(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_TabTitle(LONG idx, BSTR* pVal) = 0;
  virtual HRESULT put_TabTitle(LONG idx, BSTR newVal) = 0;

 protected:
  ~ITab() = default;
};
