// The tree view control: items in a tree, expansion, selection, state
// images, hit tests and their notifications.
//
// Trees may be large (a data set's rows) and deep (a level column that
// keeps deepening): adding an item costs no walk over the tree, the rows
// shown are worked out once per change, and no walk recurses.
#include <algorithm>
#include <cstring>
#include <map>

#include "control_base.h"
#include "controls.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"
#include "win/tree_view_paint.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

struct Node {
  HTREEITEM parent = nullptr;  // null for a root item
  std::vector<HTREEITEM> children;
  std::u16string text;
  UINT state = 0;
  LPARAM param = 0;
  int image = 0;
  int selectedImage = 0;
  int childrenFlag = 0;  // TVITEM cChildren: 1 shows a button before any child exists
  int depth = 0;  // parents above it: an item keeps its parent
  // The item's row among those shown, valid while `shown` is the tree's
  // current count of layouts: working rows out again allocates nothing.
  int row = -1;
  unsigned shown = 0;
  // The text's width in the tree's font, measured when the row is first
  // on the screen (or asked for): a tree of many rows measures only those.
  int textWidth = -1;
};

struct TreeState final : ControlState {
  std::map<HTREEITEM, Node> nodes;
  std::vector<HTREEITEM> roots;
  std::uintptr_t next = 0x1000;
  HTREEITEM selected = nullptr;
  HTREEITEM dropTarget = nullptr;
  int top = 0;  // first visible row
  int scrollX = 0;  // pixels scrolled sideways
  int indent = 19;
  int itemHeight = 0;
  HFONT font = nullptr;
  // Back, text and line colours; -1 and, for lines, 0xFF000000 (the default
  // colour) mean the system's.
  COLORREF colors[3] = {static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), CLR_DEFAULT};
  HANDLE images[2] = {};  // normal, state
  // The rows shown, worked out again after a change.
  std::vector<HTREEITEM> visible;
  unsigned layout = 0;  // counts the times the rows were worked out
  int lineHeight = -1;  // of the font, measured once per font
  bool visibleStale = true;
  // The scroll bar waits for the next message that is not an item's
  // insertion or reading, so that filling a tree costs no layout per item.
  bool scrollStale = false;
  // Counts the times the bars were worked out: a bar shown or hidden
  // resizes the tree, which works them out again before the first is done.
  unsigned scrollFlushes = 0;
  // The widest row shown, worked out again after a change.
  int widest = 0;
  bool widestStale = true;
  // The item whose tip was asked for last.
  HTREEITEM tipItem = nullptr;
  std::u16string tipText;
  // The item under the mouse while the tree tracks it (TVS_TRACKSELECT).
  HTREEITEM hot = nullptr;
};

struct Tree {
  HWND hwnd;
  std::shared_ptr<TreeState> s;

  DWORD Style() const { return StyleOf(hwnd); }
  Node* Find(HTREEITEM h) {
    auto it = s->nodes.find(h);
    return it == s->nodes.end() ? nullptr : &it->second;
  }
  std::vector<HTREEITEM>& SiblingsOf(HTREEITEM parent) { return parent ? s->nodes[parent].children : s->roots; }
  int Height() const {
    if (s->itemHeight > 0) return s->itemHeight;
    if (s->lineHeight < 0) s->lineHeight = LineHeight(s->font);
    return std::max(s->lineHeight + 3, 16);
  }
  int PerPage() const { return PerPageIn(ClientArea(hwnd).bottom); }
  // The rows a client area `height` pixels high shows whole, at least one.
  int PerPageIn(LONG height) const { return std::max(1, static_cast<int>(height) / std::max(Height(), 1)); }
  bool HasButton(const Node& n) const { return !n.children.empty() || n.childrenFlag > 0; }

  void Changed() {
    s->visibleStale = true;
    Widened();
  }
  // Rows shown, or their parts, changed their widths.
  void Widened() {
    s->widestStale = true;
    s->scrollStale = true;
  }

  // Items shown: roots and the children of expanded items, in order.
  const std::vector<HTREEITEM>& Visible() {
    if (!s->visibleStale) return s->visible;
    s->visible.clear();
    ++s->layout;
    // Each entry: a list of siblings and the next one to take.
    std::vector<std::pair<const std::vector<HTREEITEM>*, size_t>> stack{{&s->roots, 0}};
    while (!stack.empty()) {
      auto& [list, next] = stack.back();
      if (next == list->size()) {
        stack.pop_back();
        continue;
      }
      HTREEITEM h = (*list)[next++];
      Node& n = s->nodes[h];
      n.row = static_cast<int>(s->visible.size());
      n.shown = s->layout;
      s->visible.push_back(h);
      if ((n.state & TVIS_EXPANDED) && !n.children.empty()) stack.push_back({&n.children, 0});
    }
    s->visibleStale = false;
    return s->visible;
  }

  // The descendants of an open item that show below it, in order.
  std::vector<HTREEITEM> ShownBelow(HTREEITEM h) {
    std::vector<HTREEITEM> out;
    Node* top = Find(h);
    if (!top || !(top->state & TVIS_EXPANDED)) return out;
    std::vector<std::pair<const std::vector<HTREEITEM>*, size_t>> stack{{&top->children, 0}};
    while (!stack.empty()) {
      auto& [list, next] = stack.back();
      if (next == list->size()) {
        stack.pop_back();
        continue;
      }
      HTREEITEM child = (*list)[next++];
      out.push_back(child);
      Node& n = s->nodes[child];
      if ((n.state & TVIS_EXPANDED) && !n.children.empty()) stack.push_back({&n.children, 0});
    }
    return out;
  }

  int RowOf(HTREEITEM h) {
    Visible();
    const Node* n = Find(h);
    return n && n->shown == s->layout ? n->row : -1;
  }

  // An item's row from left to right: its depth of indents (one more when
  // the roots have lines and buttons of their own), its state image when it
  // has one, its image when the tree has images, then its label.
  struct Parts {
    int stateLeft, iconLeft, labelLeft;
  };
  static int ImageWidth(HANDLE list) {
    auto bridge = GetGdiBridge();
    return list && bridge ? bridge->ImageListImageSize(list).cx : 0;
  }
  // On the client area, as far to the left as the tree is scrolled.
  Parts PartsOf(HTREEITEM h) {
    Node* n = Find(h);
    return n ? PartsAt(*n, -s->scrollX) : Parts{};
  }
  Parts PartsAt(const Node& n, int left) {
    int levels = n.depth + ((Style() & TVS_LINESATROOT) ? 1 : 0);
    Parts p{};
    p.stateLeft = left + levels * s->indent + 3;
    int x = p.stateLeft;
    if ((n.state & TVIS_STATEIMAGEMASK) && s->images[1]) x += ImageWidth(s->images[1]);
    p.iconLeft = x;
    if (s->images[0]) x += ImageWidth(s->images[0]) + 3;
    p.labelLeft = x;
    return p;
  }
  int LabelLeft(HTREEITEM h) { return PartsOf(h).labelLeft; }
  // The label's width: the text and 3 pixels either side. A shown row
  // measured for the first time may be the widest: the widest known grows
  // by it, without a count of every shown row (a scroll through a long
  // tree measures the rows it brings on the screen, a page at a time).
  int LabelWidth(Node& n) {
    if (n.textWidth < 0) {
      n.textWidth = MeasureText(s->font, n.text).cx;
      if (!s->widestStale && !s->visibleStale && n.shown == s->layout) s->widest = std::max(s->widest, RowEnd(n));
      s->scrollStale = true;
    }
    return n.textWidth + 6;
  }

  // A row's right end, unscrolled: its label's; nothing for a row not
  // measured yet.
  int RowEnd(const Node& n) { return n.textWidth < 0 ? 0 : PartsAt(n, 0).labelLeft + n.textWidth + 6; }
  // The widest of some rows.
  template <typename Rows>
  int WidestOf(const Rows& rows) {
    int widest = 0;
    for (HTREEITEM h : rows) widest = std::max(widest, RowEnd(s->nodes[h]));
    return widest;
  }
  // The rows on the screen measured, as painting them would.
  void MeasurePage() {
    const auto& visible = Visible();
    const size_t end = std::min(visible.size(), static_cast<size_t>(s->top) + static_cast<size_t>(PerPage()) + 1);
    for (size_t i = static_cast<size_t>(s->top); i < end; ++i) LabelWidth(s->nodes[visible[i]]);
  }
  // The right end of the widest row shown and measured, unscrolled.
  int Widest() {
    if (!s->widestStale) return s->widest;
    s->widest = WidestOf(Visible());
    s->widestStale = false;
    return s->widest;
  }
  // The furthest the tree scrolls sideways in a client area `room` pixels
  // wide: its widest row's end at the client area's right.
  int LastX(LONG room) { return std::max(Widest() - static_cast<int>(room), 0); }

  void UpdateScroll() {
    s->scrollStale = true;
    FlushScroll();
  }
  // Down by rows, sideways by pixels across the widest row. Each bar takes
  // room from the other's side: which the tree needs is worked out for both
  // at once from its window's size, so that two bars that came for each
  // other go together (one row is a page however low the tree).
  void FlushScroll() {
    if (!s->scrollStale) return;
    const bool sideways = !(Style() & (TVS_NOSCROLL | TVS_NOHSCROLL));
    if (sideways) MeasurePage();
    s->scrollStale = false;
    if (Style() & TVS_NOSCROLL) return;
    const int rows = static_cast<int>(Visible().size());
    const int width = sideways ? Widest() : 0, height = rows > 1 ? rows * Height() : 0;
    const SIZE room = ClientWithBars(hwnd, ScrollBarsFor(hwnd, width, height));
    const unsigned flush = ++s->scrollFlushes;
    SetRowScroll(hwnd, rows, PerPageIn(room.cy), s->top);
    // The resize measured the rows of its page and set both bars for them.
    if (!sideways || flush != s->scrollFlushes) return;
    s->scrollX = std::min(s->scrollX, LastX(room.cx));
    SetSidewaysScroll(hwnd, width, room.cx, s->scrollX);
  }

