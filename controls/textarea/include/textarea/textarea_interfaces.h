// The text area's type library (QVTEXTAREALib 1.0): the dual interface
// ITextArea that page scripts call, the DISPIDs of ITextArea and of the
// events _ITextAreaEvents, and the identities of the control and its
// property page. Declarations only; QvTextArea implements ITextArea
// (controls/textarea/control/wtextarea.h).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_QVTEXTAREALib = folio::core::MakeGuid("E954A10B-3911-4440-9E00-0DA108CAD24E");
inline constexpr CLSID CLSID_QvTextArea = folio::core::MakeGuid("2F5DF8D9-F63C-460E-B5CB-399E816B0274");
inline constexpr CLSID CLSID_QvTextAreaPropPage = folio::core::MakeGuid("689F7C9E-A584-44ED-BDD0-9E12E0767261");
inline constexpr IID DIID__ITextAreaEvents = folio::core::MakeGuid("1C812954-FF1C-4DAF-B44C-18F9B79BAE68");

namespace folio::textarea {

namespace dispid {
inline constexpr DISPID kSrc = 1;
inline constexpr DISPID kText = 2;
inline constexpr DISPID kSyncLoad = 3;
inline constexpr DISPID kCacheLoad = 4;
inline constexpr DISPID kModified = 5;
inline constexpr DISPID kErrorMsg = 6;
inline constexpr DISPID kErrorCode = 7;
inline constexpr DISPID kReadOnly = 8;
inline constexpr DISPID kLanguage = 9;
inline constexpr DISPID kWantReturn = 0xa;
inline constexpr DISPID kApplyRTF = 0xb;
inline constexpr DISPID kBorder = 0xc;
inline constexpr DISPID kEdge = 0xd;
inline constexpr DISPID kReset = 0x14;
inline constexpr DISPID kFocus = 0x15;
inline constexpr DISPID kEnable = -514;
inline constexpr DISPID kVersion = 0x2bc;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnDownFailed = 1;
inline constexpr DISPID kOnDownCompleted = 2;
inline constexpr DISPID kOnChange = 3;
inline constexpr DISPID kOnKillFocus = 4;
inline constexpr DISPID kOnError = 5;
inline constexpr DISPID kOnLoadCompleted = 6;
}  // namespace event

}  // namespace folio::textarea

struct ITextArea : IDispatch {
  FOLIO_IID("A8600E24-C43F-4C45-BCA6-6EAF1C6C6534");
  virtual HRESULT Reset() = 0;
  virtual HRESULT Focus() = 0;
  virtual HRESULT put_Src(BSTR newVal) = 0;
  virtual HRESULT get_Text(BSTR* pVal) = 0;
  virtual HRESULT put_Text(BSTR newVal) = 0;
  virtual HRESULT put_SyncLoad(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_CacheLoad(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
  virtual HRESULT put_Enable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ReadOnly(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Language(LONG* pVal) = 0;
  virtual HRESULT put_Language(LONG newVal) = 0;
  virtual HRESULT put_WantReturn(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ApplyRTF(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_Border(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_Edge(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
};
