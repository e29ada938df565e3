#include "common/export_steps.h"

#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::common {

namespace {

constexpr COLORREF kCurrentStepColor = RGB(10, 120, 10);
constexpr const char16_t* kLaterWords[] = {u"Loading Header", u"Loading Rows", u"Completing"};

}  // namespace

CExportSteps::CExportSteps(const char16_t* program, const Controls& controls)
    : m_first(std::u16string(u"Loading ") + program),
      m_controls(controls),
      m_face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {}

CExportSteps::~CExportSteps() {
  if (m_face) DeleteObject(m_face);
}

std::u16string CExportSteps::Word(int step) const {
  return step == 1 ? m_first : std::u16string(kLaterWords[step - 2]);
}

void CExportSteps::SetLine(int step, const std::u16string& text) {
  SetDlgItemTextW(m_dialog, m_controls.steps[static_cast<size_t>(step - 1)], text.c_str());
}

void CExportSteps::Open(HWND dialog) {
  m_dialog = dialog;
  m_step = 0;
  m_percent = 0;
  SendDlgItemMessageW(dialog, m_controls.bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SetDlgItemTextW(dialog, m_controls.percent, u"0%");
}

void CExportSteps::Start() {
  m_step = 1;
  SetLine(1, u"->  " + Word(1));
}

void CExportSteps::MoveTo(int step, int percent) {
  m_step = step;
  SetLine(step - 1, u"v  " + Word(step - 1) + u" (Complete)");
  SetLine(step, u"->  " + Word(step));
  m_percent = percent;
}

void CExportSteps::Completing() {
  MoveTo(4, 99);
  EnableWindow(GetDlgItem(m_dialog, IDCANCEL), FALSE);
}

void CExportSteps::Completed() {
  m_step = 5;
  SetLine(4, u"v  Completed");
  m_percent = 100;
  EnableWindow(GetDlgItem(m_dialog, IDCANCEL), TRUE);
  SetDlgItemTextW(m_dialog, IDCANCEL, u"OK");
}

void CExportSteps::ShowPercent() {
  if (SendDlgItemMessageW(m_dialog, m_controls.bar, PBM_GETPOS, 0, 0) == m_percent) return;
  const std::u16string text = core::Utf8ToUtf16(std::to_string(m_percent)) + u"%";
  SetDlgItemTextW(m_dialog, m_controls.percent, text.c_str());
  SendDlgItemMessageW(m_dialog, m_controls.bar, PBM_SETPOS, static_cast<WPARAM>(m_percent), 0);
}

void CExportSteps::Blink() {
  if (m_step >= 1 && m_step <= 4) SetLine(m_step, (m_blink ? u"->  " : u"    ") + Word(m_step));
  m_blink = !m_blink;
}

INT_PTR CExportSteps::ColorStatic(HDC dc, HWND control) const {
  const int id = GetDlgCtrlID(control);
  const int current = m_step >= 1 && m_step <= 4 ? m_controls.steps[static_cast<size_t>(m_step - 1)] : 0;
  const int done = m_step >= 2 && m_step <= 5 ? m_controls.steps[static_cast<size_t>(m_step - 2)] : 0;
  if (id == 0 || (id != current && id != done)) return FALSE;
  SetTextColor(dc, id == current ? kCurrentStepColor : RGB(0, 0, 0));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(m_face);
}

}  // namespace folio::common
