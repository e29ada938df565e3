#include "control_base.h"

#include <algorithm>

#include "../frame.h"
#include "core/wtext.h"
#include "win/commctrl.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"
#include "win/timer.h"
#include "win/window.h"

namespace folio::win::detail {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

int IdOf(HWND hwnd) { return static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_ID)); }

void Command(HWND hwnd, WORD code, HWND to) {
  if (!to) to = GetParent(hwnd);
  if (to) SendMessageW(to, WM_COMMAND, MAKEWPARAM(IdOf(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT Notify(HWND hwnd, NMHDR& header, UINT code) {
  header.hwndFrom = hwnd;
  header.idFrom = static_cast<UINT_PTR>(IdOf(hwnd));
  header.code = code;
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

std::u16string TextOf(HWND hwnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  return w ? w->text : std::u16string();
}

int LineHeight(HFONT font) { return MeasureText(font, u"X").cy; }

RECT ClientArea(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void SetDragScroll(HWND hwnd, bool& going, bool go) {
  if (go == going) return;
  going = go;
  if (go) SetTimer(hwnd, kDragScrollTimer, kScrollRepeatDelay, nullptr);
  else KillTimer(hwnd, kDragScrollTimer);
}

POINT PointerIn(HWND hwnd) {
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(hwnd, &pt);
  return pt;
}

int ThumbPosition(HWND hwnd, int bar, WPARAM wParam) {
  SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &si);
  // The bar's own position where the word is its low half (a drag of the
  // thumb); the word as sent otherwise (a request made by a program).
  return static_cast<WORD>(si.nTrackPos) == HIWORD(wParam) ? si.nTrackPos : HIWORD(wParam);
}

std::optional<int> ScrolledTop(HWND hwnd, UINT msg, WPARAM wParam, int top, int count, int perPage) {
  if (msg == WM_MOUSEWHEEL) {
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // No more than the rows shown a notch, which is what a wheel set to
    // pages (WHEEL_PAGESCROLL) scrolls.
    const int step = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(std::max(perPage, 1))));
    top -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * step;
  } else {
    switch (LOWORD(wParam)) {
      case SB_LINEUP: --top; break;
      case SB_LINEDOWN: ++top; break;
      case SB_PAGEUP: top -= perPage; break;
      case SB_PAGEDOWN: top += perPage; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: top = ThumbPosition(hwnd, SB_VERT, wParam); break;
      default: return std::nullopt;
    }
  }
  return std::clamp(top, 0, std::max(count - perPage, 0));
}

std::optional<int> ScrolledX(HWND hwnd, WPARAM wParam, int x, int column, int room, int last) {
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: x -= column; break;
    case SB_LINERIGHT: x += column; break;
    case SB_PAGELEFT: x -= room; break;
    case SB_PAGERIGHT: x += room; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = last; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = ThumbPosition(hwnd, SB_HORZ, wParam); break;
    default: return std::nullopt;
  }
  return std::clamp(x, 0, std::max(last, 0));
}

void SetRowScroll(HWND hwnd, int count, int perPage, int top, bool disableNoScroll) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(count - 1, 0), static_cast<UINT>(perPage), top,
                0};
  if (disableNoScroll) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void SetSidewaysScroll(HWND hwnd, int width, int room, int x) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(width - 1, 0),
                static_cast<UINT>(std::max(room, 0)), x, 0};
  SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
}

SIZE ClientWithBars(HWND hwnd, DWORD bars) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  const DWORD style = (StyleOf(hwnd) & ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL)) | bars;
  const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  const RECT client = LayoutFrame(style, exStyle, !(style & WS_CHILD) && GetMenu(hwnd), window).client;
  return {client.right - client.left, client.bottom - client.top};
}

DWORD ScrollBarsFor(HWND hwnd, int width, int height) {
  const SIZE bare = ClientWithBars(hwnd, 0);
  bool wide = width > bare.cx, high = height > bare.cy;
  if (wide && !high) high = height > ClientWithBars(hwnd, WS_HSCROLL).cy;
  else if (high && !wide) wide = width > ClientWithBars(hwnd, WS_VSCROLL).cx;
  return (wide ? WS_HSCROLL : 0u) | (high ? WS_VSCROLL : 0u);
}

int TopShowing(int row, int top, int perPage) {
  if (row < top) return row;
  if (row >= top + perPage) return row - perPage + 1;
  return top;
}

std::optional<int> KeyedRow(WPARAM key, int current, int count, int perPage) {
  switch (key) {
    case VK_UP: return std::max(current - 1, 0);
    case VK_DOWN: return std::min(current + 1, count - 1);
    case VK_PRIOR: return std::max(current - perPage, 0);
    case VK_NEXT: return std::min(current + perPage, count - 1);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return std::nullopt;
  }
}

void NotifyFocus(HWND hwnd, UINT msg) {
  NMHDR hdr{};
  Notify(hwnd, hdr, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
}

int CompareItems(const std::u16string& a, const std::u16string& b) { return core::WcsICmpAscii(a, b); }

bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && core::WcsIEqualAscii(std::u16string_view(text).substr(0, prefix.size()), prefix);
}

}  // namespace folio::win::detail
