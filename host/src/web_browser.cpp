#include "web_browser.h"

#include "com/activation.h"
#include "com/class_factory.h"
#include "core/taskmem.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "download.h"
#include "exit_codes.h"
#include "gdi/gdi.h"
#include "hresult_text.h"
#include "html/axhost.h"
#include "net/moniker.h"
#include "net/page_reach.h"
#include "net/url.h"
#include "page.h"
#include "page_run.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/position.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;
using folio::core::Variant;
namespace id = folio::html::browser_dispid;

namespace {

}  // namespace

const folio::com::DispatchTable& WebBrowserTable() {
  using namespace folio::com;
  using B = IWebBrowser2;
  static const DispatchTable table(
      IWebBrowser2::iid, u"IWebBrowser2",
      {
          Method(u"Navigate", id::Navigate, &B::Navigate,
                 {u"URL", Optional(u"Flags"), Optional(u"TargetFrameName"), Optional(u"PostData"),
                  Optional(u"Headers")}),
          Method(u"Navigate2", id::Navigate2, &B::Navigate2,
                 {u"URL", Optional(u"Flags"), Optional(u"TargetFrameName"), Optional(u"PostData"),
                  Optional(u"Headers")}),
          Method(u"Stop", id::Stop, &B::Stop),
          PropGet(u"Document", id::Document, &B::get_Document),
          PropGet(u"LocationURL", id::LocationURL, &B::get_LocationURL),
          PropGet(u"Busy", id::Busy, &B::get_Busy).Type(VT_BOOL),
          PropGet(u"ReadyState", id::ReadyState, &B::get_ReadyState),
          Prop(u"Visible", id::Visible, &B::get_Visible, &B::put_Visible).Type(VT_BOOL),
          Prop(u"StatusBar", id::StatusBar, &B::get_StatusBar, &B::put_StatusBar).Type(VT_BOOL),
          Prop(u"ToolBar", id::ToolBar, &B::get_ToolBar, &B::put_ToolBar),
          Prop(u"MenuBar", id::MenuBar, &B::get_MenuBar, &B::put_MenuBar).Type(VT_BOOL),
          Prop(u"AddressBar", id::AddressBar, &B::get_AddressBar, &B::put_AddressBar).Type(VT_BOOL),
      });
  return table;
}

namespace {

const folio::com::DispatchTable& EventsTable() {
  using namespace folio::com;
  static const DispatchTable table(
      DIID_DWebBrowserEvents2, u"DWebBrowserEvents2",
      {
          Event(u"BeforeNavigate2", id::BeforeNavigate2,
                {Param(u"pDisp", VT_DISPATCH), Param(u"URL", VT_VARIANT | VT_BYREF),
                 Param(u"Flags", VT_VARIANT | VT_BYREF), Param(u"TargetFrameName", VT_VARIANT | VT_BYREF),
                 Param(u"PostData", VT_VARIANT | VT_BYREF), Param(u"Headers", VT_VARIANT | VT_BYREF),
                 Param(u"Cancel", VT_BOOL | VT_BYREF)}),
          Event(u"NavigateComplete2", id::NavigateComplete2,
                {Param(u"pDisp", VT_DISPATCH), Param(u"URL", VT_VARIANT | VT_BYREF)}),
          Event(u"DocumentComplete", id::DocumentComplete,
                {Param(u"pDisp", VT_DISPATCH), Param(u"URL", VT_VARIANT | VT_BYREF)}),
          Event(u"WindowClosing", id::WindowClosing,
                {Param(u"IsChildWindow", VT_BOOL), Param(u"Cancel", VT_BOOL | VT_BYREF)}),
      });
  return table;
}

// A VARIANT passed by reference, as the browser passes its events' arguments.
Variant ByRef(VARIANT* value) {
  Variant ref;
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = value;
  return ref;
}

Variant BoolByRef(VARIANT_BOOL* value) {
  Variant ref;
  ref.vt = VT_BYREF | VT_BOOL;
  ref.pboolVal = value;
  return ref;
}

class PageServices final : public folio::com::Object<IServiceProvider> {
 public:
  explicit PageServices(IServiceProvider* bindHost) : m_bindHost(bindHost) {}
  HRESULT QueryService(REFGUID service, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (service == SID_SWebBrowserApp) {
      PageRun* run = PageRun::Current();
      WebBrowser* top = run ? run->TopBrowser() : nullptr;
      return top ? static_cast<IWebBrowser2*>(top)->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    return m_bindHost ? m_bindHost->QueryService(service, riid, ppv) : E_NOINTERFACE;
  }

 private:
  ComPtr<IServiceProvider> m_bindHost;
};

class BrowserFactory final : public folio::com::Object<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    PageRun* run = PageRun::Current();
    if (!run) return E_UNEXPECTED;
    ComPtr<WebBrowser> browser = folio::com::Make<WebBrowser>(*run);
    return static_cast<IWebBrowser2*>(browser.get())->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

HRESULT GetBrowserFactory(REFIID riid, void** ppv) {
  return folio::com::Make<BrowserFactory>()->QueryInterface(riid, ppv);
}

}  // namespace

const folio::com::ControlClass& WebBrowserClass() {
  static const folio::com::ControlClass cls{
      .coclass = {CLSID_WebBrowser,
                  u"WebBrowser",
                  {{&WebBrowserTable, IMPLTYPEFLAG_FDEFAULT}, {&EventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = {},
      .miscStatus = OLEMISC_SETCLIENTSITEFIRST,
      .defaultExtent = {300, 150},
  };
  return cls;
}

void RegisterWebBrowserClass() { folio::com::RegisterRuntimeClass(CLSID_WebBrowser, &GetBrowserFactory); }

ComPtr<IServiceProvider> MakePageServices(IServiceProvider* bindHost) {
  return folio::com::Make<PageServices>(bindHost);
}

WebBrowser::WebBrowser(PageRun& run) : m_run(run) {}

WebBrowser::~WebBrowser() {
  ClosePage();
  DestroyControlWindow();
}

void WebBrowser::ClosePage() {
  ++m_generation;
  std::unique_ptr<Page> page = std::move(m_page);
  page.reset();
}

HRESULT WebBrowser::Close(DWORD dwSaveOption) {
  ComPtr<WebBrowser> self(this);
  m_windowState->closed = true;
  ClosePage();
  return folio::win::WindowedControl<WebBrowserClass>::Close(dwSaveOption);
}

ComPtr<IDispatch> WebBrowser::External() {
  ComPtr<IDocHostUIHandler> handler;
  if (IOleClientSite* site = ClientSite()) site->QueryInterface(IDocHostUIHandler::iid, handler.put_void());
  ComPtr<IDispatch> external;
  if (handler) handler->GetExternal(external.put());
  return external;
}

Page& WebBrowser::NewPage() {
  ClosePage();
  m_page = std::make_unique<Page>(m_run, *this, ControlWindow());
  return *m_page;
}

int WebBrowser::OpenTop(const std::u16string& url) {
  m_busy = true;
  m_readyState = READYSTATE_LOADING;
  Downloaded download;
  std::optional<DownloadFailure> failure;
  {
    PageRun::Busy busy(m_run, "the download of the page " + Utf16ToUtf8(url));
    failure = Download(url, m_run.Deadline(), [this] { return !m_run.Running(); }, &download);
  }
  if (failure) {
    m_busy = false;
    if (m_run.TimeIsUp() || folio::core::CurrentClock().Now() >= m_run.Deadline()) {
      m_run.NoteBusyWith("the download of the page " + Utf16ToUtf8(url));
      m_run.Stop(PageRun::State::TimedOut);
      return kExitTimedOut;
    }
    m_run.Err() << "folio: cannot open " << Utf16ToUtf8(url) << ": " << Utf16ToUtf8(failure->text) << ", "
                << HresultText(failure->code) << "\n";
    return kExitNotLoaded;
  }
  Page& page = NewPage();
  std::string why;
  bool opened;
  {
    PageRun::Busy busy(m_run, "the download of the page " + Utf16ToUtf8(url));
    opened = page.Open(download.url, download, &why);
  }
  if (!m_run.Running()) m_run.NoteStoppedWhile("the download of the page " + Utf16ToUtf8(url));
  if (!opened) {
    m_busy = false;
    m_run.Err() << "folio: cannot show " << Utf16ToUtf8(url) << ": " << why << "\n";
    return kExitNotLoaded;
  }
  FireNavigateComplete(url);
  if (m_page && m_run.Running()) m_page->Build();
  if (m_page && m_run.Running()) m_page->Complete();
  m_busy = false;
  m_readyState = READYSTATE_COMPLETE;
  if (m_page && m_run.Running()) FireDocumentComplete(url);
  return 0;
}

bool WebBrowser::BeforeNavigate(const std::u16string& url) {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  Variant address{std::u16string_view(url)}, flags{0}, frame{std::u16string_view(u"")}, postData, headers{
                                                                                                   std::u16string_view(u"")};
  ComPtr<IDispatch> self(static_cast<IWebBrowser2*>(this));
  FireEvent(id::BeforeNavigate2,
            {Variant(self.get()), ByRef(&address), ByRef(&flags), ByRef(&frame), ByRef(&postData), ByRef(&headers),
             BoolByRef(&cancel)});
  return cancel != VARIANT_FALSE;
}

void WebBrowser::FireNavigateComplete(const std::u16string& url) {
  Variant address{std::u16string_view(url)};
  ComPtr<IDispatch> self(static_cast<IWebBrowser2*>(this));
  FireEvent(id::NavigateComplete2, {Variant(self.get()), ByRef(&address)});
}

void WebBrowser::FireDocumentComplete(const std::u16string& url) {
  Variant address{std::u16string_view(url)};
  ComPtr<IDispatch> self(static_cast<IWebBrowser2*>(this));
  FireEvent(id::DocumentComplete, {Variant(self.get()), ByRef(&address)});
}

void WebBrowser::FireWindowClosing() {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  ComPtr<WebBrowser> self(this);
  FireEvent(id::WindowClosing, {Variant(false), BoolByRef(&cancel)});
  if (m_onClose && !cancel) {
    m_closing = true;
    if (!m_page || !m_page->InUse()) PageReleased();
  }
}

void WebBrowser::SetDialogArguments(const VARIANT& arguments) {
  Variant value;
  VariantCopyInd(&value, &arguments);
  m_dialogArguments = std::move(value);
}

bool WebBrowser::MayLeavePage() { return !m_page || m_page->MayUnload(); }

void WebBrowser::NavigateNow(const std::u16string& url, const std::u16string& reach) {
  ComPtr<WebBrowser> self(this);
  if (BeforeNavigate(url) || !MayLeavePage()) return;
  m_referrer.clear();
  StartNavigation(url, true, reach);
}

HRESULT WebBrowser::NavigateFromPage(const std::u16string& url) {
  ComPtr<WebBrowser> self(this);
  if (BeforeNavigate(url) || !MayLeavePage()) return S_OK;
  m_referrer = m_page ? m_page->Url() : std::u16string();
  StartNavigation(url, false);
  return S_OK;
}

void WebBrowser::StartNavigation(const std::u16string& url, bool now, const std::u16string& reach) {
  Navigation navigation{url, reach, ++m_generation};
  m_busy = true;
  m_readyState = READYSTATE_LOADING;
  if (now) {
    LoadPage(navigation);
    return;
  }
  // From the loop, once whatever asked has returned.
  ComPtr<WebBrowser> self(this);
  folio::com::MessageQueue::Current()->PostWork([self, navigation] { self->LoadPage(navigation); });
}

void WebBrowser::PageReleased() {
  if (m_closing && m_onClose) {
    // Closed from the loop, not from under the page's last call.
    m_closing = false;
    folio::com::MessageQueue::Current()->PostWork([close = std::exchange(m_onClose, nullptr)] { close(); });
    return;
  }
  if (!m_waiting) return;
  Navigation navigation = std::move(*m_waiting);
  m_waiting.reset();
  ComPtr<WebBrowser> self(this);
  folio::com::MessageQueue::Current()->PostWork([self, navigation] { self->LoadPage(navigation); });
}

void WebBrowser::LoadPage(const Navigation& navigation) {
  const std::u16string& url = navigation.url;
  const unsigned generation = navigation.generation;
  if (generation != m_generation || !m_run.Running()) return;
  if (m_page && m_page->InUse()) {
    // The page that goes is still running a script, or its layout waits
    // for a download (a nested loop dispatched this): the navigation waits
    // until the page lets go (PageReleased).
    m_waiting = navigation;
    return;
  }
  ComPtr<WebBrowser> self(this);
  // The page that asks, or the page this browser is on, if any: every
  // navigation, and each redirection it follows, reaches only what that
  // page may reach.
  const std::u16string reach = navigation.reach.empty() ? HostPageUrl() : navigation.reach;
  const bool blank = url == u"about:blank";
  Downloaded download;
  std::optional<DownloadFailure> failure;
  if (!blank) {
    PageRun::Busy busy(m_run, "the download of the page " + Utf16ToUtf8(url));
    failure = Download(url, m_run.Deadline(), [this, generation] { return !m_run.Running() || generation != m_generation; },
                       &download, reach);
    if (generation != m_generation || !m_run.Running()) return;
  }
  m_loadReferrer = !m_referrer.empty() ? m_referrer : HostPageUrl();
  Page& page = NewPage();
  m_generation = generation;
  std::string why;
  if (failure) {
    m_run.Err() << "folio: cannot open " << Utf16ToUtf8(url) << ": " << Utf16ToUtf8(failure->text) << ", "
                << HresultText(failure->code) << "\n";
    page.OpenEmpty(url, false);
  } else if (blank) {
    // A blank page in a frame, or one a page opened, is that page's: it
    // reaches what that page reaches (the page writes it, and scripts it
    // as its own).
    page.OpenEmpty(url, true, reach);
  } else if (!page.Open(download.url, download, &why)) {
    m_run.Err() << "folio: cannot show " << Utf16ToUtf8(url) << ": " << why << "\n";
    page.OpenEmpty(url, false);
  }
  // A navigation the page starts meanwhile (its onload, say) does not
  // keep this one from completing; a new page in its place does.
  Page* shown = m_page.get();
  FireNavigateComplete(url);
  if (m_page.get() != shown) return;
  if (m_run.Running()) m_page->Build();
  if (m_page.get() != shown) return;
  if (m_run.Running() && !blank) m_page->Complete();
  if (m_page.get() != shown) return;
  if (generation == m_generation) {
    m_busy = false;
    m_readyState = READYSTATE_COMPLETE;
  }
  if (m_run.Running()) FireDocumentComplete(url);
}

// --- IWebBrowser2 ---------------------------------------------------------------

HRESULT WebBrowser::Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                             VARIANT* Headers) {
  Variant url{folio::core::BstrView(URL)};
  return Navigate2(&url, Flags, TargetFrameName, PostData, Headers);
}

std::u16string WebBrowser::HostPageUrl() {
  ComPtr<IMoniker> moniker;
  LPOLESTR name = nullptr;
  IOleClientSite* site = ClientSite();
  if (!site || FAILED(site->GetMoniker(OLEGETMONIKER_TEMPFORUSER, OLEWHICHMK_CONTAINER, moniker.put())) || !moniker ||
      FAILED(moniker->GetDisplayName(nullptr, nullptr, &name)) || !name)
    return {};
  std::u16string url(name);
  CoTaskMemFree(name);
  return url;
}

bool WebBrowser::HostPageReaches(const std::u16string& url) {
  // A browser on a page (a frame, a browser control) shows that page what
  // it opens: only what the page may reach itself. A blank page is no fetch.
  if (url == u"about:blank") return true;
  const std::u16string host = HostPageUrl();
  return host.empty() || folio::net::PageReachOf(host, url) == folio::net::PageReach::kAllowed;
}

HRESULT WebBrowser::Navigate2(VARIANT* URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
  std::u16string url = URL ? folio::core::VariantToText(*URL) : std::u16string();
  if (url.empty()) return E_INVALIDARG;
  // Relative to the page shown, if any.
  if (m_page && m_page->Document())
    if (std::optional<std::u16string> resolved = folio::net::ResolveUrl(m_page->Url(), url)) url = *resolved;
  if (!HostPageReaches(url)) return E_ACCESSDENIED;
  ComPtr<WebBrowser> self(this);
  if (BeforeNavigate(url) || !MayLeavePage()) return S_OK;
  m_referrer.clear();
  StartNavigation(url, url == u"about:blank");
  return S_OK;
}

HRESULT WebBrowser::Stop() {
  if (m_busy) {
    ++m_generation;
    m_busy = false;
    m_readyState = m_page ? READYSTATE_COMPLETE : READYSTATE_UNINITIALIZED;
  }
  return S_OK;
}

HRESULT WebBrowser::get_Document(IDispatch** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  html::Document* document = m_page ? m_page->Document() : nullptr;
  if (!document) return S_OK;
  return document->Html()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(p));
}

HRESULT WebBrowser::get_LocationURL(BSTR* p) {
  if (!p) return E_POINTER;
  *p = SysAllocString(m_page ? m_page->Url().c_str() : u"");
  return *p ? S_OK : E_OUTOFMEMORY;
}

HRESULT WebBrowser::get_Busy(VARIANT_BOOL* p) {
  if (!p) return E_POINTER;
  *p = m_busy ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT WebBrowser::get_ReadyState(READYSTATE* p) {
  if (!p) return E_POINTER;
  *p = m_readyState;
  return S_OK;
}

HRESULT WebBrowser::get_Visible(VARIANT_BOOL* p) {
  if (!p) return E_POINTER;
  *p = m_visible ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT WebBrowser::put_Visible(VARIANT_BOOL v) {
  m_visible = v != VARIANT_FALSE;
  if (HWND window = ControlWindow()) ShowWindow(window, m_visible ? SW_SHOWNA : SW_HIDE);
  return S_OK;
}

#define FOLIO_BROWSER_BAR(Name, member)                     \
  HRESULT WebBrowser::get_##Name(VARIANT_BOOL* p) {          \
    if (!p) return E_POINTER;                                \
    *p = member ? VARIANT_TRUE : VARIANT_FALSE;              \
    return S_OK;                                             \
  }                                                          \
  HRESULT WebBrowser::put_##Name(VARIANT_BOOL v) {           \
    member = v != VARIANT_FALSE;                             \
    return S_OK;                                             \
  }
FOLIO_BROWSER_BAR(StatusBar, m_statusBar)
FOLIO_BROWSER_BAR(MenuBar, m_menuBar)
FOLIO_BROWSER_BAR(AddressBar, m_addressBar)
#undef FOLIO_BROWSER_BAR

HRESULT WebBrowser::get_ToolBar(int* p) {
  if (!p) return E_POINTER;
  *p = m_toolBar;
  return S_OK;
}

HRESULT WebBrowser::put_ToolBar(int v) {
  m_toolBar = v;
  return S_OK;
}

// --- The control ----------------------------------------------------------------

HRESULT WebBrowser::TranslateAccelerator(LPMSG msg) {
  if (!msg || !m_page) return S_FALSE;
  return m_page->OfferKey(*msg, true) ? S_OK : S_FALSE;
}

HRESULT WebBrowser::OnDraw(HDC dc, const RECT& bounds) {
  FillRect(dc, &bounds, GetSysColorBrush(COLOR_WINDOW));
  return S_OK;
}

bool WebBrowser::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message == WM_SIZE && m_page) {
    RECT client{};
    GetClientRect(hwnd, &client);
    m_page->Resize(client);
    result = 0;
    return true;
  }
  return false;
}

}  // namespace folio::host
