// GridToExcel's progress dialog: it starts the run's worker, shows the
// worker's stage (the current one blinking in green, the one done before it
// in black) and the percentage of the records, passes Cancel on, and ends
// at 100 percent or on the first tick after the worker ended.
#include <string>

#include "mgrid/export/excel_export.h"
#include "mgrid/mgrid_resource.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/dialog.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/timer.h"
#include "win/window.h"

namespace folio::mgrid {

namespace {

constexpr UINT_PTR kTimer = 2;

}  // namespace

CExcelProgressDlg::CExcelProgressDlg(LONG total)
    : m_total(total),
      m_steps(u"Excel", {{IDC_MGRID_EXCEL_STAGE1, IDC_MGRID_EXCEL_STAGE2, IDC_MGRID_EXCEL_STAGE3, IDC_MGRID_EXCEL_STAGE4},
                         IDC_MGRID_EXCEL_PROGRESS,
                         IDC_MGRID_EXCEL_PERCENT}) {}

CExcelProgressDlg::~CExcelProgressDlg() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (m_worker) CloseHandle(m_worker);
}

INT_PTR CExcelProgressDlg::DoModal(HWND owner, CExcelExportRun* run) {
  m_run = run;
  return RunModal(win::ThisModule(), MAKEINTRESOURCEW(IDD_MGRID_EXCEL_PROGRESS), owner);
}

HWND CExcelProgressDlg::Create(HWND owner, CExcelExportRun* run) {
  m_run = run;
  return CreateModeless(win::ThisModule(), MAKEINTRESOURCEW(IDD_MGRID_EXCEL_PROGRESS), owner);
}

HANDLE CExcelProgressDlg::TakeWorker() {
  HANDLE thread = m_worker;
  m_worker = nullptr;
  return thread;
}

INT_PTR CExcelProgressDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case kMsgExcelProgress: OnStep(wParam); return TRUE;
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_CTLCOLORSTATIC: return m_steps.ColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      OnCancel();
      return TRUE;
    case WM_DESTROY:
      KillTimer(m_hWnd, kTimer);
      // Steps sent later go nowhere.
      if (m_run) m_run->State().progressWindow = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

void CExcelProgressDlg::OnInitDialog() {
  m_steps.Open(m_hWnd);
  if (m_run) {
    m_run->State().progressWindow = m_hWnd;
    m_worker = m_run->StartWorker();
  }
  SetTimer(m_hWnd, kTimer, 1000, nullptr);
}

void CExcelProgressDlg::OnStep(WPARAM step) {
  switch (step) {
    case kExcelStepLoading: m_steps.Start(); break;
    case kExcelStepHeader: m_steps.MoveTo(2, 1); break;
    case kExcelStepRows: m_steps.MoveTo(3, 2); break;
    case kExcelStepRecord:
      // The worker sends record steps only when the data set has rows.
      ++m_records;
      if (m_total > 0) m_steps.SetPercent(static_cast<int>(static_cast<long long>(m_records) * 97 / m_total + 2));
      break;
    case kExcelStepCompleting: m_steps.Completing(); break;
    case kExcelStepDone: m_steps.Completed(); break;
    default: return;
  }
  // The stages' colours follow at once.
  if (step != kExcelStepRecord) InvalidateRect(m_hWnd, nullptr, TRUE);
  m_steps.ShowPercent();
}

void CExcelProgressDlg::OnTimer(UINT_PTR id) {
  if (id != kTimer || m_ended) return;
  DWORD code = STILL_ACTIVE;
  if (m_steps.Percent() == 100 || !m_worker || (GetExitCodeThread(m_worker, &code) && code != STILL_ACTIVE)) {
    End(0);
    return;
  }
  m_steps.Blink();
}

void CExcelProgressDlg::OnCancel() {
  if (m_ended) return;
  if (m_steps.Percent() != 100 && m_run) m_run->State().exportCancel.fetch_add(1);
  End(IDCANCEL);
}

void CExcelProgressDlg::End(INT_PTR result) {
  m_ended = true;
  m_result = result;
  KillTimer(m_hWnd, kTimer);
  EndDialog(m_hWnd, result);
}

}  // namespace folio::mgrid
