// The combo box: an edit (or a display of the chosen item) in a sunken
// field with a drop button, and a list that drops down; it forwards its list
// messages to the list and tells its parent what the user chose.
#include <algorithm>
#include <optional>

#include "control_base.h"
#include "controls.h"
#include "win/control_paint.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

constexpr int kButtonWidth = 16;
// The field's sunken edge.
constexpr int kEdge = 2;

// The drop button and the place of the chosen item (or the edit) in a
// client area.
RECT ButtonRect(const RECT& client) {
  return {std::max<LONG>(client.right - kEdge - kButtonWidth, 0), kEdge, std::max<LONG>(client.right - kEdge, 0),
          std::max<LONG>(client.bottom - kEdge, kEdge)};
}
RECT ItemRect(const RECT& client) {
  const RECT button = ButtonRect(client);
  return {kEdge + 1, kEdge + 1, std::max<LONG>(button.left - 1, kEdge + 1),
          std::max<LONG>(client.bottom - kEdge - 1, kEdge + 1)};
}
// The chosen item's text in the item's place: a margin before it, a pixel
// after.
RECT ItemTextRect(const RECT& item) {
  return {item.left + 2, item.top, std::max<LONG>(item.right - 1, item.left + 2), item.bottom};
}

// The rows a drop-down list shows at most when its box gave it no room.
constexpr int kMostRowsShown = 30;

struct ComboState final : ControlState {
  HWND edit = nullptr;
  HWND list = nullptr;
  bool dropped = false;
  int droppedHeight = 100;
  int droppedWidth = 0;
  bool extendedUi = false;
  HFONT font = nullptr;
  WNDPROC editProc = nullptr;
};

struct Combo {
  HWND hwnd;
  std::shared_ptr<ComboState> s;

  DWORD Kind() const { return StyleOf(hwnd) & 0x3; }
  bool HasEdit() const { return Kind() == CBS_SIMPLE || Kind() == CBS_DROPDOWN; }
  LRESULT ToList(UINT msg, WPARAM w, LPARAM l) const { return s->list ? SendMessageW(s->list, msg, w, l) : CB_ERR; }

