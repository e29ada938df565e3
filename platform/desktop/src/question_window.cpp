#include "desktop/question_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "com/message_queue.h"
#include "core/clock.h"
#include "desktop/desktop_window.h"
#include "gdi/gdi.h"
#include "win/controls.h"
#include "win/cursor.h"
#include "win/dialog.h"
#include "win/dialog_impl.h"
#include "win/input.h"
#include "win/msgbox.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::desktop {

namespace {

constexpr int kMargin = 12, kButtonWidth = 80, kButtonHeight = 24, kButtonGap = 8, kIconSize = 32;

// The label as shown: "&" marks no shortcut here.
std::u16string Shown(std::u16string label) {
  label.erase(std::remove(label.begin(), label.end(), u'&'), label.end());
  return label;
}

// The icon a box of `style` shows beside its text (MB_ICONHAND ...
// MB_ICONASTERISK); null for none.
HICON IconForStyle(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return LoadIconW(nullptr, IDI_HAND);
    case MB_ICONQUESTION: return LoadIconW(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIconW(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return LoadIconW(nullptr, IDI_ASTERISK);
    default: return nullptr;
  }
}

bool HasChoice(const win::Question& q, int value) {
  return std::any_of(q.choices.begin(), q.choices.end(), [value](const win::Choice& c) { return c.value == value; });
}

// What Escape (and the close box) answers: Cancel when the box has it, else
// its only button; nothing (a box without either stays).
bool EscapeAnswer(const win::Question& q, int& value) {
  if (HasChoice(q, IDCANCEL)) {
    value = IDCANCEL;
    return true;
  }
  if (q.choices.size() == 1) {
    value = q.choices.front().value;
    return true;
  }
  return false;
}

// One question while it is asked: a dialog whose text is a static and whose
// choices are push buttons, each with its answer for its id. The buttons,
// the focus and the keys (Tab and Shift+Tab round the buttons, Space
// pressing the focused one when it is let go, Enter at once, Escape) are
// the dialog manager's and the buttons' own, as in every other dialog.
class QuestionBox final : public win::DialogImpl<QuestionBox> {
 public:
  explicit QuestionBox(const win::Question& question) : m_question(question) {}
  ~QuestionBox() { DestroyUnheard(); }
  QuestionBox(const QuestionBox&) = delete;
  QuestionBox& operator=(const QuestionBox&) = delete;

  // Makes the box over `page` and shows it, the focus on its default
  // button; null when it could not be made.
  HWND Open(HWND page);
  void Close() { DestroyUnheard(); }

  bool Answered() const { return m_answered; }
  int Answer() const { return m_answer; }
  void Choose(int value) {
    m_answered = true;
    m_answer = value;
  }

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  const win::Question& m_question;
  bool m_answered = false;
  int m_answer = 0;
};

INT_PTR QuestionBox::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  int value = LOWORD(wParam);
  // Cancel comes from Escape and the close box as well as from a button.
  if (value == IDCANCEL && !EscapeAnswer(m_question, value)) return TRUE;
  if (HasChoice(m_question, value)) Choose(value);
  return TRUE;
}

HWND QuestionBox::Open(HWND page) {
  const std::vector<WORD> words = win::EmptyDialogTemplate(m_question.caption, 10, 10);
  if (!CreateModeless(reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), page)) return nullptr;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
  // The icon the style asks for stands left of the text, which starts
  // after it.
  const HICON icon = IconForStyle(m_question.style);
  const int indent = icon ? kIconSize + kMargin : 0;
  // The text in the dialog's font, its lines as wide as the box's owner
  // leaves room for (a small dialog's box stays inside it), up to 360
  // pixels, and never narrower than the buttons' row.
  RECT area{};
  GetWindowRect(page, &area);
  const int room = static_cast<int>(area.right - area.left) - 2 * kMargin - 8 - indent;
  const int count = static_cast<int>(m_question.choices.size());
  const int row = count * kButtonWidth + std::max(0, count - 1) * kButtonGap;
  const int least = std::max(240, row + 2 * kMargin);
  RECT measure{0, 0, std::max(least - 2 * kMargin - indent, std::min(360, room)), 0};
  HDC dc = GetDC(m_hWnd);
  HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  DrawTextW(dc, m_question.text.c_str(), static_cast<int>(m_question.text.size()), &measure,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  ReleaseDC(m_hWnd, dc);
  const int width = std::max(least, static_cast<int>(measure.right) + 2 * kMargin + indent);
  const int textHeight = std::max(static_cast<int>(measure.bottom), icon ? kIconSize : 0);
  const RECT text{kMargin + indent, kMargin, width - kMargin, kMargin + textHeight};
  const int height = static_cast<int>(text.bottom) + kMargin + kButtonHeight + kMargin;

  auto add = [&](const char16_t* cls, const std::u16string& label, DWORD style, RECT at, int id) {
    HWND control = win::AddDialogControl(m_hWnd, cls, label.c_str(), style, at, id);
    if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  };
  if (icon) {
    HWND picture = win::AddDialogControl(m_hWnd, u"Static", u"", SS_ICON,
                                         RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}, -1);
    if (picture) SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  add(u"Static", m_question.text, SS_LEFT | SS_NOPREFIX, text, -1);
  // The buttons, centred under the text, in the order of the choices.
  int x = (width - row) / 2;
  for (size_t i = 0; i < m_question.choices.size(); ++i) {
    const win::Choice& choice = m_question.choices[i];
    const DWORD kind = choice.value == m_question.defaultAnswer ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    add(u"Button", Shown(choice.label), kind | WS_TABSTOP | (i == 0 ? WS_GROUP : 0),
        RECT{x, height - kMargin - kButtonHeight, x + kButtonWidth, height - kMargin}, choice.value);
    x += kButtonWidth + kButtonGap;
  }
  SendMessageW(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(m_question.defaultAnswer), 0);

  // Its frame round that, centred over the page a third of the way down.
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
  const int cx = frame.right - frame.left, cy = frame.bottom - frame.top;
  SetWindowPos(m_hWnd, HWND_TOPMOST, area.left + (area.right - area.left - cx) / 2,
               area.top + (area.bottom - area.top - cy) / 3, cx, cy, SWP_NOACTIVATE);
  ShowWindow(m_hWnd, SW_SHOW);
  if (HWND button = GetDlgItem(m_hWnd, m_question.defaultAnswer))
    SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
  return m_hWnd;
}

}  // namespace