  TVITEMW ItemOf(HTREEITEM h) {
    TVITEMW item{};
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    item.hItem = h;
    if (Node* n = Find(h)) {
      item.state = n->state;
      item.stateMask = 0xFFFF;
      item.lParam = n->param;
      item.iImage = n->image;
      item.iSelectedImage = n->selectedImage;
      item.cChildren = HasButton(*n) ? 1 : 0;
    }
    return item;
  }

  LRESULT Tell(UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem) {
    NMTREEVIEWW nm{};
    nm.action = action;
    if (oldItem) nm.itemOld = ItemOf(oldItem);
    if (newItem) nm.itemNew = ItemOf(newItem);
    GetCursorPos(&nm.ptDrag);
    return Notify(hwnd, nm.hdr, code);
  }

  bool Expand(HTREEITEM h, UINT how, bool byUser) {
    Node* n = Find(h);
    if (!n) return false;
    bool expanded = n->state & TVIS_EXPANDED;
    UINT action = how == TVE_TOGGLE ? (expanded ? TVE_COLLAPSE : TVE_EXPAND) : (how & TVE_TOGGLE);
    if ((action == TVE_EXPAND) == expanded) return true;
    if (action == TVE_EXPAND && !HasButton(*n)) return false;
    // A program's expansion tells the parent only the first time.
    bool tell = byUser || !(n->state & TVIS_EXPANDEDONCE);
    if (tell && Tell(TVN_ITEMEXPANDINGW, action, nullptr, h)) return false;
    n = Find(h);
    if (!n) return false;
    // The rows below the item change by its shown descendants alone: when
    // the rows are known they are mended in place instead of worked out
    // again (opening a deep tree level by level stays linear).
    const int row = s->visibleStale ? -1 : RowOf(h);
    // So is the widest row: wider by the rows added, or worked out again
    // when the widest went.
    if (action == TVE_COLLAPSE && row >= 0) {
      const std::vector<HTREEITEM> gone = ShownBelow(h);
      const size_t from = static_cast<size_t>(row) + 1, count = gone.size();
      for (size_t i = from; i < from + count; ++i) s->nodes[s->visible[i]].shown = 0;
      s->visible.erase(s->visible.begin() + static_cast<std::ptrdiff_t>(from),
                       s->visible.begin() + static_cast<std::ptrdiff_t>(from + count));
      if (!s->widestStale && WidestOf(gone) >= s->widest) s->widestStale = true;
    }
    if (action == TVE_EXPAND) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else n->state &= ~TVIS_EXPANDED;
    if (action == TVE_EXPAND && row >= 0) {
      const std::vector<HTREEITEM> added = ShownBelow(h);
      s->visible.insert(s->visible.begin() + row + 1, added.begin(), added.end());
      if (!s->widestStale) s->widest = std::max(s->widest, WidestOf(added));
    }
    if (row >= 0) {
      for (size_t i = static_cast<size_t>(row) + 1; i < s->visible.size(); ++i) {
        Node& shown = s->nodes[s->visible[i]];
        shown.row = static_cast<int>(i);
        shown.shown = s->layout;
      }
      s->scrollStale = true;
    } else {
      Changed();
    }
    // A selection hidden by collapsing moves up to the collapsed item.
    if (action == TVE_COLLAPSE && s->selected && s->selected != h) {
      for (Node* p = Find(s->selected); p && p->parent; p = Find(p->parent))
        if (p->parent == h) {
          Select(h, TVC_UNKNOWN);
          break;
        }
    }
    if (tell) Tell(TVN_ITEMEXPANDEDW, action, nullptr, h);
    s->top = std::clamp(s->top, 0, std::max(static_cast<int>(Visible().size()) - 1, 0));
    UpdateScroll();
    Repaint(hwnd);
    return true;
  }

  void EnsureVisible(HTREEITEM h) {
    for (Node* n = Find(h); n && n->parent; n = Find(n->parent)) {
      Node* p = Find(n->parent);
      if (p && !(p->state & TVIS_EXPANDED)) {
        p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        Changed();
      }
    }
    s->top = TopShowing(RowOf(h), s->top, PerPage());
    UpdateScroll();
  }

  bool Select(HTREEITEM h, UINT action) {
    if (h && !Find(h)) return false;
    if (h == s->selected) return true;
    HTREEITEM old = s->selected;
    if (Tell(TVN_SELCHANGINGW, action, old, h)) return false;
    if (Node* o = Find(old)) o->state &= ~TVIS_SELECTED;
    s->selected = h;
    if (Node* n = Find(h)) {
      n->state |= TVIS_SELECTED;
      EnsureVisible(h);
    }
    Tell(TVN_SELCHANGEDW, action, old, h);
    Repaint(hwnd);
    return true;
  }

