// GridToExcel's progress dialog: it starts the run's worker, shows the
// worker's stage (the current one blinking in green, the one done before it
// in black) and the percentage of the records, passes Cancel on, and ends
// at 100 percent or on the first tick after the worker ended.
#include <string>

#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "mgrid/export/excel_export.h"
#include "mgrid/mgrid_resource.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/commctrl.h"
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
constexpr COLORREF kCurrentStageColor = RGB(10, 120, 10);
constexpr const char16_t* kStageWords[] = {u"Loading Excel", u"Loading Header", u"Loading Rows", u"Completing"};
constexpr int kStageControls[] = {IDC_MGRID_EXCEL_STAGE1, IDC_MGRID_EXCEL_STAGE2, IDC_MGRID_EXCEL_STAGE3,
                                  IDC_MGRID_EXCEL_STAGE4};

}  // namespace

CExcelProgressDlg::CExcelProgressDlg(LONG total)
    : m_total(total), m_brush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {}

CExcelProgressDlg::~CExcelProgressDlg() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (m_worker) CloseHandle(m_worker);
  if (m_brush) DeleteObject(m_brush);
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
    case WM_CTLCOLORSTATIC: return OnColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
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
  m_stage = 0;
  m_percent = 0;
  SendDlgItemMessageW(m_hWnd, IDC_MGRID_EXCEL_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SetDlgItemTextW(m_hWnd, IDC_MGRID_EXCEL_PERCENT, u"0%");
  if (m_run) {
    m_run->State().progressWindow = m_hWnd;
    m_worker = m_run->StartWorker();
  }
  SetTimer(m_hWnd, kTimer, 1000, nullptr);
}

void CExcelProgressDlg::OnStep(WPARAM step) {
  auto text = [&](int stage, const std::u16string& value) {
    SetDlgItemTextW(m_hWnd, kStageControls[stage - 1], value.c_str());
  };
  auto moveTo = [&](int stage, int percent) {
    m_stage = stage;
    text(stage - 1, u"v  " + std::u16string(kStageWords[stage - 2]) + u" (Complete)");
    text(stage, u"->  " + std::u16string(kStageWords[stage - 1]));
    m_percent = percent;
    InvalidateRect(m_hWnd, nullptr, TRUE);
  };
  switch (step) {
    case kExcelStepLoading:
      m_stage = 1;
      text(1, u"->  Loading Excel");
      InvalidateRect(m_hWnd, nullptr, TRUE);
      break;
    case kExcelStepHeader: moveTo(2, 1); break;
    case kExcelStepRows: moveTo(3, 2); break;
    case kExcelStepRecord:
      // The worker sends record steps only when the data set has rows.
      ++m_records;
      if (m_total > 0) m_percent = static_cast<int>(static_cast<long long>(m_records) * 97 / m_total + 2);
      break;
    case kExcelStepCompleting:
      moveTo(4, 99);
      EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), FALSE);
      break;
    case kExcelStepDone:
      m_stage = 5;
      text(4, u"v  Completed");
      m_percent = 100;
      EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), TRUE);
      SetDlgItemTextW(m_hWnd, IDCANCEL, u"OK");
      InvalidateRect(m_hWnd, nullptr, TRUE);
      break;
    default: return;
  }
  if (SendDlgItemMessageW(m_hWnd, IDC_MGRID_EXCEL_PROGRESS, PBM_GETPOS, 0, 0) != m_percent) {
    const std::u16string shown = core::Utf8ToUtf16(std::to_string(m_percent)) + u"%";
    SetDlgItemTextW(m_hWnd, IDC_MGRID_EXCEL_PERCENT, shown.c_str());
    SendDlgItemMessageW(m_hWnd, IDC_MGRID_EXCEL_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(m_percent), 0);
  }
}

void CExcelProgressDlg::OnTimer(UINT_PTR id) {
  if (id != kTimer || m_ended) return;
  DWORD code = STILL_ACTIVE;
  if (m_percent == 100 || !m_worker || (GetExitCodeThread(m_worker, &code) && code != STILL_ACTIVE)) {
    End(0);
    return;
  }
  if (m_stage >= 1 && m_stage <= 4) {
    const std::u16string shown = (m_blink ? u"->  " : u"    ") + std::u16string(kStageWords[m_stage - 1]);
    SetDlgItemTextW(m_hWnd, kStageControls[m_stage - 1], shown.c_str());
  }
  m_blink = !m_blink;
}

INT_PTR CExcelProgressDlg::OnColorStatic(HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control);
  const int current = m_stage >= 1 && m_stage <= 4 ? kStageControls[m_stage - 1] : 0;
  const int previous = m_stage >= 2 && m_stage <= 5 ? kStageControls[m_stage - 2] : 0;
  if (id == 0 || (id != current && id != previous)) return FALSE;
  SetTextColor(dc, id == current ? kCurrentStageColor : RGB(0, 0, 0));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(m_brush);
}

void CExcelProgressDlg::OnCancel() {
  if (m_ended) return;
  if (m_percent != 100 && m_run) m_run->State().exportCancel.fetch_add(1);
  End(IDCANCEL);
}

void CExcelProgressDlg::End(INT_PTR result) {
  m_ended = true;
  m_result = result;
  KillTimer(m_hWnd, kTimer);
  EndDialog(m_hWnd, result);
}

}  // namespace folio::mgrid
