// In-place activation with a window, drawing through IViewObjectEx and the
// control window's dispatch, for every control that has a window.
#include "win/windowed_control.h"

#include <mutex>

#include "win/input.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/position.h"

namespace folio::win {

namespace {

constexpr const char16_t* kControlWindowClass = u"FolioControlWindow";

// The class is registered once per process, by the first control that
// makes a window.
void RegisterControlWindowClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &WindowedControlCore::WindowProc;
    wc.lpszClassName = kControlWindowClass;
    RegisterClassExW(&wc);
  });
}

// The notifications a parent reflects back to the child they came from.
bool IsReflected(UINT message) {
  if (message < kReflectedBase) return false;
  switch (message - kReflectedBase) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_PARENTNOTIFY: return true;
    default: return false;
  }
}

}  // namespace

WindowedControlCore::WindowedControlCore(const com::ControlClass& cls) : com::ControlCore(cls) {}

WindowedControlCore::~WindowedControlCore() {
  // The control's own parts are gone by now: the window's last messages go
  // to the default procedure only.
  if (m_hwnd) {
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
  }
}

HRESULT WindowedControlCore::GetWindow(HWND* phwnd) {
  if (!phwnd) return E_POINTER;
  *phwnd = m_hwnd;
  return m_hwnd ? S_OK : E_FAIL;
}

HRESULT WindowedControlCore::InPlaceActivate(LONG verb, IOleClientSite* site, HWND parent, LPCRECT rect) {
  if (!m_hwnd) {
    if (!site) return E_UNEXPECTED;
    com::ComPtr<IOleInPlaceSite> inPlace;
    if (FAILED(site->QueryInterface(IOleInPlaceSite::iid, inPlace.put_void()))) return E_NOINTERFACE;
    if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
    inPlace->OnInPlaceActivate();
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO frameInfo{};
    frameInfo.cb = sizeof frameInfo;
    com::ComPtr<IOleInPlaceFrame> frame;
    com::ComPtr<IOleInPlaceUIWindow> document;
    inPlace->GetWindowContext(frame.put(), document.put(), &pos, &clip, &frameInfo);
    if (rect) pos = *rect;
    if (!parent) inPlace->GetWindow(&parent);
    m_inPlaceSite = inPlace;
    com::ControlCore::InPlaceActivate(verb, site, parent, &pos);
    RegisterControlWindowClass();
    // WM_CREATE runs inside: the control's table sees its window from
    // WM_NCCREATE on.
    CreateWindowExW(WindowExStyle(), kControlWindowClass, u"", WindowStyle() | WS_CHILD, pos.left, pos.top,
                    pos.right - pos.left, pos.bottom - pos.top, parent, nullptr, nullptr, this);
    if (!m_hwnd) {
      com::ControlCore::InPlaceDeactivate();
      m_inPlaceSite = nullptr;
      inPlace->OnInPlaceDeactivate();
      return E_FAIL;
    }
  }
  if (verb == OLEIVERB_UIACTIVATE) return UIActivate();
  return S_OK;
}

HWND WindowedControlCore::CreateControlWindow(HWND parent, const RECT& rect) {
  if (m_hwnd) return nullptr;
  RegisterControlWindowClass();
  CreateWindowExW(WindowExStyle(), kControlWindowClass, u"", WindowStyle() | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, this);
  return m_hwnd;
}

HRESULT WindowedControlCore::UIActivate() {
  if (!m_hwnd) return E_UNEXPECTED;
  if (!m_uiActive) {
    m_uiActive = true;
    if (m_inPlaceSite) m_inPlaceSite->OnUIActivate();
  }
  HWND focus = GetFocus();
  if (focus != m_hwnd && !IsChild(m_hwnd, focus)) SetFocus(m_hwnd);
  return S_OK;
}

HRESULT WindowedControlCore::UIDeactivate() {
  if (!m_uiActive) return S_OK;
  m_uiActive = false;
  if (m_inPlaceSite) m_inPlaceSite->OnUIDeactivate(FALSE);
  return S_OK;
}

HRESULT WindowedControlCore::InPlaceDeactivate() {
  if (!InPlaceActive()) return S_OK;
  UIDeactivate();
  DestroyControlWindow();
  com::ControlCore::InPlaceDeactivate();
  if (com::ComPtr<IOleInPlaceSite> site = std::move(m_inPlaceSite)) site->OnInPlaceDeactivate();
  return S_OK;
}

