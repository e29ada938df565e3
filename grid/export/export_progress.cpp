#include "grid/export/export_progress.h"

#include <string>

#include "grid_resource.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/timer.h"
#include "win/window.h"

namespace folio::grid {

namespace {

constexpr UINT_PTR kBlinkTimer = 1;

}  // namespace

CExportProgressDlg::CExportProgressDlg(const Traits& traits)
    : m_traits(traits),
      m_steps(traits.program, {{traits.firstStepControl, IDC_EXPORT_STEP_HEADER, IDC_EXPORT_STEP_ROWS,
                                IDC_EXPORT_STEP_COMPLETING},
                               IDC_EXPORT_PROGRESS,
                               IDC_EXPORT_PERCENT}) {}

CExportProgressDlg::~CExportProgressDlg() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (m_thread) CloseHandle(m_thread);
}

CExcelProgressDlg::CExcelProgressDlg()
    : CExportProgressDlg({IDD_EXCEL_PROGRESS, u"Excel", IDC_EXPORT_STEP_PROGRAM, true, true}) {}
CVirozaProgressDlg::CVirozaProgressDlg()
    : CExportProgressDlg({IDD_VIROZA_PROGRESS, u"Viroza", IDC_EXPORT_STEP_PROGRAM, false, false}) {}
COfficeProgressDlg::COfficeProgressDlg()
    : CExportProgressDlg({IDD_OFFICE_PROGRESS, u"Office", IDC_EXPORT_STEP_OFFICE, true, true}) {}

INT_PTR CExportProgressDlg::DoModal(HWND owner, ExportRun* run) {
  m_run = run;
  return RunModal(win::ThisModule(), MAKEINTRESOURCEW(m_traits.templateId), owner);
}

HWND CExportProgressDlg::Create(HWND owner, ExportRun* run) {
  m_run = run;
  return CreateModeless(win::ThisModule(), MAKEINTRESOURCEW(m_traits.templateId), owner);
}

HANDLE CExportProgressDlg::TakeThread() {
  HANDLE thread = m_thread;
  m_thread = nullptr;
  return thread;
}

INT_PTR CExportProgressDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case WM_EXPORT_PROGRESS: OnProgress(wParam, lParam); return TRUE;
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_CTLCOLORSTATIC: return m_steps.ColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      KillTimer(m_hWnd, kBlinkTimer);
      // Reports that come later go nowhere.
      if (m_run) m_run->SetProgressWindow(nullptr);
      return FALSE;
    default: return FALSE;
  }
}

void CExportProgressDlg::OnInitDialog() {
  m_steps.Open(m_hWnd);
  const int options = m_run ? m_run->args.options : 0;
  if (m_traits.placesItself) {
    if (options & kExportTopmost) {
      // Topmost where the template put it, at its own size.
      SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    } else if (options & kExportCentred) {
      RECT window{};
      GetWindowRect(m_hWnd, &window);
      const int width = window.right - window.left, height = window.bottom - window.top;
      MoveWindow(m_hWnd, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                 width, height, TRUE);
    }
  }
  if (m_run) {
    m_run->SetProgressWindow(m_hWnd);
    m_thread = m_run->StartWorker();
  }
  SetTimer(m_hWnd, kBlinkTimer, 1000, nullptr);
}

void CExportProgressDlg::OnProgress(WPARAM event, LPARAM lParam) {
  if (m_traits.takesFocus) SetFocus(m_hWnd);
  switch (event) {
    case kExportStarted: m_steps.Start(); break;
    case kExportProgramReady: m_steps.MoveTo(2, 1); break;
    case kExportHeaderWritten: m_steps.MoveTo(3, 2); break;
    case kExportRows:
      if (const auto* counts = reinterpret_cast<const int*>(lParam)) {
        const long long done = counts[0], total = counts[1] > 0 ? counts[1] : 1;
        // 100 is the end's alone: rows written are at most 99.
        const long long percent = done * 97 / total + 2;
        m_steps.SetPercent(static_cast<int>(percent < 0 ? 0 : percent > 99 ? 99 : percent));
      }
      break;
    case kExportRowsWritten: m_steps.Completing(); break;
    case kExportEnded: m_steps.Completed(); break;
    default: break;
  }
  m_steps.ShowPercent();
}

void CExportProgressDlg::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimer) return;
  // The dialog ends only once the worker thread has: the caller reads what
  // the worker left after the dialog is gone.
  DWORD code = 0;
  if (!m_thread || !GetExitCodeThread(m_thread, &code) || code != STILL_ACTIVE) {
    End(0);
    return;
  }
  m_steps.Blink();
}

void CExportProgressDlg::OnCancel() {
  // OK after the end leaves the counter as it is.
  if (m_steps.Percent() != 100 && m_run) InterlockedIncrement(m_run->CancelCounter());
  End(IDCANCEL);
}

void CExportProgressDlg::End(INT_PTR result) {
  KillTimer(m_hWnd, kBlinkTimer);
  m_ended = true;
  m_result = result;
  EndDialog(m_hWnd, result);
}

}  // namespace folio::grid
