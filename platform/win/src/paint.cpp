// Update regions, WM_PAINT, BeginPaint/EndPaint and window DCs (through the
// drawing layer's bridge).
#include "win/paint.h"

#include <algorithm>

#include "com/apartment.h"
#include "core/hresult.h"
#include "paint_internal.h"
#include "user.h"
#include "win/caret.h"
#include "win/send.h"

namespace folio::win {

namespace {
std::mutex g_bridgeLock;
std::shared_ptr<GdiBridge> g_bridge;
}  // namespace

void SetGdiBridge(std::shared_ptr<GdiBridge> bridge) {
  std::lock_guard lock(g_bridgeLock);
  g_bridge = std::move(bridge);
}

std::shared_ptr<GdiBridge> GetGdiBridge() {
  std::lock_guard lock(g_bridgeLock);
  return g_bridge;
}

SIZE MeasureText(HFONT font, std::u16string_view text) {
  if (auto bridge = GetGdiBridge()) return bridge->TextExtent(font, text);
  return SIZE{static_cast<LONG>(text.size()) * 6, 13};
}

std::vector<int> MeasurePositions(HFONT font, std::u16string_view text) {
  if (auto bridge = GetGdiBridge()) return bridge->TextPositions(font, text);
  std::vector<int> positions(text.size() + 1);
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i) * 6;
  return positions;
}

}  // namespace folio::win

