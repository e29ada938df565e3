#include "mgrid_editor.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/ascii_text.h"
#include "core/codepage.h"
#include "gdi/objects.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::mgrid {

namespace {

// The subclassed editors (lists) of this thread by window.
template <class Control>
std::map<HWND, Control*>& Subclassed() {
  thread_local std::map<HWND, Control*> controls;
  return controls;
}

bool Forwarded(WPARAM key) {
  return key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN ||
         key == 255;
}

}  // namespace

std::u16string CutDecimals(std::u16string text, int decimals) {
  if (decimals < 0) return text;
  const size_t dot = text.find(u'.');
  if (dot == std::u16string::npos) return text;
  if (decimals == 0) return text.substr(0, dot);
  size_t end = dot + 1, digits = 0;
  while (end < text.size() && core::IsAsciiDigit(text[end]) && digits < static_cast<size_t>(decimals)) {
    ++end;
    ++digits;
  }
  // Digits beyond the decimals go; what follows them does too.
  return text.substr(0, end);
}

std::u16string CutToLimit(std::u16string text, int limit, bool numeric) {
  if (limit < 0 || text.size() <= static_cast<size_t>(limit)) return text;
  size_t keep = static_cast<size_t>(limit);
  if (numeric && text.substr(0, keep).find(u'.') != std::u16string::npos) ++keep;
  keep = std::min(keep, text.size());
  // Never half a surrogate pair.
  if (keep > 0 && keep < text.size() && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return text.substr(0, keep);
}

bool NumericTextAllowed(std::u16string_view result, int decimals) {
  const size_t minus = result.find(u'-');
  if (minus != std::u16string_view::npos && (minus != 0 || result.find(u'-', 1) != std::u16string_view::npos))
    return false;
  if (!result.empty() && result.front() == u'.') return false;
  if (result.size() >= 2 && result[0] == u'-' && result[1] == u'.') return false;
  const size_t dot = result.find(u'.');
  if (dot == std::u16string_view::npos) return true;
  if (result.find(u'.', dot + 1) != std::u16string_view::npos) return false;
  if (decimals < 0) return true;
  size_t digits = 0;
  for (size_t i = dot + 1; i < result.size(); ++i)
    if (core::IsAsciiDigit(result[i])) ++digits;
  return digits <= static_cast<size_t>(decimals);
}

bool CEditCtrl::Create(HWND parent) {
  Destroy();
  HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOHSCROLL, 0,
                                0, -1, -1, parent, nullptr, nullptr, nullptr);
  if (!window) return false;
  m_hwnd = window;
  m_parent = parent;
  // The style asks for a password edit; until an edit of a password cell
  // opens the editor shows its characters.
  SendMessageW(window, EM_SETPASSWORDCHAR, 0, 0);
  m_previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  Subclassed<CEditCtrl>()[window] = this;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CEditCtrl::Proc));
  Park();
  return true;
}

void CEditCtrl::Destroy() {
  if (!m_hwnd) return;
  HWND window = m_hwnd;
  if (IsWindow(window) && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &CEditCtrl::Proc)
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
  Subclassed<CEditCtrl>().erase(window);
  m_hwnd = nullptr;
  m_previous = nullptr;
  if (IsWindow(window)) DestroyWindow(window);
}

