// Output requests: the engine built for each one, the page count, the end
// of an action, and the measuring methods.
#include <algorithm>
#include <cstdlib>

#include "common/control_frame.h"
#include "common/expr_evaluator.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "download_dialog.h"
#include "preview_dialog.h"
#include "win/input.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "report/report_messages.h"
#include "win/paint.h"
#include "wrep.h"

namespace folio::report {

using core::BstrView;

namespace {
constexpr double kPixelsToTenthMillimetre = 3.779528;
}

// Every request builds a fresh engine. A request while the model is out of
// order tells the error that put it so again; one made while another runs
// (from an event of the running one) is refused, so that no engine goes
// while its caller still draws with it.
bool CPaxelWRep::RunOutput(Action action, PageRecord& record) {
  if (!m_reportValid) {
    if (m_parseErrorCode) ReportError(m_parseErrorCode, m_parseErrorDetail);
    return false;
  }
  if (m_model.elements.empty()) {
    ReportError(kErrNoFormat);
    return false;
  }
  // A request waits for its pictures: the next one comes after it.
  if (m_outputRunning || m_downloadPending) return false;
  m_report.reset();
  m_action = action;
  m_images.Clear();
  const bool printing = action == kActionPrint || action == kActionPreview;
  m_report = std::make_unique<CPaxelReport>(*this, m_info, m_model, m_printSetupDlgFlag,
                                            m_allowBandOversize == VARIANT_TRUE ? 1 : 0, m_transparent ? 1 : 0,
                                            printing && m_userPaperSPrint ? 1 : 0);
  if (printing) m_report->SetBandSizeChecking(m_bandSizeCheckingMode ? 1 : 0);
  m_outputRunning = true;
  m_releaseReport = false;
  const bool prepared = m_report->Prepare(m_bandRectDispFlag ? 1 : 0);
  if (!prepared && printing) {
    m_outputRunning = false;
    return false;
  }
  if (printing) m_report->SetCopyCount(m_numberOfCopy);
  m_report->Paginate(record);
  m_outputRunning = false;
  if (m_releaseReport) m_report.reset();
  return true;
}

void CPaxelWRep::FinishAction() {
  // Whatever ends the downloads (the last picture, Cancel) ends them all:
  // nothing that still arrives reaches the request.
  if (m_downloadPending) {
    m_downloadPending = false;
    m_images.Cancel();
  }
  if (m_download) m_download->Close();
  // The action runs as part of its request: pages and the script it lets
  // run (a print job serves the page's messages) cannot ask for another.
  const Action action = m_action;
  const bool running = m_outputRunning;
  m_outputRunning = true;
  bool printed = false, previewed = false;
  int previewPrints = 0;
  if (action == kActionPrint && m_report) {
    printed = m_report->PrintReport() != 0;
  } else if (action == kActionPreview && m_report) {
    CPreviewDlg preview(this);
    m_previewDialog = &preview;
    preview.Run(OwnerWindow(), m_report.get(), m_report->PageCount(), static_cast<int>(m_previewZoom));
    m_previewDialog = nullptr;
    previewed = true;
    previewPrints = preview.PrintCount();
  }
  // Save runs its dialog here once it is part of the report; the page
  // count and the buffer need nothing more.
  m_outputRunning = running;
  m_action = kActionPageCount;
  if (m_outputRunning)
    m_releaseReport = true;
  else
    m_report.reset();
  if (printed) FireEvent(event::kOnPrintCompleted);
  if (previewed) {
    FireEvent(event::kOnPreviewDlgClosed);
    FireEvent(event::kOnPreviewDlgClosed2, {core::Variant(static_cast<LONG>(previewPrints))});
  }
}

void CPaxelWRep::FirePrintCompleted() { FireEvent(event::kOnPrintCompleted); }

// The window the page shows the report in: the in-place site's, else the
// active one.
HWND CPaxelWRep::OwnerWindow() const {
  HWND window = nullptr;
  if (IOleClientSite* site = ClientSite()) {
    com::ComPtr<IOleInPlaceSite> inPlace;
    if (SUCCEEDED(site->QueryInterface(IOleInPlaceSite::iid, inPlace.put_void())) && inPlace) inPlace->GetWindow(&window);
  }
  return window ? window : GetActiveWindow();
}

HRESULT CPaxelWRep::get_TotalPage(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  PageRecord record;
  if (RunOutput(kActionPageCount, record)) *pVal = record.pageCount;
  return S_OK;
}

HRESULT CPaxelWRep::get_RealPrintWidth(short* pVal) {
  if (!pVal) return E_POINTER;
  CPaxelReport probe(*this, m_info, m_model, 0, 0, 0, 0);
  HDC dc = probe.CreateDefaultPrinterDC();
  if (!dc) return E_FAIL;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  const int unprintable = dpi > 0 ? (GetDeviceCaps(dc, PHYSICALWIDTH) - GetDeviceCaps(dc, HORZRES)) * 254 / dpi : 0;
  DeleteDC(dc);
  int width = 0, height = 0;
  m_info.PageSize(&width, &height);
  *pVal = static_cast<short>(width - 2 * std::max(unprintable, m_info.marginX));
  return S_OK;
}

HRESULT CPaxelWRep::get_RealPrintHeight(short* pVal) {
  if (!pVal) return E_POINTER;
  CPaxelReport probe(*this, m_info, m_model, 0, 0, 0, 0);
  HDC dc = probe.CreateDefaultPrinterDC();
  if (!dc) return E_FAIL;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  const int unprintable = dpi > 0 ? (GetDeviceCaps(dc, PHYSICALHEIGHT) - GetDeviceCaps(dc, VERTRES)) * 254 / dpi : 0;
  DeleteDC(dc);
  int width = 0, height = 0;
  m_info.PageSize(&width, &height);
  *pVal = static_cast<short>(height - 2 * std::max(unprintable, m_info.marginY));
  return S_OK;
}

// The face in the page's character set, or the default set when the
// system has the face in no such set; the height as given.
HFONT CPaxelWRep::MeasureFont(BSTR face, LONG size) const {
  const UINT codePage = PageCodePage();
  LOGFONTW logical{};
  logical.lfHeight = size;
  const std::string narrow = CutNarrow(core::ToNarrow(BstrView(face), codePage), kFaceNameBytes, codePage);
  const std::u16string wide = core::ToWide(narrow, codePage).substr(0, LF_FACESIZE - 1);
  std::copy(wide.begin(), wide.end(), logical.lfFaceName);
  logical.lfCharSet = common::ProbeFontCharset(
      wide, static_cast<BYTE>(common::GetCatalogCharset(ReportMessageCatalog(), codePage)));
  return CreateFontIndirectW(&logical);
}

namespace {

// The width of a text in 0.1 mm: screen pixels taken as 0.1 mm / 3.779528.
class ScreenMeasure {
 public:
  ScreenMeasure(HFONT font, UINT codePage) : m_codePage(codePage), m_font(font) {
    m_dc = GetDC(nullptr);
    m_old = SelectObject(m_dc, font);
  }
  ~ScreenMeasure() {
    SelectObject(m_dc, m_old);
    ReleaseDC(nullptr, m_dc);
    DeleteObject(m_font);
  }
  // Measured as the page's code page writes it.
  int Width(std::u16string_view text) const {
    const std::u16string shown = core::ToWide(core::ToNarrow(text, m_codePage), m_codePage);
    SIZE size{};
    GetTextExtentPoint32W(m_dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    return size.cx;
  }
  static LONG ToTenthMillimetres(int pixels) { return static_cast<LONG>(pixels * kPixelsToTenthMillimetre); }

 private:
  UINT m_codePage;
  HFONT m_font;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

}  // namespace

HRESULT CPaxelWRep::CalcStringLength(BSTR bstrInputText, BSTR bstrFontName, LONG nFontSize, LONG* pVal) {
  if (!pVal) return E_POINTER;
  const ScreenMeasure measure(MeasureFont(bstrFontName, nFontSize), PageCodePage());
  *pVal = ScreenMeasure::ToTenthMillimetres(measure.Width(BstrView(bstrInputText)));
  return S_OK;
}

// Every row of the detail data set, 1 to CountRow, formatted as the report
// shows it; the widest decides.
HRESULT CPaxelWRep::GetColumnStrMaxWidth(BSTR bstrColumID, BSTR bstrFontName, LONG nFontSize, LONG* pVal) {
  if (!pVal) return E_POINTER;
  IDataSet* detail = m_info.DetailDataSet();
  if (!detail) return E_FAIL;
  const UINT codePage = PageCodePage();
  std::u16string id = core::ToWide(core::ToNarrow(BstrView(bstrColumID), codePage), codePage);
  const size_t first = id.find_first_not_of(u" \t");
  id = first == std::u16string::npos ? u"" : id.substr(first, id.find_last_not_of(u" \t") - first + 1);

  const bool formula = !id.empty() && id[0] == u'{';
  LONG column = 0, type = 0, rows = 0;
  const core::Bstr name(id);
  if (!formula) {
    if (FAILED(detail->get_ColumnIndex(name.get(), &column)) || column < 1) return E_FAIL;
    detail->get_ColumnType(column, &type);
  }
  if (FAILED(detail->get_CountRow(&rows))) return E_FAIL;

  // A real result takes the places of the detail column named like the
  // formula's text.
  int formulaPlaces = 0;
  std::unique_ptr<common::CExprEvaluator> evaluator;
  if (formula) {
    evaluator = std::make_unique<common::CExprEvaluator>(id.c_str());
    LONG index = 0, places = 0;
    if (SUCCEEDED(detail->get_ColumnIndex(name.get(), &index)) && index >= 1 &&
        SUCCEEDED(detail->get_ColumnDec(index, &places)))
      formulaPlaces = places;
  }

  const ScreenMeasure measure(MeasureFont(bstrFontName, nFontSize), codePage);
  int widest = 0;
  for (LONG row = 1; row <= rows; ++row) {
    std::u16string text;
    if (formula) {
      core::Variant value;
      evaluator->Evaluate(detail, m_info.MasterDataSet(), row - 1, 0, 0, &value);
      text = NumberResultText(value, formulaPlaces).value_or(core::VariantToText(value));
    } else {
      text = CellText(detail, row, column, type, -1).value_or(u"");
    }
    if (!text.empty()) widest = std::max(widest, measure.Width(text));
  }
  *pVal = ScreenMeasure::ToTenthMillimetres(widest);
  return S_OK;
}

}  // namespace folio::report
