// What the standard controls share: their state attached to the window,
// notifications to the parent, fonts and text measuring.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "../user.h"
#include "win/messages.h"
#include "win/paint.h"

namespace folio::win::detail {

// The control's state, made on first use.
template <typename State>
std::shared_ptr<State> StateOf(HWND hwnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  auto state = std::dynamic_pointer_cast<State>(w->control);
  if (!state) {
    state = std::make_shared<State>();
    w->control = state;
  }
  return state;
}

// The control's own timer that goes on scrolling while a drag's pointer is
// held past its edge (an edit's selection, a dropped list's choice).
inline constexpr UINT_PTR kDragScrollTimer = 0xED17;

DWORD StyleOf(HWND hwnd);
int IdOf(HWND hwnd);
// WM_COMMAND to the parent (or, for a combo box's parts, the combo box).
void Command(HWND hwnd, WORD code, HWND to = nullptr);
// WM_NOTIFY to the parent; answers what the parent answered.
LRESULT Notify(HWND hwnd, NMHDR& header, UINT code);
std::u16string TextOf(HWND hwnd);
// The height of a line of text in the font.
int LineHeight(HFONT font);
RECT ClientArea(HWND hwnd);
void Repaint(HWND hwnd);
// The drag-scroll timer of `hwnd` set going at the steady rate, or stopped,
// as `go` says; `going` is the control's record of it.
void SetDragScroll(HWND hwnd, bool& going, bool go);
// The pointer, in `hwnd`'s client coordinates.
POINT PointerIn(HWND hwnd);
// The position a thumb's drag is at, in full: SB_THUMBTRACK's and
// SB_THUMBPOSITION's own word (wParam's high half) holds only its low 16
// bits.
int ThumbPosition(HWND hwnd, int bar, WPARAM wParam);
// The first row shown after WM_VSCROLL or WM_MOUSEWHEEL (the system's
// wheel lines a notch, or a page) in a list of `count` rows shown `perPage`
// at a time; nothing for what does not scroll.
std::optional<int> ScrolledTop(HWND hwnd, UINT msg, WPARAM wParam, int top, int count, int perPage);
// The pixel scrolled to sideways after WM_HSCROLL from `x`, a column
// `column` pixels and a page `room` pixels wide, no further than `last`;
// nothing for what does not scroll.
std::optional<int> ScrolledX(HWND hwnd, WPARAM wParam, int x, int column, int room, int last);

// What the controls that show rows a page at a time (the list box, the list
// view, the tree view) share about scrolling and focus.

// The state of a list of rows whose vertical bar is its own when it was made
// with one (the list box, the list view; a tree view has one unless told not).
struct RowListState : ControlState {
  int top = 0;  // the first row shown
  // Made with a vertical bar, kept on WM_CREATE. The bar hides while the
  // rows fit, which takes WS_VSCROLL off the style, so the style alone
  // cannot say whether the bar must come back when rows are added.
  bool madeWithBar = false;
};


// WM_VSCROLL and WM_MOUSEWHEEL: moves `top`, then `updateScroll` sets the
// scroll bar and the window is repainted; nothing when the message does
// not scroll. Answers 0, as the controls do.
template <typename UpdateScroll>
LRESULT ScrollRows(HWND hwnd, UINT msg, WPARAM wParam, int& top, int count, int perPage, UpdateScroll&& updateScroll) {
  auto moved = ScrolledTop(hwnd, msg, wParam, top, count, perPage);
  if (!moved) return 0;
  top = *moved;
  updateScroll();
  Repaint(hwnd);
  return 0;
}
// WM_PAINT and WM_PRINTCLIENT of a control that paints itself: `paint`
// draws on the DC in wParam as it is (a parent drawing the control off
// screen), else on the update region. Answers 0.
template <typename Paint>
LRESULT PaintControl(HWND hwnd, UINT msg, WPARAM wParam, Paint&& paint) {
  if (wParam) {
    paint(reinterpret_cast<HDC>(wParam));
    return 0;
  }
  if (msg == WM_PRINTCLIENT) return 0;
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  paint(dc);
  EndPaint(hwnd, &ps);
  return 0;
}
// The vertical scroll bar of `count` rows shown `perPage` at a time from
// `top`; `disableNoScroll` keeps a bar with nothing to scroll, disabled.
void SetRowScroll(HWND hwnd, int count, int perPage, int top, bool disableNoScroll = false);
// The horizontal scroll bar of what is `width` pixels wide, shown from pixel
// `x` a page of `room` pixels at a time (the tree view's rows, the list
// view's columns).
void SetSidewaysScroll(HWND hwnd, int width, int room, int x);
// The standard bars (WS_HSCROLL, WS_VSCROLL) a window needs to show what is
// `width` by `height` pixels: a bar where it does not fit the client area,
// which the other bar may have made smaller. Worked out from the window's
// size, not from the bars it shows, so that two bars that came for each
// other go together.
DWORD ScrollBarsFor(HWND hwnd, int width, int height);
// The size of the window's client area with `bars` (WS_HSCROLL, WS_VSCROLL)
// shown and no others.
SIZE ClientWithBars(HWND hwnd, DWORD bars);
// WM_HSCROLL of a control shown from pixel `x`: a column the width of an
// "x" in its font, a page the client area's width, no further than `last`.
// Moves `x`, then `updateScroll` sets the bar and the window is repainted;
// nothing when the message does not move it. Answers 0, as the controls do.
template <typename UpdateScroll>
LRESULT ScrollSideways(HWND hwnd, WPARAM wParam, HFONT font, int& x, int last, UpdateScroll&& updateScroll) {
  auto moved = ScrolledX(hwnd, wParam, x, std::max(MeasureText(font, u"x").cx, 1),
                         static_cast<int>(ClientArea(hwnd).right), last);
  if (!moved || *moved == x) return 0;
  x = *moved;
  updateScroll();
  Repaint(hwnd);
  return 0;
}
// The first row shown once `row` is in view: `top` as it is when the row
// shows already, else the row at the top or at the bottom of the page.
int TopShowing(int row, int top, int perPage);
// The row the movement keys (arrows up and down, page up and down, home,
// end) go to from `current` in `count` rows, `perPage` a page; nothing for
// another key.
std::optional<int> KeyedRow(WPARAM key, int current, int count, int perPage);
// WM_SETFOCUS or WM_KILLFOCUS told to the parent as NM_SETFOCUS or
// NM_KILLFOCUS.
void NotifyFocus(HWND hwnd, UINT msg);

// Case-blind comparison used for sorting and searching items.
int CompareItems(const std::u16string& a, const std::u16string& b);
bool StartsWith(const std::u16string& text, const std::u16string& prefix);

}  // namespace folio::win::detail
