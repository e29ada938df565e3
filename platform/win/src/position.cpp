// Moving, sizing, showing, hiding and enabling windows; coordinates.
#include "win/position.h"

#include <algorithm>

#include "activation.h"
#include "com/apartment.h"
#include "core/hresult.h"
#include "frame.h"
#include "paint_internal.h"
#include "teardown.h"
#include "user.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

void PlaceInZOrder(Window& w, HWND after) {
  Window* parent = FindWindowLocked(w.parent);
  if (!parent) return;
  auto& siblings = parent->children;
  std::erase(siblings, w.handle);
  ++U().treeVersion;
  auto isTopmost = [](HWND h) {
    Window* s = FindWindowLocked(h);
    return s && (s->exStyle & WS_EX_TOPMOST);
  };
  const bool topLevel = IsTopLevel(w);
  if (after == HWND_TOPMOST && topLevel) w.exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST && topLevel) w.exStyle &= ~WS_EX_TOPMOST;
  auto firstNonTopmost = [&] {
    auto it = siblings.begin();
    if (topLevel)
      while (it != siblings.end() && isTopmost(*it)) ++it;
    return it;
  };
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    siblings.insert((w.exStyle & WS_EX_TOPMOST) ? siblings.begin() : firstNonTopmost(), w.handle);
  } else if (after == HWND_BOTTOM) {
    siblings.push_back(w.handle);
  } else {
    auto it = std::find(siblings.begin(), siblings.end(), after);
    if (it == siblings.end()) siblings.insert(firstNonTopmost(), w.handle);
    else siblings.insert(it + 1, w.handle);
  }
}

struct Before {
  RECT rect;
  RECT client;
  RECT screen;
  DWORD style;
  DWORD exStyle;
  UINT classStyle;
  bool showing;
};

bool Snapshot(HWND hwnd, Before& b) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  if (!w || IsRootHandle(hwnd)) return false;
  b = {w->rect, w->client, WindowRectOnScreen(*w), w->style, w->exStyle, w->cls ? w->cls->style : 0u, IsShowing(*w)};
  return true;
}

BOOL SetWindowPosHere(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Before before{};
  if (!Snapshot(hwnd, before)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool wasVisible = before.style & WS_VISIBLE;
  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  if ((wp.flags & SWP_SHOWWINDOW) && wasVisible) wp.flags &= ~SWP_SHOWWINDOW;
  if ((wp.flags & SWP_HIDEWINDOW) && !wasVisible) wp.flags &= ~SWP_HIDEWINDOW;
  if (wp.flags & SWP_NOMOVE) wp.x = before.rect.left, wp.y = before.rect.top;
  if (wp.flags & SWP_NOSIZE)
    wp.cx = before.rect.right - before.rect.left, wp.cy = before.rect.bottom - before.rect.top;
  if (!(wp.flags & SWP_NOSENDCHANGING)) Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!IsWindow(hwnd)) return FALSE;

  RECT rect = before.rect;
  if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&rect, wp.x - rect.left, wp.y - rect.top);
  if (!(wp.flags & SWP_NOSIZE)) {
    rect.right = rect.left + std::max(wp.cx, 0);
    rect.bottom = rect.top + std::max(wp.cy, 0);
  }
  const bool sized = rect.right - rect.left != before.rect.right - before.rect.left ||
                     rect.bottom - rect.top != before.rect.bottom - before.rect.top;
  const bool moved = rect.left != before.rect.left || rect.top != before.rect.top;
  RECT client = before.client;
  if (sized || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params{{rect, before.rect, before.client}, &wp};
    Send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    client = params.rgrc[0];
  } else {
    OffsetRect(&client, rect.left - before.rect.left, rect.top - before.rect.top);
  }
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);

  bool showing = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    w->rect = rect;
    w->client = client;
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = rect;
    if (!(wp.flags & SWP_NOZORDER)) PlaceInZOrder(*w, wp.hwndInsertAfter);
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    if (!(wp.flags & SWP_NOREDRAW) && (sized || (wp.flags & SWP_FRAMECHANGED))) w->frameInvalid = true;
    showing = IsShowing(*w);
    // What showed nowhere may show now, below it too.
    if (moved || sized || (wp.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED))) RecheckShown(*w);
  }
  const bool child = before.style & WS_CHILD;
  if (!child && showing && !(wp.flags & SWP_NOACTIVATE) && !(before.exStyle & WS_EX_NOACTIVATE))
    ActivateWindow(hwnd, WA_ACTIVE);

  if (!(wp.flags & SWP_NOREDRAW)) {
    if (wp.flags & SWP_SHOWWINDOW) {
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASENOW);
    } else if (showing && (sized || moved || (wp.flags & SWP_FRAMECHANGED))) {
      RECT newScreen;
      {
        auto lock = LockUser();
        Window* w = FindWindowLocked(hwnd);
        newScreen = w ? WindowRectOnScreen(*w) : before.screen;
      }
      std::vector<RECT> uncovered;
      SubtractInto(before.screen, newScreen, uncovered);
      for (const RECT& part : uncovered) InvalidateUncovered(hwnd, part);
      int width = client.right - client.left, height = client.bottom - client.top;
      int oldWidth = before.client.right - before.client.left, oldHeight = before.client.bottom - before.client.top;
      // A child's pixels lie on its top-level window's surface, which
      // keeps no copy to carry along: a child that moved paints anew.
      bool whole = (wp.flags & SWP_FRAMECHANGED) || (child && moved) ||
                   ((before.classStyle & CS_HREDRAW) && width != oldWidth) ||
                   ((before.classStyle & CS_VREDRAW) && height != oldHeight);
      if (whole) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      } else {
        // What the window grew by needs painting.
        if (width > oldWidth) {
          RECT strip{oldWidth, 0, width, height};
          RedrawWindow(hwnd, &strip, nullptr, RDW_INVALIDATE | RDW_ERASE);
        }
        if (height > oldHeight) {
          RECT strip{0, oldHeight, width, height};
          RedrawWindow(hwnd, &strip, nullptr, RDW_INVALIDATE | RDW_ERASE);
        }
        if (sized) {
          RECT none{};  // the frame alone
          RedrawWindow(hwnd, &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        }
      }
    }
    if (wp.flags & SWP_HIDEWINDOW) InvalidateUncovered(hwnd, before.screen);
  }
  if (child && showing && !(wp.flags & SWP_NOACTIVATE)) Send(hwnd, WM_CHILDACTIVATE, 0, 0);

  WINDOWPOS changed{hwnd, wp.hwndInsertAfter, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    wp.flags};
  if (client.right - client.left == before.client.right - before.client.left &&
      client.bottom - client.top == before.client.bottom - before.client.top)
    changed.flags |= SWP_NOCLIENTSIZE;
  if (client.left == before.client.left && client.top == before.client.top) changed.flags |= SWP_NOCLIENTMOVE;
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  if (wp.flags & SWP_HIDEWINDOW) AfterHide(hwnd);
  return TRUE;
}

BOOL MinimizeOrMaximize(HWND hwnd, bool maximize, bool activate) {
  RECT target;
  DWORD style;
  const int thickFrame = GetSystemMetrics(SM_CXFRAME), dialogFrame = GetSystemMetrics(SM_CXDLGFRAME);
  const int minimizedCx = GetSystemMetrics(SM_CXMINIMIZED), minimizedCy = GetSystemMetrics(SM_CYMINIMIZED);
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    style = w->style;
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    RECT work = Screen().work;
    if (maximize) {
      int frame = (w->style & WS_THICKFRAME) ? thickFrame : dialogFrame;
      if (w->style & WS_CHILD) {
        Window* parent = FindWindowLocked(w->parent);
        RECT area = parent ? RECT{0, 0, parent->client.right - parent->client.left,
                                  parent->client.bottom - parent->client.top}
                           : work;
        target = {area.left - frame, area.top - frame, area.right + frame, area.bottom + frame};
      } else {
        target = {work.left - frame, work.top - frame, work.right + frame, work.bottom + frame};
      }
      w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    } else {
      target = {work.left, work.bottom - minimizedCy, work.left + minimizedCx, work.bottom};
      w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    }
  }
  UINT flags = SWP_FRAMECHANGED | SWP_NOZORDER | (style & WS_VISIBLE ? 0 : SWP_SHOWWINDOW);
  if (!activate) flags |= SWP_NOACTIVATE;
  return SetWindowPosHere(hwnd, nullptr, target.left, target.top, target.right - target.left,
                          target.bottom - target.top, flags);
}

BOOL Restore(HWND hwnd, bool activate) {
  RECT normal;
  DWORD style;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    style = w->style;
    normal = w->normalRect;
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  }
  UINT flags = SWP_FRAMECHANGED | SWP_NOZORDER | (style & WS_VISIBLE ? 0 : SWP_SHOWWINDOW);
  if (!activate) flags |= SWP_NOACTIVATE;
  return SetWindowPosHere(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left,
                          normal.bottom - normal.top, flags);
}

BOOL ShowWindowHere(HWND hwnd, int cmd) {
  Before before{};
  if (!Snapshot(hwnd, before)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const BOOL wasVisible = (before.style & WS_VISIBLE) ? TRUE : FALSE;
  const bool child = before.style & WS_CHILD;
  const bool mayActivate = !child && !(before.exStyle & WS_EX_NOACTIVATE);
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPosHere(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      if (!wasVisible) Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
      MinimizeOrMaximize(hwnd, false, cmd == SW_SHOWMINIMIZED);
      if (cmd != SW_SHOWMINIMIZED) AfterHide(hwnd);  // a minimised window hands activation on
      break;
    case SW_SHOWMAXIMIZED:
      if (!wasVisible) Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
      MinimizeOrMaximize(hwnd, true, mayActivate);
      break;
    default: {
      bool activate = mayActivate && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
      bool restore = (before.style & (WS_MINIMIZE | WS_MAXIMIZE)) &&
                     (cmd == SW_SHOWNORMAL || cmd == SW_RESTORE || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWDEFAULT);
      if (!wasVisible) Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (restore) {
        Restore(hwnd, activate);
      } else if (!wasVisible) {
        UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (!activate) flags |= SWP_NOACTIVATE;
        if (child) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        SetWindowPosHere(hwnd, nullptr, 0, 0, 0, 0, flags);
      } else if (activate && GetActiveWindow() != hwnd) {
        ActivateWindow(hwnd, WA_ACTIVE);
      }
      break;
    }
  }
  SendFirstSizeAndMove(hwnd);
  return wasVisible;
}

}  // namespace

}  // namespace folio::win::detail

