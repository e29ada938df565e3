// GridToExcel's progress dialog: it shows the worker's stage (the current
// one blinking in green, the one done before it in black) and the
// percentage of the records, and ends at 100 percent or on the first tick
// after the worker ended.
#include "mgrid/export/excel_export.h"
#include "mgrid/mgrid_resource.h"
#include "win/module.h"
#include "win/paint.h"

namespace folio::mgrid {

namespace {

constexpr UINT_PTR kTimer = 2;

}  // namespace

CExcelProgressDlg::CExcelProgressDlg(LONG total)
    : CExportProgressDialog(win::ThisModule(), IDD_MGRID_EXCEL_PROGRESS, kMsgExcelProgress, kTimer),
      m_total(total),
      m_steps(u"Excel", {{IDC_MGRID_EXCEL_STAGE1, IDC_MGRID_EXCEL_STAGE2, IDC_MGRID_EXCEL_STAGE3, IDC_MGRID_EXCEL_STAGE4},
                         IDC_MGRID_EXCEL_PROGRESS,
                         IDC_MGRID_EXCEL_PERCENT}) {}

void CExcelProgressDlg::OnProgress(WPARAM step, LPARAM) {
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

}  // namespace folio::mgrid