int AskInWindow(HWND page, const win::Question& question, const std::function<bool()>& gone) {
  QuestionBox box(question);
  const HWND focus = GetFocus();
  // The page waits while the question is asked.
  const bool wasEnabled = IsWindowEnabled(page);
  if (wasEnabled) EnableWindow(page, FALSE);
  const HWND hwnd = box.Open(page);
  if (!hwnd) {
    if (wasEnabled) EnableWindow(page, TRUE);
    return question.defaultAnswer;
  }

  auto queue = com::MessageQueue::Current();
  while (!box.Answered() && IsWindow(hwnd)) {
    // What comes is served as the page's own loop serves it, the box's
    // messages through the dialog manager. A quit is left for that loop.
    MSG msg;
    while (!box.Answered() && queue->Peek(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT &&
           queue->Peek(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsDialogMessageW(hwnd, &msg)) continue;
      if (!win::PreTranslateMessage(msg)) DispatchMessageW(&msg);
    }
    if (box.Answered()) break;
    if (gone() || queue->QuitPosted()) {
      box.Choose(question.defaultAnswer);
      break;
    }
    queue->Wait(core::CurrentClock().Now() + kDesktopFrame);
  }
  // The page is enabled before the box goes, as a dialog's owner is: the
  // activation the box leaves goes to a window whose controls may take
  // the focus again.
  if (wasEnabled) EnableWindow(page, TRUE);
  box.Close();
  if (focus && IsWindow(focus)) SetFocus(focus);
  return box.Answered() ? box.Answer() : question.defaultAnswer;
}

}  // namespace folio::desktop