  std::u16string ItemText(int i) const {
    LRESULT length = ToList(LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) return {};
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    ToList(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
  }

  // The edit (or the display) shows the chosen item.
  void ShowChoice() {
    int i = static_cast<int>(ToList(LB_GETCURSEL, 0, 0));
    std::u16string text = i >= 0 ? ItemText(i) : std::u16string();
    if (s->edit) {
      SetWindowTextW(s->edit, text.c_str());
      SendMessageW(s->edit, EM_SETSEL, 0, -1);
    } else {
      DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      Repaint(hwnd);
    }
  }

  // Where the dropped list goes, on the screen. The list is as tall as its
  // rows (at most kMostRowsShown) unless the box was made with less room below
  // its own height than that, but at least a row: then the list fills that
  // room and scrolls. The list opens below the box, or above it when only
  // there it fits the work area; where it fits neither, on the roomier side,
  // cut to the room there is.
  RECT ListRect() const {
    RECT rc;
    GetWindowRect(hwnd, &rc);
    const int width = std::max<int>(s->droppedWidth, rc.right - rc.left);
    const int rowHeight = std::max(static_cast<int>(ToList(LB_GETITEMHEIGHT, 0, 0)), 1);
    const int rows = std::clamp(static_cast<int>(ToList(LB_GETCOUNT, 0, 0)), 1, kMostRowsShown);
    const int rowsHeight = rows * rowHeight + 2;
    int height = s->droppedHeight - (rc.bottom - rc.top);
    if (height < rowHeight + 2 || height > rowsHeight) height = rowsHeight;
    height = std::max(height, LineHeight(s->font) + 4);
    const RECT area = Screen().work;
    const int below = area.bottom - rc.bottom;
    const int above = rc.top - area.top;
    if (height > below && (height <= above || above > below)) {
      height = std::min(height, std::max(above, rowHeight + 2));
      return {rc.left, rc.top - height, rc.left + width, rc.top};
    }
    height = std::min(height, std::max(below, rowHeight + 2));
    return {rc.left, rc.bottom, rc.left + width, rc.bottom + height};
  }

  void Drop(bool show) {
    if (Kind() == CBS_SIMPLE || show == s->dropped || !s->list) return;
    if (show) {
      Command(hwnd, CBN_DROPDOWN);
      const RECT list = ListRect();
      SetWindowPos(s->list, HWND_TOPMOST, list.left, list.top, list.right - list.left, list.bottom - list.top,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
      s->dropped = true;
      // The dropped list takes every press, so that one outside it closes
      // it (and reaches nothing under it) and a drag from the button can
      // end on a row.
      SetCapture(s->list);
    } else {
      s->dropped = false;
      if (GetCapture() == s->list) ReleaseCapture();
      ShowWindow(s->list, SW_HIDE);
      Command(hwnd, CBN_CLOSEUP);
    }
  }

  void Close(bool accepted) {
    if (!s->dropped) return;
    Command(hwnd, accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Drop(false);
  }

  // The rows the list shows (a closed one: as it drops): a page for the
  // keys of the box.
  int ShownRows() const {
    RECT list = ListRect();
    if (Kind() == CBS_SIMPLE && s->list) GetClientRect(s->list, &list);
    else list.bottom -= 2;  // its border
    const int rowHeight = std::max(static_cast<int>(ToList(LB_GETITEMHEIGHT, 0, 0)), 1);
    return std::max(1, static_cast<int>(list.bottom - list.top) / rowHeight);
  }

  // A row the user chose without the list: the box shows it and tells it
  // as a choice made.
  void Choose(int next) {
    if (next == static_cast<int>(ToList(LB_GETCURSEL, 0, 0))) return;
    ToList(LB_SETCURSEL, static_cast<WPARAM>(next), 0);
    ShowChoice();
    Command(hwnd, CBN_SELCHANGE);
    if (!s->dropped) Command(hwnd, CBN_SELENDOK);
  }

  // The keys that move a list's choice, on the closed box: the arrows a
  // row, page up and down the rows the list shows, home and end to
  // the first and the last row (a drop-down's edit keeps those two for its
  // caret).
  bool ClosedKey(WPARAM key) {
    if (s->edit && (key == VK_HOME || key == VK_END)) return false;
    const int count = static_cast<int>(ToList(LB_GETCOUNT, 0, 0));
    const int current = static_cast<int>(ToList(LB_GETCURSEL, 0, 0));
    const std::optional<int> to = KeyedRow(key, current, count, ShownRows());
    if (!to) return false;
    if (count > 0) Choose(std::clamp(*to, 0, count - 1));
    return true;
  }

  // The keys that move a list box's choice move a dropped list's, by the
  // list itself; a drop-down's edit keeps home and end for its caret.
  bool ListKey(WPARAM key) const {
    if (!s->dropped || GetKeyState(VK_MENU) < 0 || !KeyedRow(key, 0, 1, 1)) return false;
    if (s->edit && (key == VK_HOME || key == VK_END)) return false;
    ToList(WM_KEYDOWN, key, 0);
    return true;
  }

  bool Key(WPARAM key) {
    if (ListKey(key)) return true;
    const bool alt = GetKeyState(VK_MENU) < 0;
    switch (key) {
      case VK_F4: Drop(!s->dropped); return true;
      case VK_DOWN:
      case VK_UP:
        if (alt) {
          Drop(!s->dropped);
          return true;
        }
        return ClosedKey(key);
      case VK_PRIOR:
      case VK_NEXT:
      case VK_HOME:
      case VK_END: return !alt && ClosedKey(key);
      case VK_RETURN:
        if (!s->dropped) return false;
        Close(true);
        return true;
      case VK_ESCAPE:
        if (!s->dropped) return false;
        Close(false);
        return true;
      default: return false;
    }
  }

  void Layout() {
    RECT rc = ClientArea(hwnd);
    int editHeight = LineHeight(s->font) + 6;
    if (Kind() == CBS_SIMPLE) {
      if (s->edit) MoveWindow(s->edit, 0, 0, rc.right, editHeight, TRUE);
      if (s->list) MoveWindow(s->list, 0, editHeight, rc.right, std::max<int>(rc.bottom - editHeight, 0), TRUE);
    } else if (s->edit) {
      const RECT item = ItemRect(rc);
      MoveWindow(s->edit, item.left, item.top, item.right - item.left, item.bottom - item.top, TRUE);
    }
  }

  // A simple combo box is its edit over its list; the others draw their
  // field and drop button, and a drop-down list its chosen item.
  void Paint() const {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (auto painter = GetControlPainter(); dc && painter && Kind() != CBS_SIMPLE) {
      ComboBoxPicture picture;
      picture.client = ClientArea(hwnd);
      picture.item = ItemRect(picture.client);
      picture.itemText = ItemTextRect(picture.item);
      picture.button = ButtonRect(picture.client);
      picture.font = s->font;
      picture.showsText = !s->edit;
      if (picture.showsText) picture.text = TextOf(hwnd);
      picture.focused = GetFocus() == hwnd;
      picture.enabled = IsWindowEnabled(hwnd);
      painter->DrawComboBox(dc, picture);
    }
    EndPaint(hwnd, &ps);
  }
};

// The combo box's own edit: the keys that move the choice go to the combo.
LRESULT CALLBACK ComboEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(hwnd);
  auto state = combo ? StateOf<ComboState>(combo) : nullptr;
  WNDPROC original = state && state->editProc ? state->editProc : EditProc;
  if (state && msg == WM_KEYDOWN) {
    Combo c{combo, state};
    if (c.Key(wParam)) return 0;
  }
  if (state && msg == WM_GETDLGCODE && state->dropped) return CallWindowProcW(original, hwnd, msg, wParam, lParam) | DLGC_WANTALLKEYS;
  return CallWindowProcW(original, hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<ComboState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Combo c{hwnd, state};
  auto& s = *state;
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      DWORD style = StyleOf(hwnd);
      DWORD listStyle = LBS_NOTIFY | LBS_COMBOBOX | WS_VSCROLL | WS_BORDER |
                        ((style & CBS_SORT) ? LBS_SORT : 0) | ((style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0) |
                        ((style & CBS_OWNERDRAWFIXED) ? LBS_OWNERDRAWFIXED : 0) |
                        ((style & CBS_OWNERDRAWVARIABLE) ? LBS_OWNERDRAWVARIABLE : 0);
      HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
      if (c.Kind() == CBS_SIMPLE) {
        s.list = CreateWindowExW(0, u"ComboLBox", u"", listStyle | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                 reinterpret_cast<HMENU>(1000), instance, nullptr);
      } else {
        s.droppedHeight = cs ? cs->cy : 100;
        s.list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"ComboLBox", u"", listStyle | WS_POPUP, 0, 0, 0, 0,
                                 hwnd, nullptr, instance, nullptr);
      }
      if (s.list) SetListOwner(s.list, hwnd);
      if (c.HasEdit()) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
                          ((style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) | ((style & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
        // A simple combo box's field is sunken as a dialog's edit is (the
        // others' field is drawn with their drop button).
        const DWORD editExStyle = c.Kind() == CBS_SIMPLE ? WS_EX_CLIENTEDGE : 0;
        s.edit = CreateWindowExW(editExStyle, u"Edit", u"", editStyle, 0, 0, 0, 0, hwnd,
                                 reinterpret_cast<HMENU>(kComboEditId), instance, nullptr);
        if (s.edit)
          s.editProc = reinterpret_cast<WNDPROC>(
              SetWindowLongPtrW(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
      }
      // The scroll bars of the style are the list's: the box itself shows none.
      if (style & (WS_VSCROLL | WS_HSCROLL)) {
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL)));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      }
      if (c.Kind() != CBS_SIMPLE && cs)
        SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, ComboBoxHeight(s.font), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      c.Layout();
      return 0;
    }
    case WM_DESTROY:
      if (s.list && IsWindow(s.list) && c.Kind() != CBS_SIMPLE) DestroyWindow(s.list);
      s.list = nullptr;
      break;
    case WM_SIZE: c.Layout(); break;
    case WM_PAINT: c.Paint(); return 0;
    case CB_ADDSTRING: return c.ToList(LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return c.ToList(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return c.ToList(LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
      c.ToList(LB_RESETCONTENT, 0, 0);
      if (!s.edit) DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
      return CB_OKAY;
    case CB_GETCOUNT: return c.ToList(LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT: return c.ToList(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return c.ToList(LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return c.ToList(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return c.ToList(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA: return c.ToList(LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return c.ToList(LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return c.ToList(LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return c.ToList(LB_SETTOPINDEX, wParam, 0);
    case CB_GETITEMHEIGHT: return c.ToList(LB_GETITEMHEIGHT, 0, 0);
    case CB_SETITEMHEIGHT: return c.ToList(LB_SETITEMHEIGHT, 0, lParam);
    case CB_GETCURSEL: return c.ToList(LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
      LRESULT r = c.ToList(LB_SETCURSEL, wParam, 0);
      c.ShowChoice();
      return static_cast<int>(wParam) < 0 ? CB_ERR : r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = c.ToList(LB_SELECTSTRING, wParam, lParam);
      if (r >= 0) c.ShowChoice();
      return r;
    }
    case CB_SHOWDROPDOWN: c.Drop(wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return s.dropped;
    case CB_LIMITTEXT: return s.edit ? SendMessageW(s.edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return s.edit ? SendMessageW(s.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      SendMessageW(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                   static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
      return TRUE;
    case CB_SETEXTENDEDUI: s.extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return s.extendedUi;
    case CB_GETDROPPEDWIDTH: return s.droppedWidth;
    case CB_SETDROPPEDWIDTH: s.droppedWidth = static_cast<int>(wParam); return s.droppedWidth;
    case CB_GETDROPPEDCONTROLRECT: {
      // The box and its list together, as the list drops now.
      if (!lParam) return CB_ERR;
      RECT rc;
      GetWindowRect(hwnd, &rc);
      if (c.Kind() != CBS_SIMPLE && s.list) {
        const RECT list = c.ListRect();
        rc = {std::min(rc.left, list.left), std::min(rc.top, list.top), std::max(rc.right, list.right),
              std::max(rc.bottom, list.bottom)};
      }
      *reinterpret_cast<RECT*>(lParam) = rc;
      return CB_OKAY;
    }
    case CB_GETCOMBOBOXINFO: return GetComboBoxInfo(hwnd, reinterpret_cast<PCOMBOBOXINFO>(lParam));
    case WM_SETTEXT:
      if (s.edit) return SetWindowTextW(s.edit, reinterpret_cast<LPCWSTR>(lParam));
      if (lParam) {
        LRESULT i = c.ToList(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
        if (i < 0) return CB_ERR;
        c.ToList(LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
      c.ShowChoice();
      return TRUE;
    case WM_GETTEXT:
      if (s.edit) return SendMessageW(s.edit, WM_GETTEXT, wParam, lParam);
      break;
    case WM_GETTEXTLENGTH:
      if (s.edit) return SendMessageW(s.edit, WM_GETTEXTLENGTH, 0, 0);
      break;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (s.edit) SendMessageW(s.edit, WM_SETFONT, wParam, lParam);
      if (s.list) SendMessageW(s.list, WM_SETFONT, wParam, lParam);
      c.Layout();
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      WORD code = HIWORD(wParam);
      if (from && from == s.edit) {
        if (code == EN_UPDATE) Command(hwnd, CBN_EDITUPDATE);
        else if (code == EN_CHANGE) Command(hwnd, CBN_EDITCHANGE);
        else if (code == EN_SETFOCUS) Command(hwnd, CBN_SETFOCUS);
        else if (code == EN_KILLFOCUS) {
          HWND focus = GetFocus();
          if (focus != hwnd && !IsChild(hwnd, focus)) {
            c.Close(false);
            Command(hwnd, CBN_KILLFOCUS);
          }
        }
        return 0;
      }
      if (from && from == s.list) {
        if (code == LBN_SELCHANGE) {
          c.ShowChoice();
          Command(hwnd, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK && c.Kind() == CBS_SIMPLE) {
          Command(hwnd, CBN_DBLCLK);
        } else if (code == kListPicked) {
          c.Close(true);
        } else if (code == kListDismissed) {
          c.Close(false);
        }
        return 0;
      }
      break;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTMESSAGE : 0);
    case WM_SETFOCUS:
      if (s.edit) {
        SetFocus(s.edit);
        SendMessageW(s.edit, EM_SETSEL, 0, -1);
      } else {
        Repaint(hwnd);
        Command(hwnd, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      if (!s.edit) {
        Repaint(hwnd);
        c.Close(false);
        Command(hwnd, CBN_KILLFOCUS);
      }
      return 0;
    case WM_KEYDOWN:
      if (c.Key(wParam)) return 0;
      break;
    case WM_CHAR:
      if (!s.edit && wParam >= 0x20) {
        int i = static_cast<int>(c.ToList(LB_GETCURSEL, 0, 0));
        std::u16string prefix(1, static_cast<char16_t>(wParam));
        LRESULT found = c.ToList(LB_FINDSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(prefix.c_str()));
        if (found >= 0) c.Choose(static_cast<int>(found));
        return 0;
      }
      break;
    // A press soon after the last on the box (a list closed by a key
    // between them) is a press all the same.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd && !IsChild(hwnd, GetFocus())) SetFocus(hwnd);
      RECT rc = ClientArea(hwnd);
      bool onButton = GET_X_LPARAM(lParam) >= rc.right - kButtonWidth;
      if (c.Kind() == CBS_DROPDOWNLIST || (c.Kind() == CBS_DROPDOWN && onButton)) {
        if (s.dropped) c.Close(true);
        else c.Drop(true);
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      // The wheel comes to the focus, the box or its edit (which passes it
      // up); while the list is dropped it scrolls the list.
      if (s.dropped) return c.ToList(msg, wParam, lParam);
      break;
    case WM_ENABLE:
      if (s.edit) EnableWindow(s.edit, static_cast<BOOL>(wParam));
      Repaint(hwnd);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail

BOOL GetComboBoxInfo(HWND hwndCombo, PCOMBOBOXINFO pcbi) {
  using namespace folio::win::detail;
  if (!pcbi || pcbi->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
  WCHAR cls[16];
  if (!GetClassNameW(hwndCombo, cls, 16) || std::u16string(cls) != u"ComboBox") return FALSE;
  auto state = StateOf<ComboState>(hwndCombo);
  RECT rc = ClientArea(hwndCombo);
  pcbi->rcItem = ItemRect(rc);
  pcbi->rcButton = ButtonRect(rc);
  pcbi->stateButton = 0;
  pcbi->hwndCombo = hwndCombo;
  pcbi->hwndItem = state->edit;
  pcbi->hwndList = state->list;
  return TRUE;
}

namespace folio::win {

// The text's line and the field about it: the sunken edge, and the chosen
// item's frame about its text.
int ComboBoxHeight(HFONT font) { return detail::LineHeight(font) + 8; }

// The text's width and what a box of any width keeps about its text: the
// sunken edge, the item's frame and margins, the drop button.
int ComboBoxWidth(int textWidth) {
  constexpr LONG kWide = 1000;
  const RECT text = detail::ItemTextRect(detail::ItemRect(RECT{0, 0, kWide, kWide}));
  return textWidth + static_cast<int>(kWide - (text.right - text.left));
}

}  // namespace folio::win