namespace folio::win::detail {

namespace {

RECT ClientArea(const Window& w) { return {0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top}; }

// A frame waits for WM_NCPAINT only where there is one.
bool FrameWaits(const Window& w) { return w.frameInvalid && !EqualRect(&w.rect, &w.client); }

// Whether any of a window lies inside the client areas of the windows above
// it. One that does not (a field scrolled out of its page's view) shows
// nothing: what it waits for is done once it shows (RecheckShown).
bool ShowsInParents(const Window& w) {
  if (IsTopLevel(w)) return true;
  RECT shown = WindowRectOnScreen(w);
  for (const Window* cur = &w; !IsTopLevel(*cur);) {
    const Window* parent = FindWindowLocked(cur->parent);
    if (!parent) break;
    const RECT client = ClientRectOnScreen(*parent);
    if (!IntersectRect(&shown, &shown, &client)) return false;
    cur = parent;
  }
  return true;
}

void NoteDirty(Window& w) {
  if ((!w.update.Empty() || w.internalPaint || FrameWaits(w)) && ShowsInParents(w)) {
    // The search for the next window to paint starts at it again.
    if (U().dirty.insert(w.handle).second)
      if (auto order = U().paintOrders.find(w.threadId); order != U().paintOrders.end())
        if (auto at = order->second.at.find(w.handle); at != order->second.at.end())
          order->second.from = std::min(order->second.from, at->second);
  } else {
    U().dirty.erase(w.handle);
  }
}

// Applies RDW_INVALIDATE / RDW_VALIDATE to one window and, as asked, its
// children; `area` is in the window's client coordinates.
void ChangeUpdate(Window& w, const Region& area, UINT flags) {
  if (!IsShowing(w)) return;
  if (flags & RDW_INVALIDATE) {
    for (const RECT& rc : area.Rects()) w.update.Add(rc);
    w.update.Clip(ClientArea(w));
    if (flags & RDW_ERASE) w.erase = true;
    if (flags & RDW_FRAME) w.frameInvalid = true;
  }
  if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
  if (flags & RDW_VALIDATE) {
    for (const RECT& rc : area.Rects()) w.update.Subtract(rc);
    if ((flags & RDW_NOERASE) || w.update.Empty()) w.erase = false;
    if (flags & RDW_NOFRAME) w.frameInvalid = false;
  }
  if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
  NoteDirty(w);
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w.style & WS_CLIPCHILDREN));
  if (!children) return;
  // A child the area misses has nothing to change (unless internal paint
  // is asked for every child): among many children only those under the
  // area cost anything.
  const bool everyChild = flags & (RDW_INTERNALPAINT | RDW_NOINTERNALPAINT);
  for (HWND h : w.children) {
    Window* c = FindWindowLocked(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    if (!everyChild && !area.Intersects(c->rect)) continue;
    Region inChild = area;
    inChild.Offset(-c->client.left, -c->client.top);
    inChild.Clip(ClientArea(*c));
    // The child's frame lies in the parent's area too.
    UINT childFlags = flags;
    if ((flags & RDW_INVALIDATE) && area.Intersects(c->rect)) childFlags |= RDW_FRAME;
    if (!inChild.Empty() || (childFlags & (RDW_INTERNALPAINT | RDW_NOINTERNALPAINT))) ChangeUpdate(*c, inChild, childFlags);
    else if ((childFlags & RDW_FRAME) && (flags & RDW_INVALIDATE) && IsShowing(*c)) c->frameInvalid = true;
  }
}

// The visible part of a window's client area (or whole window) in its own
// coordinates: clipped by its ancestors, by siblings in front of it where
// they clip, and by its children when it clips them.
std::vector<RECT> VisibleParts(const Window& w, bool wholeWindow) {
  RECT area = wholeWindow ? WindowRectOnScreen(w) : ClientRectOnScreen(w);
  Region visible;
  visible.Add(area);
  // The siblings in front of `cur` (children of `parent`) that overlap what
  // is left: all of them share the parent's origin, and those elsewhere
  // cost a test, so that a window among thousands of siblings (the fields
  // of a page) is not measured against each of them in full.
  auto subtractSiblingsBefore = [&](const Window& parent, const Window& cur) {
    const POINT origin = ClientOrigin(parent);
    RECT left = visible.Bounds();
    OffsetRect(&left, -origin.x, -origin.y);
    for (HWND s : parent.children) {
      if (s == cur.handle) break;
      Window* sib = FindWindowLocked(s);
      RECT common;
      if (!sib || !(sib->style & WS_VISIBLE) || !IntersectRect(&common, &sib->rect, &left)) continue;
      RECT onScreen = sib->rect;
      OffsetRect(&onScreen, origin.x, origin.y);
      visible.Subtract(onScreen);
      if (visible.Empty()) return;
    }
  };
  const Window* cur = &w;
  while (!IsTopLevel(*cur)) {
    Window* parent = FindWindowLocked(cur->parent);
    if (!parent) break;
    visible.Clip(ClientRectOnScreen(*parent));
    if ((cur->style & WS_CLIPSIBLINGS) && !visible.Empty()) subtractSiblingsBefore(*parent, *cur);
    cur = parent;
  }
  if (Window* root = FindWindowLocked(cur->parent); root && !visible.Empty()) subtractSiblingsBefore(*root, *cur);
  // Children show only inside the client area: the frame (its scroll
  // bars) is never theirs, however far a child reaches past the edge.
  if (w.style & WS_CLIPCHILDREN) {
    const RECT client = ClientRectOnScreen(w);
    for (HWND h : w.children)
      if (Window* c = FindWindowLocked(h); c && (c->style & WS_VISIBLE)) {
        RECT shown{};
        const RECT child = WindowRectOnScreen(*c);
        if (IntersectRect(&shown, &child, &client)) visible.Subtract(shown);
      }
  }
  visible.Offset(-area.left, -area.top);
  return visible.Rects();
}

HDC AcquireDC(HWND hwnd, bool wholeWindow, const Region* paintArea) {
  auto bridge = GetGdiBridge();
  if (!bridge) return nullptr;
  WindowDcRequest request;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return nullptr;
    request.hwnd = hwnd;
    request.wholeWindow = wholeWindow;
    request.screenRect = wholeWindow ? WindowRectOnScreen(*w) : ClientRectOnScreen(*w);
    request.forPaint = paintArea != nullptr;
    if (IsShowing(*w)) {
      // The visible parts and the update region are pieces that do not
      // overlap, and so are their intersections: they are kept as they are,
      // however many. A region would merge many pieces into their bounds,
      // which is harmless for what waits to be painted but not for a clip:
      // the window would paint over the children it clips.
      std::vector<RECT> clip = VisibleParts(*w, wholeWindow);
      if (paintArea) {
        std::vector<RECT> painted;
        for (const RECT& part : clip)
          for (const RECT& upd : paintArea->Rects()) {
            RECT common;
            if (IntersectRect(&common, &part, &upd)) painted.push_back(common);
          }
        clip.swap(painted);
      }
      request.clip = std::move(clip);
    }
  }
  HDC hdc = bridge->AcquireWindowDC(request);
  if (hdc) {
    auto lock = LockUser();
    U().dcWindows[hdc] = hwnd;
  }
  return hdc;
}

void ReleaseAcquired(HWND hwnd, HDC hdc) {
  if (!hdc) return;
  {
    auto lock = LockUser();
    U().dcWindows.erase(hdc);
  }
  if (auto bridge = GetGdiBridge()) bridge->ReleaseWindowDC(hwnd, hdc);
}

