// The static control: text, icons and pictures that take no input unless
// SS_NOTIFY asks for clicks.
#include "control_base.h"
#include "controls.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {
struct StaticState final : ControlState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
};
}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<StaticState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCHITTEST: return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) Command(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) Command(hwnd, STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Repaint(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE old = state->image;
      state->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
      Repaint(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(state->image);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      Repaint(hwnd);
      return r;
    }
    case WM_ENABLE:
      if (StyleOf(hwnd) & SS_NOTIFY) Command(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      Repaint(hwnd);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail
