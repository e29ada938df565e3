// The mask edit's type library (QVMASKEDITLib 1.0): the dual interface
// IMaskEdit that page scripts call, the DISPIDs of IMaskEdit and of the
// events _IMaskEditEvents, and the identities of the control and its
// property page. Declarations only; QvMaskEdit implements IMaskEdit
// (controls/maskedit/control/wmaskedit.h).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_QVMASKEDITLib = folio::core::MakeGuid("287D254D-291A-4FE4-97A4-90A1731F18F2");
inline constexpr CLSID CLSID_QvMaskEdit = folio::core::MakeGuid("4AEAFD66-8D65-41AC-B1D1-57E7FF2A734F");
inline constexpr CLSID CLSID_QvMaskEditPropPage = folio::core::MakeGuid("19DA79F9-ACC5-413C-ADBE-D6B505393B87");
inline constexpr IID DIID__IMaskEditEvents = folio::core::MakeGuid("853422C6-E01A-4AC2-A643-5889144D22C0");

namespace folio::maskedit {

namespace dispid {
inline constexpr DISPID kEnabled = -514;
inline constexpr DISPID kVisible = 2;
inline constexpr DISPID kText = 3;
inline constexpr DISPID kIsComma = 4;
inline constexpr DISPID kAlignment = 5;
inline constexpr DISPID kMaxLength = -533;
inline constexpr DISPID kFormat = 7;
inline constexpr DISPID kEnable = 8;
inline constexpr DISPID kNumeric = 9;
inline constexpr DISPID kModified = 10;
inline constexpr DISPID kInheritColor = 11;
inline constexpr DISPID kSelStart = -547;
inline constexpr DISPID kSelLength = -548;
inline constexpr DISPID kBorder = 14;
inline constexpr DISPID kMoveCaret = 15;
inline constexpr DISPID kSelectAll = 16;
inline constexpr DISPID kMaxDecimalPlace = 17;
inline constexpr DISPID kDisabledBackColor = 18;
inline constexpr DISPID kFontName = 19;
inline constexpr DISPID kFontSize = 20;
inline constexpr DISPID kOverWrite = 21;
inline constexpr DISPID kClipMode = 22;
inline constexpr DISPID kUpperFlag = 23;
inline constexpr DISPID kSelectedYear = 24;
inline constexpr DISPID kPromptChar = 25;
inline constexpr DISPID kReadOnly = 26;
inline constexpr DISPID kReadOnlyForeColor = 27;
inline constexpr DISPID kReadOnlyBackColor = 28;
inline constexpr DISPID kGeneralEdit = 29;
inline constexpr DISPID kLanguage = 30;
inline constexpr DISPID kFocus = 40;
inline constexpr DISPID kGetSelText = 41;
inline constexpr DISPID kPutSelText = 42;
inline constexpr DISPID kGetSelClipText = 43;
inline constexpr DISPID kPutSelClipText = 44;
inline constexpr DISPID kCursor = 50;
inline constexpr DISPID kShowLiteral = 51;
inline constexpr DISPID kGetSelectAllOnClick = 52;
inline constexpr DISPID kPutSelectAllOnClick = 53;
inline constexpr DISPID kSelectAllOnClick = 54;
inline constexpr DISPID kSelectAllOnClickAny = 55;
inline constexpr DISPID kInputFormat = 56;
inline constexpr DISPID kVisibleMaxDecimal = 57;
inline constexpr DISPID kNumericRange = 60;
inline constexpr DISPID kDateModify = 61;
inline constexpr DISPID kInputFormatText = 62;
inline constexpr DISPID kLastCharEventByScript = 63;
inline constexpr DISPID kAllowNumberFormatForUnActiveEditor = 64;
inline constexpr DISPID kVAlign = 70;
inline constexpr DISPID kLeftMargin = 71;
inline constexpr DISPID kRightMargin = 72;
inline constexpr DISPID kDoMethod = 74;
inline constexpr DISPID kUsePartMask = 75;
inline constexpr DISPID kVersion = 700;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnChar = 1;
inline constexpr DISPID kOnKeyDown = 2;
inline constexpr DISPID kOnSetFocus = 3;
inline constexpr DISPID kOnKillFocus = 4;
inline constexpr DISPID kOnLastChar = 5;
inline constexpr DISPID kOnError = 6;
inline constexpr DISPID kOnKeyUp = 7;
inline constexpr DISPID kOnDblClick = 8;
}  // namespace event

}  // namespace folio::maskedit

