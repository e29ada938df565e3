// The file chooser's type library (QVFILECONTROLLib 1.0): the dual
// interface IFileControl that page scripts call, the DISPIDs of
// IFileControl and of the events _IFileControlEvents, and the identities of
// the control and its property page. Declarations only; QvFileControl
// implements IFileControl (controls/filecontrol/control/winputfile.h).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_QVFILECONTROLLib = folio::core::MakeGuid("5326E6A0-4351-4DBA-A7F1-81EA864E86C9");
inline constexpr CLSID CLSID_QvFileControl = folio::core::MakeGuid("C722848E-C7EE-4DC6-947E-C2CD49BBA9DE");
inline constexpr CLSID CLSID_QvFileControlProp = folio::core::MakeGuid("6827C138-FECF-40E1-A7BC-004C753545AB");
inline constexpr IID DIID__IFileControlEvents = folio::core::MakeGuid("9A47D142-EBD0-4DEB-B8D2-801738295ED9");

namespace folio::filecontrol {

namespace dispid {
inline constexpr DISPID kText = 1;
inline constexpr DISPID kValue = 2;
inline constexpr DISPID kFontSize = 3;
inline constexpr DISPID kFontName = 4;
inline constexpr DISPID kOpen = 5;
inline constexpr DISPID kFocus = 6;
inline constexpr DISPID kFileInfo = 7;
inline constexpr DISPID kVersion = 8;
inline constexpr DISPID kEnable = -514;
inline constexpr DISPID kOpenFileName = 9;
inline constexpr DISPID kSelectState = 10;
inline constexpr DISPID kFileFilterString = 11;
inline constexpr DISPID kSetFileFilterString = 12;
inline constexpr DISPID kMultiSelect = 13;
inline constexpr DISPID kFileInfo2 = 14;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnClick = 1;
}  // namespace event

}  // namespace folio::filecontrol

struct IFileControl : IDispatch {
  FOLIO_IID("342CA5ED-0BF5-466F-AE27-0D6D8F1F9296");
  virtual HRESULT put_Text(BSTR newVal) = 0;
  virtual HRESULT get_Value(BSTR* pVal) = 0;
  virtual HRESULT put_Value(BSTR newVal) = 0;
  virtual HRESULT put_FontSize(float newVal) = 0;
  virtual HRESULT put_FontName(BSTR newVal) = 0;
  virtual HRESULT Open() = 0;
  virtual HRESULT Focus() = 0;
  virtual HRESULT get_FileInfo(BSTR type, VARIANT* pVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  virtual HRESULT put_Enable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_OpenFileName(BSTR newVal) = 0;
  virtual HRESULT SetFileFilterString(BSTR filter) = 0;
  virtual HRESULT put_MultiSelect(VARIANT_BOOL newVal) = 0;
  virtual HRESULT FileInfo2(BSTR path, BSTR type, VARIANT* pVal) = 0;
};