void CEditCtrl::Park() {
  if (m_hwnd) SetWindowPos(m_hwnd, nullptr, -3000, -3000, 2000, 2000, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::u16string CEditCtrl::Text(UINT codePage) const {
  if (!m_hwnd) return {};
  const int length = GetWindowTextLengthW(m_hwnd);
  if (length <= 0) return {};
  // Room for the widest narrow form of every character.
  std::vector<char> narrow(static_cast<size_t>(length) * 4 + 1);
  const int got = GetWindowTextA(m_hwnd, narrow.data(), static_cast<int>(narrow.size()));
  return core::ToWide(std::string_view(narrow.data(), static_cast<size_t>(std::max(got, 0))), codePage);
}

void CEditCtrl::SetText(std::u16string_view text, UINT codePage) {
  if (m_hwnd) SetWindowTextA(m_hwnd, core::ToNarrow(text, codePage).c_str());
}

void CEditCtrl::Report(WPARAM wParam, LPARAM lParam) {
  if (m_parent) SendMessageW(m_parent, WM_COMMAND, wParam, lParam);
}

LRESULT CALLBACK CEditCtrl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto found = Subclassed<CEditCtrl>().find(hwnd);
  if (found == Subclassed<CEditCtrl>().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
  CEditCtrl* self = found->second;
  if (message == WM_NCDESTROY) {
    const LRESULT result = self->Default(message, wParam, lParam);
    Subclassed<CEditCtrl>().erase(hwnd);
    self->m_hwnd = nullptr;
    return result;
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT CEditCtrl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_previous ? CallWindowProcW(m_previous, m_hwnd, message, wParam, lParam)
                    : DefWindowProcW(m_hwnd, message, wParam, lParam);
}

bool CEditCtrl::Accepts(char16_t ch) const {
  if (ch == 8) return true;
  const std::u16string text = Text(codePage);
  DWORD start = 0, end = 0;
  SendMessageW(m_hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
  end = std::min<DWORD>(std::max(end, start), static_cast<DWORD>(text.size()));
  long count = static_cast<long>(text.size()) - static_cast<long>(end - start);
  if (inputtype == kEditNumeric) {
    if (text.find(u'.') != std::u16string::npos)
      --count;
    else if (text.find(u'-') != std::u16string::npos)
      --count;
  }
  if (limit >= 0 && count >= limit) return false;
  if (!(inputtype & kEditNumeric)) return true;
  if (!core::IsAsciiDigit(ch) && ch != u'.' && ch != u'-') return false;
  std::u16string result = text.substr(0, start);
  result += ch;
  result += text.substr(end);
  return NumericTextAllowed(result, decimals);
}

LRESULT CEditCtrl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: {
      if (Forwarded(wParam)) {
        HWND self = m_hwnd;
        if (m_parent) SendMessageW(m_parent, WM_KEYDOWN, wParam, lParam);
        if (wParam != 255 && IsWindow(self)) Report(kReportKeyDone, static_cast<LPARAM>(wParam));
        return 0;
      }
      Report(kReportKeySeen, static_cast<LPARAM>(wParam));
      LRESULT result = 0;
      if (wParam == VK_END && lParam == -1) {
        // The caret goes to the end without selecting: Shift counts as up
        // while the edit takes the key.
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        const BYTE shift = keys[VK_SHIFT];
        keys[VK_SHIFT] = static_cast<BYTE>(shift & 0x7F);
        SetKeyboardState(keys);
        result = Default(message, wParam, lParam);
        keys[VK_SHIFT] = shift;
        SetKeyboardState(keys);
      } else {
        result = Default(message, wParam, lParam);
      }
      Report(kReportKeyDone, static_cast<LPARAM>(wParam));
      return result;
    }
    case WM_KEYUP:
      if (Forwarded(wParam)) return 0;
      return Default(message, wParam, lParam);
    case WM_CHAR: {
      if (GetKeyState(VK_CONTROL) & 0x8000) return Default(message, wParam, lParam);
      const auto ch = static_cast<char16_t>(wParam);
      if (!Accepts(ch)) return 0;
      const LRESULT result = Default(message, wParam, lParam);
      Report(kReportCharTaken, static_cast<LPARAM>(wParam));
      return result;
    }
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_CHAR:
      if (inputtype & kEditNumeric) return 0;
      return Default(message, wParam, lParam);
    case WM_IME_SETCONTEXT:
      return Default(message, wParam, static_cast<LPARAM>(static_cast<ULONG_PTR>(lParam) & 0x7FFFFFFFu));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Report(MAKEWPARAM(0, message), reinterpret_cast<LPARAM>(reinterpret_cast<HWND>(wParam)));
      return Default(message, wParam, lParam);
    default: return Default(message, wParam, lParam);
  }
}

// ---- The drop-down list -----------------------------------------------------------------

bool CListBox::Create(HWND owner) {
  Destroy();
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "ComboLBox", "",
                                WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY, 0, 0,
                                -1, -1, owner, nullptr, nullptr, nullptr);
  if (!window) return false;
  m_hwnd = window;
  m_owner = owner;
  m_previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  Subclassed<CListBox>()[window] = this;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CListBox::Proc));
  Park();
  return true;
}

