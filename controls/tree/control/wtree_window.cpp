// The tree's windows: the control window with the tree view inside it, its
// styles, font and colours, focus and keys, the tree view's notifications
// (clicks, keys, opening and closing, tips), the popup menu and the design
// view.
#include <algorithm>

#include "com/errorinfo.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/imagelist.h"
#include "gdi/ole_color.h"
#include "gdi/text.h"
#include "tree/menu_data.h"
#include "tree/tree_messages.h"
#include "tree/tree_resource.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/cursor.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"
#include "wtree.h"

namespace folio::tree {

namespace {

HTREEITEM Next(HWND tree, UINT how, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
}

POINT CursorIn(HWND window) {
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(window, &at);
  return at;
}

std::u16string ErrorDescription() {
  com::ComPtr<IErrorInfo> info;
  core::Bstr text;
  if (GetErrorInfo(0, info.put()) == S_OK && info) info->GetDescription(&text);
  return std::u16string(text.view());
}

}  // namespace

// ---- Styles ------------------------------------------------------------------

DWORD CPaxelWTree::TreeStyle() const {
  DWORD style = WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS | TVS_TRACKSELECT;
  if (m_bHasLines == VARIANT_TRUE)
    style |= TVS_HASLINES;
  else if (m_bFullRowSelect == VARIANT_TRUE)
    style |= TVS_FULLROWSELECT;
  if (m_bLinesAtRoot == VARIANT_TRUE) style |= TVS_LINESATROOT;
  if (m_bHasButtons == VARIANT_TRUE) style |= TVS_HASBUTTONS;
  if (!m_bstrItemToolTip.view().empty()) style |= TVS_INFOTIP;
  if (m_nBorderStyle == 1) style |= WS_BORDER;
  return style;
}

namespace {
DWORD BorderExStyle(LONG border) {
  switch (border) {
    case 2: return WS_EX_CLIENTEDGE;
    case 3: return WS_EX_DLGMODALFRAME;
    case 4: return WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    default: return 0;
  }
}
}  // namespace

void CPaxelWTree::SetTreeStyle(DWORD bits, bool on) {
  if (!m_hTree) return;
  auto style = static_cast<DWORD>(GetWindowLongPtrW(m_hTree, GWL_STYLE));
  SetWindowLongPtrW(m_hTree, GWL_STYLE, static_cast<LONG_PTR>(on ? style | bits : style & ~bits));
  Repaint();
}

void CPaxelWTree::ApplyBorderStyle() {
  if (!m_hTree) return;
  auto style = static_cast<DWORD>(GetWindowLongPtrW(m_hTree, GWL_STYLE)) & ~WS_BORDER;
  auto ex = static_cast<DWORD>(GetWindowLongPtrW(m_hTree, GWL_EXSTYLE)) & ~(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
  if (m_nBorderStyle == 1) style |= WS_BORDER;
  SetWindowLongPtrW(m_hTree, GWL_STYLE, static_cast<LONG_PTR>(style));
  SetWindowLongPtrW(m_hTree, GWL_EXSTYLE, static_cast<LONG_PTR>(ex | BorderExStyle(m_nBorderStyle)));
  SetWindowPos(m_hTree, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CPaxelWTree::Repaint() {
  if (m_hTree) InvalidateRect(m_hTree, nullptr, TRUE);
}

bool CPaxelWTree::DesignMode() {
  BOOL user = TRUE;
  return SUCCEEDED(GetAmbientUserMode(&user)) && !user;
}

void CPaxelWTree::DesignRepaint() {
  if (DesignMode()) FireViewChange();
}

// ---- Creation ------------------------------------------------------------------

void CPaxelWTree::OnCreate(HWND control) {
  if (m_hTree) return;
  BuildControlFont(m_bstrFontName.view(), m_fFontSize);
  InitCommonControls();
  RECT client{};
  GetClientRect(control, &client);
  m_hTree = CreateWindowExW(BorderExStyle(m_nBorderStyle), u"SysTreeView32", u"", TreeStyle(), 0, 0, client.right,
                            client.bottom, control, nullptr, nullptr, nullptr);
  if (!m_hTree) return;
  const DWORD created = static_cast<DWORD>(GetWindowLongPtrW(m_hTree, GWL_STYLE));
  SetWindowLongPtrW(m_hTree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_treeProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(m_hTree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPaxelWTree::TreeWindowProc)));

  RefreshData();
  if (m_nIndentSize != -1) SendMessageW(m_hTree, TVM_SETINDENT, static_cast<WPARAM>(m_nIndentSize), 0);
  if (m_nLastRow > 0 && m_nLastRow < CountNodes()) SelectRowNode(m_nLastRow, false);
  SendMessageW(m_hTree, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);

  OLE_COLOR color = 0;
  COLORREF rgb = 0;
  if (FAILED(GetAmbientBackColor(&color))) {
    SetError(kErrBackColor, ErrorDescription());
  } else {
    m_clrBack = color;
    if (SUCCEEDED(OleTranslateColor(color, nullptr, &rgb))) SendMessageW(m_hTree, TVM_SETBKCOLOR, 0, rgb);
  }
  if (FAILED(GetAmbientForeColor(&color))) {
    SetError(kErrForeColor, ErrorDescription());
  } else {
    m_clrFore = color;
    if (SUCCEEDED(OleTranslateColor(color, nullptr, &rgb))) SendMessageW(m_hTree, TVM_SETTEXTCOLOR, 0, rgb);
  }

  m_hCurItem = nullptr;
  m_bBackColorSet = m_bForeColorSet = false;
  EnableWindow(control, m_bEnable != 0);

  if (!m_hCheckImageList) {
    m_hCheckImageList = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 5, 0);
    if (HBITMAP strip = LoadBitmapW(win::ThisModule(), MAKEINTRESOURCEW(IDB_TREE_CHECKBOXES))) {
      ImageList_AddMasked(m_hCheckImageList, strip, 0xFFFFFF);
      DeleteObject(strip);
    }
  }
  if (m_nEnableCheckBoxes == 1) {
    put_EnableCheckBoxes(1);
    SetWindowLongPtrW(m_hTree, GWL_STYLE, static_cast<LONG_PTR>(created));
  }

  ShowWindow(m_hTree, SW_SHOW);
  UpdateWindow(m_hTree);
  if (DesignMode()) DesignSample();
  SendMessageW(m_hTree, TVM_SETITEMHEIGHT, static_cast<WPARAM>(m_nItemHeight), 0);
}

// ---- Font and colours ------------------------------------------------------------

void CPaxelWTree::RebuildAmbientFont() {
  if (OwnFont()) return;
  BuildControlFont({}, 0.0f);
  if (m_hTree) SendMessageW(m_hTree, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
}

void CPaxelWTree::ApplyAmbientColors(bool back, bool fore) {
  OLE_COLOR color = 0;
  COLORREF rgb = 0;
  if (back && SUCCEEDED(GetAmbientBackColor(&color)) && SUCCEEDED(OleTranslateColor(color, nullptr, &rgb))) {
    m_clrBack = color;
    if (m_hTree) {
      SendMessageW(m_hTree, TVM_SETBKCOLOR, 0, rgb);
      if (m_bUseImage == VARIANT_TRUE) {
        if (m_hImageList)
          ImageList_SetBkColor(m_hImageList, rgb);
        else
          SetError(kErrImageList, u"image list is NULL");
      }
    }
  }
  if (fore && SUCCEEDED(GetAmbientForeColor(&color)) && SUCCEEDED(OleTranslateColor(color, nullptr, &rgb))) {
    m_clrFore = color;
    if (m_hTree) SendMessageW(m_hTree, TVM_SETTEXTCOLOR, 0, rgb);
  }
}

void CPaxelWTree::OnAmbientChanged(DISPID) {
  RebuildAmbientFont();
  ApplyAmbientColors(!m_bBackColorSet, !m_bForeColorSet);
  Repaint();
}

void CPaxelWTree::OnClientSiteChanged() {
  UINT codePage = 0;
  GetAmbientCodePage(&codePage);
  SetPageCodePage(codePage);
}

// ---- The control window -----------------------------------------------------------

bool CPaxelWTree::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      OnCreate(hwnd);
      result = 0;
      return true;
    case WM_SIZE:
      if (m_hTree) MoveWindow(m_hTree, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return false;
    case WM_SETFOCUS:
      if (InPlaceActive() && m_hTree) {
        HWND focus = GetFocus();
        if (focus != m_hTree && !IsChild(m_hTree, focus)) SetFocus(m_hTree);
      }
      if (m_bExpandOneClick == VARIANT_FALSE) SetTreeStyle(TVS_SINGLEEXPAND, m_bSingleExpand == VARIANT_TRUE);
      return false;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (!header || header->hwndFrom != m_hTree) return false;
      bool handled = false;
      result = OnNotify(header, handled);
      return handled;
    }
    case WM_DESTROY:
      if (m_hTree) {
        DeleteAllItems();
        FreeImages();
        StopBackDownload();
        ClearBackImage();
        DestroyWindow(m_hTree);
        m_hTree = nullptr;
      }
      return false;
    default: (void)wParam; return false;
  }
}

// Arrow keys stay with the tree instead of scrolling the page.
bool CPaxelWTree::PreTranslateKey(MSG& msg, HRESULT& answer) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam != VK_LEFT && msg.wParam != VK_UP && msg.wParam != VK_RIGHT && msg.wParam != VK_DOWN) return false;
  answer = S_FALSE;
  return true;
}

