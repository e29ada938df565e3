// The list box control, and the list of a combo box ("ComboLBox").
#include <algorithm>
#include <cstring>
#include <vector>

#include "control_base.h"
#include "controls.h"
#include "win/control_paint.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

struct ListState final : RowListState {
  std::vector<Item> items;
  int current = -1;  // single selection, or the caret of a multiple one
  int anchor = -1;
  int itemHeight = 0;
  HFONT font = nullptr;
  HWND combo = nullptr;  // the combo box this list belongs to
  // The window that made the list: it hears the list's notifications and
  // draws its owner-drawn items, also after the list was handed to another
  // parent (the desktop, say).
  HWND owner = nullptr;
  bool tracking = false;
  // The drag has been over the rows (one through a dropped list from the
  // combo box's button starts off them), and is held past their top or
  // bottom: a timer goes on scrolling (kDragScrollTimer).
  bool dragOverRows = false;
  bool dragScrolling = false;
  // An extended selection as the press left it: a drag gives the range from
  // the anchor to the pointer the anchor's state, the other items what they
  // had here.
  std::vector<bool> pressed;
};

struct List {
  HWND hwnd;
  std::shared_ptr<ListState> s;

  DWORD Style() const { return StyleOf(hwnd); }
  bool Multiple() const { return Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
  bool HasStrings() const {
    return (Style() & LBS_HASSTRINGS) || !(Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE));
  }
  int Count() const { return static_cast<int>(s->items.size()); }
  bool Valid(WPARAM i) const { return static_cast<int>(i) >= 0 && static_cast<int>(i) < Count(); }
  int Height() const { return s->itemHeight > 0 ? s->itemHeight : ListBoxItemHeight(s->font); }
  int Visible() const { return std::max(1, static_cast<int>(ClientArea(hwnd).bottom) / std::max(Height(), 1)); }

  void Tell(WORD code) {
    if (!(Style() & LBS_NOTIFY) && !s->combo) return;
    Command(hwnd, code, s->combo ? s->combo : s->owner);
  }

  // The items' texts from the top one shown, the selected ones in the
  // highlight colours, on the window colour.
  void PaintTexts(HDC dc) {
    auto painter = GetControlPainter();
    if (!painter) return;
    const RECT area = ClientArea(hwnd);
    // A system colour's index + 1 stands for its brush.
    painter->FillControlRect(dc, area, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    const int height = Height();
    const int text = LineHeight(s->font);
    for (int i = std::max(s->top, 0), y = 0; i < Count() && y < area.bottom; ++i, y += height) {
      const bool selected = Multiple() ? s->items[static_cast<size_t>(i)].selected : i == s->current;
      const COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
      const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
      if (selected)
        painter->FillControlRect(dc, RECT{0, y, area.right, y + height},
                                 reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_HIGHLIGHT + 1)));
      painter->DrawControlText(dc, 2, y + (height - text) / 2, s->font, s->items[static_cast<size_t>(i)].text, &fore,
                               &back);
    }
  }

  // Owner-drawn items are drawn by the owner (a combo box's by the combo
  // box's parent), row by row from the top one shown.
  void PaintOwnerDrawn(HDC dc) {
    HWND to = s->combo ? GetParent(s->combo) : s->owner;
    if (!to) return;
    const RECT client = ClientArea(hwnd);
    const int height = std::max(Height(), 1);
    for (int i = s->top, y = 0; i < Count() && y < client.bottom; ++i, y += height) {
      const Item& item = s->items[static_cast<size_t>(i)];
      DRAWITEMSTRUCT dis{};
      dis.CtlType = s->combo ? ODT_COMBOBOX : ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(IdOf(s->combo ? s->combo : hwnd));
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (item.selected ? ODS_SELECTED : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = {client.left, y, client.right, y + height};
      dis.itemData = item.data;
      SendMessageW(to, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
  }

  void UpdateScroll() {
    if (!s->madeWithBar) return;
    SetRowScroll(hwnd, Count(), Visible(), s->top, Style() & LBS_DISABLENOSCROLL);
  }

  void ShowItem(int i) {
    if (i < 0) return;
    s->top = TopShowing(i, s->top, Visible());
    UpdateScroll();
  }

  int Insert(int at, const std::u16string& text, ULONG_PTR data) {
    if ((Style() & LBS_SORT) && HasStrings()) {
      auto it = std::upper_bound(s->items.begin(), s->items.end(), text, [](const std::u16string& t, const Item& item) {
        return CompareItems(t, item.text) < 0;
      });
      at = static_cast<int>(it - s->items.begin());
    }
    if (at < 0 || at > Count()) at = Count();
    s->items.insert(s->items.begin() + at, Item{HasStrings() ? text : std::u16string(), data, false});
    if (s->current >= at) ++s->current;
    UpdateScroll();
    Repaint(hwnd);
    return at;
  }

  int Find(int after, const std::u16string& text, bool exact) const {
    int n = Count();
    for (int k = 1; k <= n; ++k) {
      int i = (after + k) % n;
      if (i < 0) i += n;
      const auto& t = s->items[static_cast<size_t>(i)].text;
      if (exact ? CompareItems(t, text) == 0 : StartsWith(t, text)) return i;
    }
    return -1;
  }

  void SetCurrent(int i) {
    if (Multiple()) {
      s->current = i;
    } else {
      for (auto& item : s->items) item.selected = false;
      s->current = Valid(static_cast<WPARAM>(i)) ? i : -1;
      if (s->current >= 0) s->items[static_cast<size_t>(s->current)].selected = true;
    }
    ShowItem(s->current);
    Repaint(hwnd);
  }

  // A choice the user made: the selection moves and the parent hears it.
  void Choose(int i, bool toggle) {
    if (!Valid(static_cast<WPARAM>(i)) || (Style() & LBS_NOSEL)) return;
    int before = s->current;
    bool wasSelected = s->items[static_cast<size_t>(i)].selected;
    if (Multiple() && toggle) {
      s->items[static_cast<size_t>(i)].selected = !wasSelected;
      s->current = i;
      Repaint(hwnd);
    } else {
      if (Multiple())
        for (auto& item : s->items) item.selected = false;
      SetCurrent(i);
      if (Multiple()) s->items[static_cast<size_t>(i)].selected = true;
    }
    if (before != i || (Multiple() && toggle) || !wasSelected) Tell(LBN_SELCHANGE);
  }

  int ItemAt(int y) const { return y < 0 ? -1 : s->top + y / std::max(Height(), 1); }

  // A combo box's list while it is dropped holds the capture: every press
  // and move comes to it.
  bool Dropped() const { return s->combo && SendMessageW(s->combo, CB_GETDROPPEDSTATE, 0, 0); }

  // The row under a point of the client area, or -1 outside the rows.
  int RowAt(LPARAM lParam) const {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT client = ClientArea(hwnd);
    const int i = ItemAt(pt.y);
    return PtInRect(&client, pt) && Valid(static_cast<WPARAM>(i)) ? i : -1;
  }

  // Whether a drag with the button held moves the choice: through a dropped
  // list, and from a press in a list whose clicks choose (not one whose
  // clicks toggle items, nor one that selects nothing).
  bool Follows() const { return Dropped() || (s->tracking && !(Style() & (LBS_MULTIPLESEL | LBS_NOSEL))); }

  // The items as the press left them, for a drag of an extended selection.
  void KeepPressed() {
    s->pressed.clear();
    if (Style() & LBS_EXTENDEDSEL)
      for (const Item& item : s->items) s->pressed.push_back(item.selected);
  }

  // An extended selection dragged to `i`: the range from the anchor to it
  // as the anchor was left by the press, the other items as they were then;
  // the caret at `i`. The parent hears of a change.
  void SelectRange(int i) {
    const auto was = [&](int k) {
      return static_cast<size_t>(k) < s->pressed.size() && s->pressed[static_cast<size_t>(k)];
    };
    // With no anchor yet (a first press off the items) the range starts at
    // `i`, selected.
    bool on = true;
    if (Valid(static_cast<WPARAM>(s->anchor))) on = was(s->anchor);
    else s->anchor = i;
    const int from = std::min(s->anchor, i), to = std::max(s->anchor, i);
    bool changed = false;
    for (int k = 0; k < Count(); ++k) {
      Item& item = s->items[static_cast<size_t>(k)];
      const bool now = k >= from && k <= to ? on : was(k);
      changed |= item.selected != now;
      item.selected = now;
    }
    s->current = i;
    ShowItem(i);
    Repaint(hwnd);
    if (changed) Tell(LBN_SELCHANGE);
  }

  // A drag with the pointer at `pt` (client): the row under it is chosen
  // (an extended selection reaches to it). Once the drag has been over the
  // rows, held above or below them it chooses the row just past that edge,
  // so that the list scrolls a row at each step, and while the pointer
  // stays there the drag-scroll timer repeats the step.
  void DragTo(POINT pt) {
    const RECT client = ClientArea(hwnd);
    const int row = RowAt(MAKELPARAM(pt.x, pt.y));
    s->dragOverRows |= row >= 0;
    const bool above = s->dragOverRows && pt.y < 0, below = s->dragOverRows && pt.y >= client.bottom;
    const int i = above ? s->top - 1 : below ? s->top + Visible() : row;
    const bool moves = Valid(static_cast<WPARAM>(i)) && i != s->current;
    if (moves && (Style() & LBS_EXTENDEDSEL)) SelectRange(i);
    else if (moves) Choose(i, false);
    // Past the first or the last row the timer rests until the pointer
    // moves again.
    SetDragScroll(hwnd, s->dragScrolling, (above || below) && moves);
  }

  void EndDrag() {
    s->dragOverRows = false;
    s->pressed.clear();
    SetDragScroll(hwnd, s->dragScrolling, false);
  }

  // A press of a dropped list off its client area: the left button on the
  // list's own scroll bar scrolls; on the combo box the list closes with the
  // choice made, anywhere else without it, and the press goes no further.
  // False for a press on the client area.
  bool PressOutside(LPARAM lParam, bool left) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT client = ClientArea(hwnd);
    if (PtInRect(&client, pt)) return false;
    ClientToScreen(hwnd, &pt);
    const LPARAM screen = MAKELPARAM(pt.x, pt.y);
    const LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, screen);
    if (hit == HTVSCROLL || hit == HTHSCROLL) {
      if (left) SendMessageW(hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), screen);
      return true;
    }
    RECT own, box;
    GetWindowRect(hwnd, &own);
    if (PtInRect(&own, pt)) return true;  // its frame
    GetWindowRect(s->combo, &box);
    Command(hwnd, PtInRect(&box, pt) ? kListPicked : kListDismissed, s->combo);
    return true;
  }
};

