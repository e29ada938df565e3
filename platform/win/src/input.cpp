// Injected input: device state at injection, and routing to windows as each
// event is taken from its thread's queue.
#include "win/input.h"

#include <algorithm>
#include <cstdlib>

#include "activation.h"
#include "com/apartment.h"
#include "com/message_queue.h"
#include "core/hresult.h"
#include "hooks.h"
#include "keyboard_layout.h"
#include "queue_hooks.h"
#include "user.h"
#include "win/imm.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

BYTE GenericKey(BYTE vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Applies a key (or button) transition to a key-state table: the high bit
// while down, the low bit toggled by each press; the left/right keys and
// their generic key follow each other.
void ApplyKey(std::array<BYTE, 256>& keys, BYTE vk, bool up) {
  auto set = [&](BYTE k, bool keyUp) {
    if (keyUp) {
      keys[k] &= static_cast<BYTE>(~0x80);
    } else {
      if (!(keys[k] & 0x80)) keys[k] ^= 0x01;
      keys[k] |= 0x80;
    }
  };
  set(vk, up);
  BYTE generic = GenericKey(vk);
  if (generic != vk) {
    BYTE left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    bool anyDown = (keys[left] & 0x80) || (keys[left + 1] & 0x80);
    set(generic, !anyDown);
  } else if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    set(vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU, up);
  }
}

WORD MouseKeys(const std::array<BYTE, 256>& keys) {
  WORD mk = 0;
  if (keys[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  if (keys[VK_XBUTTON1] & 0x80) mk |= MK_XBUTTON1;
  if (keys[VK_XBUTTON2] & 0x80) mk |= MK_XBUTTON2;
  return mk;
}

// The button an event changes, and how.
struct Button {
  BYTE vk = 0;
  UINT down = 0;  // WM_xBUTTONDOWN
  bool up = false;
};

Button ButtonOf(DWORD flags) {
  if (flags & MOUSEEVENTF_LEFTDOWN) return {VK_LBUTTON, WM_LBUTTONDOWN, false};
  if (flags & MOUSEEVENTF_LEFTUP) return {VK_LBUTTON, WM_LBUTTONDOWN, true};
  if (flags & MOUSEEVENTF_RIGHTDOWN) return {VK_RBUTTON, WM_RBUTTONDOWN, false};
  if (flags & MOUSEEVENTF_RIGHTUP) return {VK_RBUTTON, WM_RBUTTONDOWN, true};
  if (flags & MOUSEEVENTF_MIDDLEDOWN) return {VK_MBUTTON, WM_MBUTTONDOWN, false};
  if (flags & MOUSEEVENTF_MIDDLEUP) return {VK_MBUTTON, WM_MBUTTONDOWN, true};
  return {};
}

DWORD WindowThreadLocked(HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  return w ? w->threadId : 0;
}

void Enqueue(DWORD thread, RawInput ev) {
  if (!thread) return;
  {
    auto lock = LockUser();
    ThreadInput& t = ThreadState(thread);
    ev.serial = U().nextInputSerial++;
    // Pointer movements not yet taken merge into the newest one.
    const bool move = ev.kind == RawInput::Kind::Mouse && ev.flags == MOUSEEVENTF_MOVE;
    if (move && !t.input.empty() && t.input.back().kind == RawInput::Kind::Mouse &&
        t.input.back().flags == MOUSEEVENTF_MOVE)
      t.input.back() = ev;
    else
      t.input.push_back(ev);
  }
  if (auto queue = com::MessageQueue::ForThread(thread)) queue->Wake();
}

DWORD MouseThreadLocked(POINT pt) {
  if (Window* capture = FindWindowLocked(U().captureWindow)) return capture->threadId;
  return WindowThreadLocked(GeometricWindowAtLocked(pt, nullptr));
}

DWORD KeyThreadLocked() { return WindowThreadLocked(U().foreground); }

void InjectMouse(const MOUSEINPUT& mi) {
  std::vector<std::pair<DWORD, RawInput>> events;
  {
    auto lock = LockUser();
    User& u = U();
    POINT pt = u.cursorPos;
    SIZE screen = Screen().screen;
    bool moved = false;
    if (mi.dwFlags & MOUSEEVENTF_MOVE) {
      if (mi.dwFlags & MOUSEEVENTF_ABSOLUTE) {
        pt.x = static_cast<LONG>(static_cast<long long>(mi.dx) * screen.cx / 65536);
        pt.y = static_cast<LONG>(static_cast<long long>(mi.dy) * screen.cy / 65536);
      } else {
        pt.x += mi.dx;
        pt.y += mi.dy;
      }
      pt.x = std::clamp<LONG>(pt.x, 0, screen.cx - 1);
      pt.y = std::clamp<LONG>(pt.y, 0, screen.cy - 1);
      // Only a pointer that really moved makes WM_MOUSEMOVE.
      moved = pt.x != u.cursorPos.x || pt.y != u.cursorPos.y || (mi.dwFlags & MOUSEEVENTF_MOVE_NOCOALESCE);
      u.cursorPos = pt;
    }
    RawInput base;
    base.kind = RawInput::Kind::Mouse;
    base.pt = pt;
    base.time = mi.time ? mi.time : GetTickCount();
    if (moved) {
      RawInput ev = base;
      ev.flags = MOUSEEVENTF_MOVE;
      events.emplace_back(MouseThreadLocked(pt), ev);
    }
    static constexpr DWORD kButtons[] = {MOUSEEVENTF_LEFTDOWN,   MOUSEEVENTF_LEFTUP,   MOUSEEVENTF_RIGHTDOWN,
                                         MOUSEEVENTF_RIGHTUP,    MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP};
    for (DWORD flag : kButtons) {
      if (!(mi.dwFlags & flag)) continue;
      Button b = ButtonOf(flag);
      if (b.up) u.asyncKeys[b.vk] &= static_cast<BYTE>(~0x80);
      else u.asyncKeys[b.vk] |= 0x80;
      RawInput ev = base;
      ev.flags = flag;
      events.emplace_back(MouseThreadLocked(pt), ev);
    }
    if (mi.dwFlags & (MOUSEEVENTF_WHEEL | MOUSEEVENTF_HWHEEL)) {
      RawInput ev = base;
      ev.flags = mi.dwFlags & (MOUSEEVENTF_WHEEL | MOUSEEVENTF_HWHEEL);
      ev.wheel = static_cast<int>(static_cast<LONG>(mi.mouseData));
      events.emplace_back(KeyThreadLocked(), ev);
    }
  }
  for (auto& [thread, ev] : events) Enqueue(thread, ev);
}

void InjectKey(const KEYBDINPUT& ki) {
  RawInput ev;
  ev.kind = RawInput::Kind::Key;
  ev.flags = ki.dwFlags;
  ev.time = ki.time ? ki.time : GetTickCount();
  if (ki.dwFlags & KEYEVENTF_UNICODE) {
    ev.vk = VK_PACKET;
    ev.ch = ki.wScan;
  } else if (ki.dwFlags & KEYEVENTF_SCANCODE) {
    ev.scan = ki.wScan;
    ev.vk = VirtualKeyOfScan(ki.wScan);
  } else {
    ev.vk = static_cast<BYTE>(ki.wVk);
    ev.scan = ki.wScan ? ki.wScan : ScanCodeOf(static_cast<BYTE>(ki.wVk));
  }
  if (!ev.vk) return;
  DWORD thread;
  {
    auto lock = LockUser();
    ApplyKey(U().asyncKeys, static_cast<BYTE>(ev.vk), ki.dwFlags & KEYEVENTF_KEYUP);
    thread = KeyThreadLocked();
  }
  Enqueue(thread, ev);
}

// What an input event becomes for the thread that takes it.
struct Routed {
  enum class Outcome { Deliver, Drop, Forward } outcome = Outcome::Drop;
  DWORD forwardTo = 0;
  MSG msg{};
  int hit = HTCLIENT;
  bool captured = false;
  bool buttonDown = false;
  bool doubleClick = false;
  bool client = true;
};

Routed RouteKey(DWORD thread, const RawInput& ev) {
  Routed r;
  const bool up = ev.flags & KEYEVENTF_KEYUP;
  const BYTE vk = static_cast<BYTE>(ev.vk);
  std::array<BYTE, 256> before{}, after{};
  HWND focus, active;
  {
    auto lock = LockUser();
    ThreadInput& t = ThreadState(thread);
    before = t.keys;
    focus = t.focus;
    active = t.active;
  }
  after = before;
  ApplyKey(after, vk, up);
  const bool alt = ((up ? before : after)[VK_MENU] & 0x80) != 0;
  const bool ctrl = (after[VK_CONTROL] & 0x80) != 0;
  HWND target = focus;
  bool sys = false;
  if (!target) {
    // Without a focus window, the active window hears keys as system keys.
    target = active;
    sys = true;
  }
  if (!target) return r;
  if ((alt && !ctrl) || vk == VK_F10) sys = true;
  const BYTE messageVk = GenericKey(vk);
  const bool extended = (ev.flags & KEYEVENTF_EXTENDEDKEY) || IsExtendedKey(vk);
  const bool wasDown = (before[vk] & 0x80) != 0;
  LPARAM lParam = 1 | (static_cast<LPARAM>(ev.scan & 0xFF) << 16) | (extended ? (1L << 24) : 0) |
                  (alt ? (1L << 29) : 0) | ((up || wasDown) ? (1L << 30) : 0) | (up ? (1L << 31) : 0);
  WPARAM wParam = vk == VK_PACKET ? MAKEWPARAM(VK_PACKET, ev.ch) : messageVk;
  UINT message = sys ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
  r.outcome = Routed::Outcome::Deliver;
  r.msg = MSG{target, message, wParam, static_cast<LPARAM>(static_cast<DWORD>(lParam)), ev.time, {}};
  GetCursorPos(&r.msg.pt);
  return r;
}

Routed RouteMouse(DWORD thread, const RawInput& ev) {
  Routed r;
  std::array<BYTE, 256> keys{};
  HWND capture, focus, active;
  LastClick last;
  UINT dblTime;
  {
    auto lock = LockUser();
    ThreadInput& t = ThreadState(thread);
    keys = t.keys;
    capture = FindWindowLocked(t.capture) ? t.capture : nullptr;
    focus = t.focus;
    active = t.active;
    last = t.lastClick;
    dblTime = U().doubleClickTime;
  }
  Button button = ButtonOf(ev.flags);
  if (button.vk) ApplyKey(keys, button.vk, button.up);
  const WORD mk = MouseKeys(keys);
  if (ev.flags & (MOUSEEVENTF_WHEEL | MOUSEEVENTF_HWHEEL)) {
    HWND target = focus ? focus : active;
    if (!target) return r;
    r.outcome = Routed::Outcome::Deliver;
    UINT message = (ev.flags & MOUSEEVENTF_HWHEEL) ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
    r.msg = MSG{target, message, MAKEWPARAM(mk, static_cast<WORD>(static_cast<short>(ev.wheel))),
                MAKELPARAM(ev.pt.x, ev.pt.y), ev.time, ev.pt};
    return r;
  }
  HWND target = capture;
  int hit = HTCLIENT;
  if (target) {
    r.captured = true;
  } else {
    target = WindowAtPoint(ev.pt, &hit);
    if (!target) return r;
    DWORD owner;
    {
      auto lock = LockUser();
      owner = WindowThreadLocked(target);
    }
    if (owner != thread) {
      r.outcome = Routed::Outcome::Forward;
      r.forwardTo = owner;
      return r;
    }
    if (hit == HTERROR) return r;  // a disabled window takes no input
  }
  r.hit = hit;
  r.client = hit == HTCLIENT;
  UINT message = WM_MOUSEMOVE;
  if (button.vk) {
    message = button.up ? button.down + 1 : button.down;
    if (!button.up) {
      r.buttonDown = true;
      UINT classStyle = 0;
      {
        auto lock = LockUser();
        if (Window* w = FindWindowLocked(target); w && w->cls) classStyle = w->cls->style;
      }
      int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      r.doubleClick = (!r.client || (classStyle & CS_DBLCLKS)) && last.hwnd == target && last.button == button.down &&
                      last.client == r.client && ev.time - last.time <= dblTime &&
                      std::abs(ev.pt.x - last.pt.x) <= dx && std::abs(ev.pt.y - last.pt.y) <= dy;
      if (r.doubleClick) message = button.down + 2;
    }
  }
  if (!r.client) message -= kNonClientOffset;
  POINT pt = ev.pt;
  if (r.client) ScreenToClient(target, &pt);
  r.outcome = Routed::Outcome::Deliver;
  r.msg = MSG{target, message, r.client ? static_cast<WPARAM>(mk) : static_cast<WPARAM>(hit),
              r.client ? MAKELPARAM(pt.x, pt.y) : MAKELPARAM(ev.pt.x, ev.pt.y), ev.time, ev.pt};
  return r;
}

bool RemoveEvent(ThreadInput& t, std::uint64_t serial, RawInput* taken) {
  auto it = std::find_if(t.input.begin(), t.input.end(), [&](const RawInput& e) { return e.serial == serial; });
  if (it == t.input.end()) return false;
  if (taken) *taken = *it;
  t.input.erase(it);
  return true;
}

// The state a taken event leaves in its thread.
void ApplyTaken(ThreadInput& t, const RawInput& ev, const Routed& r) {
  if (ev.kind == RawInput::Kind::Key) {
    ApplyKey(t.keys, static_cast<BYTE>(ev.vk), ev.flags & KEYEVENTF_KEYUP);
    return;
  }
  Button button = ButtonOf(ev.flags);
  if (button.vk) ApplyKey(t.keys, button.vk, button.up);
  if (r.outcome != Routed::Outcome::Deliver) return;
  if (r.buttonDown) {
    if (r.doubleClick) t.lastClick = LastClick{};
    else t.lastClick = LastClick{r.msg.hwnd, button.down, ev.time, ev.pt, r.client};
  }
  if (!(ev.flags & (MOUSEEVENTF_WHEEL | MOUSEEVENTF_HWHEEL))) {
    t.lastMouseWindow = r.msg.hwnd;
    MouseTracking& track = t.tracking;
    if ((track.flags & TME_HOVER) && track.hwnd == r.msg.hwnd && !PtInRect(&track.hoverRect, ev.pt)) {
      int w = static_cast<int>(U().hoverWidth / 2), h = static_cast<int>(U().hoverHeight / 2);
      track.hoverRect = {ev.pt.x - w, ev.pt.y - h, ev.pt.x + w + 1, ev.pt.y + h + 1};
      track.hoverDue = core::CurrentClock().Now() + core::Clock::duration(track.hoverTime);
    }
  }
}

// Activation and the cursor shape, asked of the window before a mouse
// message reaches it. True when the window ate the click.
bool BeforeMouseMessage(const Routed& r) {
  HWND target = r.msg.hwnd;
  bool eat = false;
  if (r.buttonDown) {
    HWND root = GetAncestor(target, GA_ROOT);
    HWND active = GetActiveWindow();
    if (target != active && root) {
      LRESULT answer = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                    MAKELPARAM(r.hit, r.msg.message));
      if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT || answer == 0) && root != active)
        ActivateWindow(root, WA_CLICKACTIVE);
      eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
    }
  }
  if (!r.captured && IsWindow(target))
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(r.hit, r.msg.message));
  return eat;
}

