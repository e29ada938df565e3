// The host of a control attached to a window: its sites, its ambient
// properties, the page's external object, and the window's procedure
// wrapped so that the control follows the window's size and goes with it.
#include "html/axhost.h"

#include <mutex>
#include <unordered_map>

#include "com/control.h"
#include "com/dispatch.h"
#include "com/persist.h"
#include "com/object.h"
#include "com/ptr.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::html {

using folio::com::ComPtr;

namespace {

constexpr DISPID kAllowContextMenu = 1;

const folio::com::DispatchTable& AmbientTable() {
  using namespace folio::com;
  using A = IAxWinAmbientDispatch;
  static const DispatchTable table(IAxWinAmbientDispatch::iid, u"IAxWinAmbientDispatch",
                                   {
                                       Prop(u"AllowContextMenu", kAllowContextMenu, &A::get_AllowContextMenu,
                                            &A::put_AllowContextMenu)
                                           .Type(VT_BOOL),
                                       Prop(u"UserMode", DISPID_AMBIENT_USERMODE, &A::get_UserMode, &A::put_UserMode)
                                           .Type(VT_BOOL),
                                   });
  return table;
}

class AxHost;

// The hosts of the windows, on the windows' threads.
std::mutex g_lock;
std::unordered_map<HWND, ComPtr<AxHost>>& Hosts() {
  static std::unordered_map<HWND, ComPtr<AxHost>> hosts;
  return hosts;
}

ComPtr<AxHost> HostOf(HWND hwnd) {
  std::lock_guard lock(g_lock);
  auto it = Hosts().find(hwnd);
  return it == Hosts().end() ? nullptr : it->second;
}

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class AxHost final
    : public folio::com::Object<IAxWinHostWindow, folio::com::DispatchImpl<IAxWinAmbientDispatch, AmbientTable>,
                                IOleClientSite, IOleInPlaceSite, IOleControlSite, IDocHostUIHandler, IServiceProvider> {
 public:
  explicit AxHost(HWND hwnd) : m_hwnd(hwnd) {
    m_previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostWindowProc));
  }

  WNDPROC Previous() const { return m_previous; }

  // The window is going, or another control takes its place.
  void ReleaseControl() {
    ComPtr<IUnknown> control = std::move(m_control);
    m_inPlace = nullptr;
    if (ComPtr<IOleObject> ole = control.As<IOleObject>()) {
      ole->Close(OLECLOSE_NOSAVE);
      ole->SetClientSite(nullptr);
    }
  }

  void WindowGoing() {
    ReleaseControl();
    m_external = nullptr;
    if (m_previous && GetWindowLongPtrW(m_hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&HostWindowProc))
      SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
  }

  void Resize() {
    if (!m_inPlace) return;
    RECT place = Place();
    m_inPlace->SetObjectRects(&place, &place);
  }

  // IAxWinHostWindow
  HRESULT AttachControl(IUnknown* control, HWND hWnd) override {
    if (!control) return E_POINTER;
    if (hWnd && hWnd != m_hwnd) return E_INVALIDARG;
    ReleaseControl();
    m_control = control;
    ComPtr<IOleObject> ole = m_control.As<IOleObject>();
    DWORD misc = 0;
    if (ole) ole->GetMiscStatus(DVASPECT_CONTENT, &misc);
    if (ole && (misc & OLEMISC_SETCLIENTSITEFIRST)) ole->SetClientSite(this);
    if (ComPtr<IPersistStreamInit> persist = m_control.As<IPersistStreamInit>()) persist->InitNew();
    if (ole && !(misc & OLEMISC_SETCLIENTSITEFIRST)) ole->SetClientSite(this);
    if (!ole) return S_OK;
    RECT place = Place();
    SIZEL extent{folio::com::PixelsToHimetric(place.right - place.left),
                 folio::com::PixelsToHimetric(place.bottom - place.top)};
    ole->SetExtent(DVASPECT_CONTENT, &extent);
    HRESULT hr = ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, m_hwnd, &place);
    m_inPlace = m_control.As<IOleInPlaceObject>();
    return FAILED(hr) ? hr : S_OK;
  }
  HRESULT QueryControl(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!m_control) return E_NOINTERFACE;
    return m_control->QueryInterface(riid, ppv);
  }
  HRESULT SetExternalDispatch(IDispatch* pDisp) override {
    m_external = pDisp;
    return S_OK;
  }

  // IAxWinAmbientDispatch
  HRESULT put_AllowContextMenu(VARIANT_BOOL v) override {
    m_allowContextMenu = v != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_AllowContextMenu(VARIANT_BOOL* p) override {
    if (!p) return E_POINTER;
    *p = m_allowContextMenu ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_UserMode(VARIANT_BOOL v) override {
    m_userMode = v != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_UserMode(VARIANT_BOOL* p) override {
    if (!p) return E_POINTER;
    *p = m_userMode ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  // IOleClientSite
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** ppmk) override {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContainer(IOleContainer** pp) override {
    if (pp) *pp = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow
  HRESULT GetWindow(HWND* phwnd) override {
    if (!phwnd) return E_POINTER;
    *phwnd = m_hwnd;
    return S_OK;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT CanInPlaceActivate() override { return S_OK; }
  HRESULT OnInPlaceActivate() override { return S_OK; }
  HRESULT OnUIActivate() override { return S_OK; }
  HRESULT GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                           LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override {
    if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect) return E_POINTER;
    *ppFrame = nullptr;
    *ppDoc = nullptr;
    *lprcPosRect = *lprcClipRect = Place();
    if (lpFrameInfo) {
      lpFrameInfo->fMDIApp = FALSE;
      lpFrameInfo->hwndFrame = GetAncestor(m_hwnd, GA_ROOT);
      lpFrameInfo->haccel = nullptr;
      lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
  }
  HRESULT Scroll(SIZE) override { return S_FALSE; }
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override { return S_OK; }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(LPCRECT lprcPosRect) override {
    if (!lprcPosRect) return E_POINTER;
    if (m_inPlace) m_inPlace->SetObjectRects(lprcPosRect, lprcPosRect);
    return S_OK;
  }

  // IOleControlSite
  HRESULT OnControlInfoChanged() override { return S_OK; }
  HRESULT LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT GetExtendedControl(IDispatch** pp) override {
    if (pp) *pp = nullptr;
    return E_NOTIMPL;
  }
  HRESULT TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  HRESULT OnFocus(BOOL) override { return S_OK; }
  HRESULT ShowPropertyFrame() override { return E_NOTIMPL; }

  // IDocHostUIHandler
  HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
    return m_allowContextMenu ? S_FALSE : S_OK;
  }
  HRESULT TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
  HRESULT GetExternal(IDispatch** pp) override {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (!m_external) return S_FALSE;
    return m_external.CopyTo(pp);
  }

  // IServiceProvider: the host offers no services of its own; a window
  // that lies in another host's window asks that host.
  HRESULT QueryService(REFGUID service, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    for (HWND up = GetParent(m_hwnd); up; up = GetParent(up))
      if (ComPtr<AxHost> outer = HostOf(up)) return outer->QueryService(service, riid, ppv);
    return E_NOINTERFACE;
  }

 private:
  RECT Place() const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    return client;
  }

  HWND m_hwnd;
  WNDPROC m_previous = nullptr;
  ComPtr<IUnknown> m_control;
  ComPtr<IOleInPlaceObject> m_inPlace;
  ComPtr<IDispatch> m_external;
  bool m_allowContextMenu = true;
  bool m_userMode = true;
};

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComPtr<AxHost> host = HostOf(hwnd);
  if (!host) return DefWindowProcW(hwnd, message, wParam, lParam);
  WNDPROC previous = host->Previous();
  if (message == WM_NCDESTROY) {
    {
      std::lock_guard lock(g_lock);
      Hosts().erase(hwnd);
    }
    host->WindowGoing();
  }
  LRESULT result = previous ? CallWindowProcW(previous, hwnd, message, wParam, lParam)
                            : DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_SIZE) host->Resize();
  return result;
}

}  // namespace

}  // namespace folio::html

