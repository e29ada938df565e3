// CreateWindowEx and DestroyWindow, with the messages Windows sends around
// them, in its order.
#include <algorithm>

#include "classes.h"
#include "com/apartment.h"
#include "com/message_queue.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "paint_internal.h"
#include "teardown.h"
#include "remote_windows.h"
#include "user.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

bool NeedsMinMaxInfo(DWORD style) { return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)); }

// DefWindowProc leaves these as they are; the window may change them.
MINMAXINFO DefaultMinMaxInfo(DWORD style) {
  RECT work = Screen().work;
  int frame = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
  MINMAXINFO info{};
  info.ptMaxSize = {work.right - work.left + 2 * frame, work.bottom - work.top + 2 * frame};
  info.ptMaxPosition = {work.left - frame, work.top - frame};
  info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  return info;
}

// The parents told of a child's creation or destruction: the parent, and on
// up while the window below asks for it.
void NotifyParents(HWND hwnd, UINT event) {
  std::vector<std::pair<HWND, WPARAM>> targets;
  LPARAM lParam = reinterpret_cast<LPARAM>(hwnd);
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    WORD id = w ? static_cast<WORD>(w->id) : 0;
    while (w && (w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
      Window* parent = FindWindowLocked(w->parent);
      if (!parent || IsRootHandle(parent->handle)) break;
      targets.emplace_back(parent->handle, MAKEWPARAM(event, id));
      w = parent;
    }
  }
  for (auto& [target, wParam] : targets) Send(target, WM_PARENTNOTIFY, wParam, lParam);
}

void SendSizeAndMove(HWND hwnd) {
  RECT client;
  DWORD style;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    client = w->client;
    style = w->style;
    w->needSizeMove = false;
  }
  WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  Send(hwnd, WM_SIZE, kind, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  Send(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
}

}  // namespace

void SendFirstSizeAndMove(HWND hwnd) {
  bool needed = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    needed = w && w->needSizeMove;
  }
  if (needed) SendSizeAndMove(hwnd);
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  // A thread with windows has a queue.
  folio::com::MessageQueue::Current();
  const DWORD thread = folio::win::detail::ThisThread();
  auto window = std::make_shared<Window>();
  HWND hwnd = nullptr;
  const bool child = dwStyle & WS_CHILD;
  {
    auto lock = LockUser();
    User& user = U();
    window->cls = FindClassLocked(user, lpClassName, hInstance);
    if (!window->cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (child) {
      if (!hWndParent || hWndParent == HWND_MESSAGE) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
      }
      if (!FindWindowLocked(hWndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      window->parent = hWndParent;
      window->id = reinterpret_cast<LONG_PTR>(hMenu);
    } else {
      window->parent = hWndParent == HWND_MESSAGE ? user.messageRoot : user.desktop;
      if (hWndParent && hWndParent != HWND_MESSAGE) {
        if (!FindWindowLocked(hWndParent)) {
          SetLastError(ERROR_INVALID_WINDOW_HANDLE);
          return nullptr;
        }
        // The owner is always a top-level window.
        window->owner = IsRootHandle(hWndParent) ? nullptr : RootOf(hWndParent);
        if (Window* owner = FindWindowLocked(window->owner)) owner->owns = true;
      }
      window->id = reinterpret_cast<LONG_PTR>(hMenu);
    }
    DWORD style = dwStyle & ~WS_VISIBLE;
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CLIPSIBLINGS | WS_CAPTION;
    DWORD exStyle = dwExStyle;
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_DLGFRAME | WS_THICKFRAME))) exStyle |= WS_EX_WINDOWEDGE;
    else exStyle &= ~WS_EX_WINDOWEDGE;
    window->style = style;
    window->exStyle = exStyle;
    window->threadId = thread;
    window->proc = window->cls->proc;
    window->instance = hInstance;
    window->extra.assign(static_cast<size_t>(window->cls->wndExtra), 0);
    window->needSizeMove = !(style & (WS_CHILD | WS_POPUP));
    hwnd = NewSlotHandle();
    window->handle = hwnd;
    ++window->cls->windows;
    user.windows.emplace(hwnd, window);
    ++user.treeVersion;
    Window* parent = FindWindowLocked(window->parent);
    if (child) {
      // Children are created below their siblings: creation order is tab order.
      parent->children.push_back(hwnd);
    } else {
      // Top-level windows come in front, behind the topmost ones unless topmost.
      auto& siblings = parent->children;
      auto pos = siblings.begin();
      if (!(exStyle & WS_EX_TOPMOST))
        while (pos != siblings.end()) {
          Window* s = FindWindowLocked(*pos);
          if (!s || !(s->exStyle & WS_EX_TOPMOST)) break;
          ++pos;
        }
      siblings.insert(pos, hwnd);
    }
  }

  // Position and size; CW_USEDEFAULT gives an overlapped window the work
  // area's corner and three quarters of its size, and others nothing.
  DWORD style = window->style;
  int x = X, y = Y, cx = nWidth, cy = nHeight;
  if (!(style & (WS_CHILD | WS_POPUP))) {
    RECT work = Screen().work;
    if (x == CW_USEDEFAULT) x = work.left, y = work.top;
    if (cx == CW_USEDEFAULT) cx = (work.right - work.left) * 3 / 4, cy = (work.bottom - work.top) * 3 / 4;
  } else {
    if (x == CW_USEDEFAULT) x = 0, y = 0;
    if (cx == CW_USEDEFAULT) cx = 0, cy = 0;
  }
  if (NeedsMinMaxInfo(style)) {
    MINMAXINFO info = DefaultMinMaxInfo(style);
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
      cx = std::min<int>(cx, info.ptMaxTrackSize.x);
      cy = std::min<int>(cy, info.ptMaxTrackSize.y);
    }
  }
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
  {
    auto lock = LockUser();
    if (Window* w = FindWindowLocked(hwnd)) {
      w->rect = {x, y, x + cx, y + cy};
      w->client = w->rect;
      w->normalRect = w->rect;
    }
  }

  CREATESTRUCTW cs{lpParam, hInstance, hMenu,       hWndParent,       cy,        cx,
                   y,       x,         LONG(style), lpWindowName, lpClassName, window->exStyle};
  if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // Refused: the window goes without WM_DESTROY, as it never came to be.
    Send(hwnd, WM_NCDESTROY, 0, 0);
    auto lock = LockUser();
    RemoveWindowLocked(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    auto lock = LockUser();
    if (Window* w = FindWindowLocked(hwnd)) w->created = true;
  }
  RECT client{x, y, x + cx, y + cy};
  Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  {
    auto lock = LockUser();
    if (Window* w = FindWindowLocked(hwnd)) {
      w->client = client;
      if (w->client.right < w->client.left) w->client.right = w->client.left;
      if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
    }
  }
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;  // destroyed while being created
  if (style & (WS_CHILD | WS_POPUP)) SendSizeAndMove(hwnd);
  if (child) NotifyParents(hwnd, WM_CREATE);
  if (!IsWindow(hwnd)) return nullptr;
  if (dwStyle & WS_VISIBLE) {
    int show = SW_SHOW;
    if (dwStyle & WS_MAXIMIZE) show = SW_SHOWMAXIMIZED;
    else if (dwStyle & WS_MINIMIZE) show = SW_SHOWMINIMIZED;
    ShowWindow(hwnd, show);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  std::u16string className, windowName;
  LPCWSTR cls = reinterpret_cast<LPCWSTR>(lpClassName);  // an atom passes as it is
  if (lpClassName && reinterpret_cast<std::uintptr_t>(lpClassName) >> 16) {
    className = folio::core::ToWide(lpClassName, CP_THREAD_ACP);
    cls = className.c_str();
  }
  if (lpWindowName) windowName = folio::core::ToWide(lpWindowName, CP_THREAD_ACP);
  return CreateWindowExW(dwExStyle, cls, lpWindowName ? windowName.c_str() : nullptr, dwStyle, X, Y, nWidth, nHeight,
                         hWndParent, hMenu, hInstance, lpParam);
}

