// The button control: push buttons, check boxes, radio buttons, group boxes.
#include "../dialog_internal.h"
#include "control_base.h"
#include "controls.h"
#include "win/control_paint.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

struct ButtonState final : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsAutoRadio(HWND hwnd) {
  WCHAR cls[16];
  return GetClassNameW(hwnd, cls, 16) && std::u16string(cls) == u"Button" && TypeOf(hwnd) == BS_AUTORADIOBUTTON;
}

// The auto radio buttons of the group that holds `hwnd`.
std::vector<HWND> RadioGroup(HWND hwnd) {
  std::vector<HWND> group;
  HWND parent = GetParent(hwnd);
  if (!parent) return group;
  HWND start = hwnd;
  while (!(StyleOf(start) & WS_GROUP)) {
    HWND prev = GetWindow(start, GW_HWNDPREV);
    if (!prev) break;
    start = prev;
  }
  for (HWND h = start; h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h != start && (StyleOf(h) & WS_GROUP)) break;
    if (IsAutoRadio(h)) group.push_back(h);
  }
  return group;
}

void Click(HWND hwnd) {
  auto state = StateOf<ButtonState>(hwnd);
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX: state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    case BS_AUTO3STATE: state->check = (state->check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      for (HWND other : RadioGroup(hwnd))
        if (other != hwnd) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      state->check = BST_CHECKED;
      break;
    default: break;
  }
  Repaint(hwnd);
  Command(hwnd, BN_CLICKED);
}

bool IsOwnerDrawn(HWND hwnd) { return TypeOf(hwnd) == BS_OWNERDRAW; }

