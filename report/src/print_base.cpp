#include "report/print_base.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/print.h"
#include "gdi/printers.h"
#include "common/message_catalog.h"
#include "com/global_memory.h"
#include "gdi/draw.h"
#include "gdi/print_dialog.h"
#include "report/page_model.h"
#include "report/report_messages.h"
#include "report/report_resource.h"
#include "report/report_sink.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/module.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::report {

CPaxelPrint::CPaxelPrint(const CRepInfoElm& info, int printSetup) : m_printSetup(printSetup), m_info(info) {}

void CPaxelPrint::NextPrintPage(int& done) {
  if (m_collate == 1) {
    ++m_currentPage;
    if (m_currentPage < m_toPage) return;
    if (m_remainingCopies != 1) {
      --m_remainingCopies;
      m_currentPage = m_fromPage - 1;
      return;
    }
    done = 1;
    return;
  }
  const int remaining = m_remainingCopies--;
  if (remaining != 1) return;
  if (m_currentPage + 1 < m_toPage) {
    ++m_currentPage;
    m_remainingCopies = m_copies;
    return;
  }
  done = 1;
}

void CPaxelPrint::BeginPrintRange() {
  m_currentPage = m_fromPage - 1;
  m_remainingCopies = m_copies;
}

HRESULT CPaxelPrint::DrawPage(HDC, int&, PageCursor&) { return E_FAIL; }

int CPaxelPrint::CountKeyColumns(IDataSet* dataSet) {
  if (!dataSet) return -1;
  for (int n = 1;; ++n) {
    const core::Bstr name(u"xkeyname_" + core::FormatInt(n));
    LONG index = 0;
    if (FAILED(dataSet->get_ColumnIndex(name.get(), &index)) || index <= 0) return n;
  }
}

namespace {

// Cleared when a cancel window opens, set by its Cancel.
std::atomic<bool> g_printAborted{false};

}  // namespace

bool PrintAborted() { return g_printAborted.load(); }
void SetPrintAborted(bool aborted) { g_printAborted = aborted; }

BOOL PrintAbortProc(HDC, int) {
  MSG msg;
  while (!PrintAborted() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return PrintAborted() ? FALSE : TRUE;
}

// The printer's own settings with the report's orientation and paper; a
// user paper size is given to the default printer only, and only when
// UserPaperSPrint asks for it. A printer that makes the copies itself (a
// printer of the print service) is given them, collated or not as asked,
// and *byPrinter is set: the job then holds the report's pages once.
static HDC OpenPrinterDC(std::u16string name, const CRepInfoElm& info, bool userPaper, int copies = 1,
                         bool collate = true, bool* byPrinter = nullptr) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return nullptr;
  HDC dc = nullptr;
  const LONG bytes = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
  if (bytes > 0) {
    std::vector<BYTE> buffer(static_cast<size_t>(bytes));
    auto* mode = reinterpret_cast<DEVMODEW*>(buffer.data());
    if (DocumentPropertiesW(nullptr, printer, name.data(), mode, nullptr, DM_OUT_BUFFER) == IDOK) {
      mode->dmOrientation = info.orientation;
      mode->dmFields |= DM_ORIENTATION;
      if (info.paperCode != kUserPaperCode) {
        // The paper is chosen by its code: a size the printer's settings
        // carry would override it.
        mode->dmPaperSize = info.paperCode;
        mode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
        mode->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
      } else if (userPaper) {
        int width = 0, height = 0;
        info.PageSize(&width, &height);
        mode->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        mode->dmPaperWidth = static_cast<short>(width);
        mode->dmPaperLength = static_cast<short>(height);
      }
      if (byPrinter && copies > 1 && DeviceCapabilitiesW(name.c_str(), nullptr, DC_COPIES, nullptr, mode) >= copies &&
          (collate || DeviceCapabilitiesW(name.c_str(), nullptr, DC_COLLATE, nullptr, mode) == 1)) {
        mode->dmFields |= DM_COPIES | DM_COLLATE;
        mode->dmCopies = static_cast<short>(copies);
        mode->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        *byPrinter = true;
      }
      dc = CreateDCW(nullptr, name.c_str(), nullptr, mode);
    }
  }
  ClosePrinter(printer);
  return dc;
}