// ---- The tree window ----------------------------------------------------------------

LRESULT CALLBACK CPaxelWTree::TreeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CPaxelWTree*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->OnTreeMessage(hwnd, message, wParam, lParam);
}

LRESULT CPaxelWTree::OnTreeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KILLFOCUS:
      FireEvent(event::kOnKillFocus);
      break;
    case WM_CONTEXTMENU: return 0;
    case WM_FONTCHANGE: RebuildAmbientFont(); break;
    case WM_PAINT:
      if (m_hBackBitmap && !wParam) {
        if (!m_bPaintEnabled) {
          // The repaint asked for by texts swapped during a paint.
          m_bPaintEnabled = true;
          ValidateRect(hwnd, nullptr);
          return 0;
        }
        PaintWithBackImage(hwnd);
        return 0;
      }
      CallWindowProcW(m_treeProc, hwnd, message, wParam, lParam);
      if (HasCustomDraw()) DrawVisibleItems(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      if (m_hBackBitmap) return 1;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      // The tiles move with the nodes: everything is painted again.
      if (m_hBackBitmap) InvalidateRect(hwnd, nullptr, FALSE);
      if (HasCustomDraw()) return OnTreeScroll(hwnd, message, wParam, lParam);
      break;
    case WM_MOUSEMOVE: OnTreeMouseMove(hwnd, wParam, lParam); return 0;
    case WM_MOUSELEAVE:
      // The tree window's own hot tracking hears of it too, or its hot
      // node stays underlined after the mouse has gone.
      OnTreeMouseLeave();
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == hwnd && OnTreeSetCursor()) return TRUE;
      break;
    default: break;
  }
  return CallWindowProcW(m_treeProc, hwnd, message, wParam, lParam);
}

