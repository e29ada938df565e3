// CPaxelWRep: the report as a page sees it, the COM face of QvReport. The
// page gives it a report script (`Format`), the ids of a master and a
// detail data set and page settings; the control parses the script into
// its report model, which the engine lays out into pages.
#pragma once

#include <optional>
#include <string>

#include "com/com.h"
#include "common/control_frame.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "report/page_model.h"
#include "report/image_download.h"
#include "report/rep_info.h"
#include "report/report_engine.h"
#include "report/report_interfaces.h"
#include "report/report_script.h"
#include "report/rtf_document.h"

namespace folio::report {

const com::DispatchTable& ReportTable();
const com::DispatchTable& ReportEventsTable();
const com::ControlClass& ReportClass();
const common::FrameSettings& ReportFrame();
const common::FrameIdentity& ReportIdentity();

class CPaxelWRep final : public com::Object<com::DispatchImpl<IReport, ReportTable>, IDataSetBuf,
                                            common::ControlFrame<ReportClass, ReportFrame>,
                                            com::SupportErrorInfoImpl<IReport>>,
                         public CReportSink {
 public:
  CPaxelWRep();

  // ---- IReport --------------------------------------------------------------
  HRESULT get_Format(BSTR* pVal) override;
  HRESULT put_Format(BSTR newVal) override;
  HRESULT Print() override;
  HRESULT get_DetailDataID(BSTR* pVal) override;
  HRESULT put_DetailDataID(BSTR newVal) override;
  HRESULT get_MasterDataID(BSTR* pVal) override;
  HRESULT put_MasterDataID(BSTR newVal) override;
  HRESULT put_BandRectDispFlag(VARIANT_BOOL newVal) override;
  HRESULT put_Landscape(VARIANT_BOOL newVal) override;
  HRESULT get_PaperSize(BSTR* pVal) override;
  HRESULT put_PaperSize(BSTR newVal) override;
  HRESULT get_SuppressColumns(BSTR* pVal) override;
  HRESULT put_SuppressColumns(BSTR newVal) override;
  HRESULT put_NullRecordFlag(VARIANT_BOOL newVal) override;
  HRESULT get_ErrorCode(LONG* pVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT get_MargineX(short* pVal) override;
  HRESULT put_MargineX(short newVal) override;
  HRESULT get_MargineY(short* pVal) override;
  HRESULT put_MargineY(short newVal) override;
  HRESULT get_PaperWidth(short* pVal) override;
  HRESULT put_PaperWidth(short newVal) override;
  HRESULT get_PaperLength(short* pVal) override;
  HRESULT put_PaperLength(short newVal) override;
  HRESULT Preview() override;
  HRESULT get_BandColumn(BSTR* pVal) override;
  HRESULT put_BandColumn(BSTR newVal) override;
  HRESULT get_BandSelection(BSTR* pVal) override;
  HRESULT put_BandSelection(BSTR newVal) override;
  HRESULT put_ImagSyncFlag(VARIANT_BOOL newVal) override;
  HRESULT get_PrintSetupDlgFlag(VARIANT_BOOL* pVal) override;
  HRESULT put_PrintSetupDlgFlag(VARIANT_BOOL newVal) override;
  HRESULT get_Background(BSTR* pVal) override;
  HRESULT put_Background(BSTR newVal) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT put_AllowBandOversize(VARIANT_BOOL newVal) override;
  HRESULT put_DisablePrintBtn(VARIANT_BOOL newVal) override;
  HRESULT get_RecCount(LONG* pVal) override;
  HRESULT put_RecCount(LONG newVal) override;
  HRESULT put_PreviewOption(LONG newVal) override;
  HRESULT get_PrinterName(BSTR* pVal) override;
  HRESULT put_PrinterName(BSTR newVal) override;
  HRESULT put_FixPaperSize(VARIANT_BOOL newVal) override;
  HRESULT get_PrintMargine(VARIANT_BOOL* pVal) override;
  HRESULT put_PrintMargine(VARIANT_BOOL newVal) override;
  HRESULT get_PreviewCaption(BSTR* pVal) override;
  HRESULT put_PreviewCaption(BSTR newVal) override;
  HRESULT SaveToFile(VARIANT_BOOL ImmediateSave) override;
  HRESULT get_SaveToFileENV(BSTR* pVal) override;
  HRESULT put_SaveToFileENV(BSTR newVal) override;
  HRESULT put_NumberOfCopy(LONG newVal) override;
  HRESULT get_TotalPage(LONG* pVal) override;
  HRESULT get_RealPrintWidth(short* pVal) override;
  HRESULT get_RealPrintHeight(short* pVal) override;
  HRESULT GetColumnStrMaxWidth(BSTR bstrColumID, BSTR bstrFontName, LONG nFontSize, LONG* pVal) override;
  HRESULT CalcStringLength(BSTR bstrInputText, BSTR bstrFontName, LONG nFontSize, LONG* pVal) override;

  // ---- IDataSetBuf ------------------------------------------------------------
  HRESULT GetBuffer(LONG* pSize, LPSTR* pVal) override;
  HRESULT GetBuffer2(LONG* pSize, LPSTR* pVal, LONG* pRowSize) override;
  HRESULT SetBuffer2(LONG size, LPSTR data) override;
  HRESULT SetBufferMP(LONG size, LPSTR data, int nCFlag, int nPType) override;

  // IPersistPropertyBag: the PARAMs through the setters, then one parse.
  HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  using common::ControlFrameCore::Load;

  // ---- The control as its model and engine see it ----------------------------
  UINT ReportCodePage() const override { return PageCodePage(); }
  IOleClientSite* ReportClientSite() const override;
  void ReportError(int code, std::optional<std::u16string_view> detail = std::nullopt) override;
  const ReportOptions& Options() const override { return m_options; }
  // The pages are laid out and no picture is missing: the action of the
  // request runs, then its engine goes.
  void FinishAction() override;
  // Reports 50044 with the text of a failed late-bound call.
  void ReportDispatchError(HRESULT hr) override;
  // With a page document, the object of the first OBJECT element of the id
  // (ASCII case ignored); else the container's item of that name.
  com::ComPtr<IDispatch> FindPageObject(std::string_view id) override;

  // ---- Pictures of a request ---------------------------------------------------
  CFileImgDownMng& ImageManager() override { return m_images; }
  // Absolute http and ftp pictures are fetched by a worker behind a modal
  // progress dialog; otherwise the page's bindings fetch them (relative
  // addresses resolve against the page) behind a modeless one.
  void StartImageDownloads() override;
  void OnImageData(CImageCallback* callback, const char* data, DWORD length) override;
  // 50017 with the download's text; a redirection is no error.
  void OnDownloadError(CImageCallback* callback, LONG code, LPCWSTR text) override;
  void SetDownloadCount(int count) override;
  // The progress window's Cancel: every binding stops at once and the
  // request goes on with the pictures that arrived.
  void CancelImageDownloads();
  // A catalogue text in the page's code page.
  std::u16string MessageText(int number) const;
  // The bind flags of the last picture downloads.
  DWORD ImageBindFlags() const { return m_imageBindFlags; }
  HWND ProgressWindow() const;

  // ---- What the preview reads of the control -------------------------------------
  std::u16string PreviewCaptionText() const { return std::u16string(m_previewCaption.view()); }
  bool EnglishUIOn() const { return m_englishUI == VARIANT_TRUE; }
  bool SaveButtonShown() const { return m_saveToFileShowButton == VARIANT_TRUE; }
  bool PrintButtonDisabled() const { return m_disablePrintBtn == VARIANT_TRUE; }
  LONG PreviewOptionBits() const { return m_previewOption; }
  void FirePrintCompleted();
  // The page files of `report` through the save dialog, with the control's
  // SaveToFileENV (the preview's Save button).
  void SaveReportPages(CPaxelReport* report, HWND owner);
  std::u16string SaveEnvironmentText() const { return std::u16string(m_saveToFileEnv.view()); }
  HWND OwnerWindow() const;
  // The preview of the running Preview request, null otherwise.
  class CPreviewDlg* PreviewDialog() const { return m_previewDialog; }

  // 1 when the model was built.
  int ParseFormat();
  void ClearModel() { m_model.Clear(); }

  const CReportModel& Model() const { return m_model; }
  const CRepInfoElm& Info() const { return m_info; }
  const CBackgroundInfo& Background() const { return m_options.background; }
  // The engine of the request that runs, null between requests.
  const CPaxelReport* CurrentReport() const { return m_report.get(); }
  bool ReportValid() const { return m_reportValid; }
  bool HasHtmlDocument() const { return m_hasHtmlDocument; }

 protected:
  ~CPaxelWRep() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;

 private:
  // The table binds the plain properties to their fields.
  friend const com::DispatchTable& ReportTable();

  // What an output request is for.
  enum Action : int { kActionPageCount = 0, kActionPreview = 1, kActionPrint = 2, kActionBuffer = 3, kActionSave = 4 };
  // The shared start of every output request: a fresh engine on the model,
  // prepared and paginated. False when the request ends early.
  bool RunOutput(Action action, PageRecord& record);
  // The font that CalcStringLength and GetColumnStrMaxWidth measure with.
  HFONT MeasureFont(BSTR face, LONG size) const;

  // Stores a data id; a value equal to the current one (ASCII case
  // ignored) changes nothing.
  void PutDataId(std::u16string& stored, BSTR value, DISPID dispid);
  void DecideHtmlDocument();

  core::Bstr m_format;
  CReportModel m_model;
  CRepInfoElm m_info;
  ReportOptions m_options;
  std::unique_ptr<CPaxelReport> m_report;
  CFileImgDownMng m_images;
  CPaxelRTFGen m_rtf;
  std::unique_ptr<class CDownLoadDlg> m_download;
  class CPreviewDlg* m_previewDialog = nullptr;
  bool m_immediateSave = false;  // the argument of the running SaveToFile
  bool m_downloadPending = false;  // the page's bindings fetch pictures of the running request
  DWORD m_imageBindFlags = 0;
  Action m_action = kActionPageCount;
  bool m_outputRunning = false;  // a request is inside its engine
  bool m_releaseReport = false;  // the action ended while the engine ran
  // The error of the last parse that left the report out of order.
  bool m_parsing = false;
  int m_parseErrorCode = 0;
  std::optional<std::u16string> m_parseErrorDetail;
  core::Bstr m_paperSize{u"A4"};
  core::Bstr m_backgroundText;
  core::Bstr m_printerName;
  core::Bstr m_previewCaption;
  core::Bstr m_saveToFileEnv;
  VARIANT_BOOL m_bandRectDispFlag = VARIANT_FALSE;
  VARIANT_BOOL m_landscape = VARIANT_TRUE;
  VARIANT_BOOL m_nullRecordFlag = VARIANT_FALSE;
  VARIANT_BOOL m_imagSyncFlag = VARIANT_FALSE;
  int m_printSetupDlgFlag = 0;
  LONG m_previewZoom = 100;
  VARIANT_BOOL m_allowBandOversize = VARIANT_FALSE;
  VARIANT_BOOL m_disablePrintBtn = VARIANT_FALSE;
  VARIANT_BOOL m_englishUI = VARIANT_FALSE;
  LONG m_previewOption = 0;
  VARIANT_BOOL m_fixPaperSize = VARIANT_FALSE;
  VARIANT_BOOL m_transparent = VARIANT_FALSE;
  VARIANT_BOOL m_saveToFileShowButton = VARIANT_FALSE;
  LONG m_numberOfCopy = 1;
  bool m_bandSizeCheckingMode = false;
  VARIANT_BOOL m_userPaperSPrint = VARIANT_FALSE;

  bool m_reportValid = true;
  bool m_loading = false;
  bool m_hasHtmlDocument = true;
};

}  // namespace folio::report
