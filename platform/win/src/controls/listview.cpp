// The list view control, in the report view the components use: columns,
// items with sub-items, item states and their notifications, and what it
// shows (the header's buttons over the rows, the selection, the focus),
// scrolled down by rows and sideways by pixels when the columns are wider
// than the list.
#include <algorithm>
#include <cstring>

#include "control_base.h"
#include "controls.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/list_view_paint.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

struct Column {
  std::u16string text;
  int width = 50;
  int fmt = LVCFMT_LEFT;
};

struct Row {
  std::vector<std::u16string> texts;  // [0] the item, then its sub-items
  UINT state = 0;
  LPARAM param = 0;
  int image = 0;
  int indent = 0;
};

struct ListViewState final : RowListState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD extended = 0;
  int mark = -1;
  int scrollX = 0;  // pixels the header and the rows are scrolled sideways
  HFONT font = nullptr;
  COLORREF background = CLR_DEFAULT, text = CLR_DEFAULT, textBackground = CLR_DEFAULT;
  HANDLE images[3] = {};
};

struct View {
  HWND hwnd;
  std::shared_ptr<ListViewState> s;

  int Count() const { return static_cast<int>(s->rows.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  bool Single() const { return StyleOf(hwnd) & LVS_SINGLESEL; }
  bool Report() const { return (StyleOf(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }
  int RowHeight() const { return LineHeight(s->font) + 4; }
  int HeaderHeight() const {
    return Report() && !(StyleOf(hwnd) & LVS_NOCOLUMNHEADER) ? LineHeight(s->font) + 8 : 0;
  }
  int PerPage() const { return PerPageIn(ClientArea(hwnd).bottom); }
  // The rows a client area `height` pixels high shows whole, at least one.
  int PerPageIn(LONG height) const {
    return std::max(1, static_cast<int>(height - HeaderHeight()) / std::max(RowHeight(), 1));
  }

  std::u16string& TextOfItem(Row& row, int sub) {
    if (sub >= static_cast<int>(row.texts.size())) row.texts.resize(static_cast<size_t>(sub) + 1);
    return row.texts[static_cast<size_t>(sub)];
  }

  // The columns side by side, all their widths (one of no width or less
  // takes no room).
  int ColumnsWidth() const {
    int width = 0;
    for (const Column& c : s->columns) width += std::max(c.width, 0);
    return width;
  }
  // The furthest the report view scrolls sideways in a client area `room`
  // pixels wide: its last column's right edge at the client area's right.
  int LastX(LONG room) const { return std::max(ColumnsWidth() - static_cast<int>(room), 0); }

  // The report view always scrolls, down by rows and sideways by pixels
  // across its columns; the others down when made with a bar. Each bar of
  // the report view takes room from the other's side: which it needs is
  // worked out for both at once (one row is a page however low the list).
  void UpdateScroll() {
    if (!Report()) {
      if (s->madeWithBar) SetRowScroll(hwnd, Count(), PerPage(), s->top);
      return;
    }
    const int rowsHeight = Count() > 1 ? HeaderHeight() + Count() * RowHeight() : 0;
    const SIZE room = ClientWithBars(hwnd, ScrollBarsFor(hwnd, ColumnsWidth(), rowsHeight));
    SetRowScroll(hwnd, Count(), PerPageIn(room.cy), s->top);
    // Columns narrowed or the list widened: no further than the last
    // column's right edge.
    if (const int x = std::min(s->scrollX, LastX(room.cx)); x != s->scrollX) {
      s->scrollX = x;
      Repaint(hwnd);
    }
    SetSidewaysScroll(hwnd, ColumnsWidth(), room.cx, s->scrollX);
  }

  // WM_HSCROLL's `wParam` in the report view, the one that scrolls sideways.
  LRESULT ScrollSidewaysBy(WPARAM wParam) {
    if (!Report()) return 0;
    return ScrollSideways(hwnd, wParam, s->font, s->scrollX, LastX(ClientArea(hwnd).right), [&] { UpdateScroll(); });
  }

  // Changes an item's state with LVN_ITEMCHANGING (which may refuse) and
  // LVN_ITEMCHANGED.
  bool ChangeState(int i, UINT state, UINT mask) {
    Row& row = s->rows[static_cast<size_t>(i)];
    UINT fresh = (row.state & ~mask) | (state & mask);
    if (fresh == row.state) return true;
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = fresh;
    nm.uOldState = row.state;
    nm.uChanged = LVIF_STATE;
    nm.lParam = row.param;
    if (Notify(hwnd, nm.hdr, LVN_ITEMCHANGING)) return false;
    if (!Valid(i)) return false;
    s->rows[static_cast<size_t>(i)].state = fresh;
    nm.uOldState = nm.uOldState;
    Notify(hwnd, nm.hdr, LVN_ITEMCHANGED);
    Repaint(hwnd);
    return true;
  }

  // Selects and focuses one item as a click or arrow key does.
  void SelectOnly(int i) {
    for (int j = 0; j < Count(); ++j)
      if (j != i && (s->rows[static_cast<size_t>(j)].state & (LVIS_SELECTED | LVIS_FOCUSED)))
        ChangeState(j, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (Valid(i)) {
      ChangeState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      s->mark = i;
      EnsureVisible(i);
    }
  }

  void EnsureVisible(int i) {
    s->top = TopShowing(i, s->top, PerPage());
    UpdateScroll();
  }

  int ItemAt(POINT pt) const {
    if (pt.y < HeaderHeight()) return -1;
    int i = s->top + (pt.y - HeaderHeight()) / std::max(RowHeight(), 1);
    return Valid(i) ? i : -1;
  }

  // The column at a point's x in the client area, as scrolled; -1 right of
  // the last.
  int SubItemAt(int x) const {
    int right = -s->scrollX;
    for (size_t c = 0; c < s->columns.size(); ++c) {
      right += std::max(s->columns[c].width, 0);
      if (x < right) return static_cast<int>(c);
    }
    return -1;
  }

  int Focused() const {
    for (int i = 0; i < Count(); ++i)
      if (s->rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
    return -1;
  }

  // The report view as it shows: the header's buttons side by side from
  // the left, then the rows from the first shown down to one cut by the
  // bottom edge, header and rows moved left as far as the list is scrolled
  // sideways. The other views show only their background.
  ListViewPicture Picture() const {
    ListViewPicture p;
    const DWORD style = StyleOf(hwnd);
    p.client = ClientArea(hwnd);
    p.back = s->background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->background;
    p.text = s->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
    p.font = s->font;
    p.focused = GetFocus() == hwnd;
    p.showSelectionAlways = style & LVS_SHOWSELALWAYS;
    p.gridLines = s->extended & LVS_EX_GRIDLINES;
    if (!Report()) return p;
    const int headerHeight = HeaderHeight();
    p.header = headerHeight ? RECT{0, 0, p.client.right, headerHeight} : RECT{};
    p.items = {0, headerHeight, p.client.right, std::max(p.client.bottom, static_cast<LONG>(headerHeight))};
    p.rowHeight = RowHeight();
    const int scrolledLeft = -s->scrollX;
    int right = scrolledLeft;
    for (const Column& c : s->columns) {
      const int left = right;
      right += std::max(c.width, 0);
      p.columns.push_back({RECT{left, 0, right, headerHeight}, c.text, c.fmt});
    }
    const bool fullRow = s->extended & LVS_EX_FULLROWSELECT;
    const int firstRight = p.columns.empty() ? 0 : static_cast<int>(p.columns.front().button.right);
    SIZE imageSize{};
    if (auto bridge = GetGdiBridge(); bridge && s->images[LVSIL_SMALL])
      imageSize = bridge->ImageListImageSize(s->images[LVSIL_SMALL]);
    p.smallImages = imageSize.cx > 0 ? s->images[LVSIL_SMALL] : nullptr;
    for (int i = std::max(s->top, 0), y = headerHeight; i < Count() && y < p.client.bottom; ++i, y += p.rowHeight) {
      const Row& r = s->rows[static_cast<size_t>(i)];
      ListViewRowPicture row;
      row.row = {scrolledLeft, y, right, y + p.rowHeight};
      int labelLeft = scrolledLeft;
      if (p.smallImages) {
        row.image = r.image;
        row.imageLeft = scrolledLeft + kListViewLabelMargin;
        labelLeft = std::min(row.imageLeft + static_cast<int>(imageSize.cx), firstRight);
      }
      const int textWidth = r.texts.empty() || r.texts[0].empty() ? 0 : MeasureText(s->font, r.texts[0]).cx;
      const int labelRight = std::min(labelLeft + textWidth + 2 * kListViewLabelMargin, firstRight);
      row.label = {labelLeft, y, labelRight, y + p.rowHeight};
      row.band = fullRow ? RECT{labelLeft, y, right, y + p.rowHeight} : row.label;
      row.texts = r.texts;
      row.selected = r.state & LVIS_SELECTED;
      row.focused = (r.state & LVIS_FOCUSED) && p.focused;
      p.rows.push_back(std::move(row));
    }
    return p;
  }

  void Paint(HDC dc) const {
    auto bridge = GetGdiBridge();
    if (dc && bridge) bridge->DrawListView(dc, Picture());
  }

  int Insert(const LVITEMW& item) {
    Row row;
    if (item.mask & LVIF_TEXT) row.texts.push_back(item.pszText ? item.pszText : u"");
    else row.texts.emplace_back();
    if (item.mask & LVIF_PARAM) row.param = item.lParam;
    if (item.mask & LVIF_IMAGE) row.image = item.iImage;
    if (item.mask & LVIF_INDENT) row.indent = item.iIndent;
    if (item.mask & LVIF_STATE) row.state = item.state & item.stateMask;
    int at = std::clamp(item.iItem, 0, Count());
    DWORD style = StyleOf(hwnd);
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
      bool descending = style & LVS_SORTDESCENDING;
      at = 0;
      while (at < Count()) {
        int c = CompareItems(row.texts[0], s->rows[static_cast<size_t>(at)].texts[0]);
        if (descending ? c > 0 : c < 0) break;
        ++at;
      }
    }
    s->rows.insert(s->rows.begin() + at, std::move(row));
    if (s->mark >= at) ++s->mark;
    NMLISTVIEW nm{};
    nm.iItem = at;
    nm.lParam = s->rows[static_cast<size_t>(at)].param;
    Notify(hwnd, nm.hdr, LVN_INSERTITEM);
    UpdateScroll();
    Repaint(hwnd);
    return at;
  }

  bool Delete(int i, bool tell) {
    if (!Valid(i)) return false;
    if (tell) {
      NMLISTVIEW nm{};
      nm.iItem = i;
      nm.lParam = s->rows[static_cast<size_t>(i)].param;
      Notify(hwnd, nm.hdr, LVN_DELETEITEM);
    }
    if (!Valid(i)) return false;
    s->rows.erase(s->rows.begin() + i);
    if (s->mark == i) s->mark = -1;
    else if (s->mark > i) --s->mark;
    s->top = std::min(s->top, std::max(Count() - 1, 0));
    UpdateScroll();
    Repaint(hwnd);
    return true;
  }

  void Activate(UINT code, int i, int sub, POINT pt) {
    NMITEMACTIVATE nm{};
    nm.iItem = i;
    nm.iSubItem = sub;
    nm.ptAction = pt;
    nm.uKeyFlags = (GetKeyState(VK_CONTROL) < 0 ? 1u : 0u) | (GetKeyState(VK_SHIFT) < 0 ? 2u : 0u);
    if (Valid(i)) nm.lParam = s->rows[static_cast<size_t>(i)].param;
    Notify(hwnd, nm.hdr, code);
  }
};

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<ListViewState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  View v{hwnd, state};
  auto& s = *state;
  switch (msg) {
    case WM_CREATE: s.madeWithBar = StyleOf(hwnd) & WS_VSCROLL; break;
    case LVM_INSERTCOLUMNW: {
      auto* col = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!col) return -1;
      Column c;
      if (col->mask & LVCF_TEXT) c.text = col->pszText ? col->pszText : u"";
      if (col->mask & LVCF_WIDTH) c.width = col->cx;
      if (col->mask & LVCF_FMT) c.fmt = col->fmt;
      int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(s.columns.size()));
      s.columns.insert(s.columns.begin() + at, std::move(c));
      v.UpdateScroll();
      Repaint(hwnd);
      return at;
    }
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNW: {
      auto* col = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!col || wParam >= s.columns.size()) return FALSE;
      Column& c = s.columns[wParam];
      if (msg == LVM_SETCOLUMNW) {
        if (col->mask & LVCF_TEXT) c.text = col->pszText ? col->pszText : u"";
        if (col->mask & LVCF_WIDTH) c.width = col->cx;
        if (col->mask & LVCF_FMT) c.fmt = col->fmt;
        if (col->mask & LVCF_WIDTH) v.UpdateScroll();
        Repaint(hwnd);
      } else {
        if (col->mask & LVCF_TEXT) CopyOut(c.text, col->pszText, col->cchTextMax);
        if (col->mask & LVCF_WIDTH) col->cx = c.width;
        if (col->mask & LVCF_FMT) col->fmt = c.fmt;
        if (col->mask & LVCF_SUBITEM) col->iSubItem = static_cast<int>(wParam);
      }
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (wParam >= s.columns.size()) return FALSE;
      s.columns.erase(s.columns.begin() + static_cast<std::ptrdiff_t>(wParam));
      for (auto& row : s.rows)
        if (wParam < row.texts.size() && wParam > 0) row.texts.erase(row.texts.begin() + static_cast<std::ptrdiff_t>(wParam));
      v.UpdateScroll();
      Repaint(hwnd);
      return TRUE;
    case LVM_GETCOLUMNWIDTH: return wParam < s.columns.size() ? s.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wParam >= s.columns.size()) return FALSE;
      s.columns[wParam].width = static_cast<short>(LOWORD(lParam)) > 0 ? static_cast<short>(LOWORD(lParam)) : 50;
      v.UpdateScroll();
      Repaint(hwnd);
      return TRUE;
    case LVM_GETHEADER: return 0;
    case LVM_INSERTITEMW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item || item->iSubItem != 0) return -1;
      return v.Insert(*item);
    }
    case LVM_SETITEMW:
    case LVM_GETITEMW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !v.Valid(item->iItem)) return FALSE;
      Row& row = s.rows[static_cast<size_t>(item->iItem)];
      if (msg == LVM_SETITEMW) {
        if (item->mask & LVIF_TEXT) v.TextOfItem(row, item->iSubItem) = item->pszText ? item->pszText : u"";
        if (item->iSubItem == 0) {
          if (item->mask & LVIF_PARAM) row.param = item->lParam;
          if (item->mask & LVIF_IMAGE) row.image = item->iImage;
          if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
          if (item->mask & LVIF_STATE) v.ChangeState(item->iItem, item->state, item->stateMask);
        }
        Repaint(hwnd);
        return TRUE;
      }
      if (item->mask & LVIF_TEXT) CopyOut(v.TextOfItem(row, item->iSubItem), item->pszText, item->cchTextMax);
      if (item->mask & LVIF_PARAM) item->lParam = row.param;
      if (item->mask & LVIF_IMAGE) item->iImage = row.image;
      if (item->mask & LVIF_INDENT) item->iIndent = row.indent;
      if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
      return TRUE;
    }
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item || !v.Valid(static_cast<int>(wParam))) return FALSE;
      v.TextOfItem(s.rows[wParam], item->iSubItem) = item->pszText ? item->pszText : u"";
      Repaint(hwnd);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !v.Valid(static_cast<int>(wParam))) return 0;
      return static_cast<LRESULT>(CopyOut(v.TextOfItem(s.rows[wParam], item->iSubItem), item->pszText, item->cchTextMax));
    }
    case LVM_DELETEITEM: return v.Delete(static_cast<int>(wParam), true);
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      // A parent answering TRUE does without one LVN_DELETEITEM per item.
      bool quiet = Notify(hwnd, nm.hdr, LVN_DELETEALLITEMS) != 0;
      while (v.Count()) v.Delete(v.Count() - 1, !quiet);
      s.top = 0;
      return TRUE;
    }
    case LVM_GETITEMCOUNT: return v.Count();
    case LVM_SETITEMCOUNT: s.rows.reserve(wParam); return TRUE;
    case LVM_GETNEXTITEM: {
      UINT flags = LOWORD(lParam);
      int start = static_cast<int>(wParam);
      for (int i = start + 1; i < v.Count(); ++i) {
        UINT st = s.rows[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item) return FALSE;
      int i = static_cast<int>(wParam);
      if (i == -1) {
        for (int j = 0; j < v.Count(); ++j) v.ChangeState(j, item->state, item->stateMask);
        return TRUE;
      }
      if (!v.Valid(i)) return FALSE;
      if (v.Single() && (item->stateMask & LVIS_SELECTED) && (item->state & LVIS_SELECTED))
        for (int j = 0; j < v.Count(); ++j)
          if (j != i && (s.rows[static_cast<size_t>(j)].state & LVIS_SELECTED)) v.ChangeState(j, 0, LVIS_SELECTED);
      if ((item->stateMask & LVIS_FOCUSED) && (item->state & LVIS_FOCUSED))
        for (int j = 0; j < v.Count(); ++j)
          if (j != i && (s.rows[static_cast<size_t>(j)].state & LVIS_FOCUSED)) v.ChangeState(j, 0, LVIS_FOCUSED);
      return v.ChangeState(i, item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE:
      return v.Valid(static_cast<int>(wParam)) ? static_cast<LRESULT>(s.rows[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s.rows.begin(), s.rows.end(), [](const Row& r) { return r.state & LVIS_SELECTED; });
    case LVM_GETSELECTIONMARK: return s.mark;
    case LVM_SETSELECTIONMARK: {
      int old = s.mark;
      s.mark = static_cast<int>(lParam);
      return old;
    }
    case LVM_FINDITEMW: {
      auto* find = reinterpret_cast<const LVFINDINFOW*>(lParam);
      if (!find) return -1;
      for (int i = static_cast<int>(wParam) + 1; i < v.Count(); ++i) {
        const Row& row = s.rows[static_cast<size_t>(i)];
        if ((find->flags & LVFI_PARAM) && row.param == find->lParam) return i;
        if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz) {
          std::u16string want = find->psz;
          if ((find->flags & LVFI_PARTIAL) ? StartsWith(row.texts[0], want) : CompareItems(row.texts[0], want) == 0)
            return i;
        }
      }
      return -1;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s.extended;
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      s.extended = (s.extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
      Repaint(hwnd);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s.extended;
    case LVM_GETTOPINDEX: return s.top;
    case LVM_GETCOUNTPERPAGE: return v.PerPage();
    case LVM_ENSUREVISIBLE:
      if (!v.Valid(static_cast<int>(wParam))) return FALSE;
      v.EnsureVisible(static_cast<int>(wParam));
      Repaint(hwnd);
      return TRUE;
    case LVM_SCROLL:
      // Sideways by pixels in the report view, down by whole rows.
      if (v.Report()) s.scrollX = std::clamp(s.scrollX + static_cast<int>(wParam), 0, v.LastX(ClientArea(hwnd).right));
      s.top = std::clamp(s.top + static_cast<int>(lParam) / std::max(v.RowHeight(), 1), 0, std::max(v.Count() - 1, 0));
      v.UpdateScroll();
      Repaint(hwnd);
      return TRUE;
    case LVM_GETITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc || !v.Valid(static_cast<int>(wParam))) return FALSE;
      int y = v.HeaderHeight() + (static_cast<int>(wParam) - s.top) * v.RowHeight();
      const int width = v.ColumnsWidth();
      *rc = {-s.scrollX, y, width ? width - s.scrollX : ClientArea(hwnd).right, y + v.RowHeight()};
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!hit) return -1;
      hit->iItem = v.ItemAt(hit->pt);
      hit->iSubItem = msg == LVM_SUBITEMHITTEST && hit->iItem >= 0 ? std::max(v.SubItemAt(hit->pt.x), 0) : 0;
      hit->flags = hit->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
      return hit->iItem;
    }
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!compare) return FALSE;
      std::stable_sort(s.rows.begin(), s.rows.end(),
                       [&](const Row& a, const Row& b) { return compare(a.param, b.param, static_cast<LPARAM>(wParam)) < 0; });
      Repaint(hwnd);
      return TRUE;
    }
    case LVM_SETBKCOLOR: s.background = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_SETTEXTCOLOR: s.text = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_SETTEXTBKCOLOR: s.textBackground = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_SETIMAGELIST: {
      if (wParam > 2) return 0;
      HANDLE old = s.images[wParam];
      s.images[wParam] = reinterpret_cast<HANDLE>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: return wParam > 2 ? 0 : reinterpret_cast<LRESULT>(s.images[wParam]);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: Repaint(hwnd); return TRUE;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      // The header's and the rows' heights follow the font, and the bars them.
      v.UpdateScroll();
      if (lParam) Repaint(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      SetFocus(hwnd);
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (pt.y < v.HeaderHeight() && msg == WM_LBUTTONDOWN) {
        int column = v.SubItemAt(pt.x);
        if (column >= 0 && !(StyleOf(hwnd) & LVS_NOSORTHEADER)) {
          NMLISTVIEW nm{};
          nm.iItem = -1;
          nm.iSubItem = column;
          Notify(hwnd, nm.hdr, LVN_COLUMNCLICK);
        }
        return 0;
      }
      int i = v.ItemAt(pt);
      if (i >= 0 && !v.Single() && (wParam & MK_CONTROL)) {
        UINT st = s.rows[static_cast<size_t>(i)].state;
        v.ChangeState(i, (st & LVIS_SELECTED) ? LVIS_FOCUSED : (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
      } else if (i >= 0 || msg == WM_LBUTTONDOWN) {
        v.SelectOnly(i);
      }
      v.Activate(msg == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK, i, i >= 0 ? std::max(v.SubItemAt(pt.x), 0) : 0, pt);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int i = v.ItemAt(pt);
      v.Activate(NM_DBLCLK, i, i >= 0 ? std::max(v.SubItemAt(pt.x), 0) : 0, pt);
      if (i >= 0) v.Activate(LVN_ITEMACTIVATE, i, 0, pt);
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN nm{};
      nm.wVKey = static_cast<WORD>(wParam);
      Notify(hwnd, nm.hdr, LVN_KEYDOWN);
      // No column takes the focus in the report view: Left and Right scroll
      // it sideways as the bar's arrows do, with or without rows.
      if (v.Report() && (wParam == VK_LEFT || wParam == VK_RIGHT))
        return v.ScrollSidewaysBy(wParam == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
      int i = v.Focused(), n = v.Count();
      if (!n) return 0;
      if (wParam == VK_RETURN) {
        NMHDR hdr{};
        Notify(hwnd, hdr, NM_RETURN);
        return 0;
      }
      if (auto to = KeyedRow(wParam, i, n, v.PerPage())) v.SelectOnly(*to);
      return 0;
    }
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: return ScrollRows(hwnd, msg, wParam, s.top, v.Count(), v.PerPage(), [&] { v.UpdateScroll(); });
    case WM_HSCROLL: return v.ScrollSidewaysBy(wParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selection changes colour and the focus rectangle comes or goes.
      Repaint(hwnd);
      NotifyFocus(hwnd, msg);
      return 0;
    case WM_SIZE: v.UpdateScroll(); break;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, msg, wParam, [&](HDC dc) { v.Paint(dc); });
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail
