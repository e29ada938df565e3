// The progress bar: a position within a range.
#include <algorithm>
#include <cstdint>

#include "control_base.h"
#include "controls.h"
#include "win/commctrl.h"
#include "win/control_paint.h"
#include "win/metrics.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {
struct ProgressState final : ControlState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = static_cast<COLORREF>(-1);
  COLORREF background = static_cast<COLORREF>(-1);
};

// The part of the range up to the position, filled from the left in the
// highlight colour over the face: whole in a smooth bar, else in blocks two
// thirds as wide as the bar is high, two pixels apart.
void PaintProgress(HWND hwnd, HDC dc, const ProgressState& s) {
  auto painter = GetControlPainter();
  if (!dc || !painter) return;
  const RECT client = ClientArea(hwnd);
  painter->FillControlRect(dc, client, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_3DFACE + 1)));
  RECT inner = client;
  InflateRect(&inner, -1, -1);
  const long long low = std::min(s.low, s.high), span = static_cast<long long>(std::max(s.low, s.high)) - low;
  const long long width = inner.right - inner.left;
  if (span <= 0 || width <= 0) return;
  const int filled = static_cast<int>((s.pos - low) * width / span);
  const auto highlight = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_HIGHLIGHT + 1));
  if (StyleOf(hwnd) & PBS_SMOOTH) {
    painter->FillControlRect(dc, {inner.left, inner.top, inner.left + filled, inner.bottom}, highlight);
    return;
  }
  const int block = std::max<int>(1, (inner.bottom - inner.top) * 2 / 3), end = inner.left + filled;
  for (int x = inner.left; x < end; x += block + 2)
    painter->FillControlRect(dc, {x, inner.top, std::min(x + block, static_cast<int>(inner.right)), inner.bottom},
                             highlight);
}

}  // namespace

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<ProgressState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  auto& s = *state;
  auto setPos = [&](int pos) {
    int old = s.pos;
    s.pos = std::clamp(pos, std::min(s.low, s.high), std::max(s.low, s.high));
    if (s.pos != old) Repaint(hwnd);
    return old;
  };
  switch (msg) {
    case PBM_SETRANGE: {
      LRESULT old = MAKELRESULT(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
      s.low = LOWORD(lParam);
      s.high = HIWORD(lParam);
      setPos(s.pos);
      Repaint(hwnd);
      return old;
    }
    case PBM_SETRANGE32: {
      LRESULT old = MAKELRESULT(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
      s.low = static_cast<int>(wParam);
      s.high = static_cast<int>(lParam);
      setPos(s.pos);
      Repaint(hwnd);
      return old;
    }
    case PBM_GETRANGE:
      if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = {s.low, s.high};
      return wParam ? s.low : s.high;
    case PBM_SETPOS: return setPos(static_cast<int>(wParam));
    case PBM_DELTAPOS: return setPos(s.pos + static_cast<int>(wParam));
    case PBM_GETPOS: return s.pos;
    case PBM_SETSTEP: {
      int old = s.step;
      s.step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts again from the beginning.
      int old = s.pos;
      int next = s.pos + s.step;
      if (next > std::max(s.low, s.high)) next = std::min(s.low, s.high) + (next - std::max(s.low, s.high));
      s.pos = next;
      Repaint(hwnd);
      return old;
    }
    case PBM_SETBARCOLOR: {
      COLORREF old = s.bar;
      s.bar = static_cast<COLORREF>(lParam);
      return old;
    }
    case PBM_SETBKCOLOR: {
      COLORREF old = s.background;
      s.background = static_cast<COLORREF>(lParam);
      return old;
    }
    case PBM_SETMARQUEE: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      PaintProgress(hwnd, dc, s);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills the background
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  return picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
