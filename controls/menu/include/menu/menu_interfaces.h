// The menu bar's type library (QVMENULib 1.0): the dual interface IMenu
// that page scripts call, the DISPIDs of IMenu and of the events
// _IMenuEvents, and the identities of the control and its property page.
// Declarations only; QvMenu implements IMenu (controls/menu/control/wmenu.h).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_QVMENULib = folio::core::MakeGuid("7BE1CA34-6021-458D-9174-803755665F7E");
inline constexpr CLSID CLSID_QvMenu = folio::core::MakeGuid("216FC5D2-962D-4DD6-A000-02754CF91231");
inline constexpr CLSID CLSID_QvMenuPropPage = folio::core::MakeGuid("65D18661-E5F5-4DBC-A998-CE2C853E0317");
inline constexpr IID DIID__IMenuEvents = folio::core::MakeGuid("BC3A8981-2BA4-4672-A718-C20C85E276F7");

namespace folio::menu {

namespace dispid {
inline constexpr DISPID kDataID = 1;
inline constexpr DISPID kImgDataID = 2;
inline constexpr DISPID kTextColumn = 3;
inline constexpr DISPID kLevelColumn = 4;
inline constexpr DISPID kImgIndexColumn = 5;
inline constexpr DISPID kFontName = 6;
inline constexpr DISPID kFontSize = 7;
inline constexpr DISPID kErrorMsg = 8;
inline constexpr DISPID kErrorCode = 9;
inline constexpr DISPID kEnableColumn = 10;
inline constexpr DISPID kInheritColor = 11;
inline constexpr DISPID kReset = 12;
inline constexpr DISPID kHighLightColor = 13;
inline constexpr DISPID kHighLightBackColor = 14;
inline constexpr DISPID kDisableColor = 15;
inline constexpr DISPID kVersion = 16;
inline constexpr DISPID kImgMarginAdjust = 17;
inline constexpr DISPID kInternalMargin = 18;
inline constexpr DISPID kPopMenuMarginAdjust = 19;
inline constexpr DISPID kLeftMargin = 20;
inline constexpr DISPID kBorderStyle = 21;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnError = 1;
inline constexpr DISPID kOnClick = 2;
}  // namespace event

}  // namespace folio::menu

struct IMenu : IDispatch {
  FOLIO_IID("A6B2DDC4-AD91-4BC2-A143-E4CB81A554CD");
  virtual HRESULT put_DataID(BSTR newVal) = 0;
  virtual HRESULT put_ImgDataID(BSTR newVal) = 0;
  virtual HRESULT put_TextColumn(BSTR newVal) = 0;
  virtual HRESULT put_LevelColumn(BSTR newVal) = 0;
  virtual HRESULT put_ImgIndexColumn(BSTR newVal) = 0;
  virtual HRESULT put_FontName(BSTR newVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
  virtual HRESULT put_EnableColumn(BSTR newVal) = 0;
  virtual HRESULT put_InheritColor(VARIANT_BOOL newVal) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT put_HighLightColor(BSTR newVal) = 0;
  virtual HRESULT put_HighLightBackColor(BSTR newVal) = 0;
  virtual HRESULT put_DisableColor(BSTR newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  virtual HRESULT get_BorderStyle(SHORT* pVal) = 0;
  virtual HRESULT put_BorderStyle(SHORT newVal) = 0;

 protected:
  ~IMenu() = default;
};
