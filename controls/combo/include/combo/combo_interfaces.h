// The combo box's type library (COMBOLib 1.0): the dual interface ICombo
// that page scripts call, the DISPIDs of ICombo and of the events
// _IComboEvents, and the identities of the control and its property page.
// Declarations only; QvCombo implements ICombo (controls/combo/control/wcombo.h).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_COMBOLib = folio::core::MakeGuid("58634A30-39F4-4912-B9B1-C63DA49D5C2E");
inline constexpr CLSID CLSID_QvCombo = folio::core::MakeGuid("D8BCC087-4710-427D-B2E4-A4B93B6EA197");
inline constexpr CLSID CLSID_QvComboPropPage = folio::core::MakeGuid("8E7EB63A-5E9B-4FB3-BC71-D99342895E24");
inline constexpr IID DIID__IComboEvents = folio::core::MakeGuid("4C5F82D4-6EE2-4DC9-ACC8-6E1FBDE82683");

namespace folio::combo {

namespace dispid {
inline constexpr DISPID kBindColumn = 1;
inline constexpr DISPID kBindColVal = 2;
inline constexpr DISPID kCBDataColumns = 3;
inline constexpr DISPID kSearchColumn = 4;
inline constexpr DISPID kSortColumn = 5;
inline constexpr DISPID kComboDataID = 6;
inline constexpr DISPID kComboStyle = 7;
inline constexpr DISPID kCBData = 8;
inline constexpr DISPID kDisableBackColor = 9;
inline constexpr DISPID kErrorCode = 10;
inline constexpr DISPID kErrorMsg = 11;
inline constexpr DISPID kFontName = 12;
inline constexpr DISPID kFontSize = 13;
inline constexpr DISPID kIndex = 14;
inline constexpr DISPID kIndexOfColumn = 15;
inline constexpr DISPID kInheritColor = 16;
inline constexpr DISPID kSort = 17;
inline constexpr DISPID kSyncComboData = 18;
inline constexpr DISPID kValueOfIndex = 20;
inline constexpr DISPID kValueByColumn = 21;
inline constexpr DISPID kEditExprFormat = 22;
inline constexpr DISPID kListExprFormat = 23;
inline constexpr DISPID kUpperCase = 24;
inline constexpr DISPID kMaxLength = 25;
inline constexpr DISPID kWantSelChgEvent = 26;
inline constexpr DISPID kListCount = 27;
inline constexpr DISPID kShowSearchCol = 28;
inline constexpr DISPID kDefaultString = 29;
inline constexpr DISPID kCursor = 30;
inline constexpr DISPID kEnable2 = 31;
inline constexpr DISPID kXPStyle = 32;
inline constexpr DISPID kLanguage = 33;
inline constexpr DISPID kAddData = 50;
inline constexpr DISPID kInsertData = 51;
inline constexpr DISPID kDeleteData = 52;
inline constexpr DISPID kClearData = 53;
inline constexpr DISPID kResetData = 54;
inline constexpr DISPID kFocus = 55;
inline constexpr DISPID kSetFont = 56;
inline constexpr DISPID kHasListGridVertLine = 57;
inline constexpr DISPID kHasListGridHorizLine = 58;
inline constexpr DISPID kGetItemCount = 59;
inline constexpr DISPID kSearchSelection = 60;
inline constexpr DISPID kShowList = 61;
inline constexpr DISPID kShowHeader = 62;
inline constexpr DISPID kHeaderBackColor = 63;
inline constexpr DISPID kHeaderTextColor = 64;
inline constexpr DISPID kHeaderAlign = 65;
inline constexpr DISPID kHeaderFontName = 66;
inline constexpr DISPID kHeaderFontSize = 67;
inline constexpr DISPID kHeaderHeight = 68;
inline constexpr DISPID kHasHeaderHLine = 69;
inline constexpr DISPID kHeaderBorderStyle = 70;
inline constexpr DISPID kHeaderColumnName = 71;
inline constexpr DISPID kEdit = 72;
inline constexpr DISPID kSelectAllOnClick = 73;
inline constexpr DISPID kVersion = 700;
inline constexpr DISPID kEnable = -514;
inline constexpr DISPID kText = -517;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnError = 1;
inline constexpr DISPID kOnCloseUp = 2;
inline constexpr DISPID kOnDropDown = 3;
inline constexpr DISPID kOnKeyDown = 4;
inline constexpr DISPID kOnKillFocus = 5;
inline constexpr DISPID kOnSelChange = 6;
inline constexpr DISPID kOnEditUpdate = 7;
inline constexpr DISPID kOnKeyUp = 8;
inline constexpr DISPID kOnSetFocus = 9;
inline constexpr DISPID kOnSearchSuccess = 10;
inline constexpr DISPID kOnSearchFail = 11;
inline constexpr DISPID kOnSelChange2 = 12;
inline constexpr DISPID kOnDataDropAfter = 13;
}  // namespace event

}  // namespace folio::combo

struct ICombo : IDispatch {
  FOLIO_IID("E464E71C-99AA-4AFE-A913-B98696527D13");
  virtual HRESULT put_BindColumn(BSTR newVal) = 0;
  virtual HRESULT get_BindColVal(BSTR* pVal) = 0;
  virtual HRESULT put_BindColVal(BSTR newVal) = 0;
  virtual HRESULT put_SearchColumn(BSTR newVal) = 0;
  virtual HRESULT put_SortColumn(BSTR newVal) = 0;
  virtual HRESULT put_ComboDataID(BSTR newVal) = 0;
  virtual HRESULT put_CBData(BSTR newVal) = 0;
  virtual HRESULT put_DisableBackColor(BSTR newVal) = 0;
  virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  virtual HRESULT put_FontName(BSTR newVal) = 0;
  virtual HRESULT put_FontSize(float newVal) = 0;
  virtual HRESULT get_Index(LONG* pVal) = 0;
  virtual HRESULT put_Index(LONG newVal) = 0;
  virtual HRESULT get_IndexOfColumn(BSTR ColName, BSTR ColValue, LONG* pVal) = 0;
  virtual HRESULT put_InheritColor(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ValueOfIndex(BSTR ColName, LONG Index, BSTR* pVal) = 0;
  virtual HRESULT get_ValueByColumn(BSTR SrcColName, BSTR SrcColVal, BSTR TarColName, BSTR* pVal) = 0;
  virtual HRESULT put_EditExprFormat(BSTR newVal) = 0;
  virtual HRESULT put_ListExprFormat(BSTR newVal) = 0;
  virtual HRESULT put_MaxLength(LONG newVal) = 0;
  virtual HRESULT ShowSearchCol(LONG* pVal) = 0;
  virtual HRESULT put_DefaultString(BSTR newVal) = 0;
  virtual HRESULT get_Cursor(BSTR* pVal) = 0;
  virtual HRESULT put_Cursor(BSTR newVal) = 0;
  virtual HRESULT put_Enable2(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_XPStyle(VARIANT_BOOL newVal) = 0;
  virtual HRESULT AddData(BSTR item) = 0;
  virtual HRESULT InsertData(LONG Index, BSTR item) = 0;
  virtual HRESULT DeleteData(LONG Index) = 0;
  virtual HRESULT ClearData() = 0;
  virtual HRESULT ResetData() = 0;
  virtual HRESULT Focus() = 0;
  virtual HRESULT SetFont(BSTR Name, float Size) = 0;
  virtual HRESULT GetItemCount(LONG Type, LONG* Count) = 0;
  virtual HRESULT ShowList() = 0;
  virtual HRESULT put_HeaderBackColor(BSTR newVal) = 0;
  virtual HRESULT put_HeaderTextColor(BSTR newVal) = 0;
  virtual HRESULT put_HeaderFontName(BSTR newVal) = 0;
  virtual HRESULT get_Edit(BSTR* pVal) = 0;
  virtual HRESULT put_Edit(BSTR newVal) = 0;
  virtual HRESULT put_Enable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Text(BSTR* pVal) = 0;
  virtual HRESULT put_Text(BSTR newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;

 protected:
  ~ICombo() = default;
};
