#include "desktop/question_window.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "com/message_queue.h"
#include "core/clock.h"
#include "desktop/desktop_window.h"
#include "gdi/gdi.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::desktop {

namespace {

constexpr const char16_t* kClassName = u"FolioQuestion";
constexpr int kMargin = 12, kCaption = 22, kButtonWidth = 80, kButtonHeight = 24;

// The state of one question while it is asked; the window's user data.
struct Asking {
  const win::Question* question = nullptr;
  bool answered = false;
  int answer = 0;
  RECT text{};                // where the text goes
  std::vector<RECT> buttons;  // the buttons, in the order of the choices
  int pressed = -1;           // the button the mouse went down on
  int focused = 0;            // the button Enter and Space press; Tab moves it
};

Asking* AskingOf(HWND hwnd) { return reinterpret_cast<Asking*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// The label as shown: "&" marks no shortcut here.
std::u16string Shown(std::u16string label) {
  label.erase(std::remove(label.begin(), label.end(), u'&'), label.end());
  return label;
}

void Choose(Asking& asking, int value) {
  asking.answered = true;
  asking.answer = value;
}

// What Escape answers: Cancel when the box has it, else its only button;
// nothing (a box without either stays).
bool EscapeAnswer(const win::Question& q, int& value) {
  for (const win::Choice& c : q.choices)
    if (c.value == IDCANCEL) {
      value = IDCANCEL;
      return true;
    }
  if (q.choices.size() == 1) {
    value = q.choices.front().value;
    return true;
  }
  return false;
}

void PaintQuestion(HWND hwnd, HDC dc, Asking& asking) {
  RECT client{};
  GetClientRect(hwnd, &client);

  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT band{client.left, client.top, client.right, client.top + kCaption};
  FillRect(dc, &band, GetSysColorBrush(COLOR_ACTIVECAPTION));
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  band.left += 6;
  DrawTextW(dc, asking.question->caption.c_str(), static_cast<int>(asking.question->caption.size()), &band,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT text = asking.text;
  DrawTextW(dc, asking.question->text.c_str(), static_cast<int>(asking.question->text.size()), &text,
            DT_WORDBREAK | DT_NOPREFIX);
  for (size_t i = 0; i < asking.buttons.size(); ++i) {
    RECT button = asking.buttons[i];
    const win::Choice& choice = asking.question->choices[i];
    // The focused button is the default one: it carries the dark frame and
    // the focus mark.
    const bool focused = static_cast<int>(i) == asking.focused;
    if (focused) {
      FrameRect(dc, &button, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&button, -1, -1);
    }
    DrawFrameControl(dc, &button, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (static_cast<int>(i) == asking.pressed ? DFCS_PUSHED : 0));
    const std::u16string label = Shown(choice.label);
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &button,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    if (focused) {
      RECT mark = button;
      InflateRect(&mark, -4, -4);
      DrawFocusRect(dc, &mark);
    }
  }
  FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK QuestionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Asking* asking = AskingOf(hwnd);
  if (!asking) return DefWindowProcW(hwnd, message, wParam, lParam);
  const win::Question& q = *asking->question;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, &ps)) PaintQuestion(hwnd, dc, *asking);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN: {
      int value = 0;
      const int count = static_cast<int>(q.choices.size());
      if (wParam == VK_ESCAPE && EscapeAnswer(q, value))
        Choose(*asking, value);
      else if ((wParam == VK_RETURN || wParam == VK_SPACE) && count > 0)
        Choose(*asking, q.choices[static_cast<size_t>(asking->focused)].value);
      else if (wParam == VK_TAB && count > 0) {
        const int step = (GetKeyState(VK_SHIFT) & 0x8000) ? count - 1 : 1;
        asking->focused = (asking->focused + step) % count;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (asking->pressed >= 0) {
        // A button is pressed when the mouse goes up where it went down.
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const size_t i = static_cast<size_t>(asking->pressed);
        asking->pressed = -1;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        if (PtInRect(&asking->buttons[i], at)) Choose(*asking, q.choices[i].value);
      }
      return 0;
    case WM_LBUTTONDOWN: {
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (size_t i = 0; i < asking->buttons.size(); ++i)
        if (PtInRect(&asking->buttons[i], at)) {
          asking->pressed = static_cast<int>(i);
          SetCapture(hwnd);
          InvalidateRect(hwnd, nullptr, FALSE);
        }
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void RegisterQuestionClass() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &QuestionProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  });
}

// The box's size for its text, and where the text goes. The text's lines
// are as wide as the box's owner leaves room for (a small dialog's box
// stays inside it), up to 360 pixels.
SIZE MessageBoxSize(HWND page, const win::Question& q, RECT& text) {
  RECT area{};
  GetWindowRect(page, &area);
  const int room = static_cast<int>(area.right - area.left) - 2 * kMargin - 8;
  HDC dc = GetDC(page);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const int buttons = static_cast<int>(q.choices.size());
  const int least = std::max(240, buttons * (kButtonWidth + 8) + 2 * kMargin);
  RECT measure{0, 0, std::max(least - 2 * kMargin, std::min(360, room)), 0};
  DrawTextW(dc, q.text.c_str(), static_cast<int>(q.text.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  ReleaseDC(page, dc);
  const int width = std::max(least, static_cast<int>(measure.right) + 2 * kMargin);
  text = RECT{kMargin, kCaption + kMargin, width - kMargin, kCaption + kMargin + measure.bottom};
  return SIZE{width, text.bottom + kMargin + kButtonHeight + kMargin};
}

}  // namespace

int AskInWindow(HWND page, const win::Question& question, const std::function<bool()>& gone) {
  RegisterQuestionClass();
  Asking asking;
  asking.question = &question;

  RECT area{};
  GetWindowRect(page, &area);
  SIZE size = MessageBoxSize(page, question, asking.text);
  const POINT at{area.left + (area.right - area.left - size.cx) / 2, area.top + (area.bottom - area.top - size.cy) / 3};
  const HWND focus = GetFocus();
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kClassName, question.caption.c_str(), WS_POPUP, at.x, at.y, size.cx,
                              size.cy, page, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return question.defaultAnswer;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&asking));
  // The buttons, centred under the text.
  const int count = static_cast<int>(question.choices.size());
  const int row = count * kButtonWidth + (count - 1) * 8;
  int x = (size.cx - row) / 2;
  for (size_t i = 0; i < question.choices.size(); ++i) {
    if (question.choices[i].value == question.defaultAnswer) asking.focused = static_cast<int>(i);
    asking.buttons.push_back(RECT{x, size.cy - kMargin - kButtonHeight, x + kButtonWidth, size.cy - kMargin});
    x += kButtonWidth + 8;
  }
  // The page waits while the question is asked.
  const bool wasEnabled = IsWindowEnabled(page);
  if (wasEnabled) EnableWindow(page, FALSE);
  ShowWindow(hwnd, SW_SHOW);
  SetFocus(hwnd);

  auto queue = com::MessageQueue::Current();
  while (!asking.answered && IsWindow(hwnd)) {
    com::PumpMessages();
    if (asking.answered) break;
    if (gone() || queue->QuitPosted()) {
      Choose(asking, question.defaultAnswer);
      break;
    }
    queue->Wait(core::CurrentClock().Now() + kDesktopFrame);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  // The page is enabled before the box goes, as a dialog's owner is: the
  // activation the box leaves goes to a window whose controls may take
  // the focus again.
  if (wasEnabled) EnableWindow(page, TRUE);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  if (focus && IsWindow(focus)) SetFocus(focus);
  return asking.answer;
}

}  // namespace folio::desktop