// WM_NCPAINT and WM_ERASEBKGND for windows of the tree that wait for them.
void EraseNow(HWND hwnd, bool children) {
  std::vector<HWND> tree;
  {
    auto lock = LockUser();
    if (children) CollectTree(hwnd, tree);
    else tree.push_back(hwnd);
  }
  for (HWND h : tree) {
    bool frame = false, erase = false;
    {
      auto lock = LockUser();
      Window* w = FindWindowLocked(h);
      if (!w || !IsShowing(*w) || !ShowsInParents(*w)) continue;
      frame = w->frameInvalid;
      erase = w->erase && !w->update.Empty();
      w->frameInvalid = false;
      w->frameDrawn |= frame;
    }
    if (frame) SendMessageW(h, WM_NCPAINT, 1, 0);
    if (erase) {
      Region area;
      {
        auto lock = LockUser();
        Window* w = FindWindowLocked(h);
        if (!w) continue;
        area = w->update;
      }
      HDC hdc = AcquireDC(h, false, &area);
      LRESULT erased = SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
      ReleaseAcquired(h, hdc);
      if (erased) {
        auto lock = LockUser();
        if (Window* w = FindWindowLocked(h)) w->erase = false;
      }
    }
  }
}

bool NeedsPaint(const Window& w) { return (!w.update.Empty() || w.internalPaint || FrameWaits(w)) && IsShowing(w); }

void UpdateNow(HWND hwnd, bool children) {
  std::vector<HWND> tree;
  {
    auto lock = LockUser();
    if (children) CollectTree(hwnd, tree);
    else tree.push_back(hwnd);
  }
  for (HWND h : tree) {
    bool paint = false;
    {
      auto lock = LockUser();
      Window* w = FindWindowLocked(h);
      paint = w && NeedsPaint(*w) && (!w->update.Empty() || FrameWaits(*w));
    }
    if (!paint) continue;
    EraseNow(h, false);
    SendMessageW(h, WM_PAINT, 0, 0);
  }
}

}  // namespace

void InvalidateUncovered(HWND hwnd, const RECT& screenArea) {
  struct Target {
    HWND hwnd;
    RECT rc;  // client coordinates
    bool frame;  // reaches into the nonclient area
  };
  std::vector<Target> targets;
  auto reachesFrame = [](const Window& w, const RECT& rc) {
    RECT client = ClientArea(w), inside;
    IntersectRect(&inside, &rc, &client);
    return !EqualRect(&inside, &rc);
  };
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    Window* parent = FindWindowLocked(w->parent);
    if (!parent) return;
    if (!IsTopLevel(*w)) {
      // A child shows only inside its parent's client area: what it
      // uncovers lies there (a field scrolled out of its page's view
      // uncovers nothing).
      POINT origin = ClientOrigin(*parent);
      RECT rc = screenArea, client = ClientArea(*parent), shown;
      OffsetRect(&rc, -origin.x, -origin.y);
      if (IntersectRect(&shown, &rc, &client)) targets.push_back({parent->handle, shown, false});
    } else {
      for (HWND h : parent->children) {
        Window* other = FindWindowLocked(h);
        if (!other || h == hwnd || !(other->style & WS_VISIBLE)) continue;
        RECT onScreen = WindowRectOnScreen(*other), common;
        if (!IntersectRect(&common, &onScreen, &screenArea)) continue;
        POINT origin = ClientOrigin(*other);
        OffsetRect(&common, -origin.x, -origin.y);
        targets.push_back({h, common, reachesFrame(*other, common)});
      }
    }
  }
  for (const Target& t : targets)
    RedrawWindow(t.hwnd, &t.rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | (t.frame ? RDW_FRAME : 0u));
}

void RecheckShown(Window& w) {
  NoteDirty(w);
  for (HWND h : w.children)
    if (Window* c = FindWindowLocked(h)) RecheckShown(*c);
}

bool ThreadNeedsPaint(DWORD threadId) {
  auto lock = LockUser();
  for (HWND h : U().dirty)
    if (Window* w = FindWindowLocked(h); w && w->threadId == threadId && NeedsPaint(*w)) return true;
  return false;
}

HWND NextWindowToPaint(DWORD threadId, HWND filter) {
  auto lock = LockUser();
  if (U().dirty.empty()) return nullptr;
  PaintOrder& order = U().paintOrders[threadId];
  if (order.treeVersion != U().treeVersion) {
    order.order = ThreadWindowsInOrder(threadId);
    order.at.clear();
    for (size_t i = 0; i < order.order.size(); ++i) order.at.emplace(order.order[i], i);
    order.from = 0;
    order.treeVersion = U().treeVersion;
  }
  // Windows that wait for nothing are passed once: the search starts after
  // them until one of them waits again (NoteDirty), so that painting a page
  // of many windows one by one does not go through all of them each time.
  bool passed = true;
  for (size_t i = order.from; i < order.order.size(); ++i) {
    const HWND h = order.order[i];
    if (!U().dirty.count(h)) {
      if (passed) order.from = i + 1;
      continue;
    }
    passed = false;
    Window* w = FindWindowLocked(h);
    if (!w || !NeedsPaint(*w)) continue;
    if (filter && filter != h && !IsDescendantOf(filter, h)) continue;
    return h;
  }
  return nullptr;
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  if (!hWnd) hWnd = GetDesktopWindow();
  Region area;
  if (hrgnUpdate) {
    auto bridge = folio::win::GetGdiBridge();
    if (!bridge) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    for (const RECT& rc : bridge->RegionRects(hrgnUpdate)) area.Add(rc);
  }
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (!hrgnUpdate) area.Add(lprcUpdate ? *lprcUpdate : ClientArea(*w));
    if (lprcUpdate || hrgnUpdate || (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT)))
      ChangeUpdate(*w, area, flags);
  }
  const bool children = (flags & RDW_ALLCHILDREN) != 0;
  if (flags & RDW_UPDATENOW) UpdateNow(hWnd, children);
  else if (flags & RDW_ERASENOW) EraseNow(hWnd, children);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0u));
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN | (lpRect ? 0u : RDW_NOINTERNALPAINT));
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  return RedrawWindow(hWnd, nullptr, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0u));
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn) { return RedrawWindow(hWnd, nullptr, hRgn, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL UpdateWindow(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  bool any = false, erase = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    RECT box = w->update.Bounds();
    any = !w->update.Empty();
    erase = any && w->erase;
    if (lpRect) *lpRect = any ? box : RECT{};
  }
  if (bErase && erase) EraseNow(hWnd, false);
  return any;
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  auto bridge = folio::win::GetGdiBridge();
  std::vector<RECT> rects;
  bool erase = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w || !bridge) {
      SetLastError(w ? ERROR_NOT_SUPPORTED : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    rects = w->update.Rects();
    erase = !rects.empty() && w->erase;
  }
  if (!bridge->SetRegionRects(hRgn, rects)) return 0;
  if (bErase && erase) EraseNow(hWnd, false);
  return rects.empty() ? 1 : rects.size() == 1 ? 2 : 3;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (!lpPaint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *lpPaint = PAINTSTRUCT{};
  bool frame = false, erase = false, caret = false;
  Region area;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    frame = w->frameInvalid;
    w->frameInvalid = false;
    w->frameDrawn |= frame;
    area = w->update;
    erase = w->erase && !area.Empty();
    w->update.Clear();
    w->erase = false;
    w->internalPaint = false;
    NoteDirty(*w);
    ThreadInput& t = ThreadState(folio::win::detail::ThisThread());
    caret = t.caret.hwnd == hWnd;
    if (caret) ++t.paintHidden;
  }
  if (caret) HideCaret(hWnd);
  if (frame) SendMessageW(hWnd, WM_NCPAINT, 1, 0);
  HDC hdc = AcquireDC(hWnd, false, &area);
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = area.Bounds();
  if (erase) lpPaint->fErase = SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint) ReleaseAcquired(hWnd, lpPaint->hdc);
  bool caret = false;
  {
    auto lock = LockUser();
    ThreadInput& t = ThreadState(folio::win::detail::ThisThread());
    if (t.paintHidden > 0 && t.caret.hwnd == hWnd) {
      --t.paintHidden;
      caret = true;
    }
  }
  if (caret) ShowCaret(hWnd);
  return TRUE;
}

HDC GetDCEx(HWND hWnd, HRGN, DWORD flags) {
  if (!hWnd) hWnd = GetDesktopWindow();
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return AcquireDC(hWnd, flags & DCX_WINDOW, nullptr);
}

HDC GetDC(HWND hWnd) { return GetDCEx(hWnd, nullptr, DCX_CACHE); }

HDC GetWindowDC(HWND hWnd) { return GetDCEx(hWnd, nullptr, DCX_WINDOW | DCX_CACHE); }

int ReleaseDC(HWND hWnd, HDC hDC) {
  if (!hDC) return 0;
  ReleaseAcquired(hWnd, hDC);
  return 1;
}

HWND WindowFromDC(HDC hDC) {
  auto lock = LockUser();
  auto it = U().dcWindows.find(hDC);
  return it == U().dcWindows.end() ? nullptr : it->second;
}