using folio::com::ComPtr;
using folio::html::AxHost;

HRESULT AtlAxAttachControl(IUnknown* control, HWND hWnd, IUnknown** ppUnkContainer) {
  if (ppUnkContainer) *ppUnkContainer = nullptr;
  if (!control) return E_POINTER;
  if (!IsWindow(hWnd)) return E_INVALIDARG;
  ComPtr<AxHost> host = folio::html::HostOf(hWnd);
  if (!host) {
    host = folio::com::Make<AxHost>(hWnd);
    std::lock_guard lock(folio::html::g_lock);
    folio::html::Hosts()[hWnd] = host;
  }
  HRESULT hr = host->AttachControl(control, hWnd);
  if (FAILED(hr)) return hr;
  if (ppUnkContainer) *ppUnkContainer = static_cast<IAxWinHostWindow*>(host.get()), (*ppUnkContainer)->AddRef();
  return S_OK;
}

HRESULT AtlAxGetHost(HWND h, IUnknown** pp) {
  if (!pp) return E_POINTER;
  *pp = nullptr;
  ComPtr<AxHost> host = folio::html::HostOf(h);
  if (!host) return E_FAIL;
  *pp = static_cast<IAxWinHostWindow*>(host.get());
  (*pp)->AddRef();
  return S_OK;
}

HRESULT AtlAxGetControl(HWND h, IUnknown** pp) {
  if (!pp) return E_POINTER;
  *pp = nullptr;
  ComPtr<AxHost> host = folio::html::HostOf(h);
  if (!host) return E_FAIL;
  return host->QueryControl(IID_IUnknown, reinterpret_cast<void**>(pp));
}
