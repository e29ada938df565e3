// Focus, activation, the foreground window and capture.
#include <algorithm>

#include "activation.h"
#include "com/apartment.h"
#include "core/hresult.h"
#include "user.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

bool InTree(HWND root, HWND hwnd) { return hwnd && (hwnd == root || IsDescendantOf(root, hwnd)); }

// A disabled window, or one inside a disabled or minimised one, cannot take
// the keyboard.
bool KeyboardBarred(Window* w) {
  for (Window* p = w; p && !IsRootHandle(p->handle); p = FindWindowLocked(p->parent))
    if ((p->style & WS_DISABLED) || (p != w && (p->style & WS_MINIMIZE))) return true;
  return false;
}

std::vector<HWND> TopLevelOfThread(DWORD threadId) {
  std::vector<HWND> out;
  if (Window* desktop = FindWindowLocked(U().desktop))
    for (HWND h : desktop->children)
      if (Window* w = FindWindowLocked(h); w && w->threadId == threadId) out.push_back(h);
  return out;
}

WPARAM ActivateParam(WORD how, HWND hwnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  return MAKEWPARAM(how, w && (w->style & WS_MINIMIZE) ? 1 : 0);
}

void Deactivate(HWND old, HWND next) {
  if (!old || !IsWindow(old)) return;
  SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
  SendMessageW(old, WM_ACTIVATE, ActivateParam(WA_INACTIVE, old), reinterpret_cast<LPARAM>(next));
}

}  // namespace

void ActivateWindow(HWND hwnd, WORD how) {
  const DWORD me = folio::win::detail::ThisThread();
  HWND old = nullptr, oldForeground = nullptr;
  DWORD oldForegroundThread = 0;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->threadId != me) return;
    ThreadInput& t = ThreadState(me);
    old = t.active;
    oldForeground = U().foreground;
    if (Window* f = FindWindowLocked(oldForeground)) oldForegroundThread = f->threadId;
    if (old == hwnd) {
      U().foreground = hwnd;
      return;
    }
  }
  Deactivate(old, hwnd);
  if (oldForegroundThread != me) {
    std::vector<HWND> theirs, mine;
    if (oldForeground && oldForegroundThread) {
      // The other thread's active window goes inactive, and its application
      // hears that another one is active now.
      RunOnWindowThread(oldForeground, [&] {
        HWND theirActive = GetActiveWindow();
        Deactivate(theirActive, hwnd);
        auto lock = LockUser();
        ThreadState(folio::win::detail::ThisThread()).active = nullptr;
      });
      auto lock = LockUser();
      theirs = TopLevelOfThread(oldForegroundThread);
    }
    {
      auto lock = LockUser();
      mine = TopLevelOfThread(me);
    }
    for (HWND h : theirs) SendMessageW(h, WM_ACTIVATEAPP, FALSE, me);
    for (HWND h : mine) SendMessageW(h, WM_ACTIVATEAPP, TRUE, oldForegroundThread);
  }
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    ThreadInput& t = ThreadState(me);
    t.active = hwnd;
    U().foreground = hwnd;
    // A pop-up taking the focus from its owner notes where from.
    if (w->owner && InTree(w->owner, t.focus)) w->focusTakenFrom = t.focus;
  }
  SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(hwnd, WM_ACTIVATE, ActivateParam(how, hwnd), reinterpret_cast<LPARAM>(old));
  // Focus left in another top-level window does not stay there.
  HWND focus = GetFocus();
  bool stray = false;
  {
    auto lock = LockUser();
    stray = focus && FindWindowLocked(hwnd) && !InTree(hwnd, focus);
  }
  if (stray) SetFocus(nullptr);
}

void AfterHide(HWND hwnd) {
  const DWORD me = folio::win::detail::ThisThread();
  HWND parent = nullptr, next = nullptr;
  bool child = false, focusInside = false, wasActive = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->threadId != me) return;
    ThreadInput& t = ThreadState(me);
    child = w->style & WS_CHILD;
    parent = w->parent;
    focusInside = InTree(hwnd, t.focus);
    wasActive = t.active == hwnd;
    if (wasActive) {
      // The owner takes over, else the frontmost other window of the thread.
      auto usable = [&](HWND h) {
        Window* c = FindWindowLocked(h);
        return c && h != hwnd && IsShowing(*c) && !(c->style & (WS_DISABLED | WS_MINIMIZE)) && c->threadId == me;
      };
      if (usable(w->owner)) next = w->owner;
      else
        for (HWND h : TopLevelOfThread(me))
          if (usable(h)) {
            next = h;
            break;
          }
    }
  }
  if (child && focusInside) {
    HWND target = nullptr;
    {
      auto lock = LockUser();
      Window* p = FindWindowLocked(parent);
      if (p && p->threadId == me && !IsRootHandle(parent)) target = parent;
    }
    SetFocus(target);
  }
  if (wasActive) {
    if (next) {
      ActivateWindow(next, WA_ACTIVE);
    } else {
      // Activation leaves the thread's windows altogether.
      Deactivate(hwnd, nullptr);
      std::vector<HWND> mine;
      {
        auto lock = LockUser();
        ThreadInput& t = ThreadState(me);
        if (t.active == hwnd) t.active = nullptr;
        if (U().foreground == hwnd) U().foreground = nullptr;
        mine = TopLevelOfThread(me);
      }
      for (HWND h : mine) SendMessageW(h, WM_ACTIVATEAPP, FALSE, 0);
    }
    bool stray = false;
    {
      auto lock = LockUser();
      stray = InTree(hwnd, ThreadState(me).focus);
    }
    if (stray) SetFocus(nullptr);
  }
}

HWND FocusOnActivation(HWND hwnd, HWND previous) {
  auto lock = LockUser();
  Window* popup = FindWindowLocked(previous);
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  if (!popup || !t || popup->owner != hwnd || !InTree(previous, t->focus)) return hwnd;
  // The pop-up hands the focus back to its owner's window that had it; that
  // one hidden or disabled meanwhile, to the nearest parent that can take it.
  for (HWND h = popup->focusTakenFrom; h && h != hwnd && InTree(hwnd, h);) {
    Window* w = FindWindowLocked(h);
    if (IsShowing(*w) && !KeyboardBarred(w)) return h;
    h = w->parent;
  }
  return hwnd;
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

HWND SetFocus(HWND hWnd) {
  const DWORD me = folio::win::detail::ThisThread();
  HWND old = nullptr, root = nullptr;
  {
    auto lock = LockUser();
    old = ThreadState(me).focus;
    if (hWnd) {
      Window* w = FindWindowLocked(hWnd);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      if (w->threadId != me || KeyboardBarred(w)) return nullptr;
      root = RootOf(hWnd);
    }
  }
  if (hWnd == old) return old;
  if (root && GetActiveWindow() != root) {
    ActivateWindow(root, WA_ACTIVE);
    if (!IsWindow(hWnd)) return nullptr;
    {
      auto lock = LockUser();
      if (ThreadState(me).focus == hWnd) return old;
    }
  }
  HWND losing = GetFocus();
  if (losing && IsWindow(losing)) {
    SendMessageW(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    SendMessageW(losing, WM_IME_SETCONTEXT, FALSE, static_cast<LPARAM>(ISC_SHOWUIALL));
  }
  {
    auto lock = LockUser();
    if (hWnd && !FindWindowLocked(hWnd)) hWnd = nullptr;
    ThreadState(me).focus = hWnd;
  }
  if (hWnd) {
    SendMessageW(hWnd, WM_IME_SETCONTEXT, TRUE, static_cast<LPARAM>(ISC_SHOWUIALL));
    SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
  }
  return old;
}

HWND GetFocus() {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  return t ? t->focus : nullptr;
}

HWND SetActiveWindow(HWND hWnd) {
  const DWORD me = folio::win::detail::ThisThread();
  HWND old = GetActiveWindow();
  if (!hWnd) {
    Deactivate(old, nullptr);
    auto lock = LockUser();
    ThreadState(me).active = nullptr;
    if (U().foreground == old) U().foreground = nullptr;
    return old;
  }
  HWND root = nullptr;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (w->threadId != me) return nullptr;
    root = RootOf(hWnd);
  }
  ActivateWindow(root, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  return t ? t->active : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd) {
  HWND root = GetAncestor(hWnd, GA_ROOT);
  if (!root) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return RunOnWindowThread(root, [&] { ActivateWindow(root, WA_ACTIVE); }) ? TRUE : FALSE;
}

void folio::win::SetApplicationActive(bool active) {
  const DWORD me = folio::win::detail::ThisThread();
  HWND shown = nullptr;
  std::vector<HWND> mine;
  {
    auto lock = LockUser();
    ThreadInput* t = ThreadStateIfAny(me);
    if (!t) return;
    shown = t->active;
    mine = TopLevelOfThread(me);
  }
  for (HWND h : mine) SendMessageW(h, WM_ACTIVATEAPP, active, 0);
  if (shown && IsWindow(shown)) SendMessageW(shown, WM_NCACTIVATE, active, 0);
}

HWND GetForegroundWindow() {
  auto lock = LockUser();
  return U().foreground;
}

HWND SetCapture(HWND hWnd) {
  const DWORD me = folio::win::detail::ThisThread();
  HWND old = nullptr;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    ThreadInput& t = ThreadState(me);
    old = t.capture;
    if (!w || w->threadId != me) {
      SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (old == hWnd) return old;
    t.capture = hWnd;
    U().captureWindow = hWnd;
  }
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = nullptr;
  {
    auto lock = LockUser();
    ThreadInput& t = ThreadState(folio::win::detail::ThisThread());
    old = t.capture;
    t.capture = nullptr;
    if (U().captureWindow == old) U().captureWindow = nullptr;
  }
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  return t ? t->capture : nullptr;
}

BOOL GetGUIThreadInfo(DWORD idThread, LPGUITHREADINFO pgui) {
  if (!pgui || pgui->cbSize != sizeof(GUITHREADINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto lock = LockUser();
  if (!idThread) {
    Window* f = FindWindowLocked(U().foreground);
    if (!f) {
      *pgui = GUITHREADINFO{sizeof(GUITHREADINFO), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}};
      return TRUE;
    }
    idThread = f->threadId;
  }
  ThreadInput* t = ThreadStateIfAny(idThread);
  pgui->flags = 0;
  pgui->hwndActive = t ? t->active : nullptr;
  pgui->hwndFocus = t ? t->focus : nullptr;
  pgui->hwndCapture = t ? t->capture : nullptr;
  pgui->hwndMenuOwner = t ? t->menuOwner : nullptr;
  pgui->hwndMoveSize = nullptr;
  pgui->hwndCaret = t ? t->caret.hwnd : nullptr;
  pgui->rcCaret = {};
  if (t && t->menuOwner) pgui->flags |= GUI_INMENUMODE | GUI_POPUPMENUMODE;
  if (t && t->caret.hwnd) {
    pgui->rcCaret = {t->caret.pos.x, t->caret.pos.y, t->caret.pos.x + t->caret.width, t->caret.pos.y + t->caret.height};
    if (t->caret.hideCount == 0) pgui->flags |= GUI_CARETBLINKING;
  }
  return TRUE;
}