// WM_MOUSELEAVE owed before an event that goes elsewhere.
bool LeaveMessage(DWORD thread, const RawInput& ev, const Routed& r, HWND filter, UINT min, UINT max, bool remove,
                  MSG* msg) {
  if (ev.kind != RawInput::Kind::Mouse || (ev.flags & (MOUSEEVENTF_WHEEL | MOUSEEVENTF_HWHEEL))) return false;
  HWND tracked;
  bool nonClient;
  {
    auto lock = LockUser();
    MouseTracking& track = ThreadState(thread).tracking;
    if (!(track.flags & TME_LEAVE) || !track.hwnd) return false;
    tracked = track.hwnd;
    nonClient = track.flags & TME_NONCLIENT;
  }
  const bool there = r.outcome == Routed::Outcome::Deliver && r.msg.hwnd == tracked && (nonClient ? !r.client : r.client);
  if (there) return false;
  UINT message = nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
  if (!PassesFilter(tracked, message, filter, min, max)) return false;
  *msg = MSG{tracked, message, 0, 0, ev.time, ev.pt};
  if (remove) {
    auto lock = LockUser();
    MouseTracking& track = ThreadState(thread).tracking;
    track.flags &= ~(TME_LEAVE | TME_HOVER | TME_NONCLIENT);
    track.hwnd = nullptr;
  }
  return true;
}