LRESULT CPaxelWTree::OnNotify(NMHDR* header, bool& handled) {
  handled = true;
  switch (header->code) {
    case NM_CLICK: OnTreeClick(); return 0;
    case NM_DBLCLK: FireEvent(event::kOnDblClick); return 0;
    case NM_RCLICK: OnTreeRightClick(); return 1;
    case TVN_KEYDOWN: OnTreeKeyDown(reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey); return 0;
    case TVN_SELCHANGEDW: {
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(header);
      OnTreeSelChanged(nm->itemOld.hItem, nm->itemNew.hItem);
      return 0;
    }
    case TVN_ITEMEXPANDINGW: return OnItemExpanding(*reinterpret_cast<NMTREEVIEWW*>(header));
    case TVN_ITEMEXPANDEDW: {
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(header);
      if (m_bSelChangeEnabled && (nm->action == TVE_EXPAND || nm->action == TVE_COLLAPSE))
        SetItemImage(nm->action == TVE_EXPAND, nm->itemNew.hItem);
      return 0;
    }
    case TVN_GETINFOTIPW: OnInfoTip(*reinterpret_cast<NMTVGETINFOTIPW*>(header)); return 0;
    default: handled = false; return 0;
  }
}

// The node whose text rectangle holds the point, the rectangle widened by
// a pixel to the right and, with images, by the image's room to the left.
HTREEITEM CPaxelWTree::HitItemText(POINT at) {
  if (!m_hTree) return nullptr;
  const int shown = static_cast<int>(SendMessageW(m_hTree, TVM_GETVISIBLECOUNT, 0, 0)) + 1;
  HTREEITEM node = Next(m_hTree, TVGN_FIRSTVISIBLE, nullptr);
  for (int i = 0; node && i < shown; ++i, node = Next(m_hTree, TVGN_NEXTVISIBLE, node)) {
    RECT rect{};
    std::memcpy(&rect, &node, sizeof node);
    if (!SendMessageW(m_hTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect))) continue;
    rect.right += 1;
    if (m_bUseImage != 0) rect.left -= 19;
    if (PtInRect(&rect, at)) return node;
  }
  return nullptr;
}

// The node on whose row the cursor lies; one under its icon, label or
// check box is also selected (and scrolled into view).
HTREEITEM CPaxelWTree::SelectItemAtCursor() {
  if (!m_hTree) return nullptr;
  TVHITTESTINFO hit{};
  hit.pt = CursorIn(m_hTree);
  SendMessageW(m_hTree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  constexpr UINT onRow = TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMICON | TVHT_ONITEMLABEL |
                         TVHT_ONITEMSTATEICON | TVHT_ONITEMRIGHT;
  if (!hit.hItem || !(hit.flags & onRow)) return nullptr;
  if (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) {
    SendMessageW(m_hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hit.hItem));
    if (m_bEnsureVisible != 0) SendMessageW(m_hTree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hit.hItem));
  }
  return hit.hItem;
}

void CPaxelWTree::OnTreeClick() {
  const POINT at = CursorIn(m_hTree);
  HTREEITEM textNode = HitItemText(at);
  if (SelectItemAtCursor()) FireEvent(event::kOnClick);
  if (textNode && ControlWindow()) {
    if (const TREE_ITEM_DATA* record = Record(textNode))
      FireEvent(event::kOnItemClick, {core::Variant(record->nRow)});
    if (m_bExpandOneClick != 0 &&
        SendMessageW(m_hTree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(textNode))) {
      const bool open =
          SendMessageW(m_hTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(textNode), TVIS_EXPANDED) & TVIS_EXPANDED;
      SetItemImage(open, textNode);
    }
  }
  TVHITTESTINFO hit{};
  hit.pt = at;
  SendMessageW(m_hTree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  if (hit.flags == TVHT_ONITEMSTATEICON && m_nEnableCheckBoxes == 1) {
    LONG row = -1;
    get_index(&row);
    ToggleCheck(NodeOfRow(row));
    SHORT level = -1;
    get_ItemLevel(&level);
    VARIANT_BOOL checked = VARIANT_FALSE;
    GetCheckedBox(row, &checked);
    core::Variant check;
    check.vt = VT_BOOL;
    check.boolVal = checked;
    core::Variant depth;
    depth.vt = VT_I2;
    depth.iVal = level;
    FireEvent(event::kOnCheckBoxClick, {check, core::Variant(row), depth});
  }
}

void CPaxelWTree::OnTreeRightClick() {
  if (!SelectItemAtCursor()) return;
  FireEvent(event::kOnRClick);
  POINT at{};
  if (!GetCursorPos(&at)) return;
  ScreenToClient(m_hTree, &at);
  LONG row = -1;
  get_index(&row);
  if (row != -1)
    FireEvent(event::kOnContextMenu, {core::Variant(static_cast<LONG>(at.x)), core::Variant(static_cast<LONG>(at.y)),
                                      core::Variant(row)});
}

void CPaxelWTree::OnTreeKeyDown(WORD key) {
  if (key == VK_APPS) {
    LONG row = -1;
    get_index(&row);
    if (row != -1) FireEvent(event::kOnContextMenu, {core::Variant(LONG{0}), core::Variant(LONG{0}), core::Variant(row)});
  } else if (key == VK_SPACE) {
    if (HTREEITEM node = NodeOfRow(m_nLastRow)) {
      SendMessageW(m_hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
      ToggleCheck(node);
    }
  }
}

LRESULT CPaxelWTree::OnItemExpanding(const NMTREEVIEWW& nm) {
  if (m_hBackBitmap) InvalidateRect(m_hTree, nullptr, FALSE);
  const POINT at = CursorIn(m_hTree);
  HTREEITEM under = HitItemText(at);
  const TREE_ITEM_DATA* record = Record(under ? under : nm.itemNew.hItem);
  const LONG row = record ? record->nRow : m_nLastRow;
  core::Variant answer;
  FireEvent(event::kOnExpanding,
            {core::Variant(static_cast<LONG>(nm.action)), core::Variant(static_cast<LONG>(under ? 1 : 0)), core::Variant(row)},
            &answer);
  if (answer.vt == VT_EMPTY) return 0;
  core::Variant flag;
  if (FAILED(VariantChangeType(&flag, &answer, 0, VT_BOOL))) return 0;
  return flag.boolVal == VARIANT_FALSE ? 1 : 0;
}

void CPaxelWTree::OnInfoTip(NMTVGETINFOTIPW& nm) {
  const TREE_ITEM_DATA* record = Record(nm.hItem);
  if (!record || !nm.pszText || nm.cchTextMax <= 0) return;
  std::u16string tip = FromPage(ToPage(record->bstrToolTip.view()));
  const size_t fit = std::min(tip.size(), static_cast<size_t>(nm.cchTextMax - 1));
  std::copy_n(tip.data(), fit, nm.pszText);
  nm.pszText[fit] = 0;
}

// ---- The popup menu -----------------------------------------------------------------

void CPaxelWTree::ShowPopupMenu(LONG x, LONG y) {
  HWND owner = m_hTree;
  if (!owner) return;
  const std::vector<MenuNode> nodes = BuildMenuTree(ParseMenuData(ToPage(m_bstrMenuData.view()), PageCodePage()));
  // Children come after their parents: the submenus are made from the
  // last node back, each before the menu that holds it.
  std::vector<HMENU> menus(nodes.size(), nullptr);
  for (size_t i = nodes.size(); i-- > 0;) {
    if (i != 0 && nodes[i].children.empty()) continue;
    HMENU menu = CreatePopupMenu();
    for (size_t child : nodes[i].children) {
      const MenuNode& item = nodes[child];
      std::u16string text = FromPage(item.text);
      if (menus[child]) {
        AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menus[child]), text.c_str());
      } else if (item.separator) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      } else {
        AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED), item.code, text.c_str());
      }
    }
    menus[i] = menu;
  }
  POINT at{static_cast<int>(x), static_cast<int>(y)};
  ClientToScreen(owner, &at);
  const int code = ::TrackPopupMenu(menus[0], TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr);
  DestroyMenu(menus[0]);
  if (code <= 0) return;
  auto chosen = std::find_if(nodes.begin() + 1, nodes.end(), [&](const MenuNode& node) {
    return !node.separator && node.children.empty() && node.code == static_cast<UINT>(code);
  });
  std::u16string text = chosen == nodes.end() ? std::u16string() : FromPage(chosen->text);
  if (text.size() > 128) text.resize(128);
  FireEvent(event::kOnCommand, {core::Variant(static_cast<LONG>(code)), core::Variant(std::u16string_view(text))});
}

// ---- The design view ------------------------------------------------------------------

HRESULT CPaxelWTree::OnDraw(HDC dc, const RECT& bounds) {
  if (m_hTree) return S_OK;
  RECT frame = bounds;
  OLE_COLOR back = 0;
  if (SUCCEEDED(GetAmbientBackColor(&back))) DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  struct Sample {
    int bitmap, x, y;
    const char16_t* label;
  } samples[] = {{IDB_TREE_DESIGN_OPEN, 3, 3, u"Node"},    {IDB_TREE_DESIGN_OPEN, 20, 20, u"Node"},
                 {IDB_TREE_DESIGN_LEAF, 36, 37, u"Leaf"},  {IDB_TREE_DESIGN_LEAF, 36, 54, u"Leaf"},
                 {IDB_TREE_DESIGN_CLOSED, 20, 71, u"Node"}, {IDB_TREE_DESIGN_LEAF, 3, 88, u"Leaf"}};
  HDC memory = CreateCompatibleDC(dc);
  SetBkMode(dc, TRANSPARENT);
  for (const Sample& sample : samples) {
    if (HBITMAP picture = LoadBitmapW(win::ThisModule(), MAKEINTRESOURCEW(sample.bitmap))) {
      HGDIOBJ old = SelectObject(memory, picture);
      BitBlt(dc, bounds.left + sample.x, bounds.top + sample.y, 16, 16, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteObject(picture);
    }
    TextOutW(dc, bounds.left + sample.x + 18, bounds.top + sample.y, sample.label, 4);
  }
  DeleteDC(memory);
  return S_OK;
}

}  // namespace folio::tree
