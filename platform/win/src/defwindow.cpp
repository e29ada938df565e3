// DefWindowProc: what a window does with the messages it leaves alone.
#include <algorithm>
#include <cstring>

#include "activation.h"
#include "frame.h"
#include "scrollbar_internal.h"
#include "user.h"
#include "win/cursor.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

struct Snap {
  DWORD style = 0;
  DWORD exStyle = 0;
  bool hasMenu = false;
  bool child = false;
  HWND parent = nullptr;
  RECT screen{};
  RECT client{};  // in the parent's client coordinates
  HCURSOR classCursor = nullptr;
  HBRUSH background = nullptr;
};

bool Take(HWND hwnd, Snap& s) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  if (!w) return false;
  s.style = w->style;
  s.exStyle = w->exStyle;
  s.child = w->style & WS_CHILD;
  s.hasMenu = !s.child && IsTopLevel(*w) && w->id != 0;
  s.parent = IsRootHandle(w->parent) ? nullptr : w->parent;
  s.screen = WindowRectOnScreen(*w);
  s.client = w->client;
  s.classCursor = w->cls ? w->cls->cursor : nullptr;
  s.background = w->cls ? w->cls->background : nullptr;
  return true;
}

LRESULT CopyText(HWND hwnd, WPARAM size, LPARAM buffer) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  if (!w) return 0;
  return static_cast<LRESULT>(CopyOut(w->text, reinterpret_cast<LPWSTR>(buffer), size));
}

