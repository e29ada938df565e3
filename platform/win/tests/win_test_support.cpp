#include "win_test_support.h"

#include <algorithm>

#include "com/apartment.h"
#include "com/message_queue.h"
#include "core/wtext.h"

namespace folio::win::test {

namespace {
Recorder* g_current = nullptr;
}

std::string MessageName(UINT m) {
  static const std::map<UINT, std::string> names = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
      {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_SETCURSOR, "WM_SETCURSOR"},
      {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_COPYDATA, "WM_COPYDATA"},
      {WM_NOTIFY, "WM_NOTIFY"},
      {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
      {WM_STYLECHANGING, "WM_STYLECHANGING"},
      {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"},
      {WM_NCPAINT, "WM_NCPAINT"},
      {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
      {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
      {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
      {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_IME_STARTCOMPOSITION, "WM_IME_STARTCOMPOSITION"},
      {WM_IME_ENDCOMPOSITION, "WM_IME_ENDCOMPOSITION"},
      {WM_IME_COMPOSITION, "WM_IME_COMPOSITION"},
      {WM_IME_CHAR, "WM_IME_CHAR"},
      {WM_IME_NOTIFY, "WM_IME_NOTIFY"},
      {WM_INITDIALOG, "WM_INITDIALOG"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_HSCROLL, "WM_HSCROLL"},
      {WM_VSCROLL, "WM_VSCROLL"},
      {WM_INITMENU, "WM_INITMENU"},
      {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
      {WM_MENUSELECT, "WM_MENUSELECT"},
      {WM_UNINITMENUPOPUP, "WM_UNINITMENUPOPUP"},
      {WM_ENTERIDLE, "WM_ENTERIDLE"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
      {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
      {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
      {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
      {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_IME_SETCONTEXT, "WM_IME_SETCONTEXT"},
      {WM_MOUSEHOVER, "WM_MOUSEHOVER"},
      {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
      {WM_CUT, "WM_CUT"},
      {WM_COPY, "WM_COPY"},
      {WM_PASTE, "WM_PASTE"},
      {WM_DESTROYCLIPBOARD, "WM_DESTROYCLIPBOARD"},
      {WM_RENDERFORMAT, "WM_RENDERFORMAT"},
      {WM_SETFONT, "WM_SETFONT"},
      {WM_GETFONT, "WM_GETFONT"},
      {WM_GETDLGCODE, "WM_GETDLGCODE"},
  };
  auto it = names.find(m);
  if (it != names.end()) return it->second;
  if (m >= WM_USER && m < WM_APP) return "WM_USER+" + std::to_string(m - WM_USER);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%04X", m);
  return buffer;
}

Recorder::Recorder() {
  g_current = this;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &Recorder::Proc;
  wc.hInstance = ThisModule();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);
}

Recorder::~Recorder() {
  for (auto& [hwnd, name] : m_names)
    if (IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) DestroyWindow(hwnd);
  UnregisterClassW(kClass, ThisModule());
  g_current = nullptr;
}

HWND Recorder::Create(const std::string& name, DWORD style, HWND parent, RECT rc, DWORD exStyle, UINT_PTR id) {
  // The name is known before the first message comes.
  m_pendingName = name;
  HWND hwnd = CreateWindowExW(exStyle, kClass, core::Utf8ToUtf16(name).c_str(), style, rc.left, rc.top,
                              rc.right - rc.left, rc.bottom - rc.top, parent, reinterpret_cast<HMENU>(id),
                              ThisModule(), this);
  m_pendingName.clear();
  return hwnd;
}

void Recorder::Name(HWND hwnd, const std::string& name) { m_names[hwnd] = name; }

void Recorder::Record(HWND hwnd, UINT message) {
  if (!m_names.count(hwnd) && !m_pendingName.empty()) m_names[hwnd] = m_pendingName;
  m_log.emplace_back(hwnd, message);
}

void Recorder::On(UINT message, Handler handler) { m_handlers[message] = std::move(handler); }

void Recorder::DropHandlers() { m_handlers.clear(); }

void Recorder::Keep(std::vector<UINT> messages) { m_keep = std::move(messages); }

void Recorder::Clear() { m_log.clear(); }

std::vector<std::string> Recorder::TakeAll() {
  std::vector<std::string> out;
  for (auto& [hwnd, message] : m_log) out.push_back(m_names[hwnd] + ": " + MessageName(message));
  m_log.clear();
  return out;
}

std::vector<std::string> Recorder::Take() {
  static const std::vector<UINT> noisy = {WM_NCHITTEST, WM_SETCURSOR, WM_IME_SETCONTEXT, WM_IME_NOTIFY,
                                          WM_GETTEXT, WM_GETICON, WM_GETMINMAXINFO, WM_NCCALCSIZE};
  std::vector<std::string> out;
  for (auto& [hwnd, message] : m_log) {
    bool keep = m_keep.empty() ? std::find(noisy.begin(), noisy.end(), message) == noisy.end()
                               : std::find(m_keep.begin(), m_keep.end(), message) != m_keep.end();
    if (keep) out.push_back(m_names[hwnd] + ": " + MessageName(message));
  }
  m_log.clear();
  return out;
}

LRESULT CALLBACK Recorder::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder* r = g_current;
  if (r) {
    r->Record(hwnd, message);
    auto it = r->m_handlers.find(message);
    if (it != r->m_handlers.end())
      if (auto result = it->second(hwnd, message, wParam, lParam)) return *result;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

VirtualTime::VirtualTime() : m_clock(std::make_shared<core::VirtualClock>()), m_scope(m_clock) {}

size_t Pump() { return com::PumpMessages(); }

}  // namespace folio::win::test
