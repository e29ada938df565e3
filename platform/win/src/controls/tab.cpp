// The tab control, as far as a property frame uses it: a row of tabs with
// texts over the panel the pages sit on, the chosen one, where the pages go
// (TCM_ADJUSTRECT), and a click on a tab asking the parent
// (TCN_SELCHANGING, which may refuse) and then telling it (TCN_SELCHANGE).
#include <algorithm>

#include "control_base.h"
#include "controls.h"
#include "win/commctrl.h"
#include "win/control_paint.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

struct Tab {
  std::u16string text;
  LPARAM param = 0;
  int image = -1;
};

struct TabState final : ControlState {
  std::vector<Tab> tabs;
  int current = -1;
  HFONT font = nullptr;
};

constexpr int kTabPadding = 6;
constexpr int kBorder = 2;
// The chosen tab stands this much above and beside the others.
constexpr int kRaise = 2;

struct TabControl {
  HWND hwnd;
  std::shared_ptr<TabState> s;

  int Count() const { return static_cast<int>(s->tabs.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  int TabHeight() const { return LineHeight(s->font) + kTabPadding; }
  // Where the panel begins: below the row of tabs.
  int RowBottom() const { return kRaise + TabHeight(); }

  RECT ItemRect(int i) const {
    int left = kRaise;
    for (int j = 0; j < i; ++j) left += MeasureText(s->font, s->tabs[static_cast<size_t>(j)].text).cx + 2 * kTabPadding;
    int width = MeasureText(s->font, s->tabs[static_cast<size_t>(i)].text).cx + 2 * kTabPadding;
    return {left, kRaise, left + width, RowBottom()};
  }

  void Paint() const {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (auto painter = GetControlPainter(); dc && painter) {
      TabStripPicture picture;
      picture.client = ClientArea(hwnd);
      picture.panel = {0, RowBottom(), picture.client.right, picture.client.bottom};
      for (int i = 0; i < Count(); ++i) picture.tabs.push_back({ItemRect(i), s->tabs[static_cast<size_t>(i)].text});
      picture.current = s->current;
      picture.font = s->font;
      picture.focused = GetFocus() == hwnd;
      picture.enabled = IsWindowEnabled(hwnd);
      painter->DrawTabStrip(dc, picture);
    }
    EndPaint(hwnd, &ps);
  }

  int HitTest(POINT pt) const {
    for (int i = 0; i < Count(); ++i) {
      RECT rc = ItemRect(i);
      if (pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom) return i;
    }
    return -1;
  }

  void Fill(Tab& tab, const TCITEMW& item) const {
    if (item.mask & TCIF_TEXT) tab.text = item.pszText ? item.pszText : u"";
    if (item.mask & TCIF_PARAM) tab.param = item.lParam;
    if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
  }

  bool Get(int i, TCITEMW* item) const {
    if (!item || !Valid(i)) return false;
    const Tab& tab = s->tabs[static_cast<size_t>(i)];
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
      size_t n = std::min(tab.text.size(), static_cast<size_t>(item->cchTextMax - 1));
      std::copy_n(tab.text.data(), n, item->pszText);
      item->pszText[n] = 0;
    }
    if (item->mask & TCIF_PARAM) item->lParam = tab.param;
    if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
    return true;
  }

  // A person clicking a tab: the parent may refuse the change.
  void Choose(int i) {
    if (!Valid(i) || i == s->current) return;
    NMHDR nm{};
    if (Notify(hwnd, nm, TCN_SELCHANGING)) return;
    s->current = i;
    Repaint(hwnd);
    Notify(hwnd, nm, TCN_SELCHANGE);
  }
};

}  // namespace

LRESULT CALLBACK TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<TabState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  TabControl t{hwnd, state};
  auto& s = *state;
  switch (msg) {
    case TCM_GETITEMCOUNT: return t.Count();
    case TCM_INSERTITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item) return -1;
      int at = std::clamp(static_cast<int>(wParam), 0, t.Count());
      Tab tab;
      t.Fill(tab, *item);
      s.tabs.insert(s.tabs.begin() + at, std::move(tab));
      if (s.current < 0) s.current = 0;
      else if (at <= s.current && t.Count() > 1) ++s.current;
      Repaint(hwnd);
      return at;
    }
    case TCM_SETITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item || !t.Valid(static_cast<int>(wParam))) return FALSE;
      t.Fill(s.tabs[wParam], *item);
      Repaint(hwnd);
      return TRUE;
    }
    case TCM_GETITEMW: return t.Get(static_cast<int>(wParam), reinterpret_cast<TCITEMW*>(lParam));
    case TCM_DELETEITEM: {
      int i = static_cast<int>(wParam);
      if (!t.Valid(i)) return FALSE;
      s.tabs.erase(s.tabs.begin() + i);
      if (s.current >= t.Count() || i < s.current) --s.current;
      Repaint(hwnd);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s.tabs.clear();
      s.current = -1;
      Repaint(hwnd);
      return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return s.current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      int old = s.current;
      int i = static_cast<int>(wParam);
      if (!t.Valid(i)) return -1;
      s.current = i;
      Repaint(hwnd);
      return old;
    }
    case TCM_GETITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc || !t.Valid(static_cast<int>(wParam))) return FALSE;
      *rc = t.ItemRect(static_cast<int>(wParam));
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!hit) return -1;
      int i = t.HitTest(hit->pt);
      hit->flags = i >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
      return i;
    }
    case TCM_ADJUSTRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc) return 0;
      // The display area lies below the tabs, inside the border.
      int sign = wParam ? -1 : 1;
      rc->left += sign * kBorder;
      rc->right -= sign * kBorder;
      rc->bottom -= sign * kBorder;
      rc->top += sign * (t.RowBottom() + kBorder);
      return 0;
    }
    case WM_PAINT: t.Paint(); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: Repaint(hwnd); return 0;
    case WM_LBUTTONDOWN: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      t.Choose(t.HitTest(pt));
      return 0;
    }
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Repaint(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wParam == VK_LEFT && s.current > 0) t.Choose(s.current - 1);
      else if (wParam == VK_RIGHT) t.Choose(s.current + 1);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail
