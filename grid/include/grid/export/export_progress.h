// The progress dialogs of the long exports: one per export family, each a
// modal dialog from its template. The dialog starts the run's worker when it
// opens, shows the steps the worker reports (message WM_EXPORT_PROGRESS),
// blinks the current step every second, lets the user cancel, and ends on
// the first tick after the worker thread has ended.
#pragma once

#include <string>

#include "common/export_steps.h"
#include "core/types.h"
#include "core/windef.h"
#include "grid/export/export_run.h"
#include "gdi/gdi_types.h"
#include "win/dialog_impl.h"

namespace folio::grid {

class CExportProgressDlg : public win::DialogImpl<CExportProgressDlg> {
 public:
  CExportProgressDlg(const CExportProgressDlg&) = delete;
  CExportProgressDlg& operator=(const CExportProgressDlg&) = delete;
  virtual ~CExportProgressDlg();

  // Opens the dialog modally, owned by `owner`, for the run; answers the
  // modal result (-1 when it could not be made).
  INT_PTR DoModal(HWND owner, ExportRun* run);
  // Made modeless instead (the tests drive its messages one by one).
  HWND Create(HWND owner, ExportRun* run);

  // The worker thread it started; the caller takes it over (and closes it).
  HANDLE Thread() const { return m_thread; }
  HANDLE TakeThread();

  int Step() const { return m_steps.Step(); }
  int Percent() const { return m_steps.Percent(); }
  bool Ended() const { return m_ended; }
  INT_PTR Result() const { return m_result; }

  // The dialog procedure's work, by message.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  struct Traits {
    int templateId;
    const char16_t* program;  // the word of the first step: Excel, Viroza, Office
    int firstStepControl;
    bool takesFocus;          // on every event
    bool placesItself;        // options 0x0400 and 0x0800
  };
  explicit CExportProgressDlg(const Traits& traits);

 private:
  void OnInitDialog();
  void OnProgress(WPARAM event, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnCancel();
  void End(INT_PTR result);

  Traits m_traits;
  common::CExportSteps m_steps;
  ExportRun* m_run = nullptr;
  HANDLE m_thread = nullptr;
  bool m_ended = false;
  INT_PTR m_result = 0;
};

class CExcelProgressDlg final : public CExportProgressDlg {
 public:
  CExcelProgressDlg();
};

class CVirozaProgressDlg final : public CExportProgressDlg {
 public:
  CVirozaProgressDlg();
};

class COfficeProgressDlg final : public CExportProgressDlg {
 public:
  COfficeProgressDlg();
};

}  // namespace folio::grid
