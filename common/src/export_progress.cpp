#include "common/export_progress.h"

#include "shell/process.h"
#include "shell/threads.h"
#include "win/dialog.h"
#include "win/resource.h"
#include "win/timer.h"
#include "win/window.h"

namespace folio::common {

CExportProgressDialog::CExportProgressDialog(HINSTANCE module, int templateId, UINT progressMessage,
                                             UINT_PTR timerId)
    : m_module(module), m_templateId(templateId), m_progressMessage(progressMessage), m_timerId(timerId) {}

CExportProgressDialog::~CExportProgressDialog() {
  // What the window still hears on its way reaches this frame only: the
  // dialog's own part is gone.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (m_worker) CloseHandle(m_worker);
}

INT_PTR CExportProgressDialog::DoModal(HWND owner, ExportProgressRun* run) {
  m_run = run;
  return RunModal(m_module, MAKEINTRESOURCEW(m_templateId), owner);
}

HWND CExportProgressDialog::Create(HWND owner, ExportProgressRun* run) {
  m_run = run;
  return CreateModeless(m_module, MAKEINTRESOURCEW(m_templateId), owner);
}

HANDLE CExportProgressDialog::TakeWorker() {
  HANDLE thread = m_worker;
  m_worker = nullptr;
  return thread;
}

INT_PTR CExportProgressDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == m_progressMessage) {
    OnProgress(wParam, lParam);
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_CTLCOLORSTATIC: return OnColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      OnCancel();
      return TRUE;
    case WM_DESTROY:
      KillTimer(m_hWnd, m_timerId);
      // Progress sent later goes nowhere.
      if (m_run) m_run->SetProgressWindow(nullptr);
      return FALSE;
    default: return FALSE;
  }
}

void CExportProgressDialog::OnInitDialog() {
  OnOpen();
  if (m_run) {
    m_run->SetProgressWindow(m_hWnd);
    m_worker = m_run->StartWorker();
  }
  SetTimer(m_hWnd, m_timerId, 1000, nullptr);
}

void CExportProgressDialog::OnTimer(UINT_PTR id) {
  if (id != m_timerId || m_ended) return;
  // The dialog ends only once the worker thread has (or once complete, for
  // a dialog that ends then): the caller reads what the worker left after
  // the dialog is gone.
  DWORD code = 0;
  if ((EndsWhenComplete() && Complete()) || !m_worker || !GetExitCodeThread(m_worker, &code) ||
      code != STILL_ACTIVE) {
    End(0);
    return;
  }
  OnTick();
}

void CExportProgressDialog::OnCancel() {
  if (m_ended) return;
  // OK after the end leaves the run as it is.
  if (!Complete() && m_run) m_run->Cancel();
  End(IDCANCEL);
}

void CExportProgressDialog::End(INT_PTR result) {
  KillTimer(m_hWnd, m_timerId);
  m_ended = true;
  m_result = result;
  EndDialog(m_hWnd, result);
}

}  // namespace folio::common