HDC CPaxelPrint::CreateDefaultPrinterDC(bool* copiesByPrinter) const {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return nullptr;
  std::u16string name(size * 2, u'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return nullptr;
  name.resize(core::WcsLen(name.c_str()));
  return OpenPrinterDC(name, m_info, m_userPaper != 0, m_copyCount, m_collate != 0, copiesByPrinter);
}

HDC CPaxelPrint::CreateNamedPrinterDC(const std::string& name, int& cancelled, bool* copiesByPrinter) {
  const UINT codePage = m_sink ? m_sink->ReportCodePage() : 0;
  std::u16string wide = core::ToWide(name, codePage);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(wide.data(), &printer, nullptr)) return CreateDialogPrinterDC(cancelled);
  ClosePrinter(printer);
  return OpenPrinterDC(wide, m_info, false, m_copyCount, m_collate != 0, copiesByPrinter);
}

// The dialog starts from the default printer's settings with the
// report's orientation and paper, pages 1 to the page count and the copy
// count; its answer decides the printer, range, copies and collation.
HDC CPaxelPrint::CreateDialogPrinterDC(int& cancelled) {
  PRINTDLGW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.Flags = PD_RETURNDEFAULT;
  if (!PrintDlgW(&dialog)) return nullptr;
  const WORD pages = static_cast<WORD>(std::clamp(m_pageCount, 0, 0xFFFF));
  dialog.hwndOwner = GetActiveWindow();
  dialog.nCopies = static_cast<WORD>(m_copyCount & 0xFFFF);
  dialog.nFromPage = 1;
  dialog.nToPage = pages;
  dialog.nMinPage = 1;
  dialog.nMaxPage = pages;
  dialog.Flags = PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE | PD_RETURNDC | PD_COLLATE | PD_NOSELECTION;
  m_toPage = m_pageCount;
  m_fromPage = 1;
  if (auto* mode = static_cast<DEVMODEW*>(GlobalLock(dialog.hDevMode))) {
    mode->dmSize = 156;
    mode->dmOrientation = m_info.orientation;
    mode->dmPaperSize = m_info.paperCode;
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    if (m_info.paperCode == kUserPaperCode) {
      int width = 0, height = 0;
      m_info.PageSize(&width, &height);
      mode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
      mode->dmPaperWidth = static_cast<short>(width);
      mode->dmPaperLength = static_cast<short>(height);
    }
    GlobalUnlock(dialog.hDevMode);
  }
  HDC dc = nullptr;
  if (PrintDlgW(&dialog)) {
    m_copies = dialog.nCopies;
    m_toPage = dialog.nToPage;
    m_fromPage = dialog.nFromPage;
    m_collate = (dialog.Flags & PD_COLLATE) ? 1 : 0;
    dc = dialog.hDC;
  } else {
    const DWORD error = CommDlgExtendedError();
    cancelled = 1;
    if (error != 0 && m_sink)
      m_sink->ReportError(kErrPrinterSetting, u"System Error Code=" + core::FormatInt(static_cast<long long>(error)));
  }
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  return dc;
}

void CPaxelPrint::GetPhysicalOffsets(HDC dc, PageCursor& cursor) {
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  if (dpiX <= 0 || dpiY <= 0) return;
  cursor.OffsetX = GetDeviceCaps(dc, PHYSICALOFFSETX) * 254 / dpiX;
  cursor.OffsetY = GetDeviceCaps(dc, PHYSICALOFFSETY) * 254 / dpiY;
}

void CPaxelPrint::AddUnprintableHeight() {
  HDC dc = CreateDefaultPrinterDC();
  if (!dc) return;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  if (dpi > 0) {
    const int unprintable = (GetDeviceCaps(dc, PHYSICALHEIGHT) - GetDeviceCaps(dc, VERTRES)) * 254 / dpi;
    m_print.PageBottom += unprintable;
    m_preview.PageBottom += unprintable;
  }
  DeleteDC(dc);
}

}  // namespace folio::report

namespace folio::report {

bool CPaxelPrint::StartCancelDialog(HDC dc, HWND owner, const char16_t* caption) {
  SetPrintAborted(false);
  m_ownerWindow = owner;
  HWND window = m_cancel.Open(owner);
  if (!window) return false;
  ShowWindow(window, SW_SHOW);
  SetWindowTextW(window, caption);
  return SetAbortProc(dc, PrintAbortProc) > 0;
}

void CPaxelPrint::EndCancelDialog(HDC) {
  if (PrintAborted()) return;
  if (m_ownerWindow) EnableWindow(m_ownerWindow, TRUE);
  if (HWND window = m_cancel.Window(); window && IsWindow(window)) DestroyWindow(window);
}

HWND CPaxelPrint::CancelDialog::Open(HWND owner) {
  return CreateModeless(win::ThisModule(), MAKEINTRESOURCEW(IDD_REPORT_PRINTING), owner);
}

INT_PTR CPaxelPrint::CancelDialog::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      if (HWND parent = GetParent(m_hWnd)) EnableWindow(parent, FALSE);
      m_job.SetCancelText(m_hWnd, kMsgPrinting);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        m_job.SetCancelText(m_hWnd, kMsgCanceled);
        SetPrintAborted(true);
        if (HWND parent = GetParent(m_hWnd)) EnableWindow(parent, TRUE);
        DestroyWindow(m_hWnd);
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK) return TRUE;
      return FALSE;
    default: return FALSE;
  }
}

void CPaxelPrint::SetCancelText(HWND window, int message) const {
  const UINT codePage = m_sink ? m_sink->ReportCodePage() : 0;
  const std::u16string text = common::LoadMessageTextW(ReportMessageCatalog(), codePage, message);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgCtrlID(child) != IDCANCEL) {
      SetWindowTextW(child, text.c_str());
      return;
    }
}

int CPaxelPrint::Print() {
  DOCINFOW info{};
  info.cbSize = 20;
  info.lpszDocName = u"PaxelWebReport";
  int result = 1, cancelled = 0;
  HDC dc = nullptr;
  if (m_printSetup) {
    dc = CreateDialogPrinterDC(cancelled);
  } else {
    // The copies come from the page loop, unless the printer makes them.
    m_copies = m_copyCount;
    bool copiesByPrinter = false;
    if (m_sink && !m_sink->Options().printerName.empty())
      dc = CreateNamedPrinterDC(core::ToNarrow(m_sink->Options().printerName, m_sink->ReportCodePage()), cancelled,
                                &copiesByPrinter);
    else
      dc = CreateDefaultPrinterDC(&copiesByPrinter);
    if (copiesByPrinter) m_copies = 1;
  }
  if (!dc) {
    if (!cancelled && m_sink) m_sink->ReportError(kErrPrintJob);
    return 0;
  }
  // A job that failed says why when the printer said (a full disk, a queue
  // that refused it); a job cancelled says nothing.
  auto reportFailure = [&] {
    if (!m_sink) return;
    const std::u16string why = gdi::PrintJobFailure(dc);
    if (why.empty())
      m_sink->ReportError(kErrPrintJob);
    else
      m_sink->ReportError(kErrPrintJob, why);
  };
  if (m_sink && m_sink->Options().fixPaperSize) GetPhysicalOffsets(dc, m_print);
  BeginPrintRange();
  const int oldMode = SetBkMode(dc, m_transparent ? TRANSPARENT : OPAQUE);
  if (!StartCancelDialog(dc, GetActiveWindow(), u"PaxelWebReport")) {
    EndCancelDialog(dc);
    result = 0;
  } else {
    m_done = 0;
    if (StartDocW(dc, &info) <= 0) {
      result = 0;
      EndCancelDialog(dc);
      reportFailure();
    } else {
      bool failed = false;
      while (!m_done) {
        if (StartPage(dc) <= 0) {
          result = 0;
        } else {
          SetMapMode(dc, MM_LOMETRIC);
          SeekPrintPage();
          // Whether the job goes on is the page advance's to say: the last
          // page of the report is not the last of a job with copies.
          int lastPage = 0;
          if (DrawPage(dc, lastPage, m_print) == E_FAIL) {
            result = 0;
            m_done = 1;
          }
          NextPrintPage(m_done);
        }
        // A cancelled job is no job: nothing of it is left, and it is not
        // ended as a printed one.
        if (result == 0 || PrintAborted()) {
          result = 0;
          AbortDoc(dc);
          m_done = 1;
        } else if (EndPage(dc) <= 0) {
          result = 0;
          failed = !PrintAborted() && !gdi::PrintJobFailure(dc).empty();
          AbortDoc(dc);
          m_done = 1;
        }
      }
      // The job is printed only when the printer took all of it: a file
      // written whole, a job the print service accepted.
      if (result == 1 && EndDoc(dc) <= 0) {
        result = 0;
        failed = true;
      }
      EndCancelDialog(dc);
      if (failed) reportFailure();
    }
  }
  SetBkMode(dc, oldMode);
  DeleteDC(dc);
  return result;
}

}  // namespace folio::report
