// The frame of the long exports' progress dialogs: a dialog from its
// template, modal or modeless, that starts its run's worker when it opens,
// hears the worker's progress message, ticks every second, ends on the
// first tick after the worker has ended (or as the dialog decides), and
// passes Cancel on to the run unless the export has completed. What each
// dialog shows of the progress is its own.
#pragma once

#include "core/types.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "win/dialog_impl.h"

namespace folio::common {

// What a progress dialog drives of its export run.
class ExportProgressRun {
 public:
  // Where the worker sends its progress: the dialog while it is there,
  // null once it is gone.
  virtual void SetProgressWindow(HWND window) = 0;
  // Starts the worker thread; null when it could not be.
  virtual HANDLE StartWorker() = 0;
  // The user cancelled: the worker stops at its next look.
  virtual void Cancel() = 0;

 protected:
  ~ExportProgressRun() = default;
};

class CExportProgressDialog : public win::DialogImpl<CExportProgressDialog> {
 public:
  CExportProgressDialog(const CExportProgressDialog&) = delete;
  CExportProgressDialog& operator=(const CExportProgressDialog&) = delete;
  virtual ~CExportProgressDialog();

  // Opens the dialog modally, owned by `owner`, for the run (null for
  // none); answers the modal result (-1 when it could not be made).
  INT_PTR DoModal(HWND owner, ExportProgressRun* run);
  // Made modeless instead (the tests drive its messages one by one).
  HWND Create(HWND owner, ExportProgressRun* run);

  // The worker thread it started; the caller takes it over (and closes it).
  HANDLE Worker() const { return m_worker; }
  HANDLE TakeWorker();

  bool Ended() const { return m_ended; }
  INT_PTR Result() const { return m_result; }

  // The dialog procedure's work, by message.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // The dialog of template `templateId` in the calling module, hearing the
  // worker's `progressMessage`, ticking with timer `timerId`.
  CExportProgressDialog(HINSTANCE module, int templateId, UINT progressMessage, UINT_PTR timerId);

  // The dialog opened, before the worker starts: its controls set up.
  virtual void OnOpen() {}
  // The worker's progress message.
  virtual void OnProgress(WPARAM, LPARAM) {}
  // A tick while the worker runs.
  virtual void OnTick() {}
  // Whether the export has completed: Cancel then counts nothing, and a
  // dialog that ends when complete says so (EndsWhenComplete).
  virtual bool Complete() const { return false; }
  virtual bool EndsWhenComplete() const { return false; }
  // WM_CTLCOLORSTATIC: FALSE for the default colours.
  virtual INT_PTR OnColorStatic(HDC, HWND) { return FALSE; }

  // Ends the dialog with `result`.
  void End(INT_PTR result);

  ExportProgressRun* Run() const { return m_run; }

 private:
  void OnInitDialog();
  void OnTimer(UINT_PTR id);
  void OnCancel();

  HINSTANCE m_module;
  int m_templateId;
  UINT m_progressMessage;
  UINT_PTR m_timerId;
  ExportProgressRun* m_run = nullptr;
  HANDLE m_worker = nullptr;
  bool m_ended = false;
  INT_PTR m_result = 0;
};

}  // namespace folio::common
