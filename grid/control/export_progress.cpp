#include "export_progress.h"

#include <string>

#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "grid_resource.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/commctrl.h"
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
constexpr COLORREF kCurrentStepColor = RGB(10, 120, 10);
constexpr int kStepTexts = 4;
// The steps after the first: their words.
constexpr const char16_t* kStepWords[kStepTexts] = {nullptr, u"Loading Header", u"Loading Rows", u"Completing"};

}  // namespace

CExportProgressDlg::CExportProgressDlg(const Traits& traits)
    : m_traits(traits), m_background(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {}

CExportProgressDlg::~CExportProgressDlg() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (m_background) DeleteObject(m_background);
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
    case WM_CTLCOLORSTATIC:
      return OnColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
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
  m_step = 0;
  m_percent = 0;
  SendDlgItemMessageW(m_hWnd, IDC_EXPORT_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SetDlgItemTextW(m_hWnd, IDC_EXPORT_PERCENT, u"0%");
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

std::u16string CExportProgressDlg::FirstStep() const { return std::u16string(u"Loading ") + m_traits.program; }

int CExportProgressDlg::StepControl(int index) const {
  switch (index) {
    case 0: return m_traits.firstStepControl;
    case 1: return IDC_EXPORT_STEP_HEADER;
    case 2: return IDC_EXPORT_STEP_ROWS;
    case 3: return IDC_EXPORT_STEP_COMPLETING;
    default: return 0;
  }
}

void CExportProgressDlg::SetStepText(int control, const std::u16string& text) {
  SetDlgItemTextW(m_hWnd, control, text.c_str());
}

void CExportProgressDlg::OnProgress(WPARAM event, LPARAM lParam) {
  if (m_traits.takesFocus) SetFocus(m_hWnd);
  switch (event) {
    case kExportStarted:
      m_step = 1;
      SetStepText(StepControl(0), u"->  " + FirstStep());
      break;
    case kExportProgramReady: MoveTo(2, 1); break;
    case kExportHeaderWritten: MoveTo(3, 2); break;
    case kExportRows:
      if (const auto* counts = reinterpret_cast<const int*>(lParam)) {
        const long long done = counts[0], total = counts[1] > 0 ? counts[1] : 1;
        // 100 is the end's alone: rows written are at most 99.
        const long long percent = done * 97 / total + 2;
        m_percent = static_cast<int>(percent < 0 ? 0 : percent > 99 ? 99 : percent);
      }
      break;
    case kExportRowsWritten:
      MoveTo(4, 99);
      EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), FALSE);
      break;
    case kExportEnded:
      m_step = 5;
      SetStepText(StepControl(3), u"v  Completed");
      m_percent = 100;
      EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), TRUE);
      SetDlgItemTextW(m_hWnd, IDCANCEL, u"OK");
      break;
    default: break;
  }
  ShowPercent();
}

std::u16string CExportProgressDlg::StepWord(int step) const {
  return step == 1 ? FirstStep() : std::u16string(kStepWords[step - 1]);
}

void CExportProgressDlg::MoveTo(int step, int percent) {
  m_step = step;
  SetStepText(StepControl(step - 2), u"v  " + StepWord(step - 1) + u" (Complete)");
  SetStepText(StepControl(step - 1), u"->  " + StepWord(step));
  m_percent = percent;
}

void CExportProgressDlg::ShowPercent() {
  const auto position = static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_EXPORT_PROGRESS, PBM_GETPOS, 0, 0));
  if (position == m_percent) return;
  const std::u16string text = core::Utf8ToUtf16(std::to_string(m_percent)) + u"%";
  SetDlgItemTextW(m_hWnd, IDC_EXPORT_PERCENT, text.c_str());
  SendDlgItemMessageW(m_hWnd, IDC_EXPORT_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(m_percent), 0);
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
  if (m_step >= 1 && m_step <= kStepTexts) {
    SetStepText(StepControl(m_step - 1), (m_blink ? u"->  " : u"    ") + StepWord(m_step));
  }
  m_blink = !m_blink;
}

INT_PTR CExportProgressDlg::OnColorStatic(HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control);
  const int current = m_step >= 1 && m_step <= 4 ? StepControl(m_step - 1) : 0;
  const int completed = m_step >= 2 && m_step <= 5 ? StepControl(m_step - 2) : 0;
  if (id == 0 || (id != current && id != completed)) return FALSE;
  SetTextColor(dc, id == current ? kCurrentStepColor : RGB(0, 0, 0));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(m_background);
}

void CExportProgressDlg::OnCancel() {
  // OK after the end leaves the counter as it is.
  if (m_percent != 100 && m_run) InterlockedIncrement(m_run->CancelCounter());
  End(IDCANCEL);
}

void CExportProgressDlg::End(INT_PTR result) {
  KillTimer(m_hWnd, kBlinkTimer);
  m_ended = true;
  m_result = result;
  EndDialog(m_hWnd, result);
}

}  // namespace folio::grid
