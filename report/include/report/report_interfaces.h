// The report's type library (QVREPORTLib 1.0): the dual interface IReport
// that page scripts call, the DISPIDs of IReport and of the events
// _IReportEvents, and the identities of the control and its property page.
// Declarations only; QvReport implements IReport (report/control/wrep.h).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_QVREPORTLib = folio::core::MakeGuid("F8BE2850-91B7-473B-92F2-EB9D9DCF601B");
inline constexpr CLSID CLSID_QvReport = folio::core::MakeGuid("CC26E2A9-760B-4EA6-8DDF-DB423FD24089");
inline constexpr CLSID CLSID_QvReportPropPage = folio::core::MakeGuid("62735E46-9F29-4B2F-B495-28DC9A4CF8CF");
inline constexpr IID DIID__IReportEvents = folio::core::MakeGuid("0A22C8D7-7DDB-4FED-A63F-7CDFECF9C643");

namespace folio::report {

namespace dispid {
inline constexpr DISPID kFormat = 1;
inline constexpr DISPID kPrint = 2;
inline constexpr DISPID kDetailDataID = 3;
inline constexpr DISPID kMasterDataID = 4;
inline constexpr DISPID kBandRectDispFlag = 5;
inline constexpr DISPID kLandscape = 6;
inline constexpr DISPID kPaperSize = 7;
inline constexpr DISPID kSuppressColumns = 8;
inline constexpr DISPID kNullRecordFlag = 9;
inline constexpr DISPID kErrorCode = 10;
inline constexpr DISPID kErrorMsg = 11;
inline constexpr DISPID kMargineX = 12;
inline constexpr DISPID kMargineY = 13;
inline constexpr DISPID kPaperWidth = 14;
inline constexpr DISPID kPaperLength = 15;
inline constexpr DISPID kPreview = 16;
inline constexpr DISPID kBandColumn = 17;
inline constexpr DISPID kBandSelection = 18;
inline constexpr DISPID kImagSyncFlag = 19;
inline constexpr DISPID kPrintSetupDlgFlag = 20;
inline constexpr DISPID kPreviewZoom = 21;
inline constexpr DISPID kBackground = 22;
inline constexpr DISPID kVersion = 23;
inline constexpr DISPID kAllowBandOversize = 24;
inline constexpr DISPID kDisablePrintBtn = 25;
inline constexpr DISPID kEnglishUI = 26;
inline constexpr DISPID kRecCount = 27;
inline constexpr DISPID kPreviewOption = 28;
inline constexpr DISPID kPrinterName = 29;
inline constexpr DISPID kFixPaperSize = 30;
inline constexpr DISPID kPrintMargine = 31;
inline constexpr DISPID kPreviewCaption = 32;
inline constexpr DISPID kTransparent = 33;
inline constexpr DISPID kSaveToFile = 34;
inline constexpr DISPID kSaveToFileENV = 35;
inline constexpr DISPID kSaveToFileShowButton = 36;
inline constexpr DISPID kNumberOfCopy = 37;
inline constexpr DISPID kTotalPage = 38;
inline constexpr DISPID kRealPrintWidth = 39;
inline constexpr DISPID kRealPrintHeight = 40;
inline constexpr DISPID kGetColumnStrMaxWidth = 41;
inline constexpr DISPID kCalcStringLength = 42;
inline constexpr DISPID kBandSizeCheckingMode = 43;
inline constexpr DISPID kUserPaperSPrint = 44;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnError = 1;
inline constexpr DISPID kOnPrintCompleted = 2;
inline constexpr DISPID kOnPreviewDlgClosed = 3;
inline constexpr DISPID kOnPreviewDlgClosed2 = 4;
}  // namespace event

}  // namespace folio::report

struct IReport : IDispatch {
  FOLIO_IID("837E167E-2111-41E6-802E-C9E3F6E34A27");
  virtual HRESULT get_Format(BSTR* pVal) = 0;
  virtual HRESULT put_Format(BSTR newVal) = 0;
  virtual HRESULT Print() = 0;
  virtual HRESULT get_DetailDataID(BSTR* pVal) = 0;
  virtual HRESULT put_DetailDataID(BSTR newVal) = 0;
  virtual HRESULT get_MasterDataID(BSTR* pVal) = 0;
  virtual HRESULT put_MasterDataID(BSTR newVal) = 0;
  virtual HRESULT put_BandRectDispFlag(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_Landscape(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_PaperSize(BSTR* pVal) = 0;
  virtual HRESULT put_PaperSize(BSTR newVal) = 0;
  virtual HRESULT get_SuppressColumns(BSTR* pVal) = 0;
  virtual HRESULT put_SuppressColumns(BSTR newVal) = 0;
  virtual HRESULT put_NullRecordFlag(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  virtual HRESULT get_MargineX(short* pVal) = 0;
  virtual HRESULT put_MargineX(short newVal) = 0;
  virtual HRESULT get_MargineY(short* pVal) = 0;
  virtual HRESULT put_MargineY(short newVal) = 0;
  virtual HRESULT get_PaperWidth(short* pVal) = 0;
  virtual HRESULT put_PaperWidth(short newVal) = 0;
  virtual HRESULT get_PaperLength(short* pVal) = 0;
  virtual HRESULT put_PaperLength(short newVal) = 0;
  virtual HRESULT Preview() = 0;
  virtual HRESULT get_BandColumn(BSTR* pVal) = 0;
  virtual HRESULT put_BandColumn(BSTR newVal) = 0;
  virtual HRESULT get_BandSelection(BSTR* pVal) = 0;
  virtual HRESULT put_BandSelection(BSTR newVal) = 0;
  virtual HRESULT put_ImagSyncFlag(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_PrintSetupDlgFlag(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_PrintSetupDlgFlag(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Background(BSTR* pVal) = 0;
  virtual HRESULT put_Background(BSTR newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  virtual HRESULT put_AllowBandOversize(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_DisablePrintBtn(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_RecCount(LONG* pVal) = 0;
  virtual HRESULT put_RecCount(LONG newVal) = 0;
  virtual HRESULT put_PreviewOption(LONG newVal) = 0;
  virtual HRESULT get_PrinterName(BSTR* pVal) = 0;
  virtual HRESULT put_PrinterName(BSTR newVal) = 0;
  virtual HRESULT put_FixPaperSize(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_PrintMargine(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_PrintMargine(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_PreviewCaption(BSTR* pVal) = 0;
  virtual HRESULT put_PreviewCaption(BSTR newVal) = 0;
  virtual HRESULT SaveToFile(VARIANT_BOOL ImmediateSave) = 0;
  virtual HRESULT get_SaveToFileENV(BSTR* pVal) = 0;
  virtual HRESULT put_SaveToFileENV(BSTR newVal) = 0;
  virtual HRESULT put_NumberOfCopy(LONG newVal) = 0;
  virtual HRESULT get_TotalPage(LONG* pVal) = 0;
  virtual HRESULT get_RealPrintWidth(short* pVal) = 0;
  virtual HRESULT get_RealPrintHeight(short* pVal) = 0;
  virtual HRESULT GetColumnStrMaxWidth(BSTR bstrColumID, BSTR bstrFontName, LONG nFontSize, LONG* pVal) = 0;
  virtual HRESULT CalcStringLength(BSTR bstrInputText, BSTR bstrFontName, LONG nFontSize, LONG* pVal) = 0;

 protected:
  ~IReport() = default;
};