BOOL DestroyWindow(HWND hWnd) {
  std::vector<HWND> owned;
  bool visible = false;
  bool hasCapture = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (IsRootHandle(hWnd) || w->threadId != folio::win::detail::ThisThread()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Only a window that was made an owner has windows to look for: a page
    // of many fields destroys each in its own time.
    if (w->owns)
      for (auto& [handle, other] : U().windows)
        if (other->owner == hWnd && !other->destroying) {
          if (other->threadId == w->threadId) owned.push_back(handle);
          else other->owner = nullptr;  // another thread's window outlives its owner
        }
    visible = w->style & WS_VISIBLE;
    std::vector<HWND> tree;
    CollectTree(hWnd, tree);
    ThreadInput* t = ThreadStateIfAny(w->threadId);
    hasCapture = t && t->capture && std::find(tree.begin(), tree.end(), t->capture) != tree.end();
  }
  NotifyParents(hWnd, WM_DESTROY);
  for (HWND o : owned) DestroyWindow(o);
  if (visible)
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  if (hasCapture) ReleaseCapture();

  std::vector<HWND> tree;
  {
    auto lock = LockUser();
    CollectTree(hWnd, tree);
    for (HWND h : tree)
      if (Window* w = FindWindowLocked(h)) w->destroying = true;
  }
  // WM_DESTROY parents first, WM_NCDESTROY children first.
  for (HWND h : tree) Send(h, WM_DESTROY, 0, 0);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    WindowGoing(*it);
    Send(*it, WM_NCDESTROY, 0, 0);
  }
  {
    auto lock = LockUser();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) RemoveWindowLocked(*it);
  }
  for (HWND h : tree) WindowGone(h);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  {
    auto lock = LockUser();
    if (FindWindowLocked(hWnd)) return TRUE;
  }
  return IsForeignHandle(hWnd) && QueryRemoteWindow(hWnd) ? TRUE : FALSE;
}

BOOL IsWindowUnicode(HWND hWnd) { return IsWindow(hWnd); }

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  if (IsForeignHandle(hWnd)) {
    auto remote = QueryRemoteWindow(hWnd);
    if (!remote) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (lpdwProcessId) *lpdwProcessId = remote->processId;
    return remote->threadId;
  }
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lpdwProcessId) *lpdwProcessId = GetCurrentProcessId();
  return w->threadId;
}
