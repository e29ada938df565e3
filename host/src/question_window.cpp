#include "question_window.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "com/message_queue.h"
#include "core/clock.h"
#include "gdi/gdi.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::host {

namespace {

constexpr const char16_t* kClassName = u"FolioQuestion";
constexpr int kMargin = 12, kCaption = 22, kButtonWidth = 80, kButtonHeight = 24, kItemHeight = 20;

// The state of one question while it is asked; the window's user data.
struct Asking {
  const win::Question* question = nullptr;
  bool menu = false;
  bool answered = false;
  int answer = 0;
  int hot = -1;  // the menu item under the pointer or chosen by the keys
  RECT text{};   // where a message box's text goes
  std::vector<RECT> buttons;  // a message box's buttons, in the order of its choices
  int pressed = -1;           // the button the mouse went down on
};

Asking* AskingOf(HWND hwnd) { return reinterpret_cast<Asking*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// The label as shown: "&" marks no shortcut here.
std::u16string Shown(std::u16string label) {
  label.erase(std::remove(label.begin(), label.end(), u'&'), label.end());
  return label;
}

void Answer(Asking& asking, int value) {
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
  if (asking.menu) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    for (size_t i = 0; i < asking.question->choices.size(); ++i) {
      RECT item{client.left + 1, client.top + 1 + static_cast<LONG>(i) * kItemHeight, client.right - 1,
                client.top + 1 + static_cast<LONG>(i + 1) * kItemHeight};
      const bool hot = static_cast<int>(i) == asking.hot;
      if (hot) FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      item.left += 8;
      const std::u16string label = Shown(asking.question->choices[i].label);
      DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &item, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  } else {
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
      if (choice.value == asking.question->defaultAnswer) {
        FrameRect(dc, &button, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&button, -1, -1);
      }
      DrawFrameControl(dc, &button, DFC_BUTTON,
                       DFCS_BUTTONPUSH | (static_cast<int>(i) == asking.pressed ? DFCS_PUSHED : 0));
      const std::u16string label = Shown(choice.label);
      DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &button,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
  }
  FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  SelectObject(dc, oldFont);
}

int MenuItemAt(HWND hwnd, const Asking& asking, POINT client) {
  RECT r{};
  GetClientRect(hwnd, &r);
  if (!PtInRect(&r, client)) return -1;
  const int index = (client.y - 1) / kItemHeight;
  return index >= 0 && index < static_cast<int>(asking.question->choices.size()) ? index : -1;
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
      if (wParam == VK_ESCAPE) {
        if (asking->menu) Answer(*asking, 0);
        else if (EscapeAnswer(q, value)) Answer(*asking, value);
      } else if (wParam == VK_RETURN) {
        if (!asking->menu) Answer(*asking, q.defaultAnswer);
        else if (asking->hot >= 0) Answer(*asking, q.choices[static_cast<size_t>(asking->hot)].value);
      } else if (asking->menu && (wParam == VK_DOWN || wParam == VK_UP) && !q.choices.empty()) {
        const int count = static_cast<int>(q.choices.size());
        asking->hot = wParam == VK_DOWN ? (asking->hot + 1) % count : (asking->hot + count - 1) % count;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (asking->menu) {
        const int hot = MenuItemAt(hwnd, *asking, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (hot != asking->hot) {
          asking->hot = hot;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (!asking->menu && message == WM_LBUTTONUP && asking->pressed >= 0) {
        // A button is pressed when the mouse goes up where it went down.
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const size_t i = static_cast<size_t>(asking->pressed);
        asking->pressed = -1;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        if (PtInRect(&asking->buttons[i], at)) Answer(*asking, q.choices[i].value);
        return 0;
      }
      if (asking->menu) {
        // The menu holds the mouse: a release outside it dismisses it.
        const int at = MenuItemAt(hwnd, *asking, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        Answer(*asking, at >= 0 ? q.choices[static_cast<size_t>(at)].value : 0);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (!asking->menu && message == WM_LBUTTONDOWN) {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        for (size_t i = 0; i < asking->buttons.size(); ++i)
          if (PtInRect(&asking->buttons[i], at)) {
            asking->pressed = static_cast<int>(i);
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
          }
        return 0;
      }
      if (asking->menu &&
          MenuItemAt(hwnd, *asking, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) < 0)
        Answer(*asking, 0);
      return 0;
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

// The box's size for its text, and where the text goes.
SIZE MessageBoxSize(HWND page, const win::Question& q, RECT& text) {
  HDC dc = GetDC(page);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const int buttons = static_cast<int>(q.choices.size());
  const int least = std::max(240, buttons * (kButtonWidth + 8) + 2 * kMargin);
  RECT measure{0, 0, std::max(least - 2 * kMargin, 360), 0};
  DrawTextW(dc, q.text.c_str(), static_cast<int>(q.text.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  ReleaseDC(page, dc);
  const int width = std::max(least, static_cast<int>(measure.right) + 2 * kMargin);
  text = RECT{kMargin, kCaption + kMargin, width - kMargin, kCaption + kMargin + measure.bottom};
  return SIZE{width, text.bottom + kMargin + kButtonHeight + kMargin};
}

SIZE MenuSize(HWND page, const win::Question& q) {
  HDC dc = GetDC(page);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  LONG widest = 0;
  for (const win::Choice& c : q.choices) {
    const std::u16string label = Shown(c.label);
    SIZE size{};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
    widest = std::max(widest, size.cx);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(page, dc);
  return SIZE{std::max<LONG>(120, widest + 24), static_cast<LONG>(q.choices.size()) * kItemHeight + 2};
}

}  // namespace

int AskInWindow(HWND page, const win::Question& question, const std::function<bool()>& gone) {
  RegisterQuestionClass();
  Asking asking;
  asking.question = &question;
  asking.menu = question.kind == win::QuestionKind::PopupMenu;
  if (asking.menu && question.choices.empty()) return 0;

  RECT area{};
  GetWindowRect(page, &area);
  SIZE size = asking.menu ? MenuSize(page, question) : MessageBoxSize(page, question, asking.text);
  POINT at{};
  if (asking.menu) {
    // At the point asked for, kept inside the page.
    at = question.point;
    at.x = std::max(area.left, std::min<LONG>(at.x, area.right - size.cx));
    at.y = std::max(area.top, std::min<LONG>(at.y, area.bottom - size.cy));
  } else {
    at = POINT{area.left + (area.right - area.left - size.cx) / 2, area.top + (area.bottom - area.top - size.cy) / 3};
  }
  const HWND focus = GetFocus();
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kClassName, question.caption.c_str(), WS_POPUP, at.x, at.y, size.cx,
                              size.cy, page, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return asking.menu ? 0 : question.defaultAnswer;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&asking));
  if (!asking.menu) {
    // The buttons, centred under the text.
    const int count = static_cast<int>(question.choices.size());
    const int row = count * kButtonWidth + (count - 1) * 8;
    int x = (size.cx - row) / 2;
    for (size_t i = 0; i < question.choices.size(); ++i) {
      asking.buttons.push_back(RECT{x, size.cy - kMargin - kButtonHeight, x + kButtonWidth, size.cy - kMargin});
      x += kButtonWidth + 8;
    }
  }
  // The page waits while the question is asked.
  const bool wasEnabled = IsWindowEnabled(page);
  if (!asking.menu && wasEnabled) EnableWindow(page, FALSE);
  ShowWindow(hwnd, SW_SHOW);
  SetFocus(hwnd);
  if (asking.menu) SetCapture(hwnd);

  auto queue = com::MessageQueue::Current();
  while (!asking.answered && IsWindow(hwnd)) {
    com::PumpMessages();
    if (asking.answered) break;
    if (gone() || queue->QuitPosted()) {
      Answer(asking, asking.menu ? 0 : question.defaultAnswer);
      break;
    }
    queue->Wait(core::CurrentClock().Now() + std::chrono::milliseconds(40));
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  if (!asking.menu && wasEnabled) EnableWindow(page, TRUE);
  if (focus && IsWindow(focus)) SetFocus(focus);
  return asking.answer;
}

}  // namespace folio::host
