// Where child frames stand: their position and size in pixels or per cent
// of the parent, show states and styles, the caption of a maximized frame,
// docking, cascade and tile arrangements, the child layout after a size
// change, the active child and the z-order, and the frameset that divides
// a frame.
#include <cmath>

#include "core/wtext.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/frame_provider.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::dochost {

namespace {

constexpr DWORD kCaptionBits = WS_BORDER | WS_DLGFRAME;
constexpr size_t kSortMethodLimit = 16;
// CreateFrameset when the frame has one.
constexpr HRESULT kFramesetExists = 1410;

LONG NumberOf(const VARIANT& value) {
  core::Variant number;
  return SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) ? number.lVal : 0;
}

// The window of the frame's active child, as its folder records it.
HWND ActiveChildOf(CEnvManager* manager, HWND frame) {
  const FrameWindowRecord* record = manager ? manager->FrameOfWindow(frame) : nullptr;
  const PageFolder* folder = record ? record->folder : nullptr;
  if (!folder || !folder->data) return nullptr;
  if (folder->dataKind == KIND_FRAME_FOLDER && folder->dataSize == static_cast<int>(sizeof(FrameFolderData)))
    return static_cast<const FrameFolderData*>(folder->data)->activeChild;
  if (folder->dataKind == KIND_CONTROL_FOLDER && folder->dataSize == static_cast<int>(sizeof(ControlFolderData)))
    return static_cast<const ControlFolderData*>(folder->data)->activeChild;
  return nullptr;
}

HWND WindowOf(IDispatch* child) {
  com::ComPtr<IFrameProvider> provider = com::ComPtr<IDispatch>(child).As<IFrameProvider>();
  LONG_PTR window = 0;
  if (!provider || FAILED(provider->get_FHWND(&window))) return nullptr;
  return reinterpret_cast<HWND>(window);
}

// A maximized frame shown normally again, with its caption.
void Unmaximize(HWND window) {
  if (!IsZoomed(window)) return;
  SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | static_cast<LONG_PTR>(kCaptionBits));
  ShowWindow(window, SW_SHOWNORMAL);
}

}  // namespace

// ---- placement

int CFrameProvider::ApplyPlacement(const LONG* x, const LONG* y, const LONG* width, const LONG* height, int show) {
  if (!m_frameWindow) return 27;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(m_frameWindow, &placement)) return 28;
  RECT& r = placement.rcNormalPosition;
  if (x) {
    const LONG w = r.right - r.left;
    r.left = *x;
    r.right = *x + w;
  }
  if (y) {
    const LONG h = r.bottom - r.top;
    r.top = *y;
    r.bottom = *y + h;
  }
  if (width) r.right = r.left + *width;
  if (height) r.bottom = r.top + *height;
  placement.showCmd = static_cast<UINT>(show >= 0 ? show : m_frameShow);
  SetWindowPlacement(m_frameWindow, &placement);
  return 0;
}

HRESULT CFrameProvider::PutCoordinate(int which, const VARIANT& value) {
  LONG* stored = nullptr;
  int* percent = nullptr;
  switch (which) {
    case PLACEMENT_X: stored = &m_positions.x, percent = &m_positions.percentX; break;
    case PLACEMENT_Y: stored = &m_positions.y, percent = &m_positions.percentY; break;
    case PLACEMENT_WIDTH: stored = &m_positions.width, percent = &m_positions.percentWidth; break;
    default: stored = &m_positions.height, percent = &m_positions.percentHeight; break;
  }
  FramePlacement::ReadCoordinate(&value, stored, percent);
  const LONG pixels = m_positions.ToPixels(m_parentWindow, m_frameWindow, which);
  ApplyPlacement(which == PLACEMENT_X ? &pixels : nullptr, which == PLACEMENT_Y ? &pixels : nullptr,
                 which == PLACEMENT_WIDTH ? &pixels : nullptr, which == PLACEMENT_HEIGHT ? &pixels : nullptr);
  return S_OK;
}

HRESULT CFrameProvider::get_XPos(VARIANT* pVal) { return m_positions.ToVariant(PLACEMENT_X, pVal); }
HRESULT CFrameProvider::put_XPos(VARIANT newVal) { return PutCoordinate(PLACEMENT_X, newVal); }
HRESULT CFrameProvider::get_YPos(VARIANT* pVal) { return m_positions.ToVariant(PLACEMENT_Y, pVal); }
HRESULT CFrameProvider::put_YPos(VARIANT newVal) { return PutCoordinate(PLACEMENT_Y, newVal); }
HRESULT CFrameProvider::get_Width(VARIANT* pVal) { return m_positions.ToVariant(PLACEMENT_WIDTH, pVal); }
HRESULT CFrameProvider::put_Width(VARIANT newVal) { return PutCoordinate(PLACEMENT_WIDTH, newVal); }
HRESULT CFrameProvider::get_Height(VARIANT* pVal) { return m_positions.ToVariant(PLACEMENT_HEIGHT, pVal); }
HRESULT CFrameProvider::put_Height(VARIANT newVal) { return PutCoordinate(PLACEMENT_HEIGHT, newVal); }

HRESULT CFrameProvider::SetPlacement(VARIANT x, VARIANT y, VARIANT cx, VARIANT cy) {
  const LONG left = NumberOf(x), top = NumberOf(y), width = NumberOf(cx), height = NumberOf(cy);
  // The stored positions stay what the page gave.
  const int tracking = std::exchange(m_positions.tracking, 0);
  ApplyPlacement(&left, &top, &width, &height);
  m_positions.tracking = tracking;
  return S_OK;
}

HRESULT CFrameProvider::_OnSizeFrame(VARIANT x, VARIANT y, VARIANT Width, VARIANT Height) {
  if (!m_frameWindow) m_frameWindow = m_parentWindow;
  m_positions.x = NumberOf(x);
  m_positions.y = NumberOf(y);
  m_positions.width = NumberOf(Width);
  m_positions.height = NumberOf(Height);
  m_positions.percentX = m_positions.percentY = m_positions.percentWidth = m_positions.percentHeight = 0;
  LayoutChildren();
  if (m_sizeEvents && m_frameWindow) PostMessageW(m_frameWindow, WM_FRAME_EVENT, FRAME_EVENT_SIZE, 0);
  return S_OK;
}

HRESULT CFrameProvider::WindowResize() {
  if (!m_positions.AnyPercent() || !m_frameWindow) return S_OK;
  m_positions.tracking = 0;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  const bool minimized = GetWindowPlacement(m_frameWindow, &placement) &&
                         (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE);
  if (!minimized) {
    const LONG x = m_positions.ToPixels(m_parentWindow, m_frameWindow, PLACEMENT_X);
    const LONG y = m_positions.ToPixels(m_parentWindow, m_frameWindow, PLACEMENT_Y);
    const LONG width = m_positions.ToPixels(m_parentWindow, m_frameWindow, PLACEMENT_WIDTH);
    const LONG height = m_positions.ToPixels(m_parentWindow, m_frameWindow, PLACEMENT_HEIGHT);
    ApplyPlacement(&x, &y, &width, &height);
  }
  // Moves are tracked again against the parent as it is now.
  if (m_parentWindow) GetClientRect(m_parentWindow, &m_positions.parentClient);
  m_positions.tracking = 1;
  return S_OK;
}

void CFrameProvider::LayoutChildren() {
  if (!m_frameWindow) return;
  RECT client{};
  GetClientRect(m_frameWindow, &client);
  if (m_frameset) m_frameset->_OnResizeEvent(0, 0, client.right - client.left, client.bottom - client.top);
  const int bx = m_xpBorder ? 0 : GetSystemMetrics(SM_CXFRAME), by = m_xpBorder ? 0 : GetSystemMetrics(SM_CYFRAME);
  for (const com::ComPtr<IDispatch>& child : ChildProviders()) {
    HWND window = WindowOf(child.get());
    if (window && IsZoomed(window)) {
      MoveWindow(window, -bx, -by, client.right - client.left + 2 * bx, client.bottom - client.top + 2 * by, TRUE);
      continue;
    }
    if (com::ComPtr<IFrameProvider> provider = child.As<IFrameProvider>()) {
      provider->WindowResize();
      provider->_ModifyDocking();
    }
  }
  m_positions.TrackMove(m_frameWindow);
}

// ---- show, style, caption

HRESULT CFrameProvider::FrameShow(VARIANT varFrameShow) {
  if (m_xpBorder && m_frameWindow) {
    SetWindowLongPtrW(m_frameWindow, GWL_STYLE,
                      GetWindowLongPtrW(m_frameWindow, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_THICKFRAME));
    SetWindowPos(m_frameWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  DWORD command = SW_SHOW;
  if (varFrameShow.vt == VT_BSTR) {
    if (!CheckLength(varFrameShow.bstrVal, u"FrameShow", kFrameShowLimit)) return S_OK;
    command = 0;
    if (m_envManager && varFrameShow.bstrVal) m_envManager->WinFormatValue(u"Show", varFrameShow.bstrVal, &command);
  }
  if (!m_frameMaker || !m_frameWindow) return S_OK;
  if (command == SW_RESTORE) SendNotifyMessageW(m_frameWindow, WM_SYSCOMMAND, SC_RESTORE, 0);
  else if (command == SW_MINIMIZE) SendNotifyMessageW(m_frameWindow, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else ShowWindow(m_frameWindow, static_cast<int>(command));
  m_frameShow = static_cast<int>(command);
  // The frame shown is the active one.
  SendMessageW(m_frameWindow, WM_MOUSEACTIVATE, 0, 0);
  return S_OK;
}

HRESULT CFrameProvider::FrameModify(VARIANT removeStyle, VARIANT addStyle) {
  if (!m_frameWindow) return E_FAIL;
  const auto bits = [&](const VARIANT& value) {
    DWORD style = 0;
    if (value.vt == VT_BSTR && value.bstrVal && m_envManager) m_envManager->WinFormatValue(u"Style", value.bstrVal, &style);
    return style;
  };
  const DWORD remove = bits(removeStyle), add = bits(addStyle);
  const LONG_PTR style = GetWindowLongPtrW(m_frameWindow, GWL_STYLE);
  SetWindowLongPtrW(m_frameWindow, GWL_STYLE, (style & ~static_cast<LONG_PTR>(remove)) | static_cast<LONG_PTR>(add));
  SetWindowPos(m_frameWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  return S_OK;
}

HRESULT CFrameProvider::get_ShowMaxCaption(VARIANT_BOOL* pVal) {
  if (!m_frameMaker) return E_FAIL;
  if (!pVal) return E_POINTER;
  *pVal = m_frameMaker->showMaxCaption;
  return S_OK;
}

HRESULT CFrameProvider::put_ShowMaxCaption(VARIANT_BOOL newVal) {
  if (!m_frameMaker) return E_FAIL;
  m_frameMaker->showMaxCaption = newVal;
  if (m_frameWindow && IsZoomed(m_frameWindow)) {
    const LONG_PTR style = GetWindowLongPtrW(m_frameWindow, GWL_STYLE);
    SetWindowLongPtrW(m_frameWindow, GWL_STYLE,
                      newVal ? style | static_cast<LONG_PTR>(kCaptionBits) : style & ~static_cast<LONG_PTR>(kCaptionBits));
    SetWindowPos(m_frameWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  return S_OK;
}

// ---- the active child and the z-order

HRESULT CFrameProvider::get_ActiveFrame(IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  HWND active = ActiveChildOf(m_envManager, m_frameWindow);
  IUnknown* provider = active && m_envManager ? m_envManager->ProviderOfWindow(active) : nullptr;
  if (provider) provider->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
  return S_OK;
}

HRESULT CFrameProvider::get_ZIndex(LONG nZIndex, BSTR* pVal) {
  if (!pVal) return E_INVALIDARG;
  *pVal = nullptr;
  if (!m_envManager || !m_frameWindow) return S_OK;
  LONG counted = 0;
  for (HWND window : m_envManager->Windows()) {
    if (GetParent(window) != m_frameWindow) continue;
    if (counted++ != nZIndex) continue;
    if (const FrameWindowRecord* record = m_envManager->FrameOfWindow(window)) *pVal = SysAllocString(record->frameId);
    break;
  }
  return S_OK;
}

// ---- arrangement

HRESULT CFrameProvider::SortFrame(BSTR bstrMethod) {
  if (!bstrMethod) return E_INVALIDARG;
  return Arrange(bstrMethod, false);
}

HRESULT CFrameProvider::SortFrameEx(BSTR bstrMethod, BSTR bstrOption, LONG, LONG) {
  if (!bstrMethod || !bstrOption) return E_INVALIDARG;
  return Arrange(bstrMethod, core::WcsIEqualAscii(bstrOption, u"noresize"));
}

HRESULT CFrameProvider::Arrange(BSTR method, bool keepSize) {
  if (!CheckLength(method, u"SortFrame-SortMethod", kSortMethodLimit)) return S_FALSE;
  if (!m_frameWindow || !m_envManager) return S_OK;
  // A text naming no arrangement cascades; HORIZON;VERTICAL names none.
  DWORD value = 0;
  m_envManager->WinFormatValue(u"WinSort", method, &value);
  enum { kCascade = 0, kHorizon = 1, kVertical = 2 };
  RECT client{};
  GetClientRect(m_frameWindow, &client);
  const LONG W = client.right - client.left, H = client.bottom - client.top;
  const LONG step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  const LONG iconW = GetSystemMetrics(SM_CXMINIMIZED), iconH = GetSystemMetrics(SM_CYMINIMIZED);
  const LONG cascadeW = W / 10 * 7, cascadeH = H / 10 * 7;
  const HWND active = ActiveChildOf(m_envManager, m_frameWindow);

  std::vector<HWND> children;
  for (const com::ComPtr<IDispatch>& child : ChildProviders())
    if (HWND window = WindowOf(child.get())) children.push_back(window);
  const LONG n = static_cast<LONG>(children.size());
  LONG m = 0;
  for (HWND window : children) m += IsIconic(window) ? 1 : 0;
  const LONG available = H - (m > 0 ? iconH : 0);
  const LONG k = n - m;
  const LONG f = k > 0 ? static_cast<LONG>(std::sqrt(static_cast<double>(k))) : 0;
  const LONG columns = value == kHorizon ? f : f > 0 ? k / f : 0;
  const LONG rows = value == kHorizon ? (f > 0 ? k / f : 0) : f;
  LONG cascadeX = 0, cascadeY = 0, iconX = 0, iconY = H - iconH, tileX = 0, j = 0;
  bool activeDeferred = false;
  for (size_t i = 0; i < children.size(); ++i) {
    HWND window = children[i];
    if (IsIconic(window)) {
      SetWindowPos(window, nullptr, iconX, iconY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      const LONG old = iconX;
      iconX += iconW;
      if (W < old + 2 * iconW) {
        iconX = 0;
        iconY -= iconH;
        if (iconY < 0) iconY = H - iconH;
      }
      m_envManager->Activate(window);
      continue;
    }
    Unmaximize(window);
    LONG x = 0, y = 0, w = 0, h = 0;
    if (value == kCascade) {
      // The active child is arranged last, so that it ends on top.
      if (window == active && !activeDeferred && i + 1 < children.size()) {
        activeDeferred = true;
        children.push_back(window);
        continue;
      }
      x = cascadeX;
      y = cascadeY;
      if (keepSize) {
        RECT rect{};
        GetWindowRect(window, &rect);
        w = rect.right - rect.left;
        h = rect.bottom - rect.top;
      } else {
        w = cascadeW;
        h = cascadeH;
      }
      cascadeX += step;
      cascadeY += step;
      if (W < cascadeX + cascadeW || available < cascadeY + cascadeH) cascadeX = cascadeY = 0;
    } else if ((value == kHorizon || value == kVertical) && f > 0 && columns > 0) {
      LONG rowsHere = rows;
      if (k % f != 0) {
        const LONG r = k % f;
        LONG c = (j + 1) % columns;
        if (c == 0) c = f;
        if (r >= c) ++rowsHere;
      }
      w = W / columns;
      h = rowsHere > 0 ? available / rowsHere : 0;
      if (j > 0) tileX = W < tileX + 2 * w ? 0 : tileX + w;
      x = tileX;
      y = (j / columns) * h;
      ++j;
    }
    MoveWindow(window, x, y, w, h, TRUE);
    m_envManager->Activate(window);
  }
  if (active) m_envManager->Activate(active);
  return S_OK;
}

// ---- docking

HRESULT CFrameProvider::Dock(void (CDockingWindowImpl::*move)()) {
  if (!m_frameMaker) return E_FAIL;
  (m_frameMaker->docking.*move)();
  return S_OK;
}

HRESULT CFrameProvider::DockingLeft() { return Dock(&CDockingWindowImpl::DockLeft); }
HRESULT CFrameProvider::DockingRight() { return Dock(&CDockingWindowImpl::DockRight); }
HRESULT CFrameProvider::DockingTop() { return Dock(&CDockingWindowImpl::DockTop); }
HRESULT CFrameProvider::DockingBottom() { return Dock(&CDockingWindowImpl::DockBottom); }

HRESULT CFrameProvider::_ModifyDocking() {
  if (!m_frameMaker) return E_FAIL;
  CDockingWindowImpl& docking = m_frameMaker->docking;
  if (docking.dockedLeft) docking.DockLeft();
  if (docking.dockedRight) docking.DockRight();
  if (docking.dockedTop) docking.DockTop();
  if (docking.dockedBottom) docking.DockBottom();
  return S_OK;
}

int* CFrameProvider::SnapDistance(int which) {
  if (!m_frameMaker) return nullptr;
  CDockingWindowImpl& docking = m_frameMaker->docking;
  switch (which) {
    case 0: return &docking.snapTop;
    case 1: return &docking.snapBottom;
    case 2: return &docking.snapLeft;
    default: return &docking.snapRight;
  }
}

#define FOLIO_SNAP_PROPERTY(Name, which)                    \
  HRESULT CFrameProvider::get_##Name(LONG* pVal) {          \
    int* distance = SnapDistance(which);                     \
    if (!distance) return E_FAIL;                           \
    if (!pVal) return E_POINTER;                            \
    *pVal = *distance;                                      \
    return S_OK;                                            \
  }                                                         \
  HRESULT CFrameProvider::put_##Name(LONG newVal) {         \
    int* distance = SnapDistance(which);                     \
    if (!distance) return E_FAIL;                           \
    *distance = static_cast<int>(newVal);                   \
    return S_OK;                                            \
  }
FOLIO_SNAP_PROPERTY(DockingSizeTop, 0)
FOLIO_SNAP_PROPERTY(DockingSizeBottom, 1)
FOLIO_SNAP_PROPERTY(DockingSizeLeft, 2)
FOLIO_SNAP_PROPERTY(DockingSizeRight, 3)
#undef FOLIO_SNAP_PROPERTY

// ---- framesets

HRESULT CFrameProvider::get_CreateFrameset(BSTR bstrSortType, IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!bstrSortType) return E_INVALIDARG;
  if (m_frameset) return kFramesetExists;
  int orientation = -1;
  if (core::WcsIEqualAscii(bstrSortType, u"cols")) orientation = 0;
  else if (core::WcsIEqualAscii(bstrSortType, u"rows")) orientation = 1;
  if (orientation < 0) return E_FAIL;
  com::ComPtr<CFrameset> frameset = com::Make<CFrameset>();
  if (!frameset) return E_FAIL;
  if (!m_frameWindow) m_frameWindow = m_parentWindow;
  RECT client{};
  if (m_frameWindow) GetClientRect(m_frameWindow, &client);
  frameset->Initialize(static_cast<IFrameProvider*>(this), orientation,
                       FramesetBox{0, 0, client.right - client.left, client.bottom - client.top});
  m_frameset = frameset;
  return frameset->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
}

HRESULT CFrameProvider::get_FramesetInterface(IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_frameset) return S_FALSE;
  return m_frameset->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
}

HRESULT CFrameProvider::_IsFramesetWindow() {
  m_isFramesetWindow = VARIANT_TRUE;
  return S_OK;
}

namespace {
com::ComPtr<IFrameset> ParentFrameset(CEnvManager* manager, HWND parentWindow) {
  IUnknown* unknown = manager ? manager->ProviderOfWindow(parentWindow) : nullptr;
  com::ComPtr<IFrameProvider> parent;
  if (!unknown || FAILED(unknown->QueryInterface(IFrameProvider::iid, parent.put_void())) || !parent) return nullptr;
  com::ComPtr<IDispatch> frameset;
  if (parent->get_FramesetInterface(frameset.put()) != S_OK || !frameset) return nullptr;
  return frameset.As<IFrameset>();
}
}  // namespace

HRESULT CFrameProvider::get_size(VARIANT* pVal) {
  if (!m_isFramesetWindow) return S_OK;
  com::ComPtr<IFrameset> frameset = ParentFrameset(m_envManager, m_parentWindow);
  if (!frameset) return S_FALSE;
  core::Bstr id(m_frameId);
  frameset->get_size(id.get(), pVal);
  return S_OK;
}

HRESULT CFrameProvider::put_size(VARIANT newVal) {
  if (!m_isFramesetWindow) return S_OK;
  com::ComPtr<IFrameset> frameset = ParentFrameset(m_envManager, m_parentWindow);
  if (!frameset) return S_FALSE;
  core::Bstr id(m_frameId);
  frameset->put_size(id.get(), newVal);
  return S_OK;
}

}  // namespace folio::dochost