// An owner-drawn button asks its parent to draw it: the whole button when
// it paints, the part that changed (its pushed look, its focus) at once.
void AskParentToDraw(HWND hwnd, HDC dc, UINT action) {
  auto state = StateOf<ButtonState>(hwnd);
  HWND parent = GetParent(hwnd);
  if (!state || !parent || !dc) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(IdOf(hwnd));
  dis.itemAction = action;
  dis.itemState = (state->pushed ? ODS_SELECTED : 0) | (state->focused ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  dis.rcItem = ClientArea(hwnd);
  SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// A change of the pushed look or the focus: an owner-drawn button has its
// parent draw the change now; others paint again.
void ShowChange(HWND hwnd, UINT action) {
  if (!IsOwnerDrawn(hwnd)) {
    Repaint(hwnd);
    return;
  }
  if (!IsWindowVisible(hwnd)) return;
  HDC dc = GetDC(hwnd);
  AskParentToDraw(hwnd, dc, action);
  ReleaseDC(hwnd, dc);
}

ButtonPicture::Kind KindOf(HWND hwnd) {
  if (StyleOf(hwnd) & BS_PUSHLIKE) return ButtonPicture::Kind::Push;
  switch (TypeOf(hwnd)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return ButtonPicture::Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return ButtonPicture::Kind::Radio;
    case BS_GROUPBOX: return ButtonPicture::Kind::Group;
    default: return ButtonPicture::Kind::Push;
  }
}

// The button paints itself through the drawing layer. Its parent chooses
// the colours as for any child control: push buttons ask with
// WM_CTLCOLORBTN, the others (which show the parent's background around
// their text) with WM_CTLCOLORSTATIC.
void PaintButton(HWND hwnd, HDC dc) {
  auto state = StateOf<ButtonState>(hwnd);
  std::shared_ptr<ControlPainter> painter = GetControlPainter();
  if (!state || !dc || !painter) return;
  const DWORD style = StyleOf(hwnd);
  ButtonPicture picture;
  picture.kind = KindOf(hwnd);
  picture.client = ClientArea(hwnd);
  picture.text = TextOf(hwnd);
  picture.font = state->font;
  picture.check = state->check;
  picture.pushed = state->pushed || ((style & BS_PUSHLIKE) && state->check != BST_UNCHECKED);
  picture.focused = state->focused;
  picture.enabled = IsWindowEnabled(hwnd);
  picture.defaultButton = TypeOf(hwnd) == BS_DEFPUSHBUTTON;
  picture.leftText = style & BS_LEFTTEXT;
  picture.multiline = style & BS_MULTILINE;
  picture.flat = style & BS_FLAT;
  picture.horizontal = style & BS_CENTER;
  picture.vertical = style & BS_VCENTER;
  const UINT ask = picture.kind == ButtonPicture::Kind::Push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
  HWND parent = GetParent(hwnd);
  auto brush = reinterpret_cast<HBRUSH>(
      parent ? SendMessageW(parent, ask, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)) : 0);
  if (!brush)
    brush = reinterpret_cast<HBRUSH>(DefWindowProcW(hwnd, ask, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  picture.background = brush;
  painter->DrawButton(dc, picture);
}

LRESULT DialogCode(HWND hwnd) {
  switch (TypeOf(hwnd)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX:
    case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<ButtonState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  const bool group = TypeOf(hwnd) == BS_GROUPBOX;
  const bool push = TypeOf(hwnd) == BS_PUSHBUTTON || TypeOf(hwnd) == BS_DEFPUSHBUTTON;
  switch (msg) {
    case BM_GETCHECK: return state->check;
    case BM_SETCHECK: {
      DWORD type = TypeOf(hwnd);
      UINT check = static_cast<UINT>(wParam);
      if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX) return 0;
      if (state->check != check) {
        state->check = check;
        Repaint(hwnd);
      }
      return 0;
    }
    case BM_GETSTATE:
      return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      if (state->pushed == (wParam != 0)) return 0;
      state->pushed = wParam != 0;
      ShowChange(hwnd, ODA_SELECT);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = (StyleOf(hwnd) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
      if (lParam) Repaint(hwnd);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd) || group) return 0;
      Click(hwnd);
      return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(state->image);
    case BM_SETIMAGE: {
      HANDLE old = state->image;
      state->image = reinterpret_cast<HANDLE>(lParam);
      Repaint(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Repaint(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    case WM_NCHITTEST:
      if (group) return HTTRANSPARENT;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (group) return 0;
      SetFocus(hwnd);
      SetCapture(hwnd);
      state->pushed = true;
      ShowChange(hwnd, ODA_SELECT);
      if (msg == WM_LBUTTONDBLCLK && (StyleOf(hwnd) & BS_NOTIFY)) Command(hwnd, BN_DOUBLECLICKED);
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() != hwnd) return 0;
      bool pushed = state->pushed;
      state->pushed = false;
      if (pushed) ShowChange(hwnd, ODA_SELECT);
      ReleaseCapture();
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT rc = ClientArea(hwnd);
      if (pushed && PtInRect(&rc, pt)) Click(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT rc = ClientArea(hwnd);
        bool inside = PtInRect(&rc, pt);
        if (inside != state->pushed) {
          state->pushed = inside;
          ShowChange(hwnd, ODA_SELECT);
        }
      }
      return 0;
    case WM_CAPTURECHANGED:
      state->pushed = false;
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !group) {
        state->pushed = true;
        ShowChange(hwnd, ODA_SELECT);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_SPACE && state->pushed) {
        state->pushed = false;
        ShowChange(hwnd, ODA_SELECT);
        Click(hwnd);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      state->focused = true;
      if (push) ShowDefaultButton(hwnd, hwnd);
      ShowChange(hwnd, ODA_FOCUS);
      if (StyleOf(hwnd) & BS_NOTIFY) Command(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS: {
      const bool pushed = state->pushed;
      state->focused = false;
      state->pushed = false;
      if (push) ShowDefaultButton(hwnd, reinterpret_cast<HWND>(wParam));
      if (pushed) ShowChange(hwnd, ODA_SELECT);
      ShowChange(hwnd, ODA_FOCUS);
      if (StyleOf(hwnd) & BS_NOTIFY) Command(hwnd, BN_KILLFOCUS);
      return 0;
    }
    case WM_ENABLE: Repaint(hwnd); return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
      Repaint(hwnd);
      return result;
    }
    // The whole face is painted, background included.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintControl(hwnd, msg, wParam, [&](HDC dc) {
        if (IsOwnerDrawn(hwnd)) AskParentToDraw(hwnd, dc, ODA_DRAWENTIRE);
        else PaintButton(hwnd, dc);
      });
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace folio::win::detail
