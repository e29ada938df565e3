// The static control: text, icons and pictures that take no input unless
// SS_NOTIFY asks for clicks, and plain rectangles, frames and etched lines.
// It paints itself through the drawing layer; text and pictures on the
// brush and colours its parent answers to WM_CTLCOLORSTATIC.
#include "control_base.h"
#include "controls.h"
#include "win/control_paint.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {
struct StaticState final : ControlState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

DWORD KindOf(DWORD style) { return style & SS_TYPEMASK; }

// Rectangles, frames and etched lines draw in system colours and do not
// ask their parent.
bool AsksForColours(DWORD kind) {
  switch (kind) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME: return false;
    default: return true;
  }
}

// The image type STM_SETIMAGE must name for the control's kind.
bool ImageFits(DWORD kind, UINT type) {
  switch (kind) {
    case SS_ICON: return type == IMAGE_ICON || type == IMAGE_CURSOR;
    case SS_BITMAP: return type == IMAGE_BITMAP;
    default: return false;
  }
}

// A picture static takes the size of its picture unless it centres it.
void FitToImage(HWND hwnd, HANDLE image) {
  const DWORD style = StyleOf(hwnd);
  if (!image || (style & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) return;
  std::shared_ptr<GdiBridge> bridge = GetGdiBridge();
  const SIZE size = bridge ? bridge->PictureSize(image, KindOf(style) == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP) : SIZE{};
  if (size.cx <= 0 || size.cy <= 0) return;
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  // The frame (SS_SUNKEN's edge, a border) stays around the picture.
  const int cx = size.cx + (window.right - window.left) - client.right;
  const int cy = size.cy + (window.bottom - window.top) - client.bottom;
  SetWindowPos(hwnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND hwnd, HDC dc) {
  auto state = StateOf<StaticState>(hwnd);
  if (!state || !dc) return;
  const DWORD style = StyleOf(hwnd);
  const RECT client = ClientArea(hwnd);
  if (KindOf(style) == SS_OWNERDRAW) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(IdOf(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = client;
    SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  std::shared_ptr<ControlPainter> painter = GetControlPainter();
  if (!painter) return;
  StaticPicture picture;
  picture.style = style;
  picture.client = client;
  picture.text = TextOf(hwnd);
  picture.font = state->font;
  picture.image = state->image;
  picture.enabled = IsWindowEnabled(hwnd);
  if (AsksForColours(KindOf(style))) {
    HWND parent = GetParent(hwnd);
    auto brush = reinterpret_cast<HBRUSH>(
        parent ? SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd))
               : 0);
    if (!brush)
      brush = reinterpret_cast<HBRUSH>(
          DefWindowProcW(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    picture.background = brush;
  }
  painter->DrawStatic(dc, picture);
}
}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<StaticState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      // A sunken static is one with the static edge.
      if (StyleOf(hwnd) & SS_SUNKEN)
        SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_STATICEDGE));
      break;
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
      const UINT type = msg == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
      if (!ImageFits(KindOf(StyleOf(hwnd)), type)) return 0;
      HANDLE old = state->image;
      state->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
      FitToImage(hwnd, state->image);
      Repaint(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return KindOf(StyleOf(hwnd)) == SS_ICON ? reinterpret_cast<LRESULT>(state->image) : 0;
    case STM_GETIMAGE:
      return ImageFits(KindOf(StyleOf(hwnd)), static_cast<UINT>(wParam)) ? reinterpret_cast<LRESULT>(state->image) : 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      Repaint(hwnd);
      return r;
    }
    case WM_ENABLE:
      if (StyleOf(hwnd) & SS_NOTIFY) Command(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      Repaint(hwnd);
      return 0;
    // WM_PAINT fills what it covers; frames and lines leave the parent's
    // background inside them.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, dc); });
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail
