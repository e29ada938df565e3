// The host control's life: construction, the creation of its environment
// with its window, the window's messages, the browser's keys, and the
// tear-down.
#include "dochost/frames/quillon.h"

#include <atomic>
#include <optional>
#include <string>

#include "core/bstr_text.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "dochost/frames/frame_provider.h"
#include "dochost/frames/host_keys.h"
#include "dochost/net/broker_address.h"
#include "dochost/store/win_util.h"
#include "html/mshtml.h"
#include "win/hook.h"
#include "win/input.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::dochost {

namespace quillon_process {
// Defined with the hook (quillon_hook.cpp).
void CountInstance(int change);
void SetBrowserVersion(int version);
std::atomic<HHOOK>& HookHandle();
}  // namespace quillon_process

namespace {

std::u16string Text(BSTR value) { return value ? std::u16string(core::BstrView(value)) : std::u16string(); }

}  // namespace

CQuillon::CQuillon() { quillon_process::CountInstance(+1); }

HRESULT CQuillon::FinalConstruct() {
  // The browser's major version: the first digit of its version text.
  const std::optional<std::u16string> version = XWinUtil().BrowserVersion();
  if (version && !version->empty()) {
    m_browserVersion = (*version)[0] - u'0';
    quillon_process::SetBrowserVersion(m_browserVersion);
  }
  // Sockets need no start-up here.
  return S_OK;
}

CQuillon::~CQuillon() {
  quillon_process::CountInstance(-1);
  UnregisterThread();
  // WM_DESTROY runs the tear-down while the control is whole; without a
  // window it runs here.
  DestroyControlWindow();
  TearDown();
}

void CQuillon::UnregisterThread() {
  if (m_browserVersion >= 7 && m_threadId != 0 && CEnvManager::PageTree()) CEnvManager::UnregisterThread(m_threadId);
  m_threadId = 0;
}

// ---- properties

HRESULT CQuillon::get_port(UINT* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<UINT>(GetBrokerAddress().port);
  return S_OK;
}

HRESULT CQuillon::put_port(UINT newVal) {
  SetBrokerPort(static_cast<int>(newVal));
  return S_OK;
}

HRESULT CQuillon::put_BrokerType(BSTR newVal) {
  m_brokerType = core::TextOf(newVal);
  const MachineAddress machine = ReadMachineAddress();
  if (machine.hostName.empty()) return S_OK;
  // The names are compared exactly: "HOSTNAME" chooses nothing.
  const std::u16string_view type = m_brokerType.view();
  if (type == u"hostname") SetBrokerHost(machine.hostName);
  else if (type == u"hostaddr") SetBrokerHost(machine.address);
  else if (type == u"localhost") SetBrokerHost(u"localhost");
  else if (type == u"localaddr") SetBrokerHost(u"127.0.0.1");
  return S_OK;
}

HRESULT CQuillon::get_Provider(IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_frameProvider) return E_NOINTERFACE;
  return static_cast<IFrameProvider*>(m_frameProvider.get())->QueryInterface(IID_IDispatch,
                                                                              reinterpret_cast<void**>(pVal));
}

HRESULT CQuillon::get_OuterWindow(IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  IDispatch* window = !m_envManager ? m_outerWindow.get() : m_envManager->OuterWindow();
  *pVal = window;
  if (window) window->AddRef();
  return S_OK;
}

HRESULT CQuillon::put_OuterWindow(IDispatch* newVal) {
  // Null clears it.
  com::ComPtr<IDispatch> window;
  HRESULT hr = S_OK;
  if (newVal) hr = newVal->QueryInterface(IID_IDispatch, window.put_void());
  if (m_envManager) m_envManager->SetOuterWindow(window.get());
  else m_outerWindow = window;
  return hr;
}

HRESULT CQuillon::get_DisableContextMenu(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<VARIANT_BOOL>(m_disableContextMenu);
  return S_OK;
}

HRESULT CQuillon::put_DisableContextMenu(VARIANT_BOOL newVal) {
  m_disableContextMenu = newVal == VARIANT_TRUE ? 1 : 0;
  return S_OK;
}

HRESULT CQuillon::get_XPBorderStyle(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<VARIANT_BOOL>(m_xpBorderStyle);
  return S_OK;
}

HRESULT CQuillon::put_XPBorderStyle(VARIANT_BOOL newVal) {
  m_xpBorderStyle = newVal == VARIANT_TRUE ? 1 : 0;
  return S_OK;
}

// ---- the client area

HRESULT CQuillon::CreateClientArea(BSTR bstrURL, BSTR bstrTitle, VARIANT varByRef) {
  HWND parent = nullptr;
  if (varByRef.vt == VT_BYREF) {
    parent = static_cast<HWND>(varByRef.byref);
  } else if (varByRef.vt == VT_DISPATCH && varByRef.pdispVal) {
    // The object's site becomes the control's.
    com::ComPtr<IOleObject> object;
    if (SUCCEEDED(varByRef.pdispVal->QueryInterface(IOleObject::iid, object.put_void())) && object) {
      com::ComPtr<IOleClientSite> site;
      if (SUCCEEDED(object->GetClientSite(site.put())) && site) SetClientSite(site.get());
    }
  }
  m_src = core::TextOf(bstrURL);
  m_clientArea.reset();
  m_clientArea = std::make_unique<CClientArea>();
  const std::u16string title = Text(bstrTitle);
  if (!m_clientArea->Create(this, parent, title.c_str())) return E_FAIL;
  m_clientAreaMode = true;
  return S_OK;
}

HRESULT CQuillon::CloseClientArea() {
  m_clientArea.reset();
  SetClientSite(nullptr);
  if (HWND window = ControlWindow()) SendMessageW(window, WM_CLOSE, 0, 0);
  return S_OK;
}

HRESULT CQuillon::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  // In client-area mode the control sizes itself: only its own extent is taken.
  if (m_clientAreaMode && psizel && dwDrawAspect == DVASPECT_CONTENT) {
    const SIZEL& now = Extent();
    if (psizel->cx != now.cx || psizel->cy != now.cy) return E_FAIL;
  }
  return WindowedControlCore::SetExtent(dwDrawAspect, psizel);
}

HWND CQuillon::CreateWindowIn(HWND parent, const RECT& rect) {
  HWND window = ControlWindow();
  if (!window) return CreateControlWindow(parent, rect);
  // A control that has its window already moves it to the new place.
  SetParent(window, parent);
  MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  return window;
}

// ---- the browser's keys

HRESULT CQuillon::TranslateAccelerator(LPMSG msg) {
  return PreTranslateHostKeys(m_envManager.get(), m_frameProvider.get(), msg) ? S_OK : S_FALSE;
}

// ---- the window

bool CQuillon::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE: result = OnCreate(hwnd); return true;
    case WM_SIZE:
      OnSize();
      result = 0;
      return true;
    case WM_DESTROY:
      TearDown();
      result = 0;
      return true;
    case WM_MOUSEACTIVATE: result = OnMouseActivate(wParam, lParam); return true;
    case WM_SETFOCUS:
      // The focus the control posts itself once its environment is built:
      // it becomes the active control and takes the keys of the page.
      if (HWND focus = GetFocus(); focus != hwnd && !IsChild(hwnd, focus)) UIActivate();
      return false;
    case WM_QUILLON_RESERVED1:
    case WM_QUILLON_RESERVED2: result = 0; return true;
    case WM_FRAME_CLOSE:
      if (m_envManager) m_envManager->UnregisterFrame(reinterpret_cast<HWND>(lParam));
      result = 0;
      return true;
    case WM_FRAME_EVENT:
      if (m_frameProvider) m_frameProvider->_EventProxy(static_cast<LONG>(wParam), lParam, 0);
      result = 0;
      return true;
    default: return false;
  }
}

LRESULT CQuillon::OnCreate(HWND hwnd) {
  if (m_created) return 0;
  // 1. A plain child window: no border, its children drawn over.
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_CLIPCHILDREN | WS_BORDER | WS_DLGFRAME);
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  SetWindowLongPtrW(hwnd, GWL_STYLE, style);

  // 2. The first frame provider.
  m_frameProvider = com::Make<CFrameProvider>();
  if (!m_frameProvider) {
    MessageBoxW(nullptr, u"Failed Create Quillon\r\n", u"", MB_OK);
    return static_cast<LRESULT>(E_OUTOFMEMORY);
  }
  m_frameProvider->SetHostCount(quillon_process::InstanceCount());
  m_frameProvider->SetDisableContextMenu(m_disableContextMenu != 0);

  // 3. The environment manager (ENV_TOP_WINDOW: the process stores are there).
  m_envManager = std::make_unique<CEnvManager>();
  const int code = m_envManager->Initialize(hwnd, static_cast<IFrameProvider*>(m_frameProvider.get()));
  if (code != 0 && code != ENV_TOP_WINDOW) {
    MessageBoxW(nullptr, u"Failed CreateQuillon Ptree", u"", MB_OK);
    // A manager that could not set up is not left for the keys to reach.
    m_envManager.reset();
    return static_cast<LRESULT>(E_FAIL);
  }

  // 4. Browsers with a thread per window: this thread is registered.
  if (quillon_process::BrowserVersion() >= 7) {
    m_threadId = GetCurrentThreadId();
    CEnvManager::RegisterThread(m_threadId);
  }

  // 5. A window set before goes to the manager.
  if (m_outerWindow) m_envManager->SetOuterWindow(std::exchange(m_outerWindow, nullptr).get());

  // 6, 7. The hosting document's window (it replaces that window) and location.
  com::ComPtr<IHTMLWindow2> pageWindow;
  ReadLocation(pageWindow);

  // 8. The mapping table; the manager tells its own errors.
  const std::u16string transMap(m_transMap.view());
  m_envManager->LoadTable(transMap.empty() ? nullptr : &transMap, m_baseUrl);

  // 9. The provider starts: its browser navigates to the document.
  IFrameProvider* provider = m_frameProvider.get();
  provider->Initialize(reinterpret_cast<LONG_PTR>(m_envManager.get()), reinterpret_cast<LONG_PTR>(hwnd));
  if (pageWindow) {
    com::ComPtr<IHTMLWindow2> parent;
    if (SUCCEEDED(pageWindow->get_parent(parent.put())) && parent)
      if (com::ComPtr<IDispatch> root = parent.As<IDispatch>()) provider->_SetStartRoot(root.get());
  }
  provider->AttachProvider();
  if (!m_href.empty()) {
    core::Bstr base(m_href);
    provider->put_BaseLocation(base.get());
  }
  {
    core::Bstr src(m_src);
    provider->put_srcUrl(src.get());
  }
  PostMessageW(hwnd, WM_SETFOCUS, 0, 0);

  // 10. The library's one hook, for this thread.
  std::atomic<HHOOK>& hook = quillon_process::HookHandle();
  if (!hook.load()) {
    HHOOK none = nullptr;
    HHOOK made = SetWindowsHookExW(WH_CALLWNDPROC, &QuillonHookProc, win::ThisModule(), GetCurrentThreadId());
    // A control of another thread may have been first.
    if (made && !hook.compare_exchange_strong(none, made)) UnhookWindowsHookEx(made);
  }

  // 11. The provider's frame window leads the manager's list.
  m_envManager->SetMainWindow(m_frameProvider->FrameWindow());

  // 12, 13.
  FireEvent(quillon_dispid::kOnCreateComplete);
  m_created = true;
  return 0;
}

void CQuillon::ReadLocation(com::ComPtr<IHTMLWindow2>& pageWindow) {
  std::u16string protocol, host, port, path;
  // Each step needs the one before; what was read stays.
  [&] {
    IOleClientSite* site = ClientSite();
    com::ComPtr<IOleContainer> container;
    if (!site || FAILED(site->GetContainer(container.put())) || !container) return;
    com::ComPtr<IHTMLDocument2> document = container.As<IHTMLDocument2>();
    if (!document) return;
    com::ComPtr<IHTMLWindow2> window;
    if (FAILED(document->get_parentWindow(window.put())) || !window) return;
    pageWindow = window;
    if (com::ComPtr<IDispatch> dispatch = window.As<IDispatch>()) put_OuterWindow(dispatch.get());
    com::ComPtr<IHTMLLocation> location;
    document->get_location(location.put());
    if (!location && (FAILED(window->get_location(location.put())) || !location)) return;
    // Parts of any length are kept whole.
    core::Bstr text;
    if (FAILED(location->get_href(&text))) return;
    m_href = Text(text.get());
    core::Bstr a, b, c, d;
    if (FAILED(location->get_protocol(&a))) return;
    protocol = Text(a.get());
    if (FAILED(location->get_hostname(&b))) return;
    host = Text(b.get());
    if (FAILED(location->get_port(&c))) return;
    port = Text(c.get());
    if (FAILED(location->get_pathname(&d))) return;
    path = Text(d.get());
  }();
  m_baseUrl = DocumentBaseUrl(protocol, host, port, path);
}

std::u16string DocumentBaseUrl(std::u16string_view protocol, std::u16string_view host, std::u16string_view port,
                               std::u16string_view path) {
  std::u16string url(protocol);
  url += u"//";
  url += host;
  if (!port.empty()) {
    url += u':';
    url += port;
  }
  url += path;
  return url;
}

void CQuillon::OnSize() {
  if (!m_frameProvider) return;
  HWND window = ControlWindow();
  RECT rect{};
  bool fromClientArea = false;
  if (m_clientArea && m_clientArea->GetRect(&rect)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(window, &placement)) {
      placement.rcNormalPosition = rect;
      SetWindowPlacement(window, &placement);
    }
    fromClientArea = true;
  }
  if (!fromClientArea) {
    // The window's rectangle in its parent.
    GetWindowRect(window, &rect);
    if (HWND parent = GetParent(window)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  m_frameProvider->SetXpBorder(m_xpBorderStyle);
  m_frameProvider->_OnSizeFrame(core::Variant(rect.left), core::Variant(rect.top),
                                core::Variant(rect.right - rect.left), core::Variant(rect.bottom - rect.top));
}

LRESULT CQuillon::OnMouseActivate(WPARAM wParam, LPARAM lParam) {
  if (m_envManager && m_frameProvider) {
    HWND frame = m_frameProvider->FrameWindow();
    SendMessageW(frame, WM_SETFOCUS, wParam, lParam);
    m_envManager->MoveToTop(frame);
  }
  return MA_ACTIVATE;
}

void CQuillon::TearDown() {
  m_clientArea.reset();
  // The last control of the library takes the hook away.
  if (quillon_process::InstanceCount() == 0)
    if (HHOOK hook = quillon_process::HookHandle().exchange(nullptr)) UnhookWindowsHookEx(hook);
  if (!m_envManager && !m_frameProvider) return;
  // The provider lets go of its frames and its browser while the manager
  // it reaches is still there.
  if (m_frameProvider) m_frameProvider->_ResouceFree();
  m_frameProvider = nullptr;
  if (m_envManager) m_envManager->Destroy();
  m_envManager.reset();
  m_src = core::Bstr(u"");
  m_transMap = core::Bstr(u"");
}

}  // namespace folio::dochost
