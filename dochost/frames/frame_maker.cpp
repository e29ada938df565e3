#include "dochost/frames/frame_maker.h"

#include <cstdlib>

#include "com/message_queue.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/frame_registry.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::dochost {

namespace {

constexpr DWORD kCaption = WS_BORDER | WS_DLGFRAME;

// What WM_INITDIALOG receives: the frame maker and its creation parameter.
LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

void Offset(RECT* r, LONG dx, LONG dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

}  // namespace

// ---- CDockingWindowImpl

void CDockingWindowImpl::OnMoving(RECT* r) {
  if (!r || !window) return;
  HWND parent = GetParent(window);
  RECT p{};
  if (!parent || !GetWindowRect(parent, &p)) return;
  if (freeRect.left == 0 && freeRect.right == 0) freeRect = *r;
  if (lastRect.left == 0 && lastRect.right == 0) lastRect = *r;
  freeRect.left += r->left - lastRect.left;
  freeRect.top += r->top - lastRect.top;
  freeRect.right += r->right - lastRect.right;
  freeRect.bottom += r->bottom - lastRect.bottom;

  // One edge: `docked` stays while the free position is within the snap
  // distance; an undocked window comes within it (strictly) and docks.
  // `horizontal` edges take the free rectangle's left and right when they
  // dock, the others its top and bottom.
  const auto edge = [&](int& docked, int snap, LONG freeEdge, LONG proposed, LONG parentEdge, bool horizontal) {
    if (docked) {
      if (std::labs(static_cast<long>(freeEdge) - parentEdge) > snap) {
        *r = freeRect;
        docked = 0;
        return LONG{0};
      }
      return parentEdge - proposed;
    }
    if (snap > 0 && std::labs(static_cast<long>(proposed) - parentEdge) < snap) {
      if (horizontal) {
        freeRect.left = r->left;
        freeRect.right = r->right;
      } else {
        freeRect.top = r->top;
        freeRect.bottom = r->bottom;
      }
      docked = 1;
      return parentEdge - proposed;
    }
    return LONG{0};
  };
  Offset(r, edge(dockedRight, snapRight, freeRect.right, r->right, p.right, true), 0);
  Offset(r, edge(dockedLeft, snapLeft, freeRect.left, r->left, p.left, true), 0);
  Offset(r, 0, edge(dockedBottom, snapBottom, freeRect.bottom, r->bottom, p.bottom, false));
  Offset(r, 0, edge(dockedTop, snapTop, freeRect.top, r->top, p.top, false));
  lastRect = *r;
}

bool CDockingWindowImpl::Rects(RECT* w, RECT* p) const {
  if (!IsWindow(window) || IsZoomed(window)) return false;
  HWND parent = GetParent(window);
  return parent && GetWindowRect(window, w) && GetWindowRect(parent, p);
}

void CDockingWindowImpl::MoveTo(LONG x, LONG y) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDockingWindowImpl::DockLeft() {
  RECT w, p;
  if (!Rects(&w, &p)) return;
  dockedLeft = 1;
  dockedRight = 0;
  MoveTo(0, w.top - p.top);
}

void CDockingWindowImpl::DockRight() {
  RECT w, p;
  if (!Rects(&w, &p)) return;
  dockedRight = 1;
  dockedLeft = 0;
  MoveTo(Width(p) - Width(w), w.top - p.top);
}

void CDockingWindowImpl::DockTop() {
  RECT w, p;
  if (!Rects(&w, &p)) return;
  dockedTop = 1;
  dockedBottom = 0;
  MoveTo(w.left - p.left, 0);
}

void CDockingWindowImpl::DockBottom() {
  RECT w, p;
  if (!Rects(&w, &p)) return;
  dockedBottom = 1;
  dockedTop = 0;
  MoveTo(w.left - p.left, Height(p) - Height(w));
}

// ---- CFrameMaker

CFrameMaker::~CFrameMaker() { DestroyUnheard(); }

bool CFrameMaker::IsDialogFrame() const {
  return templateId == IDD_DIALOG_FRAME || templateId == IDD_DIALOG_FRAME_SIZABLE ||
         templateId == IDD_DIALOG_FRAME_PLAIN;
}

HWND CFrameMaker::Create(HWND parent, LPARAM parameter) {
  modal = 0;
  m_startParameter = parameter;
  return CreateModeless(win::ThisModule(), MAKEINTRESOURCEW(templateId), parent);
}

INT_PTR CFrameMaker::DoModal(HWND parent, LPARAM parameter) {
  modal = 1;
  m_startParameter = parameter;
  const INT_PTR result = RunModal(win::ThisModule(), MAKEINTRESOURCEW(templateId), parent);
  modal = 0;
  m_hWnd = nullptr;
  return result;
}

INT_PTR CFrameMaker::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    docking.window = m_hWnd;
    return OnInitDialog(m_startParameter);
  }
  if (message == WM_NCDESTROY) {
    docking.window = nullptr;
    return FALSE;
  }
  LRESULT result = 0;
  if (!OnMessage(message, wParam, lParam, &result)) return FALSE;
  SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
  return TRUE;
}