HCURSOR SizingCursor(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return LoadCursorW(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM: return LoadCursorW(nullptr, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return LoadCursorW(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return LoadCursorW(nullptr, IDC_SIZENESW);
    default: return LoadCursorW(nullptr, IDC_ARROW);
  }
}

LRESULT OnWindowPosChanged(HWND hwnd, const WINDOWPOS* wp) {
  if (!wp) return 0;
  Snap s;
  if (!Take(hwnd, s)) return 0;
  if (!(wp->flags & SWP_NOCLIENTMOVE)) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(s.client.left, s.client.top));
  if (!(wp->flags & SWP_NOCLIENTSIZE) || (s.style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    WPARAM kind = (s.style & WS_MINIMIZE) ? SIZE_MINIMIZED : (s.style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    if (!(wp->flags & SWP_NOCLIENTSIZE) || kind != SIZE_RESTORED)
      SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(s.client.right - s.client.left, s.client.bottom - s.client.top));
  }
  if (!(wp->flags & (SWP_NOCLIENTMOVE)) || !(wp->flags & SWP_NOCLIENTSIZE)) {
    auto lock = LockUser();
    if (Window* w = FindWindowLocked(hwnd)) w->needSizeMove = false;
  }
  return 0;
}

void ClampToTrackSize(HWND hwnd, WINDOWPOS* wp) {
  Snap s;
  if (!wp || (wp->flags & SWP_NOSIZE) || !Take(hwnd, s)) return;
  if (!((s.style & WS_THICKFRAME) || !(s.style & (WS_POPUP | WS_CHILD)))) return;
  if (s.style & (WS_MINIMIZE | WS_MAXIMIZE)) return;
  MINMAXINFO info{};
  info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  RECT work = Screen().work;
  info.ptMaxSize = {work.right - work.left, work.bottom - work.top};
  info.ptMaxPosition = {work.left, work.top};
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  if (s.style & WS_THICKFRAME) {
    wp->cx = std::max<int>(wp->cx, info.ptMinTrackSize.x);
    wp->cy = std::max<int>(wp->cy, info.ptMinTrackSize.y);
  }
  wp->cx = std::min<int>(wp->cx, info.ptMaxTrackSize.x);
  wp->cy = std::min<int>(wp->cy, info.ptMaxTrackSize.y);
}

LRESULT OnSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Snap s;
  if (!Take(hwnd, s)) return FALSE;
  if (s.child && s.parent && SendMessageW(s.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  int hit = static_cast<short>(LOWORD(lParam));
  UINT mouseMessage = HIWORD(lParam);
  if (hit == HTERROR) {
    if (mouseMessage == WM_LBUTTONDOWN || mouseMessage == WM_RBUTTONDOWN || mouseMessage == WM_MBUTTONDOWN)
      MessageBeep(0);
    return FALSE;
  }
  if (hit == HTCLIENT) {
    if (!s.classCursor) return FALSE;
    SetCursor(s.classCursor);
    return TRUE;
  }
  SetCursor(SizingCursor(hit));
  return TRUE;
}

// Dragging by the caption: while the left button stays down, each pointer
// move proposes the window's rectangle (screen coordinates) in WM_MOVING,
// and the window goes where the handler left it (the next proposal starts
// from there). The button's release ends
// the move; Escape puts the window back.
void MoveLoop(HWND hwnd, POINT start) {
  // Only a press of the button drags (as the message being handled saw it).
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;
  RECT origin{};
  if (!GetWindowRect(hwnd, &origin)) return;
  HWND parent = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
  auto moveTo = [&](RECT rect) {
    POINT at{rect.left, rect.top};
    if (parent) ScreenToClient(parent, &at);
    SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  // Each move proposes where the window is now, moved as far as the pointer
  // moved since the last one.
  RECT current = origin;
  POINT last = start;
  RunDragLoop(hwnd, [&](const MSG& msg) {
    if (msg.message == WM_MOUSEMOVE) {
      RECT proposed = current;
      OffsetRect(&proposed, msg.pt.x - last.x, msg.pt.y - last.y);
      last = msg.pt;
      SendMessageW(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
      moveTo(proposed);
      current = proposed;
      return DragStep::Go;
    }
    if (msg.message == WM_LBUTTONUP) return DragStep::Stop;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      moveTo(origin);
      return DragStep::Stop;
    }
    return DragStep::Dispatch;
  });
  SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  switch (wParam & 0xFFF0) {
    case SC_MOVE:
      if (!IsZoomed(hwnd) && !IsIconic(hwnd)) MoveLoop(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_VSCROLL:
    case SC_HSCROLL: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClickWindowScrollBar(hwnd, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ, pt);
      break;
    }
    default: break;
  }
  return 0;
}

}  // namespace

void RunDragLoop(HWND hwnd, const std::function<DragStep(const MSG&)>& step) {
  // A window that held the capture already (a dropped list scrolled by its
  // bar) keeps it after the drag.
  const bool held = GetCapture() == hwnd;
  SetCapture(hwnd);
  MSG msg;
  while (GetCapture() == hwnd) {
    const std::function<bool()>& more = ModalInputSourceOfThread();
    if (!more) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got <= 0) {
        if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
    } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The source plays the next input; with none to come the drag ends
      // where the pointer is, as if released there.
      if (more()) continue;
      break;
    } else if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    const DragStep next = step(msg);
    if (next == DragStep::Stop) break;
    if (next == DragStep::Dispatch) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (!held && GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      auto lock = LockUser();
      if (Window* w = FindWindowLocked(hWnd)) {
        if (cs && cs->lpszName && reinterpret_cast<std::uintptr_t>(cs->lpszName) >> 16) w->text = cs->lpszName;
        // Standard scroll bars start with the range 0 to 100.
        if (w->style & WS_VSCROLL) w->vScroll.max = 100;
        if (w->style & WS_HSCROLL) w->hScroll.max = 100;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      Snap s;
      if (!lParam || !Take(hWnd, s)) return 0;
      RECT* rc = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      *rc = LayoutFrame(s.style, s.exStyle, s.hasMenu, *rc).client;
      return 0;
    }
    case WM_NCHITTEST: {
      Snap s;
      if (!Take(hWnd, s)) return HTNOWHERE;
      if (IsRootHandle(hWnd)) return HTCLIENT;
      return HitTestFrame(s.style, s.exStyle, s.hasMenu, s.screen, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    case WM_SETTEXT: {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hWnd);
      if (!w) return FALSE;
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      return TRUE;
    }
    case WM_GETTEXT: return CopyText(hWnd, wParam, lParam);
    case WM_GETTEXTLENGTH: {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hWnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_WINDOWPOSCHANGING: ClampToTrackSize(hWnd, reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_ACTIVATE:
      // The window takes the focus, unless a pop-up of its own that held it
      // hands it back where it took it from.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
        SetFocus(FocusOnActivation(hWnd, reinterpret_cast<HWND>(lParam)));
      return 0;
    case WM_MOUSEACTIVATE: {
      Snap s;
      if (Take(hWnd, s) && s.child && s.parent)
        if (LRESULT r = SendMessageW(s.parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: return OnSetCursor(hWnd, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP: {
      // Passed up to the parent, which may want them.
      Snap s;
      if (Take(hWnd, s) && s.child && s.parent) return SendMessageW(s.parent, Msg, wParam, lParam);
      return 0;
    }
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hWnd, &pt);
      SendMessageW(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_NCRBUTTONUP:
      SendMessageW(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), lParam);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_APPS) SendMessageW(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        if (HWND root = GetAncestor(hWnd, GA_ROOT)) SendMessageW(root, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
        SendMessageW(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
      }
      return 0;
    case WM_SYSCOMMAND: return OnSysCommand(hWnd, wParam, lParam);
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION) SendMessageW(hWnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      else if (wParam == HTVSCROLL) SendMessageW(hWnd, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lParam);
      else if (wParam == HTHSCROLL) SendMessageW(hWnd, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lParam);
      return 0;
    case WM_NCLBUTTONUP:
      if (wParam == HTCLOSE) SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      else if (wParam == HTMINBUTTON) SendMessageW(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      else if (wParam == HTMAXBUTTON) SendMessageW(hWnd, WM_SYSCOMMAND, IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_NCLBUTTONDBLCLK: {
      // A quick second press on a scroll bar scrolls again, as the first did.
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) return DefWindowProcW(hWnd, WM_NCLBUTTONDOWN, wParam, lParam);
      Snap s;
      if (!Take(hWnd, s)) return 0;
      // The caption's double click says where it came from (HTCAPTION in
      // the low bits): 0xF032 maximizes, 0xF122 restores.
      if (wParam == HTCAPTION && (s.style & WS_MAXIMIZEBOX))
        SendMessageW(hWnd, WM_SYSCOMMAND, ((s.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE) | HTCAPTION, lParam);
      else if (wParam == HTSYSMENU && (s.style & WS_SYSMENU))
        SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    }
    case WM_ERASEBKGND: {
      Snap s;
      if (!Take(hWnd, s) || !s.background) return 0;
      if (auto bridge = folio::win::GetGdiBridge(); bridge && wParam) {
        RECT area{0, 0, s.client.right - s.client.left, s.client.bottom - s.client.top};
        bridge->FillBackground(reinterpret_cast<HDC>(wParam), s.background, area);
      }
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_NCACTIVATE: {
      // The caption shows whether the window is active; -1 in lParam asks
      // for the state without the drawing.
      bool visible = false;
      {
        auto lock = LockUser();
        Window* w = FindWindowLocked(hWnd);
        if (!w) return TRUE;
        w->activeCaption = wParam != FALSE;
        visible = IsShowing(*w) && (w->frameDrawn || w->frameInvalid);
      }
      if (visible && lParam != -1) PaintNonClient(hWnd);
      return TRUE;
    }
    case WM_NCPAINT: PaintNonClient(hWnd); return 0;
    case WM_SETREDRAW: {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hWnd);
      if (!w) return 0;
      // As on Windows: redrawing off takes the visible style away quietly.
      if (!wParam && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        w->redrawOff = true;
      } else if (wParam && w->redrawOff) {
        w->style |= WS_VISIBLE;
        w->redrawOff = false;
      }
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      auto bridge = folio::win::GetGdiBridge();
      return bridge ? reinterpret_cast<LRESULT>(bridge->DefaultControlColors(reinterpret_cast<HDC>(wParam), Msg)) : 0;
    }
    case WM_CANCELMODE:
      if (GetCapture() == hWnd) ReleaseCapture();
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_NOTIFYFORMAT: return 2;  // NFR_UNICODE
    case WM_GETICON: {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hWnd);
      return w ? reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon) : 0;
    }
    case WM_SETICON: {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hWnd);
      if (!w) return 0;
      HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_IME_CHAR:
      PostMessageW(hWnd, WM_CHAR, wParam, lParam);
      return 0;
    case WM_IME_COMPOSITION:
      if (lParam & GCS_RESULTSTR) {
        HIMC imc = ImmGetContext(hWnd);
        LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
        std::u16string result(bytes > 0 ? static_cast<size_t>(bytes) / sizeof(WCHAR) : 0, u'\0');
        if (bytes > 0) ImmGetCompositionStringW(imc, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
        ImmReleaseContext(hWnd, imc);
        for (WCHAR ch : result) PostMessageW(hWnd, WM_IME_CHAR, ch, 1);
      }
      return 0;
    default: return 0;
  }
}