  // An item and everything below it, children before their parents, each
  // told to the parent window before it goes.
  void Remove(HTREEITEM h) {
    if (!Find(h)) return;
    std::vector<HTREEITEM> order{h};  // parents before children
    for (size_t i = 0; i < order.size(); ++i)
      if (Node* n = Find(order[i])) order.insert(order.end(), n->children.begin(), n->children.end());
    for (auto it = order.rbegin(); it != order.rend(); ++it) Tell(TVN_DELETEITEMW, 0, *it, nullptr);
    if (Node* n = Find(h)) std::erase(SiblingsOf(n->parent), h);
    for (HTREEITEM gone : order) Forget(gone);
    Changed();
  }
  void RemoveAll() {
    std::vector<HTREEITEM> order(s->roots.begin(), s->roots.end());
    for (size_t i = 0; i < order.size(); ++i)
      if (Node* n = Find(order[i])) order.insert(order.end(), n->children.begin(), n->children.end());
    for (auto it = order.rbegin(); it != order.rend(); ++it) Tell(TVN_DELETEITEMW, 0, *it, nullptr);
    s->roots.clear();
    for (HTREEITEM gone : order) Forget(gone);
    s->top = 0;
    Changed();
  }
  void Forget(HTREEITEM h) {
    if (s->selected == h) s->selected = nullptr;
    if (s->dropTarget == h) s->dropTarget = nullptr;
    if (s->tipItem == h) s->tipItem = nullptr;
    if (s->hot == h) s->hot = nullptr;
    s->nodes.erase(h);
  }

