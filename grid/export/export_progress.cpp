#include "grid/export/export_progress.h"

#include "grid_resource.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::grid {

namespace {

constexpr UINT_PTR kBlinkTimer = 1;

}  // namespace

CExportProgressDlg::CExportProgressDlg(const Traits& traits)
    : CExportProgressDialog(win::ThisModule(), traits.templateId, WM_EXPORT_PROGRESS, kBlinkTimer),
      m_traits(traits),
      m_steps(traits.program, {{traits.firstStepControl, IDC_EXPORT_STEP_HEADER, IDC_EXPORT_STEP_ROWS,
                                IDC_EXPORT_STEP_COMPLETING},
                               IDC_EXPORT_PROGRESS,
                               IDC_EXPORT_PERCENT}) {}

CExcelProgressDlg::CExcelProgressDlg()
    : CExportProgressDlg({IDD_EXCEL_PROGRESS, u"Excel", IDC_EXPORT_STEP_PROGRAM, true, true}) {}
CVirozaProgressDlg::CVirozaProgressDlg()
    : CExportProgressDlg({IDD_VIROZA_PROGRESS, u"Viroza", IDC_EXPORT_STEP_PROGRAM, false, false}) {}
COfficeProgressDlg::COfficeProgressDlg()
    : CExportProgressDlg({IDD_OFFICE_PROGRESS, u"Office", IDC_EXPORT_STEP_OFFICE, true, true}) {}

void CExportProgressDlg::OnOpen() {
  m_steps.Open(m_hWnd);
  const auto* run = static_cast<const ExportRun*>(Run());
  const int options = run ? run->args.options : 0;
  if (!m_traits.placesItself) return;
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

}  // namespace folio::grid
