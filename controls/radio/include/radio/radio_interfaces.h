// The radio group's type library (QVRADIOLib 1.0): the dual interface
// IRadio that page scripts call, the DISPIDs of IRadio and of the events
// _IRadioEvents, and the identities of the control and its property page.
// Declarations only; QvRadio implements IRadio (controls/radio/control/wradio.h).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_QVRADIOLib = folio::core::MakeGuid("ECE40718-9221-4C27-B5AF-544C9D0A4296");
inline constexpr CLSID CLSID_QvRadio = folio::core::MakeGuid("B22DC058-80A2-438F-A64D-08B3B04AD7E0");
inline constexpr CLSID CLSID_QvRadioPropPage = folio::core::MakeGuid("ADFC16C6-C2DE-4BB4-A4E5-220CD2715170");
inline constexpr IID DIID__IRadioEvents = folio::core::MakeGuid("6A12BAD2-4C05-44A0-8801-3F3885DE11DC");

namespace folio::radio {

namespace dispid {
inline constexpr DISPID kFormat = 1;
inline constexpr DISPID kCols = 2;
inline constexpr DISPID kDataID = 3;
inline constexpr DISPID kFontName = 4;
inline constexpr DISPID kFontSize = 5;
inline constexpr DISPID kCodeColumn = 6;
inline constexpr DISPID kErrorMsg = 7;
inline constexpr DISPID kErrorCode = 8;
inline constexpr DISPID kFocus = 9;
inline constexpr DISPID kReset = 10;
inline constexpr DISPID kRadioDataID = 11;
inline constexpr DISPID kCodeRColumn = 12;
inline constexpr DISPID kDataValue = 13;
inline constexpr DISPID kCodeValue = 14;
inline constexpr DISPID kDataColumn = 15;
inline constexpr DISPID kDataRColumn = 16;
inline constexpr DISPID kTextColor = 17;
inline constexpr DISPID kBackColor = 18;
inline constexpr DISPID kAutoMargin = 21;
inline constexpr DISPID kDisabledColumn = 22;
inline constexpr DISPID kDisableRadioItem = 23;
inline constexpr DISPID kVersion = 700;
inline constexpr DISPID kEnable = -514;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnError = 2;
inline constexpr DISPID kOnSelChange = 3;
inline constexpr DISPID kOnClick = 4;
}  // namespace event

}  // namespace folio::radio

struct IRadio : IDispatch {
  FOLIO_IID("AD25D4E7-AE18-45CB-91AA-67A65B97780D");
  virtual HRESULT get_Format(BSTR* pVal) = 0;
  virtual HRESULT put_Format(BSTR newVal) = 0;
  virtual HRESULT put_Cols(LONG newVal) = 0;
  virtual HRESULT get_DataID(BSTR* pVal) = 0;
  virtual HRESULT put_DataID(BSTR newVal) = 0;
  virtual HRESULT put_FontName(BSTR newVal) = 0;
  virtual HRESULT put_CodeColumn(BSTR newVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
  virtual HRESULT put_TextColor(BSTR newVal) = 0;
  virtual HRESULT put_BackColor(BSTR newVal) = 0;
  virtual HRESULT Focus() = 0;
  virtual HRESULT put_Enable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT put_RadioDataID(BSTR newVal) = 0;
  virtual HRESULT get_DataValue(BSTR* pVal) = 0;
  virtual HRESULT put_DataValue(BSTR newVal) = 0;
  virtual HRESULT get_CodeValue(BSTR* pVal) = 0;
  virtual HRESULT put_CodeValue(BSTR newVal) = 0;
  virtual HRESULT put_DataColumn(BSTR newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  virtual HRESULT put_AutoMargin(VARIANT_BOOL newVal) = 0;
  virtual HRESULT DisableRadioItem(BSTR Item) = 0;

 protected:
  ~IRadio() = default;
};
