// Scroll bar state and the scroll bar APIs, standard and flat alike.
#include "win/scrollbar.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "core/hresult.h"
#include "frame.h"
#include "scrollbar_internal.h"
#include "user.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/send.h"
#include "win/timer.h"

namespace folio::win::detail {

namespace {

// The state a bar of a window keeps: SB_CTL is a scroll bar control's own.
ScrollBar* BarOf(Window& w, int bar) {
  if (bar == SB_HORZ) return &w.hScroll;
  if (bar == SB_VERT) return &w.vScroll;
  if (bar == SB_CTL) return (w.style & SBS_VERT) ? &w.vScroll : &w.hScroll;
  return nullptr;
}

void Clamp(ScrollBar& sb) {
  if (sb.max < sb.min) sb.max = sb.min;
  UINT range = static_cast<UINT>(sb.max - sb.min) + 1;
  sb.page = std::min(sb.page, range);
  int top = sb.max - std::max<int>(static_cast<int>(sb.page) - 1, 0);
  sb.pos = std::clamp(sb.pos, sb.min, std::max(top, sb.min));
  sb.trackPos = sb.pos;
}

bool CanScroll(const ScrollBar& sb) {
  return sb.max > sb.min && (sb.page == 0 || static_cast<long long>(sb.page) <= static_cast<long long>(sb.max) - sb.min);
}

void SetBarVisible(HWND hwnd, int bar, bool show) {
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
  bool changed = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    changed = style != w->style;
    w->style = style;
  }
  if (changed)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

namespace {

// Where the arrows, the track and the thumb of a bar running from `start`
// to `end` lie.
struct BarParts {
  int trackStart, trackEnd, thumbStart, thumb;
};

BarParts PartsOf(const ScrollBar& sb, int start, int end, bool vertical) {
  int arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), (end - start) / 2);
  int trackStart = start + arrow, trackEnd = end - arrow, track = std::max(trackEnd - trackStart, 0);
  long long range = static_cast<long long>(sb.max) - sb.min + 1;
  int thumb = sb.page ? std::max<int>(static_cast<int>(track * static_cast<long long>(sb.page) / std::max(range, 1LL)), 8)
                      : GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  thumb = std::min(thumb, track);
  long long span = range - std::max<long long>(sb.page, 1);
  // A dragged thumb stays under the pointer, wherever the owner has
  // scrolled to.
  const long long at = (sb.tracking ? sb.trackPos : sb.pos) - static_cast<long long>(sb.min);
  int thumbStart = trackStart + (span > 0 ? static_cast<int>((track - thumb) * std::clamp(at, 0LL, span) / span) : 0);
  return {trackStart, trackEnd, thumbStart, thumb};
}

// The request a press at `at` makes on a bar running from `start` to `end`:
// the arrows at both ends, the pages on either side of the thumb; SB_THUMBTRACK
// on the thumb itself, which the press drags (see TrackThumb).
std::optional<WORD> CodeAt(const ScrollBar& sb, int start, int end, int at, bool vertical) {
  const BarParts p = PartsOf(sb, start, end, vertical);
  if (at < p.trackStart) {
    if (sb.disabledArrows & ESB_DISABLE_LTUP) return std::nullopt;
    return SB_LINEUP;
  }
  if (at >= p.trackEnd) {
    if (sb.disabledArrows & ESB_DISABLE_RTDN) return std::nullopt;
    return SB_LINEDOWN;
  }
  if (at < p.thumbStart) return SB_PAGEUP;
  if (at >= p.thumbStart + p.thumb) return SB_PAGEDOWN;
  if (p.thumb <= 0 || !CanScroll(sb) || (sb.disabledArrows & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH) return std::nullopt;
  return SB_THUMBTRACK;
}

// The position a thumb whose near edge is at `thumbStart` stands for.
int PositionAt(const ScrollBar& sb, int start, int end, bool vertical, int thumbStart) {
  const BarParts p = PartsOf(sb, start, end, vertical);
  const int room = p.trackEnd - p.trackStart - p.thumb;
  const long long span = static_cast<long long>(sb.max) - sb.min + 1 - std::max<long long>(sb.page, 1);
  if (room <= 0 || span <= 0) return sb.min;
  const long long offset = std::clamp(thumbStart - p.trackStart, 0, room);
  return sb.min + static_cast<int>((offset * span + room / 2) / room);
}

// The bar drawn again at once: a window's in its frame, a control's as its
// client area.
void RedrawBar(HWND hwnd, int bar) {
  if (!IsWindowVisible(hwnd)) return;
  if (bar == SB_CTL) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  else PaintWindowScrollBars(hwnd);
}

// What a bar running over `bar` (in the DC's coordinates) draws.
folio::win::ScrollBarPaint PictureOf(const ScrollBar& sb, const RECT& bar, bool vertical) {
  using Part = folio::win::ScrollBarPaint::Part;
  folio::win::ScrollBarPaint p;
  p.bar = bar;
  p.vertical = vertical;
  p.disabledArrows = sb.disabledArrows & ESB_DISABLE_BOTH;
  const int start = vertical ? bar.top : bar.left, end = vertical ? bar.bottom : bar.right;
  const BarParts parts = PartsOf(sb, start, end, vertical);
  const bool thumb = CanScroll(sb) && p.disabledArrows != ESB_DISABLE_BOTH && parts.thumb > 0;
  if (vertical) {
    p.lowArrow = {bar.left, bar.top, bar.right, parts.trackStart};
    p.highArrow = {bar.left, parts.trackEnd, bar.right, bar.bottom};
    if (thumb) p.thumb = {bar.left, parts.thumbStart, bar.right, parts.thumbStart + parts.thumb};
  } else {
    p.lowArrow = {bar.left, bar.top, parts.trackStart, bar.bottom};
    p.highArrow = {parts.trackEnd, bar.top, bar.right, bar.bottom};
    if (thumb) p.thumb = {parts.thumbStart, bar.top, parts.thumbStart + parts.thumb, bar.bottom};
  }
  switch (sb.pressed) {
    case SB_LINEUP: p.pressed = Part::LowArrow; break;
    case SB_PAGEUP: p.pressed = Part::LowTrack; break;
    case SB_PAGEDOWN: p.pressed = Part::HighTrack; break;
    case SB_LINEDOWN: p.pressed = Part::HighArrow; break;
    default: break;
  }
  return p;
}

// The repeats of the parts held on this thread, by the ids of their
// timers. A timer procedure reaches its part in whichever loop takes the
// WM_TIMER: the hold's own, or one run meanwhile (a played input's wait).
struct Repeat {
  std::function<void()> tick;
  bool steady = false;  // past the first delay
};
thread_local std::map<UINT_PTR, Repeat> t_repeats;

void CALLBACK RepeatHeldPart(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = t_repeats.find(id);
  if (it == t_repeats.end()) return;
  if (!it->second.steady) {
    it->second.steady = true;
    SetTimer(nullptr, id, kScrollRepeatDelay, RepeatHeldPart);
  }
  it->second.tick();
}

// A thread timer that calls `tick` while it lives: after the first delay,
// then at the steady rate.
class RepeatTimer {
 public:
  explicit RepeatTimer(std::function<void()> tick) : m_id(SetTimer(nullptr, 0, kScrollFirstDelay, RepeatHeldPart)) {
    if (m_id) t_repeats[m_id] = Repeat{std::move(tick)};
  }
  ~RepeatTimer() {
    if (!m_id) return;
    KillTimer(nullptr, m_id);
    t_repeats.erase(m_id);
  }
  RepeatTimer(const RepeatTimer&) = delete;
  RepeatTimer& operator=(const RepeatTimer&) = delete;

 private:
  UINT_PTR m_id;
};

// A press on an arrow or on the track beside the thumb of `bar` of `hwnd`,
// which lies at `area` on the screen: the request goes to `to` at once.
// While the left button stays down the part shows held and the request
// repeats, first after a delay, then at a steady rate, as long as the
// pointer stays on the part: moving off pauses it, moving back resumes it,
// and on the track the thumb reaching the pointer ends it. The release
// ends the scroll (SB_ENDSCROLL).
void HoldPart(HWND hwnd, int bar, HWND to, HWND control, const RECT& area, bool vertical, WORD code) {
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  const int start = vertical ? area.top : area.left, end = vertical ? area.bottom : area.right;
  int shown = -1;
  auto show = [&](int part) {
    if (part == shown) return;
    shown = part;
    {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hwnd);
      if (!w) return;
      BarOf(*w, bar)->pressed = part;
    }
    RedrawBar(hwnd, bar);
  };
  // Whether `pt` is on the part pressed, as the bar stands now (its owner
  // moves the thumb as it scrolls).
  auto on = [&](POINT pt) {
    ScrollBar sb;
    {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hwnd);
      if (!w) return false;
      sb = *BarOf(*w, bar);
    }
    return PtInRect(&area, pt) && CodeAt(sb, start, end, vertical ? pt.y : pt.x, vertical) == code;
  };
  auto send = [&](WORD what) {
    SendMessageW(to, message, MAKEWPARAM(what, 0), reinterpret_cast<LPARAM>(control));
  };
  const bool held = GetKeyState(VK_LBUTTON) & 0x8000;
  if (held) show(code);
  send(code);
  if (held) {
    RepeatTimer repeat([&] {
      POINT pt;
      GetCursorPos(&pt);
      if (on(pt)) send(code);
      show(on(pt) ? code : -1);
    });
    RunDragLoop(hwnd, [&](const MSG& msg) {
      if (msg.message == WM_LBUTTONUP) return DragStep::Stop;
      if (msg.message != WM_MOUSEMOVE) return DragStep::Dispatch;
      show(on(msg.pt) ? code : -1);
      return DragStep::Go;
    });
    show(-1);
  }
  send(SB_ENDSCROLL);
}

// Dragging the thumb of `bar` of `hwnd`, which runs from `start` to `end`
// on the screen, from the press at `at`: while the left button stays down
// each move sets the bar's tracking position and sends SB_THUMBTRACK to
// `to`; the release (or the capture going elsewhere) sends SB_THUMBPOSITION
// and SB_ENDSCROLL. The loop holds the capture only while it runs.
void TrackThumb(HWND hwnd, int bar, HWND to, HWND control, const ScrollBar& sb, int start, int end, int at,
                bool vertical) {
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  const int grab = at - PartsOf(sb, start, end, vertical).thumbStart;
  int pos = sb.pos;
  // The bar draws its thumb at the tracking position while the drag lasts
  // and at the owner's position once it ends, whether or not the owner
  // asked for a redraw.
  auto mark = [&](bool tracking) {
    {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hwnd);
      if (!w) return;
      ScrollBar* b = BarOf(*w, bar);
      b->trackPos = tracking ? pos : b->pos;
      b->tracking = tracking;
    }
    RedrawBar(hwnd, bar);
  };
  auto send = [&](WORD code) {
    {
      auto lock = LockUser();
      if (Window* w = FindWindowLocked(hwnd)) BarOf(*w, bar)->trackPos = pos;
    }
    SendMessageW(to, message, MAKEWPARAM(code, code == SB_ENDSCROLL ? 0 : static_cast<WORD>(pos)),
                 reinterpret_cast<LPARAM>(control));
  };
  RunDragLoop(hwnd, [&](const MSG& msg) {
    if (msg.message == WM_LBUTTONUP) return DragStep::Stop;
    if (msg.message != WM_MOUSEMOVE) return DragStep::Dispatch;
    const int next = PositionAt(sb, start, end, vertical, (vertical ? msg.pt.y : msg.pt.x) - grab);
    if (next != pos) {
      pos = next;
      send(SB_THUMBTRACK);
      mark(true);
    }
    return DragStep::Go;
  });
  send(SB_THUMBPOSITION);
  send(SB_ENDSCROLL);
  mark(false);
}

}  // namespace

void ClickWindowScrollBar(HWND hwnd, int bar, POINT screen) {
  RECT area{};
  ScrollBar sb;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    RECT window = WindowRectOnScreen(*w);
    FrameLayout f = LayoutFrame(w->style, w->exStyle, !(w->style & WS_CHILD) && IsTopLevel(*w) && w->id, window);
    area = bar == SB_VERT ? f.vScroll : f.hScroll;
    sb = *BarOf(*w, bar);
  }
  const bool vertical = bar == SB_VERT;
  const int start = vertical ? area.top : area.left, end = vertical ? area.bottom : area.right;
  const int at = vertical ? screen.y : screen.x;
  auto code = CodeAt(sb, start, end, at, vertical);
  if (code == SB_THUMBTRACK) TrackThumb(hwnd, bar, hwnd, nullptr, sb, start, end, at, vertical);
  else if (code) HoldPart(hwnd, bar, hwnd, nullptr, area, vertical, *code);
}

void PaintWindowScrollBars(HWND hwnd) {
  std::shared_ptr<folio::win::GdiBridge> bridge = GetGdiBridge();
  if (!bridge) return;
  FrameLayout f;
  RECT window{};
  ScrollBar v, h;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w || !(w->style & (WS_VSCROLL | WS_HSCROLL))) return;
    window = WindowRectOnScreen(*w);
    f = LayoutFrame(w->style, w->exStyle, !(w->style & WS_CHILD) && IsTopLevel(*w) && w->id, window);
    v = w->vScroll;
    h = w->hScroll;
  }
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  auto local = [&](RECT r) {
    OffsetRect(&r, -window.left, -window.top);
    return r;
  };
  auto paint = [&](const ScrollBar& sb, const RECT& bar, bool vertical) {
    if (!IsRectEmpty(&bar)) bridge->DrawScrollBar(dc, PictureOf(sb, local(bar), vertical));
  };
  paint(v, f.vScroll, true);
  paint(h, f.hScroll, false);
  if (!IsRectEmpty(&f.sizeBox)) bridge->DrawSizeBox(dc, local(f.sizeBox));
  ReleaseDC(hwnd, dc);
}