using namespace folio::win::detail;

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || !lpRect) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *lpRect = WindowRectOnScreen(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || !lpRect) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *lpRect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (!lpRect) return FALSE;
  *lpRect = WindowRectForClient(dwStyle, dwExStyle, bMenu, *lpRect);
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) { return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0); }

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || !lpPoint) return FALSE;
  POINT origin = ClientOrigin(*w);
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || !lpPoint) return FALSE;
  POINT origin = ClientOrigin(*w);
  lpPoint->x -= origin.x;
  lpPoint->y -= origin.y;
  return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  auto lock = LockUser();
  POINT from{}, to{};
  if (hWndFrom) {
    Window* w = FindWindowLocked(hWndFrom);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    from = ClientOrigin(*w);
  }
  if (hWndTo) {
    Window* w = FindWindowLocked(hWndTo);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    to = ClientOrigin(*w);
  }
  LONG dx = from.x - to.x, dy = from.y - to.y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  BOOL result = FALSE;
  if (!RunOnWindowThread(hWnd, [&] { result = SetWindowPosHere(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags); })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return result;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hWnd) { return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  BOOL result = FALSE;
  if (!RunOnWindowThread(hWnd, [&] { result = ShowWindowHere(hWnd, nCmdShow); })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return result;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || !lpwndpl) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  lpwndpl->flags = 0;
  lpwndpl->showCmd = !(w->style & WS_VISIBLE)       ? SW_HIDE
                     : (w->style & WS_MINIMIZE)     ? SW_SHOWMINIMIZED
                     : (w->style & WS_MAXIMIZE)     ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
  lpwndpl->ptMinPosition = {-1, -1};
  lpwndpl->ptMaxPosition = {-1, -1};
  lpwndpl->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl) {
  if (!lpwndpl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD style;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->normalRect = lpwndpl->rcNormalPosition;
    style = w->style;
  }
  const RECT& rc = lpwndpl->rcNormalPosition;
  if (!(style & (WS_MINIMIZE | WS_MAXIMIZE)))
    SetWindowPos(hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
  return TRUE;
}

BOOL IsWindowVisible(HWND hWnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  return w && IsShowing(*w);
}

BOOL IsIconic(HWND hWnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hWnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL IsWindowEnabled(HWND hWnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  bool wasDisabled = false;
  bool focusInside = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = w->style & WS_DISABLED;
    if (!wasDisabled == static_cast<bool>(bEnable)) return wasDisabled;
    if (bEnable) {
      w->style &= ~WS_DISABLED;
    } else if (ThreadInput* t = ThreadStateIfAny(w->threadId)) {
      focusInside = t->focus && (t->focus == hWnd || IsDescendantOf(hWnd, t->focus));
    }
  }
  if (!bEnable) {
    SendMessageW(hWnd, WM_CANCELMODE, 0, 0);
    {
      auto lock = LockUser();
      if (Window* w = FindWindowLocked(hWnd)) w->style |= WS_DISABLED;
    }
    // The focus is the window's thread's: it is taken away there.
    if (focusInside) RunOnWindowThread(hWnd, [] { SetFocus(nullptr); });
  }
  SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled;
}

namespace {

struct Candidate {
  HWND hwnd;
  bool clientHit;  // the point lies in its client area, where its children are
  bool enabled;
};

std::vector<Candidate> ChildrenAt(HWND parent, POINT screen) {
  auto lock = LockUser();
  std::vector<Candidate> out;
  Window* p = FindWindowLocked(parent);
  if (!p) return out;
  for (HWND h : p->children) {
    Window* w = FindWindowLocked(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT rc = WindowRectOnScreen(*w);
    if (!PtInRect(&rc, screen)) continue;
    RECT client = ClientRectOnScreen(*w);
    out.push_back({h, PtInRect(&client, screen) != 0, !(w->style & WS_DISABLED)});
  }
  return out;
}

HWND Probe(HWND parent, POINT screen, int* hit, bool topLevel) {
  for (const Candidate& c : ChildrenAt(parent, screen)) {
    // A disabled child lets its parent take the point; a disabled top-level
    // window takes it and refuses it (HTERROR), as behind a modal dialog.
    if (!c.enabled && !topLevel) continue;
    if (!c.enabled) {
      if (hit) *hit = HTERROR;
      return c.hwnd;
    }
    if (c.clientHit)
      if (HWND deeper = Probe(c.hwnd, screen, hit, false)) return deeper;
    LRESULT code = SendMessageW(c.hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (code == HTTRANSPARENT) continue;
    if (hit) *hit = static_cast<int>(code);
    return c.hwnd;
  }
  return nullptr;
}

}  // namespace

namespace folio::win::detail {
HWND WindowAtPoint(POINT screen, int* hit) {
  if (hit) *hit = HTNOWHERE;
  return Probe(U().desktop, screen, hit, true);
}
}  // namespace folio::win::detail

HWND WindowFromPoint(POINT Point) {
  int hit = HTNOWHERE;
  HWND hwnd = WindowAtPoint(Point, &hit);
  return hit == HTERROR ? nullptr : hwnd;
}

HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags) {
  auto lock = LockUser();
  Window* p = FindWindowLocked(hwnd);
  if (!p) return nullptr;
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!IsRootHandle(hwnd) && !PtInRect(&client, pt)) return nullptr;
  for (HWND h : p->children) {
    Window* w = FindWindowLocked(h);
    if (!w) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    if (PtInRect(&w->rect, pt)) return h;
  }
  return hwnd;
}

HWND ChildWindowFromPoint(HWND hWndParent, POINT Point) { return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL); }

HWND RealChildWindowFromPoint(HWND hwndParent, POINT ptParentClientCoords) {
  return ChildWindowFromPointEx(hwndParent, ptParentClientCoords, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}