void CFrameMaker::ChangeStyle(DWORD remove, DWORD add, bool applyFrame) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE));
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return;
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
  if (applyFrame)
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool CFrameMaker::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  IFrameMakerProvider* provider = m_frameProvider;
  switch (message) {
    case WM_MOUSEACTIVATE:
      if (modal) return false;
      if (m_envManager) {
        if (HWND control = m_envManager->ControlWindow()) SendMessageW(control, WM_SETFOCUS, wParam, lParam);
        m_envManager->Activate(m_hWnd);
      }
      SetActiveWindow(m_hWnd);
      *result = MA_ACTIVATE;
      return true;
    case WM_NCACTIVATE: return OnNcActivate(wParam, lParam, result);
    case WM_NCPAINT:
      *result = DefWindowProcW(m_hWnd, message, wParam, lParam);
      if (provider) provider->PaintCaptionButtons();
      return true;
    case WM_SYSCOMMAND: return OnSysCommand(wParam, lParam, result);
    case WM_SIZE:
      if (!showMaxCaption && wParam == SIZE_MAXIMIZED) ChangeStyle(kCaption, 0);
      if (provider) {
        provider->LayoutBrowser();
        if (provider->SizeEventEnabled()) PostMessageW(m_hWnd, WM_FRAME_EVENT, FRAME_EVENT_SIZE, 0);
      }
      *result = 0;
      return true;
    case WM_FRAME_EVENT:
      *result = provider ? provider->DispatchFrameEvent(static_cast<int>(wParam), lParam) : 0;
      return true;
    case WM_NCLBUTTONDOWN: {
      docking.OnNonClientPress();
      const int button = provider ? provider->HitTestCaptionButton(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) : -1;
      if (button >= 0) {
        SetCapture(m_hWnd);
        capturing = 1;
        pressedButton = button;
        provider->ShowCaptionButton(button, true);
        *result = 0;
        return true;
      }
      // A locked frame's caption does not drag.
      if (provider && provider->FrameLocked()) {
        *result = 0;
        return true;
      }
      return false;
    }
    case WM_NCLBUTTONDBLCLK: {
      if (!provider) return false;
      if (provider->HitTestCaptionButton(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) >= 0 ||
          provider->FrameLocked()) {
        *result = 0;
        return true;
      }
      return false;
    }
    case WM_LBUTTONUP: {
      if (!capturing) return false;
      capturing = 0;
      ReleaseCapture();
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(m_hWnd, &at);
      const int pressed = pressedButton;
      pressedButton = -1;
      if (provider) {
        const int button = provider->HitTestCaptionButton(at);
        provider->ShowCaptionButton(pressed, false);
        if (pressed >= 0 && button == pressed) provider->RunCaptionButton(pressed);
      }
      *result = 0;
      return true;
    }
    case WM_CAPTURECHANGED:
      if (capturing) {
        capturing = 0;
        if (provider) provider->ShowCaptionButton(-1, false);
        pressedButton = -1;
      }
      return false;
    case WM_SHOWWINDOW: *result = 0; return true;
    case WM_MOVE:
      if (provider)
        if (FramePlacement* placement = provider->Placement()) placement->TrackMove(m_hWnd);
      *result = 0;
      return true;
    case WM_MOVING: docking.OnMoving(reinterpret_cast<RECT*>(lParam)); return false;
    default: return false;
  }
}

bool CFrameMaker::OnNcActivate(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!modal && m_envManager) {
    const HWND active = m_envManager->TopWindow();
    // The active frame keeps its caption active while another window takes
    // the focus; dialog frames follow the system.
    if (active == m_hWnd && !wParam && !IsDialogFrame()) {
      *result = 0;
      return true;
    }
    if (active && active != m_hWnd && m_envManager->FrameOfWindow(active)) {
      SendMessageW(active, WM_NCACTIVATE, wParam, lParam);
      if (wParam) {
        *result = 0;
        return true;
      }
    }
    if (wParam) m_envManager->Activate(m_hWnd);
  }
  *result = DefWindowProcW(m_hWnd, WM_NCACTIVATE, wParam, lParam);
  if (m_frameProvider) m_frameProvider->PaintCaptionButtons();
  return true;
}

bool CFrameMaker::OnSysCommand(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const WPARAM command = wParam & 0xFFF0;  // the caption's forms carry HTCAPTION in the low bits
  if (command == SC_CLOSE) {
    if (modal) {
      modal = 0;
    } else {
      SendMessageW(m_hWnd, WM_FRAME_EVENT, FRAME_EVENT_CLOSE, 0);
      if (m_envManager) {
        HWND main = m_envManager->MainWindow() ? m_envManager->MainWindow() : m_envManager->ControlWindow();
        PostMessageW(main, WM_FRAME_CLOSE, 0, reinterpret_cast<LPARAM>(m_hWnd));
      }
    }
    *result = 0;
    return true;
  }
  const bool xpBorder = m_frameProvider && m_frameProvider->XpBorder();
  if (xpBorder) ChangeStyle(0, WS_THICKFRAME);
  if (command != SC_MINIMIZE && command != SC_MAXIMIZE && command != SC_RESTORE) return false;
  if (xpBorder) ChangeStyle(WS_THICKFRAME, 0);
  if (command == SC_MAXIMIZE) {
    PostMessageW(m_hWnd, WM_FRAME_EVENT, FRAME_EVENT_MAXIMIZE, 0);
    *result = DefWindowProcW(m_hWnd, WM_SYSCOMMAND, wParam, lParam);
    return true;
  }
  // The caption comes back with the new show state (applied now, a window
  // still maximized would take it away again).
  ChangeStyle(0, kCaption, false);
  if (command == SC_MINIMIZE) {
    ShowWindow(m_hWnd, SW_MINIMIZE);
    PostMessageW(m_hWnd, WM_FRAME_EVENT, FRAME_EVENT_MINIMIZE, 0);
  } else {
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    PostMessageW(m_hWnd, WM_FRAME_EVENT, FRAME_EVENT_RESTORE, 0);
  }
  if (m_frameProvider) m_frameProvider->ResizeToPlacement();
  *result = 0;
  return true;
}

LRESULT CFrameMaker::OnInitDialog(LPARAM parameter) {
  if (!modal) return 1;
  if (!parameter || !m_envManager || !m_frameProvider || !m_frameProvider->StartDialogFrame(m_hWnd, parameter)) {
    EndDialog(m_hWnd, -1);
    return 1;
  }
  try {
    EndDialog(m_hWnd, ModalLoop());
  } catch (...) {
    EndDialog(m_hWnd, -1);
  }
  return 0;
}

int CFrameMaker::ModalLoop() {
  m_envManager->Activate(m_hWnd);
  SetActiveWindow(m_hWnd);
  ShowWindow(m_hWnd, SW_SHOW);
  UpdateWindow(m_hWnd);
  while (modal && IsWindow(m_hWnd)) {
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The quit belongs to the loop outside: it ends this one and is
      // posted again for the next.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (m_frameProvider && m_frameProvider->DispatchFrameEvent(FRAME_EVENT_KEY, reinterpret_cast<LPARAM>(&msg)))
      continue;
    if (msg.message == WM_NCACTIVATE) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace folio::dochost