bool HoverMessage(DWORD thread, HWND filter, UINT min, UINT max, bool remove, MSG* msg) {
  HWND tracked;
  bool nonClient;
  POINT cursor;
  std::array<BYTE, 256> keys{};
  {
    auto lock = LockUser();
    ThreadInput* t = ThreadStateIfAny(thread);
    if (!t || !(t->tracking.flags & TME_HOVER) || !t->tracking.hwnd) return false;
    if (core::CurrentClock().Now() < t->tracking.hoverDue) return false;
    cursor = U().cursorPos;
    if (!PtInRect(&t->tracking.hoverRect, cursor)) return false;
    tracked = t->tracking.hwnd;
    nonClient = t->tracking.flags & TME_NONCLIENT;
    keys = t->keys;
  }
  UINT message = nonClient ? WM_NCMOUSEHOVER : WM_MOUSEHOVER;
  if (!PassesFilter(tracked, message, filter, min, max)) return false;
  POINT pt = cursor;
  if (!nonClient) ScreenToClient(tracked, &pt);
  *msg = MSG{tracked, message, nonClient ? static_cast<WPARAM>(HTCLIENT) : MouseKeys(keys), MAKELPARAM(pt.x, pt.y),
             GetTickCount(), cursor};
  if (remove) {
    auto lock = LockUser();
    ThreadState(thread).tracking.flags &= ~TME_HOVER;
  }
  return true;
}

}  // namespace

HWND GeometricWindowAtLocked(POINT pt, bool* inClient) {
  HWND found = nullptr;
  bool client = false;
  Window* parent = FindWindowLocked(U().desktop);
  bool topLevel = true;
  while (parent) {
    Window* next = nullptr;
    for (HWND h : parent->children) {
      Window* w = FindWindowLocked(h);
      if (!w || !(w->style & WS_VISIBLE)) continue;
      if (!topLevel && (w->style & WS_DISABLED)) continue;
      RECT rc = WindowRectOnScreen(*w);
      if (!PtInRect(&rc, pt)) continue;
      found = h;
      RECT cr = ClientRectOnScreen(*w);
      client = PtInRect(&cr, pt);
      if (client && !(w->style & WS_DISABLED)) next = w;
      break;
    }
    parent = next;
    topLevel = false;
  }
  if (inClient) *inClient = client;
  return found;
}

bool TakeInputMessage(DWORD thread, HWND filter, UINT min, UINT max, bool remove, MSG* msg) {
  if (HoverMessage(thread, filter, min, max, remove, msg)) return true;
  // The events waiting now, in order (their serials grow along the queue),
  // looked at a few at a time: a burst of thousands of keys waiting is not
  // copied whole for every message taken from its front.
  constexpr size_t kLookedAtOnce = 64;
  std::vector<RawInput> pending;
  std::uint64_t last = 0, newest = 0;
  bool any = false;
  for (size_t next = 0;; ++next) {
    if (next == pending.size()) {
      pending.clear();
      next = 0;
      auto lock = LockUser();
      ThreadInput* t = ThreadStateIfAny(thread);
      if (!t || t->input.empty()) return false;
      if (!any) newest = t->input.back().serial;
      auto from = any ? std::upper_bound(t->input.begin(), t->input.end(), last,
                                         [](std::uint64_t serial, const RawInput& e) { return serial < e.serial; })
                      : t->input.begin();
      for (; from != t->input.end() && from->serial <= newest && pending.size() < kLookedAtOnce; ++from)
        pending.push_back(*from);
      if (pending.empty()) return false;
      any = true;
    }
    const RawInput& ev = pending[next];
    last = ev.serial;
    if (ev.kind == RawInput::Kind::Composition) {
      // An input method's step, made here in turn with the keys: in the
      // focus window, when what a key brings there may be taken.
      HWND focus;
      {
        auto lock = LockUser();
        focus = ThreadState(thread).focus;
      }
      if (focus && !PassesFilter(focus, WM_KEYDOWN, filter, min, max)) continue;
      RawInput step;
      bool found;
      {
        auto lock = LockUser();
        found = RemoveEvent(ThreadState(thread), ev.serial, &step);
      }
      if (!found) continue;
      folio::win::Compose(step.composition, step.finish, step.compositionCaret);
      // What it posted is taken before the input after it: the queue looks
      // again (see com::MessageQueue::PeekOnce).
      if (auto queue = com::MessageQueue::ForThread(thread)) queue->Wake();
      return false;
    }
    Routed r = ev.kind == RawInput::Kind::Key ? RouteKey(thread, ev) : RouteMouse(thread, ev);
    if (r.outcome == Routed::Outcome::Forward) {
      RawInput moved;
      bool found;
      {
        auto lock = LockUser();
        found = RemoveEvent(ThreadState(thread), ev.serial, &moved);
      }
      if (found) Enqueue(r.forwardTo, moved);
      continue;
    }
    if (LeaveMessage(thread, ev, r, filter, min, max, remove, msg)) return true;
    if (r.outcome == Routed::Outcome::Drop) {
      // Input no window takes is gone, peeked at or not.
      auto lock = LockUser();
      ThreadInput& t = ThreadState(thread);
      if (RemoveEvent(t, ev.serial, nullptr)) ApplyTaken(t, ev, r);
      continue;
    }
    if (!PassesFilter(r.msg.hwnd, r.msg.message, filter, min, max)) continue;
    if (ev.kind == RawInput::Kind::Key && HasHooks(WH_KEYBOARD)) {
      LPARAM keyFlags = r.msg.lParam;
      if (RunHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, LOWORD(r.msg.wParam), keyFlags)) {
        // A hook threw the key away.
        auto lock = LockUser();
        ThreadInput& t = ThreadState(thread);
        if (RemoveEvent(t, ev.serial, nullptr)) ApplyTaken(t, ev, r);
        continue;
      }
    }
    if (!remove) {
      *msg = r.msg;
      return true;
    }
    {
      auto lock = LockUser();
      ThreadInput& t = ThreadState(thread);
      if (!RemoveEvent(t, ev.serial, nullptr)) continue;  // taken meanwhile
      ApplyTaken(t, ev, r);
    }
    if (ev.kind == RawInput::Kind::Mouse && !(ev.flags & (MOUSEEVENTF_WHEEL | MOUSEEVENTF_HWHEEL)))
      if (BeforeMouseMessage(r)) continue;
    if (!IsWindow(r.msg.hwnd)) continue;
    *msg = r.msg;
    return true;
  }
}

