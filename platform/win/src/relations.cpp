// Parent, owner and z-order relations; finding and listing windows.
#include <algorithm>

#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "paint_internal.h"
#include "remote_windows.h"
#include "user.h"
#include "win/position.h"

using namespace folio::win::detail;

HWND GetParent(HWND hWnd) {
  if (IsForeignHandle(hWnd)) {
    auto remote = QueryRemoteWindow(hWnd);
    if (!remote) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return remote ? remote->parent : nullptr;
  }
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (w->style & WS_CHILD) return IsRootHandle(w->parent) ? nullptr : w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  if (!w || IsRootHandle(hwnd)) return nullptr;
  switch (gaFlags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return RootOf(hwnd);
    case GA_ROOTOWNER: {
      HWND root = RootOf(hwnd);
      for (Window* r = FindWindowLocked(root); r && r->owner; r = FindWindowLocked(r->owner)) root = r->owner;
      return root;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (uCmd == GW_OWNER) return w->owner;
  if (uCmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (uCmd == GW_ENABLEDPOPUP) {
    for (auto& [handle, other] : U().windows)
      if (other->owner == hWnd && (other->style & WS_VISIBLE) && !(other->style & WS_DISABLED)) return handle;
    return nullptr;
  }
  Window* parent = FindWindowLocked(w->parent);
  if (!parent) return nullptr;
  auto& siblings = parent->children;
  auto it = std::find(siblings.begin(), siblings.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT: return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() || it == siblings.end() ? nullptr : *(it - 1);
    default: SetLastError(ERROR_INVALID_GW_COMMAND); return nullptr;
  }
}

HWND GetTopWindow(HWND hWnd) {
  if (!hWnd) hWnd = GetDesktopWindow();
  return GetWindow(hWnd, GW_CHILD);
}

HWND GetDesktopWindow() { return U().desktop; }

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  auto lock = LockUser();
  // Only a chain of child windows leads up to the parent.
  for (Window* w = FindWindowLocked(hWnd); w && (w->style & WS_CHILD); w = FindWindowLocked(w->parent))
    if (w->parent == hWndParent) return TRUE;
  return FALSE;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  HWND old = nullptr;
  bool visible = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWndChild);
    HWND target = hWndNewParent ? (hWndNewParent == HWND_MESSAGE ? U().messageRoot : hWndNewParent) : U().desktop;
    Window* parent = FindWindowLocked(target);
    if (!w || !parent || IsRootHandle(hWndChild)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (target == hWndChild || IsDescendantOf(hWndChild, target)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    old = w->parent;
    visible = w->style & WS_VISIBLE;
  }
  // Hidden while it moves, shown again in its new place.
  if (visible) ShowWindow(hWndChild, SW_HIDE);
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWndChild);
    HWND target = hWndNewParent ? (hWndNewParent == HWND_MESSAGE ? U().messageRoot : hWndNewParent) : U().desktop;
    Window* parent = FindWindowLocked(target);
    if (!w || !parent) return nullptr;
    if (Window* previous = FindWindowLocked(w->parent)) std::erase(previous->children, hWndChild);
    w->parent = target;
    parent->children.insert(parent->children.begin(), hWndChild);
    ++U().treeVersion;
  }
  if (visible) ShowWindow(hWndChild, SW_SHOWNA);
  return old;
}

namespace {

bool NameMatches(const std::u16string& have, LPCWSTR want) {
  return !want || folio::core::WcsIEqualAscii(have, std::u16string_view(want));
}

bool ClassMatches(const Window& w, LPCWSTR want) {
  if (!want) return true;
  if (!w.cls) return false;
  auto value = reinterpret_cast<std::uintptr_t>(want);
  if (value >> 16 == 0) return w.cls->atom == static_cast<ATOM>(value);
  return folio::core::WcsIEqualAscii(w.cls->name, std::u16string_view(want));
}

std::vector<HWND> Snapshot(HWND parent) {
  auto lock = LockUser();
  Window* p = FindWindowLocked(parent);
  return p ? p->children : std::vector<HWND>{};
}

}  // namespace

HWND FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
  auto lock = LockUser();
  HWND parent = !hWndParent ? U().desktop : hWndParent == HWND_MESSAGE ? U().messageRoot : hWndParent;
  Window* p = FindWindowLocked(parent);
  if (!p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto it = p->children.begin();
  if (hWndChildAfter) {
    it = std::find(p->children.begin(), p->children.end(), hWndChildAfter);
    if (it == p->children.end()) return nullptr;
    ++it;
  }
  for (; it != p->children.end(); ++it) {
    Window* w = FindWindowLocked(*it);
    if (w && ClassMatches(*w, lpszClass) && NameMatches(w->text, lpszWindow)) return *it;
  }
  return nullptr;
}

HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  return FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName);
}

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  std::u16string cls, name;
  LPCWSTR c = reinterpret_cast<LPCWSTR>(lpClassName);
  if (lpClassName && reinterpret_cast<std::uintptr_t>(lpClassName) >> 16) {
    cls = folio::core::ToWide(lpClassName, CP_THREAD_ACP);
    c = cls.c_str();
  }
  if (lpWindowName) name = folio::core::ToWide(lpWindowName, CP_THREAD_ACP);
  return FindWindowExW(nullptr, nullptr, c, lpWindowName ? name.c_str() : nullptr);
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  for (HWND h : Snapshot(U().desktop))
    if (IsWindow(h) && !lpEnumFunc(h, lParam)) return FALSE;
  // Then the top-level windows of the other processes.
  for (HWND h : RemoteTopLevelWindows())
    if (!lpEnumFunc(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!hWndParent) return EnumWindows(lpEnumFunc, lParam);
  if (!lpEnumFunc) return FALSE;
  std::vector<HWND> all;
  {
    auto lock = LockUser();
    CollectTree(hWndParent, all);
  }
  if (!all.empty()) all.erase(all.begin());  // not the parent itself
  for (HWND h : all)
    if (IsWindow(h) && !lpEnumFunc(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam) {
  if (!lpfn) return FALSE;
  std::vector<HWND> mine;
  {
    auto lock = LockUser();
    for (HWND root : {U().desktop, U().messageRoot})
      if (Window* r = FindWindowLocked(root))
        for (HWND h : r->children)
          if (Window* w = FindWindowLocked(h); w && w->threadId == dwThreadId) mine.push_back(h);
  }
  for (HWND h : mine)
    if (IsWindow(h) && !lpfn(h, lParam)) return FALSE;
  return TRUE;
}