struct IMaskEdit : IDispatch {
  FOLIO_IID("1B706D90-A4CE-45C7-B0FF-551C3BB248E0");
  virtual HRESULT put_Enabled(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_Visible(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Text(BSTR* pVal) = 0;
  virtual HRESULT put_Text(BSTR newVal) = 0;
  virtual HRESULT get_IsComma(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_IsComma(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Alignment(INT* pVal) = 0;
  virtual HRESULT put_Alignment(INT newVal) = 0;
  virtual HRESULT get_MaxLength(UINT* pVal) = 0;
  virtual HRESULT put_MaxLength(UINT newVal) = 0;
  virtual HRESULT get_Format(BSTR* pVal) = 0;
  virtual HRESULT put_Format(BSTR newVal) = 0;
  virtual HRESULT put_Enable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Numeric(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_Numeric(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_InheritColor(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_SelStart(INT* pVal) = 0;
  virtual HRESULT put_SelStart(INT newVal) = 0;
  virtual HRESULT get_SelLength(INT* pVal) = 0;
  virtual HRESULT put_SelLength(INT newVal) = 0;
  virtual HRESULT put_Border(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_MoveCaret(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_SelectAll(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_MaxDecimalPlace(INT* pVal) = 0;
  virtual HRESULT put_MaxDecimalPlace(INT newVal) = 0;
  virtual HRESULT get_DisabledBackColor(BSTR* pVal) = 0;
  virtual HRESULT put_DisabledBackColor(BSTR newVal) = 0;
  virtual HRESULT get_FontName(BSTR* pVal) = 0;
  virtual HRESULT put_FontName(BSTR newVal) = 0;
  virtual HRESULT put_FontSize(float newVal) = 0;
  virtual HRESULT get_OverWrite(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_OverWrite(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ClipMode(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_ClipMode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_UpperFlag(INT* pVal) = 0;
  virtual HRESULT put_UpperFlag(INT newVal) = 0;
  virtual HRESULT get_SelectedYear(BSTR* pVal) = 0;
  virtual HRESULT put_SelectedYear(BSTR newVal) = 0;
  virtual HRESULT get_PromptChar(BSTR* pVal) = 0;
  virtual HRESULT put_PromptChar(BSTR newVal) = 0;
  virtual HRESULT put_ReadOnly(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ReadOnlyForeColor(BSTR* pVal) = 0;
  virtual HRESULT put_ReadOnlyForeColor(BSTR newVal) = 0;
  virtual HRESULT get_ReadOnlyBackColor(BSTR* pVal) = 0;
  virtual HRESULT put_ReadOnlyBackColor(BSTR newVal) = 0;
  virtual HRESULT get_GeneralEdit(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_GeneralEdit(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_Language(LONG newVal) = 0;
  virtual HRESULT Focus() = 0;
  virtual HRESULT GetSelText(INT SelStart, INT SelLength, BSTR* pVal) = 0;
  virtual HRESULT PutSelText(INT SelStart, INT SelLength, BSTR val) = 0;
  virtual HRESULT GetSelClipText(INT SelStart, INT SelLength, BSTR* pVal) = 0;
  virtual HRESULT PutSelClipText(INT SelStart, INT SelLength, BSTR val) = 0;
  virtual HRESULT get_Cursor(BSTR* pVal) = 0;
  virtual HRESULT put_Cursor(BSTR newVal) = 0;
  virtual HRESULT get_ShowLiteral(BSTR* pVal) = 0;
  virtual HRESULT put_ShowLiteral(BSTR newVal) = 0;
  virtual HRESULT GetSelectAllOnClick(INT Factor, VARIANT_BOOL* pVal) = 0;
  virtual HRESULT PutSelectAllOnClick(VARIANT_BOOL bSelectAll, VARIANT_BOOL bAlways) = 0;
  virtual HRESULT put_SelectAllOnClick(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_SelectAllOnClickAny(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_InputFormat(BSTR* pVal) = 0;
  virtual HRESULT put_InputFormat(BSTR newVal) = 0;
  virtual HRESULT get_VisibleMaxDecimal(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_VisibleMaxDecimal(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_NumericRange(BSTR* pVal) = 0;
  virtual HRESULT put_NumericRange(BSTR newVal) = 0;
  virtual HRESULT put_DateModify(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_InputFormatText(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_InputFormatText(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_LastCharEventByScript(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_AllowNumberFormatForUnActiveEditor(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_AllowNumberFormatForUnActiveEditor(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_VAlign(INT* pVal) = 0;
  virtual HRESULT put_VAlign(INT newVal) = 0;
  virtual HRESULT put_LeftMargin(SHORT newVal) = 0;
  virtual HRESULT put_RightMargin(SHORT newVal) = 0;
  virtual HRESULT DoMethod(BSTR newVal, BSTR params, BSTR* pVal) = 0;
  virtual HRESULT put_UsePartMask(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;

 protected:
  ~IMaskEdit() = default;
};