void WindowedControlCore::DestroyControlWindow() {
  if (m_hwnd) DestroyWindow(m_hwnd);
  m_hwnd = nullptr;
}

HRESULT WindowedControlCore::SetObjectRects(LPCRECT lprcPosRect, LPCRECT) {
  if (!lprcPosRect) return E_POINTER;
  if (m_hwnd)
    MoveWindow(m_hwnd, lprcPosRect->left, lprcPosRect->top, lprcPosRect->right - lprcPosRect->left,
               lprcPosRect->bottom - lprcPosRect->top, TRUE);
  return S_OK;
}

HRESULT WindowedControlCore::Draw(DWORD dwDrawAspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw,
                                  LPCRECTL lprcBounds, LPCRECTL, BOOL (*)(ULONG_PTR), ULONG_PTR) {
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!hdcDraw) return E_INVALIDARG;
  RECT bounds{};
  if (lprcBounds) {
    bounds = RECT{lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
  } else if (m_hwnd) {
    GetClientRect(m_hwnd, &bounds);
  } else {
    return E_INVALIDARG;
  }
  return OnDraw(hdcDraw, bounds);
}

HRESULT WindowedControlCore::GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) {
  if (pAspects) *pAspects = 0;
  if (pAdvf) *pAdvf = 0;
  if (ppAdvSink) *ppAdvSink = nullptr;
  return S_OK;
}

HRESULT WindowedControlCore::GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel) {
  if (!lpsizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *lpsizel = Extent();
  return S_OK;
}

HRESULT WindowedControlCore::GetViewStatus(DWORD* pdwStatus) {
  if (!pdwStatus) return E_POINTER;
  *pdwStatus = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
  return S_OK;
}

HRESULT WindowedControlCore::QueryHitPoint(DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc, LONG,
                                           DWORD* pHitResult) {
  if (!pRectBounds || !pHitResult) return E_POINTER;
  if (dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *pHitResult = PtInRect(pRectBounds, ptlLoc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

HRESULT WindowedControlCore::QueryHitRect(DWORD dwAspect, LPCRECT pRectBounds, LPCRECT pRectLoc, LONG,
                                          DWORD* pHitResult) {
  if (!pRectBounds || !pRectLoc || !pHitResult) return E_POINTER;
  if (dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  RECT common{};
  *pHitResult = IntersectRect(&common, pRectBounds, pRectLoc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

void WindowedControlCore::FireViewChange() {
  if (m_hwnd) InvalidateRect(m_hwnd, nullptr, FALSE);
}

void WindowedControlCore::TellSiteFocus(bool gotFocus) {
  if (IOleClientSite* site = ClientSite()) {
    com::ComPtr<IOleControlSite> control;
    if (SUCCEEDED(site->QueryInterface(IOleControlSite::iid, control.put_void()))) control->OnFocus(gotFocus);
  }
}

LRESULT CALLBACK WindowedControlCore::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* control = static_cast<WindowedControlCore*>(create->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    if (control) control->m_hwnd = hwnd;
  }
  auto* control = reinterpret_cast<WindowedControlCore*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!control) return DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = control->Dispatch(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (control->m_hwnd == hwnd) control->m_hwnd = nullptr;
  }
  return result;
}

LRESULT WindowedControlCore::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // 1. The framework's own handling.
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) {
        RECT client{};
        GetClientRect(hwnd, &client);
        OnDraw(dc, client);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETFOCUS:
      if (!m_uiActive && m_hwnd) {
        m_uiActive = true;
        if (m_inPlaceSite) m_inPlaceSite->OnUIActivate();
      }
      TellSiteFocus(true);
      break;
    case WM_KILLFOCUS: {
      HWND next = reinterpret_cast<HWND>(wParam);
      if (next != hwnd && !IsChild(hwnd, next)) TellSiteFocus(false);
      break;
    }
    case WM_MOUSEACTIVATE:
      if (!m_uiActive && m_hwnd) {
        m_uiActive = true;
        if (m_inPlaceSite) m_inPlaceSite->OnUIActivate();
      }
      break;
    default: break;
  }
  // 2. Notifications reflected back by the parent.
  if (IsReflected(message)) return DefWindowProcW(hwnd, message - kReflectedBase, wParam, lParam);
  // 3. The control's table.
  LRESULT result = 0;
  if (ProcessWindowMessage(hwnd, message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace folio::win