  HTREEITEM Insert(const TVINSERTSTRUCTW& ins) {
    HTREEITEM parent = ins.hParent == TVI_ROOT ? nullptr : ins.hParent;
    const Node* above = parent ? Find(parent) : nullptr;
    if (parent && !above) return nullptr;
    HTREEITEM h = reinterpret_cast<HTREEITEM>(s->next);
    s->next += 4;
    Node node;
    node.parent = parent;
    if (above) node.depth = above->depth + 1;
    const TVITEMW& item = ins.item;
    if (item.mask & TVIF_TEXT) node.text = item.pszText ? item.pszText : u"";
    if (item.mask & TVIF_PARAM) node.param = item.lParam;
    if (item.mask & TVIF_IMAGE) node.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) node.selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN) node.childrenFlag = item.cChildren;
    if (item.mask & TVIF_STATE) node.state = item.state & item.stateMask & ~TVIS_SELECTED;
    std::u16string text = node.text;
    s->nodes.emplace(h, std::move(node));
    auto& siblings = SiblingsOf(parent);
    auto at = siblings.end();
    if (ins.hInsertAfter == TVI_FIRST) {
      at = siblings.begin();
    } else if (ins.hInsertAfter == TVI_SORT) {
      at = std::find_if(siblings.begin(), siblings.end(),
                        [&](HTREEITEM other) { return CompareItems(text, s->nodes[other].text) < 0; });
    } else if (ins.hInsertAfter != TVI_LAST && ins.hInsertAfter) {
      auto it = std::find(siblings.begin(), siblings.end(), ins.hInsertAfter);
      if (it != siblings.end()) at = it + 1;
    }
    siblings.insert(at, h);
    Changed();
    Repaint(hwnd);
    return h;
  }

  HTREEITEM Next(UINT flag, HTREEITEM h) {
    auto sibling = [&](int step) -> HTREEITEM {
      Node* n = Find(h);
      if (!n) return nullptr;
      auto& list = SiblingsOf(n->parent);
      auto it = std::find(list.begin(), list.end(), h);
      if (it == list.end()) return nullptr;
      if (step > 0) return it + 1 == list.end() ? nullptr : *(it + 1);
      return it == list.begin() ? nullptr : *(it - 1);
    };
    switch (flag) {
      case TVGN_ROOT: return s->roots.empty() ? nullptr : s->roots.front();
      case TVGN_NEXT: return sibling(1);
      case TVGN_PREVIOUS: return sibling(-1);
      case TVGN_PARENT: {
        Node* n = Find(h);
        return n ? n->parent : nullptr;
      }
      case TVGN_CHILD: {
        if (!h || h == TVI_ROOT) return s->roots.empty() ? nullptr : s->roots.front();
        Node* n = Find(h);
        return n && !n->children.empty() ? n->children.front() : nullptr;
      }
      case TVGN_CARET: return s->selected;
      case TVGN_DROPHILITE: return s->dropTarget;
      case TVGN_FIRSTVISIBLE: {
        const auto& visible = Visible();
        return s->top < static_cast<int>(visible.size()) ? visible[static_cast<size_t>(s->top)] : nullptr;
      }
      case TVGN_LASTVISIBLE: {
        const auto& visible = Visible();
        return visible.empty() ? nullptr : visible.back();
      }
      case TVGN_NEXTVISIBLE:
      case TVGN_PREVIOUSVISIBLE: {
        const auto& visible = Visible();
        auto it = std::find(visible.begin(), visible.end(), h);
        if (it == visible.end()) return nullptr;
        if (flag == TVGN_NEXTVISIBLE) return it + 1 == visible.end() ? nullptr : *(it + 1);
        return it == visible.begin() ? nullptr : *(it - 1);
      }
      default: return nullptr;
    }
  }

  // The label: the text with 3 pixels either side, the row's height.
  RECT LabelRect(HTREEITEM h, int y) {
    int left = LabelLeft(h);
    return {left, y, left + LabelWidth(s->nodes[h]), y + Height()};
  }

  RECT RowRect(HTREEITEM h) {
    int row = RowOf(h);
    if (row < s->top || row > s->top + PerPage()) return {};
    int y = (row - s->top) * Height();
    return {0, y, ClientArea(hwnd).right, y + Height()};
  }
  void RepaintItem(HTREEITEM h) {
    if (!h) return;
    RECT rc = RowRect(h);
    if (rc.bottom > rc.top) InvalidateRect(hwnd, &rc, TRUE);
  }

  // The rows on the screen: the first shown and as many as fit, one more
  // for a part row at the bottom.
  TreeViewPicture Picture() {
    TreeViewPicture p;
    const DWORD style = Style();
    p.client = ClientArea(hwnd);
    p.back = s->colors[0] == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_WINDOW) : s->colors[0];
    p.text = s->colors[1] == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_WINDOWTEXT) : s->colors[1];
    p.line = s->colors[2] == CLR_DEFAULT ? GetSysColor(COLOR_GRAYTEXT) : s->colors[2];
    p.font = s->font;
    p.focused = GetFocus() == hwnd;
    p.lines = style & TVS_HASLINES;
    p.buttons = style & TVS_HASBUTTONS;
    p.showSelectionAlways = style & TVS_SHOWSELALWAYS;
    p.fullRowSelect = (style & TVS_FULLROWSELECT) && !(style & TVS_HASLINES);
    p.normalImages = s->images[0];
    p.stateImages = s->images[1];
    const auto& visible = Visible();
    const int height = Height();
    const bool atRoot = style & TVS_LINESATROOT;
    for (int i = 0; i <= PerPage(); ++i) {
      const size_t at = static_cast<size_t>(s->top + i);
      if (at >= visible.size()) break;
      HTREEITEM h = visible[at];
      const Node& n = s->nodes[h];
      TreeViewRowPicture row;
      const int y = i * height;
      row.row = {0, y, p.client.right, y + height};
      row.label = LabelRect(h, y);
      const Parts parts = PartsOf(h);
      const auto columnOf = [&](int left) { return left - s->indent / 2 - 1; };
      if (n.parent || atRoot) {
        row.column = columnOf(parts.stateLeft);
        const auto& siblings = SiblingsOf(n.parent);
        row.lineUp = n.parent || siblings.front() != h;
        row.lineDown = siblings.back() != h;
        row.button = HasButton(n) && p.buttons;
        row.expanded = n.state & TVIS_EXPANDED;
      }
      // Ancestors with siblings still to come carry their lines past; an
      // ancestor one level up stands one indent to the left (a walk up the
      // chain, however deep the tree).
      int left = parts.stateLeft;
      for (HTREEITEM a = n.parent; a; a = s->nodes[a].parent) {
        left -= s->indent;
        const Node& an = s->nodes[a];
        if (!an.parent && !atRoot) break;
        const auto& list = SiblingsOf(an.parent);
        if (list.back() != a && columnOf(left) < p.client.right) row.passing.push_back(columnOf(left));
      }
      row.stateImage = static_cast<int>((n.state & TVIS_STATEIMAGEMASK) >> 12);
      row.stateLeft = parts.stateLeft;
      const bool selected = n.state & TVIS_SELECTED;
      row.image = s->images[0] ? (selected ? n.selectedImage : n.image) : -1;
      row.iconLeft = parts.iconLeft;
      row.text = n.text;
      row.bold = n.state & TVIS_BOLD;
      row.selected = selected;
      row.dropHighlighted = h == s->dropTarget;
      row.hot = h == s->hot && (style & TVS_TRACKSELECT);
      p.rows.push_back(std::move(row));
    }
    return p;
  }

  void Paint(HDC dc) {
    auto bridge = GetGdiBridge();
    if (dc && bridge) bridge->DrawTreeView(dc, Picture());
  }

  // The item whose label (or icon) is at a point of the client area.
  HTREEITEM LabelAt(POINT pt) {
    const Hit hit = HitTest(pt);
    return (hit.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) ? hit.item : nullptr;
  }
  // The item drawn hot (TVS_TRACKSELECT), or none; the mouse's leaving is
  // watched while there is one.
  void SetHot(HTREEITEM hot) {
    if (hot == s->hot) return;
    RepaintItem(s->hot);
    RepaintItem(hot);
    s->hot = hot;
    if (hot) {
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&track);
    }
  }

  struct Hit {
    HTREEITEM item = nullptr;
    UINT flags = TVHT_NOWHERE;
  };
  Hit HitTest(POINT pt) {
    Hit hit;
    if (pt.y < 0) return hit;
    const auto& visible = Visible();
    int row = s->top + pt.y / std::max(Height(), 1);
    if (row < 0 || row >= static_cast<int>(visible.size())) return hit;
    hit.item = visible[static_cast<size_t>(row)];
    Parts parts = PartsOf(hit.item);
    int left = parts.labelLeft;
    Node& n = s->nodes[hit.item];
    bool buttons = (Style() & TVS_HASBUTTONS) && ((Style() & TVS_LINESATROOT) || n.parent);
    if (pt.x < parts.stateLeft) {
      hit.flags = buttons && HasButton(n) && pt.x >= parts.stateLeft - s->indent ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    } else if (pt.x < parts.iconLeft) {
      hit.flags = TVHT_ONITEMSTATEICON;
    } else if (pt.x < left) {
      hit.flags = TVHT_ONITEMICON;
    } else {
      hit.flags = pt.x < left + LabelWidth(n) || (Style() & TVS_FULLROWSELECT) ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
    }
    return hit;
  }
};

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<TreeState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Tree t{hwnd, state};
  auto& s = *state;
  // What reads or writes items without their rows leaves the scroll bar
  // waiting: filling a tree asks for parents and states as it goes.
  const bool itemsOnly =
      msg == TVM_INSERTITEMW || msg == TVM_GETITEMW || msg == TVM_SETITEMW || msg == TVM_GETITEMSTATE ||
      msg == TVM_GETCOUNT ||
      (msg == TVM_GETNEXTITEM && wParam != TVGN_FIRSTVISIBLE && wParam != TVGN_NEXTVISIBLE &&
       wParam != TVGN_PREVIOUSVISIBLE && wParam != TVGN_LASTVISIBLE);
  if (s.scrollStale && !itemsOnly) t.FlushScroll();
  switch (msg) {
    case TVM_INSERTITEMW: {
      auto* ins = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
      return ins ? reinterpret_cast<LRESULT>(t.Insert(*ins)) : 0;
    }
    case TVM_DELETEITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      if (!h || h == TVI_ROOT) {
        t.RemoveAll();
      } else {
        if (!t.Find(h)) return FALSE;
        t.Remove(h);
      }
      s.top = std::clamp(s.top, 0, std::max(static_cast<int>(t.Visible().size()) - 1, 0));
      t.FlushScroll();
      Repaint(hwnd);
      return TRUE;
    }
    case TVM_EXPAND: return t.Expand(reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam), false);
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(t.Next(static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      switch (wParam & 0xFF) {
        case TVGN_CARET: return t.Select(h, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
          s.dropTarget = h;
          Repaint(hwnd);
          return TRUE;
        case TVGN_FIRSTVISIBLE: {
          int row = t.RowOf(h);
          if (row < 0) return FALSE;
          s.top = row;
          t.UpdateScroll();
          Repaint(hwnd);
          return TRUE;
        }
        default: return FALSE;
      }
    }
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
      auto* item = reinterpret_cast<TVITEMW*>(lParam);
      Node* n = item ? t.Find(item->hItem) : nullptr;
      if (!n) return FALSE;
      if (msg == TVM_SETITEMW) {
        if (item->mask & TVIF_TEXT) {
          n->text = item->pszText ? item->pszText : u"";
          n->textWidth = -1;
          t.Widened();
        }
        if (item->mask & TVIF_PARAM) n->param = item->lParam;
        if (item->mask & TVIF_IMAGE) n->image = item->iImage;
        if (item->mask & TVIF_SELECTEDIMAGE) n->selectedImage = item->iSelectedImage;
        if (item->mask & TVIF_CHILDREN) n->childrenFlag = item->cChildren;
        if (item->mask & TVIF_STATE) {
          UINT mask = item->stateMask & ~TVIS_SELECTED;
          if (mask & TVIS_EXPANDED) t.Changed();
          if (mask & TVIS_STATEIMAGEMASK) t.Widened();
          n->state = (n->state & ~mask) | (item->state & mask);
        }
        Repaint(hwnd);
        return TRUE;
      }
      if (item->mask & TVIF_TEXT) CopyOut(n->text, item->pszText, item->cchTextMax);
      if (item->mask & TVIF_PARAM) item->lParam = n->param;
      if (item->mask & TVIF_IMAGE) item->iImage = n->image;
      if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = n->selectedImage;
      if (item->mask & TVIF_CHILDREN) item->cChildren = t.HasButton(*n) ? 1 : 0;
      if (item->mask & TVIF_STATE) item->state = n->state & item->stateMask;
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Node* n = t.Find(reinterpret_cast<HTREEITEM>(wParam));
      return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(s.nodes.size());
    case TVM_GETINDENT: return s.indent;
    case TVM_SETINDENT:
      s.indent = std::max(static_cast<int>(wParam), 1);
      t.Widened();
      Repaint(hwnd);
      return 0;
    case TVM_GETITEMHEIGHT: return t.Height();
    case TVM_SETITEMHEIGHT: {
      int old = t.Height();
      s.itemHeight = static_cast<short>(wParam) == -1 ? 0 : static_cast<int>(wParam);
      t.UpdateScroll();
      Repaint(hwnd);
      return old;
    }
    case TVM_GETVISIBLECOUNT: return t.PerPage();
    case TVM_GETITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc) return FALSE;
      HTREEITEM h;
      std::memcpy(&h, rc, sizeof h);
      // Any item on a row (its parents open) has its place, scrolled out of
      // the client area or not.
      int row = t.RowOf(h);
      if (row < 0) return FALSE;
      int y = (row - s.top) * t.Height();
      if (wParam) {
        *rc = t.LabelRect(h, y);
      } else {
        *rc = {0, y, ClientArea(hwnd).right, y + t.Height()};
      }
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      auto hit = t.HitTest(info->pt);
      info->hItem = hit.item;
      info->flags = hit.flags;
      return reinterpret_cast<LRESULT>(hit.item);
    }
    case TVM_ENSUREVISIBLE: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      if (!t.Find(h)) return FALSE;
      t.EnsureVisible(h);
      Repaint(hwnd);
      return TRUE;
    }
    case TVM_SORTCHILDREN: {
      auto parent = reinterpret_cast<HTREEITEM>(lParam);
      if (parent == TVI_ROOT) parent = nullptr;
      if (parent && !t.Find(parent)) return FALSE;
      std::vector<HTREEITEM> pending{parent};
      while (!pending.empty()) {
        HTREEITEM p = pending.back();
        pending.pop_back();
        auto& list = t.SiblingsOf(p);
        std::stable_sort(list.begin(), list.end(),
                         [&](HTREEITEM a, HTREEITEM b) { return CompareItems(s.nodes[a].text, s.nodes[b].text) < 0; });
        if (wParam) pending.insert(pending.end(), list.begin(), list.end());
      }
      t.Changed();
      Repaint(hwnd);
      return TRUE;
    }
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR:
    case TVM_SETLINECOLOR: {
      int which = msg == TVM_SETBKCOLOR ? 0 : msg == TVM_SETTEXTCOLOR ? 1 : 2;
      COLORREF old = s.colors[which];
      s.colors[which] = static_cast<COLORREF>(lParam);
      Repaint(hwnd);
      return old;
    }
    case TVM_GETBKCOLOR: return s.colors[0];
    case TVM_GETTEXTCOLOR: return s.colors[1];
    case TVM_GETLINECOLOR: return s.colors[2];
    case TVM_SETIMAGELIST: {
      size_t which = wParam == TVSIL_STATE ? 1 : 0;
      HANDLE old = s.images[which];
      s.images[which] = reinterpret_cast<HANDLE>(lParam);
      t.Widened();
      Repaint(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s.images[wParam == TVSIL_STATE ? 1 : 0]);
    case TVM_GETEDITCONTROL: return 0;
    case TVM_ENDEDITLABELNOW: return FALSE;
    case TVM_SETEXTENDEDSTYLE: return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      s.lineHeight = -1;
      for (auto& [h, n] : s.nodes) n.textWidth = -1;
      t.Widened();
      t.UpdateScroll();
      if (lParam) Repaint(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      SetFocus(hwnd);
      auto hit = t.HitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (msg == WM_LBUTTONDOWN && hit.item) {
        if (hit.flags == TVHT_ONITEMBUTTON) {
          t.Expand(hit.item, TVE_TOGGLE, true);
        } else if (hit.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) {
          HTREEITEM old = s.selected;
          if (t.Select(hit.item, TVC_BYMOUSE) && (t.Style() & TVS_SINGLEEXPAND) && old != hit.item) {
            // One branch open at a time: the chosen item opens, the
            // branches beside it close.
            Node* n = t.Find(hit.item);
            if (n)
              for (HTREEITEM sib : std::vector<HTREEITEM>(t.SiblingsOf(n->parent)))
                if (sib != hit.item && (s.nodes[sib].state & TVIS_EXPANDED)) t.Expand(sib, TVE_COLLAPSE, true);
            t.Expand(hit.item, TVE_EXPAND, true);
          }
        }
      }
      NMHDR hdr{};
      Notify(hwnd, hdr, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      auto hit = t.HitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      NMHDR hdr{};
      // The parent may take the double click for itself (non-zero answer).
      if (!Notify(hwnd, hdr, NM_DBLCLK) && hit.item && (hit.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)))
        t.Expand(hit.item, TVE_TOGGLE, true);
      return 0;
    }
    case WM_KEYDOWN: {
      NMTVKEYDOWN nm{};
      nm.wVKey = static_cast<WORD>(wParam);
      Notify(hwnd, nm.hdr, TVN_KEYDOWN);
      HTREEITEM cur = s.selected;
      auto visible = t.Visible();
      if (visible.empty()) return 0;
      if (!cur) {
        t.Select(visible.front(), TVC_BYKEYBOARD);
        return 0;
      }
      Node* n = t.Find(cur);
      switch (wParam) {
        case VK_UP:
          if (HTREEITEM p = t.Next(TVGN_PREVIOUSVISIBLE, cur)) t.Select(p, TVC_BYKEYBOARD);
          break;
        case VK_DOWN:
          if (HTREEITEM p = t.Next(TVGN_NEXTVISIBLE, cur)) t.Select(p, TVC_BYKEYBOARD);
          break;
        case VK_HOME: t.Select(visible.front(), TVC_BYKEYBOARD); break;
        case VK_END: t.Select(visible.back(), TVC_BYKEYBOARD); break;
        case VK_PRIOR:
        case VK_NEXT: {
          // A page of rows up or down, no further than the first or last.
          const int page = wParam == VK_NEXT ? t.PerPage() : -t.PerPage();
          const int row = std::clamp(std::max(t.RowOf(cur), 0) + page, 0, static_cast<int>(visible.size()) - 1);
          t.Select(visible[static_cast<size_t>(row)], TVC_BYKEYBOARD);
          break;
        }
        case VK_LEFT:
          if (n && (n->state & TVIS_EXPANDED)) t.Expand(cur, TVE_COLLAPSE, true);
          else if (n && n->parent) t.Select(n->parent, TVC_BYKEYBOARD);
          break;
        case VK_RIGHT:
          if (n && !(n->state & TVIS_EXPANDED)) t.Expand(cur, TVE_EXPAND, true);
          else if (n && !n->children.empty()) t.Select(n->children.front(), TVC_BYKEYBOARD);
          break;
        case VK_ADD: t.Expand(cur, TVE_EXPAND, true); break;
        case VK_SUBTRACT: t.Expand(cur, TVE_COLLAPSE, true); break;
        case VK_RETURN: {
          NMHDR hdr{};
          Notify(hwnd, hdr, NM_RETURN);
          break;
        }
        default: break;
      }
      return 0;
    }
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: {
      const int top = s.top;
      ScrollRows(hwnd, msg, wParam, s.top, static_cast<int>(t.Visible().size()), t.PerPage(),
                 [&] { t.UpdateScroll(); });
      // The rows moved under a mouse that stayed: the label now under it is
      // the hot one.
      if (s.top != top && (t.Style() & TVS_TRACKSELECT)) {
        POINT at{};
        GetCursorPos(&at);
        HTREEITEM hot = nullptr;
        const RECT client = ClientArea(hwnd);
        if (WindowFromPoint(at) == hwnd && ScreenToClient(hwnd, &at) && PtInRect(&client, at))
          hot = t.LabelAt(at);
        t.SetHot(hot);
      }
      return 0;
    }
    case WM_HSCROLL:
      if (t.Style() & (TVS_NOSCROLL | TVS_NOHSCROLL)) return 0;
      return ScrollSideways(hwnd, wParam, s.font, s.scrollX, t.LastX(ClientArea(hwnd).right),
                            [&] { t.UpdateScroll(); });
    case WM_STYLECHANGED: {
      // Lines at the root move every row by an indent.
      const auto* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
      if (wParam == static_cast<WPARAM>(GWL_STYLE) && change &&
          ((change->styleOld ^ change->styleNew) & TVS_LINESATROOT)) {
        t.Widened();
        t.FlushScroll();
        Repaint(hwnd);
      }
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selected row's band changes colour with the focus.
      t.RepaintItem(s.selected);
      NotifyFocus(hwnd, msg);
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, msg, wParam, [&](HDC dc) { t.Paint(dc); });
    case WM_MOUSELEAVE:
      t.RepaintItem(s.hot);
      s.hot = nullptr;
      return 0;
    case WM_MOUSEMOVE: {
      HTREEITEM over = t.LabelAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // The label under the mouse is tracked: underlined in the hot colour.
      if (t.Style() & TVS_TRACKSELECT) t.SetHot(over);
      // An item's tip is asked for when the mouse comes over it.
      if (!(t.Style() & TVS_INFOTIP)) break;
      if (over == s.tipItem) break;
      s.tipItem = over;
      s.tipText.clear();
      if (!over) break;
      std::u16string buffer(INFOTIPSIZE, u'\0');
      NMTVGETINFOTIPW nm{};
      nm.pszText = buffer.data();
      nm.cchTextMax = INFOTIPSIZE;
      nm.hItem = over;
      nm.lParam = s.nodes[over].param;
      Notify(hwnd, nm.hdr, TVN_GETINFOTIPW);
      buffer[INFOTIPSIZE - 1] = 0;
      s.tipText = buffer.c_str();
      break;
    }
    case WM_DESTROY: t.RemoveAll(); break;
    case WM_SIZE: t.UpdateScroll(); break;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail
