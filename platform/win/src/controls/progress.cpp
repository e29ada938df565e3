// The progress bar: a position within a range.
#include <algorithm>

#include "control_base.h"
#include "controls.h"
#include "win/commctrl.h"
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
      return old;
    }
    case PBM_SETRANGE32: {
      LRESULT old = MAKELRESULT(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
      s.low = static_cast<int>(wParam);
      s.high = static_cast<int>(lParam);
      setPos(s.pos);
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
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  return picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
