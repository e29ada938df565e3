// GridToHtml's progress dialog: it starts the run's worker, shows the
// percentage of the records written, ends at 100 percent or on the first
// tick after the worker ended, and passes Cancel on to the worker.
#include <algorithm>
#include <string>

#include "mgrid/export/html_export_run.h"
#include "core/wtext.h"
#include "mgrid/mgrid_resource.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/timer.h"
#include "win/window.h"

namespace folio::mgrid {

namespace {
constexpr UINT_PTR kEndTimer = 3;
}  // namespace

CHtmlProgressDlg::~CHtmlProgressDlg() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (worker) CloseHandle(worker);
}

INT_PTR CHtmlProgressDlg::DoModal(HWND owner, CHtmlExportRun* run) {
  grid = run;
  return RunModal(win::ThisModule(), MAKEINTRESOURCEW(IDD_MGRID_HTML_PROGRESS), owner);
}

HWND CHtmlProgressDlg::Create(HWND owner, CHtmlExportRun* run) {
  grid = run;
  return CreateModeless(win::ThisModule(), MAKEINTRESOURCEW(IDD_MGRID_HTML_PROGRESS), owner);
}

HANDLE CHtmlProgressDlg::TakeWorker() {
  HANDLE thread = worker;
  worker = nullptr;
  return thread;
}

INT_PTR CHtmlProgressDlg::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case kMsgHtmlProgress: OnStep(); return TRUE;
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      OnCancel();
      return TRUE;
    case WM_DESTROY:
      KillTimer(m_hWnd, kEndTimer);
      // Steps sent later go nowhere.
      if (grid) grid->State().progressWindow = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

void CHtmlProgressDlg::OnInitDialog() {
  percent = 0;
  SendDlgItemMessageW(m_hWnd, IDC_MGRID_HTML_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SetDlgItemTextW(m_hWnd, IDC_MGRID_HTML_PERCENT, u"0%");
  if (grid) {
    grid->State().progressWindow = m_hWnd;
    worker = grid->StartWorker();
  }
  SetTimer(m_hWnd, kEndTimer, 1000, nullptr);
}

void CHtmlProgressDlg::OnStep() {
  if (m_ended) return;
  ++done;
  // Without records there is nothing to count: 0 percent until the worker
  // ends.
  percent = total > 0 ? static_cast<int>(static_cast<long long>(done) * 100 / total) : 0;
  if (percent == 100) {
    End(0);
    return;
  }
  if (SendDlgItemMessageW(m_hWnd, IDC_MGRID_HTML_PROGRESS, PBM_GETPOS, 0, 0) != percent) {
    char16_t text[16];
    const std::u16string number = core::Utf8ToUtf16(std::to_string(percent)) + u"%";
    number.copy(text, 15);
    text[std::min<size_t>(number.size(), 15)] = 0;
    SetDlgItemTextW(m_hWnd, IDC_MGRID_HTML_PERCENT, text);
    SendDlgItemMessageW(m_hWnd, IDC_MGRID_HTML_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  }
}

void CHtmlProgressDlg::OnTimer(UINT_PTR id) {
  if (id != kEndTimer || m_ended) return;
  DWORD code = STILL_ACTIVE;
  if (!worker || (GetExitCodeThread(worker, &code) && code != STILL_ACTIVE)) End(0);
}

void CHtmlProgressDlg::OnCancel() {
  if (m_ended) return;
  if (percent != 100 && grid) grid->State().exportCancel.fetch_add(1);
  End(IDCANCEL);
}

void CHtmlProgressDlg::End(INT_PTR result) {
  m_ended = true;
  m_result = result;
  KillTimer(m_hWnd, kEndTimer);
  EndDialog(m_hWnd, result);
}

}  // namespace folio::mgrid