void CListBox::Destroy() {
  if (!m_hwnd) return;
  HWND window = m_hwnd;
  if (IsWindow(window) && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &CListBox::Proc)
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
  Subclassed<CListBox>().erase(window);
  m_hwnd = nullptr;
  m_previous = nullptr;
  if (IsWindow(window)) DestroyWindow(window);
}

void CListBox::Park() {
  if (m_hwnd) SetWindowPos(m_hwnd, nullptr, -3000, -3000, 2000, 2000, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CListBox::Place(int x, int y, int width, int count, int cellHeight) {
  if (!m_hwnd) return;
  const int itemHeight = static_cast<int>(SendMessageW(m_hwnd, LB_GETITEMHEIGHT, 0, 0));
  const int height = count * itemHeight + 2;
  if (y + height > GetSystemMetrics(SM_CYSCREEN)) y = y - height - cellHeight;
  SetWindowPos(m_hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
}

bool CListBox::Show(bool show) {
  if (!m_hwnd) return false;
  if (show) {
    ShowWindow(m_hwnd, SW_SHOW);
    EnableWindow(m_hwnd, TRUE);
    SetFocus(m_hwnd);
  } else {
    ShowWindow(m_hwnd, SW_HIDE);
    EnableWindow(m_hwnd, FALSE);
    SetWindowTextA(m_hwnd, "");
    if (GetCapture() == m_hwnd) ReleaseCapture();
  }
  return true;
}

void CListBox::AddItem(std::u16string_view text, UINT codePage) {
  // The item as the page's code page can write it.
  const std::u16string shown = core::ToWide(core::ToNarrow(text, codePage), codePage);
  if (m_hwnd) SendMessageW(m_hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

void CListBox::DeleteFont() {
  if (!m_hwnd) return;
  if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_hwnd, WM_GETFONT, 0, 0))) {
    SendMessageW(m_hwnd, WM_SETFONT, 0, FALSE);
    DeleteObject(font);
  }
}

void CListBox::Report(WPARAM wParam, LPARAM lParam) {
  if (m_owner) SendMessageW(m_owner, WM_COMMAND, wParam, lParam);
}

LRESULT CALLBACK CListBox::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto found = Subclassed<CListBox>().find(hwnd);
  if (found == Subclassed<CListBox>().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
  CListBox* self = found->second;
  if (message == WM_NCDESTROY) {
    const LRESULT result = self->Default(message, wParam, lParam);
    Subclassed<CListBox>().erase(hwnd);
    self->m_hwnd = nullptr;
    return result;
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT CListBox::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_previous ? CallWindowProcW(m_previous, m_hwnd, message, wParam, lParam)
                    : DefWindowProcW(m_hwnd, message, wParam, lParam);
}

LRESULT CListBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: {
      HWND self = m_hwnd;
      Report(kReportKeySeen, static_cast<LPARAM>(wParam));
      const LRESULT result = IsWindow(self) ? Default(message, wParam, lParam) : 0;
      Report(kReportKeyDone, static_cast<LPARAM>(wParam));
      return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Report(MAKEWPARAM(message, 0), reinterpret_cast<LPARAM>(reinterpret_cast<HWND>(wParam)));
      return Default(message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      const LRESULT result = Default(message, wParam, lParam);
      Report(kReportListClick, static_cast<LPARAM>(wParam));
      return result;
    }
    case WM_MOUSEMOVE: {
      // The item under the pointer is the one a click or Enter takes.
      const int itemHeight = std::max(static_cast<int>(SendMessageW(m_hwnd, LB_GETITEMHEIGHT, 0, 0)), 1);
      const int y = static_cast<short>(HIWORD(lParam));
      const int top = static_cast<int>(SendMessageW(m_hwnd, LB_GETTOPINDEX, 0, 0));
      if (y >= 0) SendMessageW(m_hwnd, LB_SETCURSEL, static_cast<WPARAM>(y / itemHeight + top), 0);
      return Default(message, wParam, lParam);
    }
    default: return Default(message, wParam, lParam);
  }
}

}  // namespace folio::mgrid
