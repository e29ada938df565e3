#include "browser_frame.h"

#include "com/message_queue.h"
#include "com/registry.h"
#include "core/wtext.h"
#include "page_window.h"
#include "win/input.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::host {

namespace {

constexpr char16_t kBrowserKey[] = u"SOFTWARE\\Microsoft\\Internet Explorer";
constexpr const char16_t* kClasses[] = {u"IEFrame", u"Shell DocObject View"};

void WriteVersion() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kBrowserKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  const DWORD bytes = static_cast<DWORD>((core::WcsLen(kBrowserVersion) + 1) * sizeof(WCHAR));
  RegSetValueExW(key, u"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(kBrowserVersion), bytes);
  RegCloseKey(key);
}

// The frame closes the page when it is asked to close, as the browser's
// frame does (the installer asks browsers that hold a module it replaces).
LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  // A dialog a control opens disables the frame, which takes the focus from
  // the control before the dialog is active; the frame notes the control
  // as it is disabled (WM_CANCELMODE comes first) and gives it the focus
  // again when it is active once more, as a browser does. Left to the
  // default, the frame itself would take it and the keys would reach none
  // of the page's controls.
  if (message == WM_CANCELMODE) {
    HWND focus = GetFocus();
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, focus && IsChild(hwnd, focus) ? reinterpret_cast<LONG_PTR>(focus) : 0);
  }
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
    auto focus = reinterpret_cast<HWND>(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0));
    if (focus && IsChild(hwnd, focus) && IsWindowVisible(focus) && IsWindowEnabled(focus)) {
      SetFocus(focus);
      return 0;
    }
  }
  // The frame grows beyond the screen when a picture of a whole page is
  // taken: headless, it is bound by no screen.
  if (message == WM_GETMINMAXINFO && lParam) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMaxTrackSize = POINT{32767, 32767};
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterClasses() {
  for (const char16_t* name : kClasses) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = name == kClasses[0] ? FrameProc : DefWindowProcW;
    wc.lpszClassName = name;
    RegisterClassW(&wc);  // already registered by an earlier page: fine
  }
}

}  // namespace

BrowserFrame::BrowserFrame(SIZE area) {
  WriteVersion();
  RegisterClasses();
  // Its client area is the page area.
  RECT frame{0, 0, area.cx, area.cy};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  m_frame = CreateWindowExW(0, kClasses[0], u"", WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                            frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
  if (!m_frame) return;
  m_view = CreateWindowExW(0, kClasses[1], u"", WS_CHILD | WS_VISIBLE, 0, 0, area.cx, area.cy, m_frame,
                           nullptr, nullptr, nullptr);
  // Shown, as a browser's frame is (headless, nobody sees it): the page's
  // window in it is visible to the components that ask. Shown without
  // being drawn: its border and caption would be the first drawing on the
  // frame's picture, which is then made whole (some 3 MB at the page's
  // size) for a run that may never draw anything; the page's window is
  // drawn when it is painted, and a picture of the page paints everything.
  SendMessageW(m_frame, WM_SHOWWINDOW, TRUE, 0);
  SetWindowPos(m_frame, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOREDRAW);
}

BrowserFrame::~BrowserFrame() {
  if (m_frame) DestroyWindow(m_frame);
}

}  // namespace folio::host