LRESULT Copy(const std::u16string& text, LPARAM out) {
  if (out) std::memcpy(reinterpret_cast<void*>(out), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return static_cast<LRESULT>(text.size());
}

}  // namespace

void SetListOwner(HWND list, HWND combo) {
  if (auto state = StateOf<ListState>(list)) state->combo = combo;
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<ListState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  List l{hwnd, state};
  auto& s = *state;
  switch (msg) {
    case WM_CREATE:
      if (const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam)) s.owner = cs->hwndParent;
      if (!s.owner) s.owner = GetParent(hwnd);
      s.madeWithBar = l.Style() & WS_VSCROLL;
      if (l.Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
        // The owner says how high its items are.
        MEASUREITEMSTRUCT mis{ODT_LISTBOX, static_cast<UINT>(IdOf(hwnd)), 0, 0, 0, 0};
        mis.itemHeight = static_cast<UINT>(l.Height());
        if (s.owner) SendMessageW(s.owner, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        s.itemHeight = static_cast<int>(mis.itemHeight);
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      if (!dc) return 0;
      if (l.Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
        l.PaintOwnerDrawn(dc);
      else
        l.PaintTexts(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case LB_ADDSTRING:
      return l.Insert(-1, l.HasStrings() && lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"",
                      l.HasStrings() ? 0 : static_cast<ULONG_PTR>(lParam));
    case LB_INSERTSTRING: {
      if (static_cast<int>(wParam) > l.Count()) return LB_ERR;
      std::u16string text = l.HasStrings() && lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      // An insertion by position keeps its place even in a sorted list.
      int at = static_cast<int>(wParam) < 0 ? l.Count() : static_cast<int>(wParam);
      s.items.insert(s.items.begin() + at, Item{text, l.HasStrings() ? 0 : static_cast<ULONG_PTR>(lParam), false});
      if (s.current >= at) ++s.current;
      l.UpdateScroll();
      Repaint(hwnd);
      return at;
    }
    case LB_DELETESTRING: {
      if (!l.Valid(wParam)) return LB_ERR;
      int i = static_cast<int>(wParam);
      s.items.erase(s.items.begin() + i);
      if (s.current == i)
        s.current = -1;
      else if (s.current > i)
        --s.current;
      s.top = std::min(s.top, std::max(l.Count() - 1, 0));
      l.UpdateScroll();
      Repaint(hwnd);
      return l.Count();
    }
    case LB_RESETCONTENT:
      s.items.clear();
      s.current = s.anchor = -1;
      s.top = 0;
      l.UpdateScroll();
      Repaint(hwnd);
      return 0;
    case LB_GETCOUNT: return l.Count();
    case LB_GETTEXT: return l.Valid(wParam) ? Copy(s.items[wParam].text, lParam) : LB_ERR;
    case LB_GETTEXTLEN: return l.Valid(wParam) ? static_cast<LRESULT>(s.items[wParam].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return l.Valid(wParam) ? static_cast<LRESULT>(s.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!l.Valid(wParam)) return LB_ERR;
      s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return 0;
    case LB_SETCURSEL:
      if (l.Multiple()) return LB_ERR;
      l.SetCurrent(static_cast<int>(wParam));
      return static_cast<int>(wParam) >= 0 && !l.Valid(wParam) ? LB_ERR : s.current;
    case LB_GETCURSEL:
      if (l.Multiple()) return s.current;
      return s.current;
    case LB_SETSEL: {
      if (!l.Multiple()) return LB_ERR;
      int i = static_cast<int>(lParam);
      if (i == -1) {
        for (auto& item : s.items) item.selected = wParam != 0;
      } else if (l.Valid(static_cast<WPARAM>(i))) {
        s.items[static_cast<size_t>(i)].selected = wParam != 0;
        s.current = i;
        // An item selected is scrolled into view.
        if (wParam) l.ShowItem(i);
      } else {
        return LB_ERR;
      }
      Repaint(hwnd);
      return 0;
    }
    case LB_GETSEL: return l.Valid(wParam) ? (s.items[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
      if (!l.Multiple()) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!l.Multiple()) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int i = 0; i < l.Count() && n < static_cast<int>(wParam); ++i)
        if (s.items[static_cast<size_t>(i)].selected) {
          if (out) out[n] = i;
          ++n;
        }
      return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!l.Multiple()) return LB_ERR;
      int from = msg == LB_SELITEMRANGE ? LOWORD(lParam) : static_cast<int>(wParam);
      int to = msg == LB_SELITEMRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
      bool select = msg == LB_SELITEMRANGE ? wParam != 0 : from <= to;
      if (from > to) std::swap(from, to);
      for (int i = std::max(from, 0); i <= std::min(to, l.Count() - 1); ++i)
        s.items[static_cast<size_t>(i)].selected = select;
      Repaint(hwnd);
      return 0;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      if (!lParam || !l.Count()) return LB_ERR;
      return l.Find(static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      if (!lParam || !l.Count()) return LB_ERR;
      int i = l.Find(static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
      if (i >= 0) l.SetCurrent(i);
      return i;
    }
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      if (!l.Valid(wParam) && l.Count()) return LB_ERR;
      // No further than the last page: a list whose items fit shows them all.
      s.top = std::clamp(static_cast<int>(wParam), 0, std::max(l.Count() - l.Visible(), 0));
      l.UpdateScroll();
      Repaint(hwnd);
      return 0;
    case LB_GETITEMHEIGHT: return l.Height();
    case LB_SETITEMHEIGHT:
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      s.itemHeight = LOWORD(lParam);
      l.UpdateScroll();
      Repaint(hwnd);
      return 0;
    case LB_GETITEMRECT: {
      if (!l.Valid(wParam) || !lParam) return LB_ERR;
      RECT rc = ClientArea(hwnd);
      int y = (static_cast<int>(wParam) - s.top) * l.Height();
      *reinterpret_cast<RECT*>(lParam) = {0, y, rc.right, y + l.Height()};
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      int i = l.ItemAt(GET_Y_LPARAM(lParam));
      bool outside = !l.Valid(static_cast<WPARAM>(i));
      return MAKELRESULT(outside ? std::max(l.Count() - 1, 0) : i, outside ? 1 : 0);
    }
    case LB_SETCARETINDEX:
      if (!l.Valid(wParam)) return LB_ERR;
      s.current = static_cast<int>(wParam);
      l.ShowItem(s.current);
      Repaint(hwnd);
      return 0;
    case LB_GETCARETINDEX: return s.current;
    case LB_SETANCHORINDEX: s.anchor = static_cast<int>(wParam); return 0;
    case LB_GETANCHORINDEX: return s.anchor;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Repaint(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      if (l.Dropped() && l.PressOutside(lParam, true)) return 0;
      if (!s.combo) SetFocus(hwnd);
      // The pointer is held from the press on: the parent hears the press's
      // change as the start of a drag that may change more.
      s.tracking = true;
      SetCapture(hwnd);
      int i = l.ItemAt(GET_Y_LPARAM(lParam));
      l.Choose(i, (l.Style() & LBS_MULTIPLESEL) || (wParam & MK_CONTROL));
      if (l.Valid(static_cast<WPARAM>(i))) s.anchor = i;
      l.KeepPressed();
      s.dragOverRows = l.Valid(static_cast<WPARAM>(i));
      return 0;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (l.Dropped()) {
        l.PressOutside(lParam, false);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      // A drag from a press, or through a dropped list (from the combo
      // box's button too), chooses the row under the pointer as it goes.
      if ((wParam & MK_LBUTTON) && l.Follows()) {
        l.DragTo({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam != kDragScrollTimer) break;
      // The pointer held past an edge, moved or not: a row further.
      if (GetKeyState(VK_LBUTTON) < 0 && l.Follows()) l.DragTo(PointerIn(hwnd));
      else l.EndDrag();
      return 0;
    case WM_LBUTTONUP: {
      l.EndDrag();
      const bool dropped = l.Dropped();
      if (s.tracking) {
        s.tracking = false;
        // A dropped list keeps the capture until it closes.
        if (!dropped) ReleaseCapture();
        // A click in a combo box's list ends the choice.
        if (s.combo) Command(hwnd, kListPicked, s.combo);
      } else if (dropped) {
        // A drag from the combo box's button ends on a row: that row is
        // the choice. Released anywhere else, the list stays down.
        const int i = l.RowAt(lParam);
        if (i >= 0) {
          l.Choose(i, false);
          Command(hwnd, kListPicked, s.combo);
        }
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      if (l.Dropped() && l.PressOutside(lParam, true)) return 0;
      int i = l.ItemAt(GET_Y_LPARAM(lParam));
      if (l.Valid(static_cast<WPARAM>(i))) {
        l.Choose(i, false);
        l.Tell(LBN_DBLCLK);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      s.tracking = false;
      l.EndDrag();
      // Another window took the pointer from a dropped list: it closes.
      if (reinterpret_cast<HWND>(lParam) != hwnd && l.Dropped()) Command(hwnd, kListDismissed, s.combo);
      return 0;
    case WM_KEYDOWN: {
      int i = s.current, n = l.Count();
      if (!n) return 0;
      if (wParam == VK_SPACE) {
        if (l.Multiple() && i >= 0) l.Choose(i, true);
        return 0;
      }
      // A page of a list box is the rows it shows less one: Page Down from
      // the first row goes to the last row shown, and the next one shows
      // that row at the top of the page. (A dropped list's keys are its
      // combo box's.)
      const int page = s.combo ? l.Visible() : std::max(l.Visible() - 1, 1);
      auto to = KeyedRow(wParam, i, n, page);
      if (to) l.Choose(std::max(*to, 0), false);
      return 0;
    }
    case WM_CHAR: {
      if (!l.Count() || wParam < 0x20) return 0;
      int i = l.Find(s.current, std::u16string(1, static_cast<char16_t>(wParam)), false);
      if (i >= 0) l.Choose(i, false);
      return 0;
    }
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: return ScrollRows(hwnd, msg, wParam, s.top, l.Count(), l.Visible(), [&] { l.UpdateScroll(); });
    case WM_SETFOCUS: l.Tell(LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: l.Tell(LBN_KILLFOCUS); return 0;
    case WM_SIZE:
      // Grown: the rows below fill the room before any scrolling does.
      s.top = std::clamp(s.top, 0, std::max(l.Count() - l.Visible(), 0));
      l.UpdateScroll();
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A drop-down list takes clicks, on its rows and on its bar, without taking
// activation (and with it the focus) from the window it drops from: that
// of a combo box and that a control made of its own alike.
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return ListBoxProc(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail

namespace folio::win {

// The text's line and three pixels about it.
int ListBoxItemHeight(HFONT font) { return detail::LineHeight(font) + 3; }

}  // namespace folio::win