void PaintScrollBarControl(HWND hwnd, HDC dc) {
  std::shared_ptr<folio::win::GdiBridge> bridge = GetGdiBridge();
  if (!bridge || !dc) return;
  ScrollBar sb;
  RECT rc;
  bool vertical;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    vertical = w->style & SBS_VERT;
    sb = *BarOf(*w, SB_CTL);
    rc = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  }
  // A disabled control shows grey arrows and no thumb.
  if (!IsWindowEnabled(hwnd)) sb.disabledArrows = ESB_DISABLE_BOTH;
  bridge->DrawScrollBar(dc, PictureOf(sb, rc, vertical));
}

void ClickScrollBarControl(HWND hwnd, POINT client) {
  RECT rc;
  ScrollBar sb;
  bool vertical;
  HWND parent = GetParent(hwnd);
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w || !parent) return;
    vertical = w->style & SBS_VERT;
    sb = *BarOf(*w, SB_CTL);
    rc = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  }
  // On the screen, where the pointer's moves are.
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  OffsetRect(&rc, origin.x, origin.y);
  const int start = vertical ? rc.top : rc.left, end = vertical ? rc.bottom : rc.right;
  const int at = vertical ? client.y + origin.y : client.x + origin.x;
  auto code = CodeAt(sb, start, end, at, vertical);
  if (code == SB_THUMBTRACK) TrackThumb(hwnd, SB_CTL, parent, hwnd, sb, start, end, at, vertical);
  else if (code) HoldPart(hwnd, SB_CTL, parent, hwnd, rc, vertical, *code);
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL bRedraw) {
  if (!lpsi || (lpsi->cbSize != sizeof(SCROLLINFO) && lpsi->cbSize != sizeof(SCROLLINFO) - sizeof(int))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int pos = 0;
  std::optional<bool> show;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    ScrollBar* sb = w ? BarOf(*w, nBar) : nullptr;
    if (!sb) {
      SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (lpsi->fMask & SIF_RANGE) {
      sb->min = lpsi->nMin;
      sb->max = lpsi->nMax;
    }
    if (lpsi->fMask & SIF_PAGE) sb->page = lpsi->nPage;
    if (lpsi->fMask & SIF_POS) sb->pos = lpsi->nPos;
    Clamp(*sb);
    pos = sb->pos;
    if (nBar != SB_CTL && (lpsi->fMask & (SIF_RANGE | SIF_PAGE))) {
      if (CanScroll(*sb)) {
        sb->disabledArrows = ESB_ENABLE_BOTH;
        show = true;
      } else if (lpsi->fMask & SIF_DISABLENOSCROLL) {
        sb->disabledArrows = ESB_DISABLE_BOTH;
        show = true;
      } else {
        show = false;
      }
    }
  }
  if (show) SetBarVisible(hwnd, nBar, *show);
  // Drawn again at once, as the caller asks; a bar just hidden leaves its
  // place to the frame's repaint.
  if (bRedraw) RedrawBar(hwnd, nBar);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  if (!lpsi) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  ScrollBar* sb = w ? BarOf(*w, nBar) : nullptr;
  if (!sb) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (lpsi->fMask & SIF_RANGE) {
    lpsi->nMin = sb->min;
    lpsi->nMax = sb->max;
  }
  if (lpsi->fMask & SIF_PAGE) lpsi->nPage = sb->page;
  if (lpsi->fMask & SIF_POS) lpsi->nPos = sb->pos;
  if ((lpsi->fMask & SIF_TRACKPOS) && lpsi->cbSize == sizeof(SCROLLINFO)) lpsi->nTrackPos = sb->trackPos;
  return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  int old = GetScrollPos(hWnd, nBar);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return old;
}

int GetScrollPos(HWND hWnd, int nBar) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return IsWindow(hWnd);
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hWnd, nBar, &si)) return FALSE;
  if (lpMinPos) *lpMinPos = si.nMin;
  if (lpMaxPos) *lpMaxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (wBar == SB_CTL) {
    ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  SetBarVisible(hWnd, wBar, bShow);
  return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  bool changed = false;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    for (int bar : {SB_HORZ, SB_VERT, SB_CTL}) {
      bool applies = wSBflags == static_cast<UINT>(bar) || (wSBflags == SB_BOTH && bar != SB_CTL);
      if (!applies) continue;
      ScrollBar* sb = BarOf(*w, bar);
      changed |= sb->disabledArrows != (wArrows & ESB_DISABLE_BOTH);
      sb->disabledArrows = wArrows & ESB_DISABLE_BOTH;
    }
  }
  // A control's arrows show their new state at once; a window's bars are
  // drawn with its frame, when its owner next asks.
  if (changed && wSBflags == SB_CTL) RedrawBar(hWnd, SB_CTL);
  return changed;
}

namespace {
struct FlatProps {
  std::map<HWND, std::map<int, INT_PTR>> values;
};
FlatProps& Props() {
  static auto* props = new FlatProps;
  return *props;
}
}  // namespace

void folio::win::detail::ForgetFlatScrollProps(HWND hwnd) {
  auto lock = LockUser();
  Props().values.erase(hwnd);
}

BOOL InitializeFlatSB(HWND hWnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w) return FALSE;
  w->flatScrollBars = true;
  return TRUE;
}

HRESULT UninitializeFlatSB(HWND hWnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w) return E_FAIL;
  w->flatScrollBars = false;
  Props().values.erase(hWnd);
  return S_OK;
}

BOOL FlatSB_EnableScrollBar(HWND hWnd, int wSBflags, UINT wArrows) {
  return EnableScrollBar(hWnd, static_cast<UINT>(wSBflags), wArrows);
}
BOOL FlatSB_ShowScrollBar(HWND hWnd, int code, BOOL fShow) { return ShowScrollBar(hWnd, code, fShow); }
BOOL FlatSB_GetScrollRange(HWND hWnd, int code, LPINT lpMinPos, LPINT lpMaxPos) {
  return GetScrollRange(hWnd, code, lpMinPos, lpMaxPos);
}
BOOL FlatSB_GetScrollInfo(HWND hWnd, int code, LPSCROLLINFO lpsi) { return GetScrollInfo(hWnd, code, lpsi); }
int FlatSB_GetScrollPos(HWND hWnd, int code) { return GetScrollPos(hWnd, code); }
int FlatSB_SetScrollPos(HWND hWnd, int code, int pos, BOOL fRedraw) { return SetScrollPos(hWnd, code, pos, fRedraw); }
int FlatSB_SetScrollInfo(HWND hWnd, int code, LPSCROLLINFO psi, BOOL fRedraw) {
  return SetScrollInfo(hWnd, code, psi, fRedraw);
}
int FlatSB_SetScrollRange(HWND hWnd, int code, int min, int max, BOOL fRedraw) {
  return SetScrollRange(hWnd, code, min, max, fRedraw);
}

BOOL FlatSB_GetScrollProp(HWND hWnd, int propIndex, LPINT pValue) {
  if (!pValue) return FALSE;
  auto lock = LockUser();
  if (!FindWindowLocked(hWnd)) return FALSE;
  auto& mine = Props().values[hWnd];
  auto it = mine.find(propIndex);
  if (it != mine.end()) {
    *pValue = static_cast<int>(it->second);
    return TRUE;
  }
  switch (propIndex) {
    case WSB_PROP_CYVSCROLL:
    case WSB_PROP_CXHSCROLL:
    case WSB_PROP_CYHSCROLL:
    case WSB_PROP_CXVSCROLL:
    case WSB_PROP_CXHTHUMB:
    case WSB_PROP_CYVTHUMB: *pValue = 16; return TRUE;
    case WSB_PROP_VSTYLE:
    case WSB_PROP_HSTYLE: *pValue = FSB_REGULAR_MODE; return TRUE;
    default: *pValue = 0; return TRUE;
  }
}

BOOL FlatSB_SetScrollProp(HWND hWnd, UINT index, INT_PTR newValue, BOOL) {
  auto lock = LockUser();
  if (!FindWindowLocked(hWnd)) return FALSE;
  Props().values[hWnd][static_cast<int>(index)] = newValue;
  return TRUE;
}
