#include "user.h"

#include <algorithm>

#include "classes.h"
#include "queue_hooks.h"
#include "com/apartment.h"
#include "core/wtext.h"

namespace folio::win::detail {

namespace {

std::shared_ptr<Window> MakeRoot(User& user, const char16_t* className, DWORD style, RECT rect) {
  auto w = std::make_shared<Window>();
  w->handle = reinterpret_cast<HWND>(user.nextHandle);
  user.nextHandle += 4;
  w->cls = FindClassLocked(user, className, nullptr);
  if (w->cls) ++w->cls->windows;
  w->proc = w->cls ? w->cls->proc : nullptr;
  w->style = style;
  w->rect = rect;
  w->client = rect;
  w->created = true;
  user.windows.emplace(w->handle, w);
  return w;
}

User* MakeUser() {
  InstallQueueExtension();
  auto* user = new User;
  RegisterSystemClasses(*user);
  SIZE size = Screen().screen;
  RECT screen{0, 0, size.cx, size.cy};
  user->desktop = MakeRoot(*user, u"#32769", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, screen)->handle;
  user->messageRoot = MakeRoot(*user, u"Message", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{})->handle;
  user->cursorPos = {screen.right / 2, screen.bottom / 2};
  return user;
}

}  // namespace

User& U() {
  // Never destroyed: windows may still be looked up while the process ends.
  static User* user = MakeUser();
  return *user;
}

namespace {

struct ScreenState {
  std::mutex lock;
  ScreenArea area;
};

ScreenState& ScreenShared() {
  static ScreenState* state = new ScreenState;
  return *state;
}

}  // namespace

size_t CopyOut(std::u16string_view text, char16_t* out, long long capacity) {
  if (!out || capacity <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return n;
}

DWORD ThisThread() {
  thread_local const DWORD id = GetCurrentThreadId();
  return id;
}

ScreenArea Screen() {
  auto& s = ScreenShared();
  std::lock_guard lock(s.lock);
  return s.area;
}

void SetScreen(const ScreenArea& area) {
  auto& s = ScreenShared();
  std::lock_guard lock(s.lock);
  s.area = area;
}

Window* FindWindowLocked(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& windows = U().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

ThreadInput& ThreadState(DWORD threadId) {
  auto& slot = U().threads[threadId];
  if (!slot) {
    slot = std::make_unique<ThreadInput>();
    slot->threadId = threadId;
  }
  return *slot;
}

ThreadInput* ThreadStateIfAny(DWORD threadId) {
  auto& threads = U().threads;
  auto it = threads.find(threadId);
  return it == threads.end() ? nullptr : it->second.get();
}

bool IsRootHandle(HWND hwnd) { return hwnd && (hwnd == U().desktop || hwnd == U().messageRoot); }

bool IsTopLevel(const Window& w) { return IsRootHandle(w.parent); }

POINT ClientOrigin(const Window& w) {
  POINT origin{w.client.left, w.client.top};
  for (Window* p = FindWindowLocked(w.parent); p; p = FindWindowLocked(p->parent)) {
    origin.x += p->client.left;
    origin.y += p->client.top;
  }
  return origin;
}

RECT WindowRectOnScreen(const Window& w) {
  RECT rc = w.rect;
  if (Window* p = FindWindowLocked(w.parent)) {
    POINT origin = ClientOrigin(*p);
    OffsetRect(&rc, origin.x, origin.y);
  }
  return rc;
}

RECT ClientRectOnScreen(const Window& w) {
  POINT origin = ClientOrigin(w);
  return RECT{origin.x, origin.y, origin.x + (w.client.right - w.client.left),
              origin.y + (w.client.bottom - w.client.top)};
}

bool IsShowing(const Window& w) {
  for (const Window* p = &w; p; p = FindWindowLocked(p->parent)) {
    if (!(p->style & WS_VISIBLE)) return false;
    if (IsTopLevel(*p)) return p->parent == U().desktop;
  }
  return false;
}

bool IsDescendantOf(HWND ancestor, HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  while (w && !IsRootHandle(w->parent)) {
    if (w->parent == ancestor) return true;
    w = FindWindowLocked(w->parent);
  }
  return false;
}

HWND RootOf(HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  if (!w || IsRootHandle(hwnd)) return nullptr;
  while (!IsTopLevel(*w)) {
    Window* p = FindWindowLocked(w->parent);
    if (!p) break;
    w = p;
  }
  return w->handle;
}

void CollectTree(HWND hwnd, std::vector<HWND>& out) {
  Window* w = FindWindowLocked(hwnd);
  if (!w) return;
  out.push_back(hwnd);
  for (HWND child : w->children) CollectTree(child, out);
}

std::vector<HWND> ThreadWindowsInOrder(DWORD threadId) {
  std::vector<HWND> out;
  for (HWND root : {U().desktop, U().messageRoot}) {
    Window* r = FindWindowLocked(root);
    if (!r) continue;
    for (HWND top : r->children) {
      Window* w = FindWindowLocked(top);
      if (w && w->threadId == threadId) CollectTree(top, out);
    }
  }
  // Children of another thread's window belong to their own thread's list.
  std::erase_if(out, [&](HWND h) {
    Window* w = FindWindowLocked(h);
    return !w || w->threadId != threadId;
  });
  return out;
}

HWND NewHandle() {
  auto& user = U();
  // The handles of a process without a slot stay in slot 0 (below 1 << 20),
  // after the desktop's and the message root's.
  for (;;) {
    HWND hwnd = reinterpret_cast<HWND>(user.nextHandle);
    user.nextHandle += 4;
    if (user.nextHandle >= 0x100000u) user.nextHandle = 0x10048;
    if (!user.windows.count(hwnd)) return hwnd;
  }
}

std::u16string UpperName(std::u16string_view name) { return core::ToUpperAscii(name); }

bool AtomOrName(LPCWSTR nameOrAtom, std::u16string& name, ATOM& atom) {
  name.clear();
  atom = 0;
  if (!nameOrAtom) return false;
  auto value = reinterpret_cast<std::uintptr_t>(nameOrAtom);
  if (value >> 16 == 0) {
    atom = static_cast<ATOM>(value);
    auto it = U().atomNames.find(atom);
    if (it != U().atomNames.end()) name = it->second;
    return atom != 0;
  }
  name = nameOrAtom;
  auto it = U().atomsByName.find(UpperName(name));
  if (it != U().atomsByName.end()) atom = it->second;
  return true;
}

}  // namespace folio::win::detail

namespace folio::win::detail {

void ForgetWindowLocked(HWND hwnd) {
  User& user = U();
  if (user.foreground == hwnd) user.foreground = nullptr;
  if (user.captureWindow == hwnd) user.captureWindow = nullptr;
  for (auto& [id, t] : user.threads) {
    if (t->focus == hwnd) t->focus = nullptr;
    if (t->active == hwnd) t->active = nullptr;
    if (t->capture == hwnd) t->capture = nullptr;
    if (t->lastClick.hwnd == hwnd) t->lastClick = LastClick{};
    if (t->tracking.hwnd == hwnd) t->tracking = MouseTracking{};
    if (t->lastMouseWindow == hwnd) t->lastMouseWindow = nullptr;
    if (t->menuOwner == hwnd) t->menuOwner = nullptr;
    if (t->caret.hwnd == hwnd) t->caret = Caret{};
    std::erase_if(t->timers, [&](const Timer& timer) { return timer.hwnd == hwnd; });
  }
}

void RemoveWindowLocked(HWND hwnd) {
  User& user = U();
  auto it = user.windows.find(hwnd);
  if (it == user.windows.end()) return;
  Window& w = *it->second;
  if (Window* parent = FindWindowLocked(w.parent)) std::erase(parent->children, hwnd);
  ++user.treeVersion;
  if (w.cls) --w.cls->windows;
  if (w.owns)
    for (auto& [handle, other] : user.windows)
      if (other->owner == hwnd) other->owner = nullptr;
  ForgetWindowLocked(hwnd);
  user.dirty.erase(hwnd);
  user.windows.erase(it);
}

}  // namespace folio::win::detail
