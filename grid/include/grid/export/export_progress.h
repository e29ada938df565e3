// The progress dialogs of the long exports: one per export family, each a
// modal dialog from its template on the exports' progress frame. It shows
// the steps the worker reports (message WM_EXPORT_PROGRESS) and blinks the
// current step every second.
#pragma once

#include <string>

#include "common/export_progress.h"
#include "common/export_steps.h"
#include "core/types.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid/export/export_run.h"

namespace folio::grid {

class CExportProgressDlg : public common::CExportProgressDialog {
 public:
  int Step() const { return m_steps.Step(); }
  int Percent() const { return m_steps.Percent(); }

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
  void OnOpen() override;
  void OnProgress(WPARAM event, LPARAM lParam) override;
  void OnTick() override { m_steps.Blink(); }
  bool Complete() const override { return m_steps.Percent() == 100; }
  INT_PTR OnColorStatic(HDC dc, HWND control) override { return m_steps.ColorStatic(dc, control); }

  Traits m_traits;
  common::CExportSteps m_steps;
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