std::optional<core::Clock::time_point> NextHoverDue(DWORD thread) {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(thread);
  if (!t || !(t->tracking.flags & TME_HOVER)) return std::nullopt;
  return t->tracking.hoverDue;
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

UINT SendInput(UINT cInputs, LPINPUT pInputs, int cbSize) {
  if (!pInputs || cbSize != static_cast<int>(sizeof(INPUT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (UINT i = 0; i < cInputs; ++i) {
    if (pInputs[i].type == INPUT_MOUSE) InjectMouse(pInputs[i].mi);
    else if (pInputs[i].type == INPUT_KEYBOARD) InjectKey(pInputs[i].ki);
  }
  return cInputs;
}
void folio::win::ComposeInTurn(std::u16string_view text, bool finish, size_t caret) {
  RawInput ev;
  ev.kind = RawInput::Kind::Composition;
  ev.time = GetTickCount();
  ev.composition = text;
  ev.compositionCaret = caret;
  ev.finish = finish;
  DWORD thread;
  {
    auto lock = LockUser();
    thread = KeyThreadLocked();
  }
  Enqueue(thread, std::move(ev));
}

DWORD GetMessagePos() {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  POINT pt = t ? t->lastMessagePos : POINT{};
  return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

LONG GetMessageTime() {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  return t ? static_cast<LONG>(t->lastMessageTime) : 0;
}
