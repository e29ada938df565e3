// CPaxelPrint: the print base of the report's page renderers. It holds a
// copy of the report info, the two page cursors that pagination fills (the
// print cursor, and the preview cursor copied from it), the page range and
// copies of a print job, and the printer geometry pagination asks for.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "common/dataset_interfaces.h"
#include "core/types.h"
#include "gdi/gdi_types.h"
#include "report/rep_info.h"
#include "win/dialog_impl.h"

namespace folio::report {

class CReportSink;
struct PageImageJob;

// The save dialog's file name field, where an export writes the name the
// user chose instead of one that could not be written.
inline constexpr int kSaveFileNameEdit = 219;

// Data states of a page cursor.
enum DataState : int {
  kStateStart = 0,
  kStateNoDetail = 1,
  kStateRows = 2,
  kStatePageSkip = 3,
  kStateRecordBreak = 4,
  kStateFooterWaits = 5,
  kStateTailWaits = 6,
  kStateFinished = 7,
};

// Where a page stands: pagination records it per page, so that any page
// can be drawn again from the state it started with.
struct PageCursor {
  PageCursor() { suppressIndices.fill(-1); }

  int DetailRow = 1;
  int PageWidth = 0;
  int PageBottom = 0;
  int PageIndex = 0;
  int reserved = 0;
  int SuppressLevel = -1;
  int LastFooterState = 0;  // 0 not placed, 1 waits for the next page, 2 placed
  int subReportCursor = 0;  // sub-reports draw with their own preview cursors
  int DataState = kStateStart;
  int areaState = kStateFinished;
  int NoValues = 0;
  int InDataBand = 0;
  int OffsetX = 0;
  int OffsetY = 0;
  std::vector<int> startRows, startStates, startFooterStates;
  std::vector<std::u16string> previousSuppress;
  std::array<int, kMaxSuppressColumns> suppressIndices;
};

// What pagination hands back: the page count first.
struct PageRecord {
  int pageCount = 0;
};

class CPaxelPrint {
 public:
  CPaxelPrint(const CRepInfoElm& info, int printSetup);
  CPaxelPrint(const CPaxelPrint&) = delete;
  CPaxelPrint& operator=(const CPaxelPrint&) = delete;

  // The renderers' operations, in their slot order.
  virtual bool Paginate(PageRecord& record) = 0;
  virtual void SetPageOrigin(int width, int height, PageCursor& cursor) = 0;
  virtual void SeekPrintPage() = 0;
  // Advances the job by one printed page; `done` when the job is complete.
  virtual void NextPrintPage(int& done);
  // The current page becomes the first of the range, the copies start over.
  virtual void BeginPrintRange();
  virtual ~CPaxelPrint() = default;
  virtual HRESULT DrawPage(HDC dc, int& done, PageCursor& cursor);

  // 1 + the number of "xkeyname_n" columns of the data set; -1 without one.
  static int CountKeyColumns(IDataSet* dataSet);
  // A device context of the default printer with the report's orientation
  // and paper; null without a default printer. With `copiesByPrinter`, a
  // printer that makes copies itself is given the copy count and
  // collation, and *copiesByPrinter is set.
  HDC CreateDefaultPrinterDC(bool* copiesByPrinter = nullptr) const;
  // A device context of the printer of that name (narrow, the page's code
  // page) with the report's orientation and paper; a printer that does not
  // exist opens the print dialog. `cancelled` is set when a dialog ran and
  // gave no printer; `copiesByPrinter` as above.
  HDC CreateNamedPrinterDC(const std::string& name, int& cancelled, bool* copiesByPrinter = nullptr);
  // The print dialog's printer, range, copies and collation.
  HDC CreateDialogPrinterDC(int& cancelled);
  // One print job: the range, copies and collation of the job on the
  // printer chosen by the print-setup flag, PrinterName or the default,
  // behind a cancel window. 1 when the printer took every page (its file
  // written whole, its job accepted by the print service); 0 after Cancel
  // (no document is left) or a failure (609 when no job started or the
  // printer did not take it, with the printer's reason when it gave one).
  int Print();
  // The modeless cancel window over `owner` and the abort procedure that
  // keeps the page responsive while the job runs.
  bool StartCancelDialog(HDC dc, HWND owner, const char16_t* caption);
  void EndCancelDialog(HDC dc);

  void SetSink(CReportSink* sink) { m_sink = sink; }
  // The pages of the job as image files (see page_images.h). On the
  // caller's thread the progress is sent, else posted, to the progress
  // window; a raised cancel count ends the export before the next file.
  void SaveToImageFiles(const PageImageJob& job, bool onCallersThread);
  void SetProgressWindow(HWND window) { m_progressWindow = window; }
  HWND ProgressWindow() const { return m_progressWindow; }
  void ResetCancel() { m_cancelCount = 0; }
  void RaiseCancel() { ++m_cancelCount; }
  bool Cancelled() const { return m_cancelCount.load() != 0; }
  // SaveToFileENV and ImmediateSave of the request that saves.
  void SetSaveRequest(std::u16string environment, bool immediate) {
    m_saveEnvironment = std::move(environment);
    m_immediateSave = immediate;
  }
  const std::u16string& SaveEnvironment() const { return m_saveEnvironment; }
  bool ImmediateSave() const { return m_immediateSave; }

  // The print cursor, drawn with by the page documents.
  PageCursor& PrintCursorForDrawing() { return m_print; }
  // The preview's page cursor, positioned and drawn with by the preview.
  PageCursor& PreviewCursorForDrawing() { return m_preview; }
  int Transparent() const { return m_transparent; }
  int PrintSetup() const { return m_printSetup; }
  void SetPrintSetup(int on) { m_printSetup = on; }
  // The cancel window of the running job.
  HWND CancelWindow() const { return m_cancel.Window(); }

  // The printer's physical offsets in 0.1 mm.
  static void GetPhysicalOffsets(HDC dc, PageCursor& cursor);
  // Raises both cursors' lowest usable y by the default printer's
  // unprintable height.
  void AddUnprintableHeight();

  int PageCount() const { return m_pageCount; }
  int CurrentPage() const { return m_currentPage; }
  const PageCursor& PrintCursor() const { return m_print; }
  const PageCursor& PreviewCursor() const { return m_preview; }
  const CRepInfoElm& Info() const { return m_info; }
  void SetCopyCount(int copies) { m_copyCount = copies; }
  void SetRange(int from, int to, int copies, short collate) {
    m_fromPage = from;
    m_toPage = to;
    m_copies = copies;
    m_collate = collate;
  }

 protected:
  int m_printSetup;
  int m_pageCount = 0;
  int m_done = 0;
  short m_collate = 1;
  int m_copies = 1;
  int m_fromPage = 1;
  int m_toPage = 1;
  CRepInfoElm m_info;
  PageCursor m_print;
  PageCursor m_preview;
  int m_transparent = 0;
  int m_copyCount = 1;
  int m_userPaper = 0;
  int m_currentPage = 0;
  int m_remainingCopies = 1;
  // The control the job reads its settings from and reports to.
  CReportSink* m_sink = nullptr;
  HWND m_ownerWindow = nullptr;
  std::u16string m_saveEnvironment;
  bool m_immediateSave = false;
  HWND m_progressWindow = nullptr;
  std::atomic<LONG> m_cancelCount{0};

 private:
  // The cancel window: "printing ....." until Cancel, which marks every
  // running job aborted and gives the page back.
  class CancelDialog : public win::DialogImpl<CancelDialog> {
   public:
    explicit CancelDialog(CPaxelPrint& job) : m_job(job) {}
    HWND Open(HWND owner);
    HWND Window() const { return m_hWnd; }

   private:
    friend class win::DialogImpl<CancelDialog>;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
    CPaxelPrint& m_job;
  };

  void SetCancelText(HWND window, int message) const;

  CancelDialog m_cancel{*this};
};

// Set by a cancel window's Cancel, read by every running job.
bool PrintAborted();
void SetPrintAborted(bool aborted);
// The abort procedure of every print job: it serves the page's messages
// while the job runs and answers FALSE once a job was cancelled.
BOOL PrintAbortProc(HDC dc, int code);

}  // namespace folio::report
