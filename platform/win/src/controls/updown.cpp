// The up-down control: a value in a range, stepped by its arrows (and the
// arrow keys of its buddy), shown in the buddy window when asked.
#include <algorithm>
#include <map>
#include <mutex>

#include "control_base.h"
#include "controls.h"
#include "core/wtext.h"
#include "win/commctrl.h"
#include "win/input.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

struct UpDownState final : ControlState {
  int lower = 100;  // the range Windows starts with: the up arrow goes down
  int upper = 0;
  int pos = 0;
  HWND buddy = nullptr;
  int base = 10;
  std::vector<std::pair<UINT, UINT>> accel;
};

// Buddies whose arrow keys step an up-down: buddy -> (up-down, its procedure).
struct Buddies {
  std::mutex lock;
  std::map<HWND, std::pair<HWND, WNDPROC>> byBuddy;
};
Buddies& B() {
  static auto* buddies = new Buddies;
  return *buddies;
}

std::u16string Format(int value, int base, bool thousands) {
  if (base == 16) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(value));
    return core::Widen(buffer);
  }
  std::u16string digits = core::FormatInt(value < 0 ? -static_cast<long long>(value) : value);
  std::u16string out;
  if (value < 0) out.push_back(u'-');
  for (size_t i = 0; i < digits.size(); ++i) {
    if (thousands && i > 0 && (digits.size() - i) % 3 == 0) out.push_back(u',');
    out.push_back(digits[i]);
  }
  return out;
}

struct UpDown {
  HWND hwnd;
  std::shared_ptr<UpDownState> s;

  int Min() const { return std::min(s->lower, s->upper); }
  int Max() const { return std::max(s->lower, s->upper); }

  void ShowInBuddy() {
    if (!(StyleOf(hwnd) & UDS_SETBUDDYINT) || !s->buddy) return;
    std::u16string text = Format(s->pos, s->base, !(StyleOf(hwnd) & UDS_NOTHOUSANDS));
    SetWindowTextW(s->buddy, text.c_str());
  }

  // Reads the buddy's number back; false when it is not one in the range.
  bool ReadBuddy() {
    if (!(StyleOf(hwnd) & UDS_SETBUDDYINT) || !s->buddy) return true;
    std::u16string text = TextOf(s->buddy), digits;
    for (char16_t ch : text)
      if (ch != u',') digits += ch;
    auto value = core::ParseInt64(digits);
    if (!value || *value < Min() || *value > Max()) return false;
    s->pos = static_cast<int>(*value);
    return true;
  }

  void SetPos(int pos) {
    s->pos = std::clamp(pos, Min(), Max());
    ShowInBuddy();
  }

  // One step of the arrows: toward the upper end for the up (or right) one.
  void Step(bool up) {
    ReadBuddy();
    int delta = (up ? 1 : -1) * (s->upper >= s->lower ? 1 : -1);
    NMUPDOWN nm{};
    nm.iPos = s->pos;
    nm.iDelta = delta;
    if (Notify(hwnd, nm.hdr, UDN_DELTAPOS)) return;  // the parent refused
    int next = s->pos + nm.iDelta;
    if (next < Min() || next > Max()) {
      if (!(StyleOf(hwnd) & UDS_WRAP)) next = std::clamp(next, Min(), Max());
      else next = next < Min() ? Max() : Min();
    }
    if (next == s->pos) return;
    s->pos = next;
    ShowInBuddy();
    HWND parent = GetParent(hwnd);
    UINT message = (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    if (parent) {
      SendMessageW(parent, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s->pos)), reinterpret_cast<LPARAM>(hwnd));
      SendMessageW(parent, message, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s->pos)), reinterpret_cast<LPARAM>(hwnd));
    }
  }

  void Attach(HWND buddy);

  // Two arrow buttons share the control: up over down, or left beside
  // right (UDS_HORZ), grey while it is disabled.
  void Paint(HDC dc) const {
    auto bridge = GetGdiBridge();
    if (!dc || !bridge) return;
    ScrollBarPaint p;
    p.bar = ClientArea(hwnd);
    p.vertical = !(StyleOf(hwnd) & UDS_HORZ);
    p.lowArrow = p.highArrow = p.bar;
    if (p.vertical) p.lowArrow.bottom = p.highArrow.top = p.bar.bottom / 2;
    else p.lowArrow.right = p.highArrow.left = p.bar.right / 2;
    if (!IsWindowEnabled(hwnd)) p.disabledArrows = ESB_DISABLE_BOTH;
    bridge->DrawScrollBar(dc, p);
  }
};

LRESULT CALLBACK BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND updown = nullptr;
  WNDPROC original = DefWindowProcW;
  {
    std::lock_guard guard(B().lock);
    auto it = B().byBuddy.find(hwnd);
    if (it != B().byBuddy.end()) updown = it->second.first, original = it->second.second;
  }
  if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && updown && IsWindow(updown)) {
    if (auto state = StateOf<UpDownState>(updown)) UpDown{updown, state}.Step(wParam == VK_UP);
    return 0;
  }
  if (msg == WM_NCDESTROY) {
    std::lock_guard guard(B().lock);
    B().byBuddy.erase(hwnd);
  }
  return CallWindowProcW(original, hwnd, msg, wParam, lParam);
}

void UpDown::Attach(HWND buddy) {
  s->buddy = buddy;
  if (!buddy) return;
  DWORD style = StyleOf(hwnd);
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // The up-down takes its place at the buddy's side, the buddy giving up
    // that much width.
    RECT mine, theirs;
    GetWindowRect(hwnd, &mine);
    GetWindowRect(buddy, &theirs);
    HWND parent = GetParent(buddy);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&theirs), 2);
    int width = mine.right - mine.left;
    int height = theirs.bottom - theirs.top;
    if (style & UDS_ALIGNRIGHT) {
      MoveWindow(buddy, theirs.left, theirs.top, std::max<int>(theirs.right - theirs.left - width, 0), height, TRUE);
      MoveWindow(hwnd, theirs.right - width, theirs.top, width, height, TRUE);
    } else {
      MoveWindow(buddy, theirs.left + width, theirs.top, std::max<int>(theirs.right - theirs.left - width, 0), height, TRUE);
      MoveWindow(hwnd, theirs.left, theirs.top, width, height, TRUE);
    }
  }
  if (style & UDS_ARROWKEYS) {
    std::lock_guard guard(B().lock);
    if (!B().byBuddy.count(buddy)) {
      auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWLP_WNDPROC));
      B().byBuddy[buddy] = {hwnd, original};
      SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc));
    }
  }
  ShowInBuddy();
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<UpDownState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  UpDown u{hwnd, state};
  auto& s = *state;
  switch (msg) {
    case WM_CREATE:
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) u.Attach(GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    // A new range leaves the position, and the number the buddy shows: the
    // next step reads the buddy and keeps within the range.
    case UDM_SETRANGE:
      s.upper = static_cast<short>(LOWORD(lParam));
      s.lower = static_cast<short>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE: return MAKELRESULT(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32:
      s.lower = static_cast<int>(wParam);
      s.upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s.lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s.upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = s.pos;
      u.SetPos(msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam));
      return old;
    }
    case UDM_GETPOS: {
      bool ok = u.ReadBuddy();
      return MAKELRESULT(static_cast<WORD>(s.pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      bool ok = u.ReadBuddy();
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return s.pos;
    }
    case UDM_SETBUDDY: {
      HWND old = s.buddy;
      u.Attach(reinterpret_cast<HWND>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s.buddy);
    case UDM_SETBASE: {
      if (wParam != 10 && wParam != 16) return 0;
      int old = s.base;
      s.base = static_cast<int>(wParam);
      u.ShowInBuddy();
      return old;
    }
    case UDM_GETBASE: return s.base;
    case UDM_SETACCEL: return TRUE;
    case UDM_GETACCEL: return 0;
    case WM_LBUTTONDOWN: {
      RECT rc = ClientArea(hwnd);
      bool horizontal = StyleOf(hwnd) & UDS_HORZ;
      bool up = horizontal ? GET_X_LPARAM(lParam) >= rc.right / 2 : GET_Y_LPARAM(lParam) < rc.bottom / 2;
      if (IsWindowEnabled(hwnd)) u.Step(up);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      u.Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ENABLE: Repaint(hwnd); return 0;
    case WM_KEYDOWN:
      if ((StyleOf(hwnd) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
        u.Step(wParam == VK_UP);
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail
