// A control for the page host's tests, built as an in-process server the
// way the system's components are: it records what it learns from its site
// and its PARAMs, fires events with and without results, finds its peers on
// the page, and downloads through the page.
#include "page_control.h"

#include <string>

#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "html/axhost.h"
#include "html/exdisp.h"
#include "html/mshtml.h"
#include "net/urlmon.h"
#include "win/win.h"

namespace {

using folio::com::ComPtr;
using folio::core::Bstr;
using folio::core::Variant;
using namespace page_control;

const folio::com::DispatchTable& ControlTable() {
  using namespace folio::com;
  using C = IPageControl;
  static const DispatchTable table(IPageControl::iid, u"IPageControl",
                                   {
                                       Prop(u"Caption", kCaption, &C::get_Caption, &C::put_Caption),
                                       Prop(u"Rows", kRows, &C::get_Rows, &C::put_Rows),
                                       Prop(u"Visible", kVisible, &C::get_Visible, &C::put_Visible).Type(VT_BOOL),
                                       PropGet(u"LoadLog", kLoadLog, &C::get_LoadLog),
                                       PropGet(u"CodePage", kCodePage, &C::get_CodePage),
                                       PropGet(u"DisplayName", kDisplayName, &C::get_DisplayName),
                                       PropGet(u"UserMode", kUserMode, &C::get_UserMode).Type(VT_BOOL),
                                       PropGet(u"FontName", kFontName, &C::get_FontName),
                                       PropGet(u"Place", kPlace, &C::get_Place),
                                       Prop(u"src", kSrc, &C::get_src, &C::put_src),
                                       Method(u"Ask", kAsk, &C::Ask, {u"n"}),
                                       Method(u"Tick", kTick, &C::Tick, {u"text"}),
                                       Method(u"TickLater", kTickLater, &C::TickLater, {u"text"}),
                                       Method(u"PeerCaption", kPeerCaption, &C::PeerCaption, {u"id", u"how"}),
                                       Method(u"Fetch", kFetch, &C::Fetch, {u"url"}),
                                       Method(u"Say", kSay, &C::Say, {u"text", u"caption", u"type"}),
                                       Method(u"Browse", kBrowse, &C::Browse, {u"url", u"cancel", u"write"}),
                                       Method(u"Go", kGo, &C::Go, {u"url"}),
                                       PropGet(u"BrowserLog", kBrowserLog, &C::get_BrowserLog),
                                       PropGet(u"BrowserUrl", kBrowserUrl, &C::get_BrowserUrl),
                                       Method(u"Ping", kPing, &C::Ping, {u"window"}),
                                       Method(u"Done", kDone, &C::Done, {u"value"}),
                                       Method(u"Dialog", kDialog, &C::Dialog, {u"url"}),
                                       Method(u"Activate", kActivate, &C::Activate),
                                       Method(u"Focus", kFocus, &C::Focus),
                                       PropGet(u"Keys", kKeys, &C::get_Keys),
                                       PropGet(u"Services", kServices, &C::get_Services),
                                       Prop(u"Windowless", kWindowless, &C::get_Windowless, &C::put_Windowless)
                                           .Type(VT_BOOL),
                                       PropGet(u"Where", kWhere, &C::get_Where),
                                       Prop(u"ShowTick", kShowTick, &C::get_ShowTick, &C::put_ShowTick),
                                       Method(u"Resize", kResize, &C::Resize, {u"width", u"height"}),
                                       PropGet(u"Placings", kPlacings, &C::get_Placings),
                                       Prop(u"Grow", kGrow, &C::get_Grow, &C::put_Grow),
                                   });
  return table;
}

const folio::com::DispatchTable& EventsTable() {
  using namespace folio::com;
  static const DispatchTable table(kEventsIid, u"_IPageControlEvents",
                                   {
                                       Event(u"OnTick", kOnTick, {Param(u"text", VT_BSTR)}),
                                       Event(u"OnAsk", kOnAsk, {Param(u"n", VT_I4)}).Type(VT_VARIANT),
                                   },
                                   DispatchTable::Kind::Dispinterface);
  return table;
}

const folio::com::ControlClass& PageControlClass() {
  using namespace folio::com;
  static const ControlClass cls{
      .coclass = {kClsid,
                  u"PageControl",
                  {{&ControlTable, IMPLTYPEFLAG_FDEFAULT}, {&EventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      // Loaded in this order, whatever the order of the PARAM tags.
      .properties = {{Persisted(u"Rows", kRows), Persisted(u"Caption", kCaption), Persisted(u"Visible", kVisible),
                      Persisted(u"src", kSrc), Persisted(u"Windowless", kWindowless),
                      Persisted(u"ShowTick", kShowTick)},
                     {}},
      .miscStatus = OLEMISC_SETCLIENTSITEFIRST,
      .defaultExtent = {40, 20},
  };
  return cls;
}

constexpr char16_t kWindowClass[] = u"FolioPageControlWindow";

// The control's window: its colour with the caption (kept in the window's
// text) in the middle.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  folio::gdi::FillColor(dc, client, kWindowColor);
  WCHAR caption[256];
  int length = GetWindowTextW(hwnd, caption, 256);
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, caption, length, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  EndPaint(hwnd, &ps);
  return 0;
}

void RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = folio::win::ThisModule();
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}

class PageControl;

// The browser's events, told to the control.
class BrowserSink final : public folio::com::Object<IDispatch> {
 public:
  explicit BrowserSink(PageControl* owner) : m_owner(owner) {}
  void Detach() { m_owner = nullptr; }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != DIID_DWebBrowserEvents2) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }

 private:
  PageControl* m_owner;
};

// Collects a download and tells the control when it ends.
class FetchCallback final : public folio::com::Object<IBindStatusCallback> {
 public:
  explicit FetchCallback(PageControl* owner);
  HRESULT OnStartBinding(DWORD, IBinding* binding) override {
    m_binding = binding;
    return S_OK;
  }
  HRESULT GetPriority(LONG* p) override {
    *p = 0;
    return S_OK;
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
  HRESULT OnStopBinding(HRESULT result, LPCWSTR) override;
  HRESULT GetBindInfo(DWORD* flags, BINDINFO* info) override {
    *flags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA;
    ULONG size = info->cbSize;
    *info = BINDINFO{};
    info->cbSize = size;
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium) override {
    char buffer[4096];
    ULONG read = 0;
    while (medium && medium->tymed == TYMED_ISTREAM && SUCCEEDED(medium->pstm->Read(buffer, sizeof buffer, &read)) &&
           read > 0)
      m_size += read;
    return S_OK;
  }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }
  void Abort() {
    if (ComPtr<IBinding> binding = m_binding) binding->Abort();
  }

 private:
  ComPtr<PageControl> m_owner;
  ComPtr<IBinding> m_binding;
  size_t m_size = 0;
};

class PageControl final
    : public folio::com::Object<folio::com::DispatchImpl<IPageControl, ControlTable>,
                                folio::com::Control<PageControlClass>, folio::com::SupportErrorInfoImpl<IPageControl>,
                                IOleInPlaceObject, IOleInPlaceActiveObject, IViewObject> {
 public:
  ~PageControl() { DropBrowser(); }

  // The browser's log.
  void Note(std::u16string_view what) {
    if (!m_browserLog.empty()) m_browserLog += u"|";
    m_browserLog += what;
  }
  const std::u16string& CancelMatch() const { return m_cancel; }

  HRESULT Browse(BSTR url, BSTR cancel, BSTR write, BSTR* log) override {
    DropBrowser();
    m_browserLog.clear();
    m_cancel = cancel ? cancel : u"";
    HWND parent = m_window;
    m_browserWindow = CreateWindowExW(0, kWindowClass, u"", parent ? WS_CHILD | WS_VISIBLE : WS_POPUP, 0, 0, 200,
                                      100, parent, nullptr, folio::win::ThisModule(), nullptr);
    HRESULT hr = Host(m_browserWindow);
    if (FAILED(hr)) return hr;
    Navigate(url);
    if (write && *write) {
      ComPtr<IDispatch> document;
      m_browser->get_Document(document.put());
      ComPtr<IHTMLDocument2> html = document.As<IHTMLDocument2>();
      if (!html) return E_FAIL;
      Variant text{folio::core::BstrView(write)};
      SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
      LONG index = 0;
      SafeArrayPutElement(array, &index, &text);
      html->write(array);
      SafeArrayDestroy(array);
    }
    return get_BrowserLog(log);
  }
  HRESULT Go(BSTR url, BSTR* log) override {
    if (!m_browser) return E_UNEXPECTED;
    Navigate(url);
    return get_BrowserLog(log);
  }
  HRESULT get_BrowserLog(BSTR* value) override { return Text(m_browserLog, value); }
  HRESULT get_BrowserUrl(BSTR* value) override {
    if (!m_browser) return Text(u"", value);
    return m_browser->get_LocationURL(value);
  }
  HRESULT Ping(VARIANT window) override {
    ComPtr<IHTMLWindow2> page;
    if (window.vt == VT_DISPATCH && window.pdispVal)
      window.pdispVal->QueryInterface(IHTMLWindow2::iid, page.put_void());
    ComPtr<IHTMLDocument2> document;
    if (page) page->get_document(document.put());
    Bstr title;
    if (document) document->get_title(&title);
    Note(u"ping " + std::u16string(title.view()));
    return S_OK;
  }
  HRESULT Done(VARIANT value) override {
    VariantCopyInd(&m_done, &value);
    Variant text;
    VariantChangeType(&text, &m_done, 0, VT_BSTR);
    Note(u"done " + std::u16string(text.vt == VT_BSTR ? folio::core::BstrView(text.bstrVal) : u""));
    if (m_dialog) EndDialog(m_dialog, 1);
    return S_OK;
  }
  HRESULT Dialog(BSTR url, VARIANT* value) override {
    struct {
      DLGTEMPLATE dlg;
      WORD menu, cls, title[12];
    } tmpl{};
    tmpl.dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    tmpl.dlg.cx = 200;
    tmpl.dlg.cy = 120;
    const char16_t caption[] = u"Page dialog";
    for (size_t i = 0; i < 12; ++i) tmpl.title[i] = caption[i];
    m_dialogUrl = url ? url : u"";
    m_done.Clear();
    DialogBoxIndirectParamW(folio::win::ThisModule(), &tmpl.dlg, m_window, &PageControl::DialogProc,
                            reinterpret_cast<LPARAM>(this));
    m_dialog = nullptr;
    DropBrowser();
    VariantInit(value);
    return VariantCopy(value, &m_done);
  }
  HRESULT Activate() override {
    ComPtr<IOleInPlaceSite> site;
    if (!ClientSite() || FAILED(ClientSite()->QueryInterface(IOleInPlaceSite::iid, site.put_void()))) return E_FAIL;
    return site->OnUIActivate();
  }
  HRESULT Focus() override {
    SetFocus(m_window);
    return S_OK;
  }
  HRESULT get_Keys(BSTR* value) override { return Text(m_keys, value); }
  HRESULT get_Services(BSTR* value) override {
    ComPtr<IServiceProvider> services;
    if (ClientSite()) ClientSite()->QueryInterface(IServiceProvider::iid, services.put_void());
    if (!services) return E_NOINTERFACE;
    ComPtr<IWebBrowser2> app;
    ComPtr<IHTMLWindow2> window;
    services->QueryService(SID_SWebBrowserApp, IWebBrowser2::iid, app.put_void());
    services->QueryService(SID_SHTMLWindow, IHTMLWindow2::iid, window.put_void());
    Bstr url, title;
    if (app) app->get_LocationURL(&url);
    ComPtr<IHTMLDocument2> document;
    if (window) window->get_document(document.put());
    if (document) document->get_title(&title);
    std::u16string where(url.view());
    where = where.substr(where.rfind(u'/') == std::u16string::npos ? 0 : where.rfind(u'/') + 1);
    return Text(u"app " + where + u" window " + std::u16string(title.view()), value);
  }

  // IOleWindow, IOleInPlaceActiveObject
  HRESULT GetWindow(HWND* phwnd) override {
    *phwnd = m_window;
    return m_window ? S_OK : E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceObject: the page moves the control when its layout does.
  HRESULT UIDeactivate() override { return S_OK; }
  HRESULT SetObjectRects(LPCRECT lprcPosRect, LPCRECT) override {
    if (!lprcPosRect) return E_POINTER;
    m_place = *lprcPosRect;
    ++m_placings;
    if (m_grow) m_wanted = SIZE{m_place.right - m_place.left, m_place.bottom - m_place.top + m_grow};
    if (m_window)
      MoveWindow(m_window, m_place.left, m_place.top, m_place.right - m_place.left, m_place.bottom - m_place.top, TRUE);
    if (m_wanted.cx >= 0 && (m_place.right - m_place.left != m_wanted.cx || m_place.bottom - m_place.top != m_wanted.cy))
      return AskForWanted();
    return S_OK;
  }
  HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }

  // IViewObject: without a window the page draws the control.
  HRESULT Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
               BOOL (*)(ULONG_PTR), ULONG_PTR) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc || !bounds) return E_INVALIDARG;
    RECT r{bounds->left, bounds->top, bounds->right, bounds->bottom};
    folio::gdi::FillColor(dc, r, kWindowlessColor);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, m_caption.view().data(), static_cast<int>(m_caption.view().size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return S_OK;
  }
  HRESULT GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
  HRESULT Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT SetAdvise(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
  HRESULT GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

  HRESULT get_Windowless(VARIANT_BOOL* value) override {
    *value = m_windowless;
    return S_OK;
  }
  HRESULT put_Windowless(VARIANT_BOOL value) override {
    m_windowless = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_ShowTick(BSTR* value) override { return Text(m_showTick, value); }
  HRESULT put_ShowTick(BSTR value) override {
    m_showTick = value ? value : u"";
    return S_OK;
  }
  HRESULT Resize(LONG width, LONG height) override {
    m_wanted = SIZE{width, height};
    return AskForWanted();
  }
  HRESULT get_Placings(LONG* value) override {
    *value = m_placings;
    return S_OK;
  }
  HRESULT get_Grow(LONG* value) override {
    *value = m_grow;
    return S_OK;
  }
  HRESULT put_Grow(LONG value) override {
    m_grow = value;
    return S_OK;
  }
  HRESULT get_Where(BSTR* value) override {
    RECT r = m_place;
    if (m_window) {
      GetWindowRect(m_window, &r);
      MapWindowPoints(nullptr, GetParent(m_window), reinterpret_cast<POINT*>(&r), 2);
    }
    return Text(folio::core::FormatInt(r.left) + u"," + folio::core::FormatInt(r.top) + u"," +
                    folio::core::FormatInt(r.right) + u"," + folio::core::FormatInt(r.bottom),
                value);
  }
  HRESULT TranslateAccelerator(LPMSG msg) override {
    if (!msg || msg->message != WM_KEYDOWN) return S_FALSE;
    const bool take = msg->wParam == VK_F5;
    if (!m_keys.empty()) m_keys += u",";
    m_keys += msg->wParam == VK_F5 ? std::u16string(u"F5 taken") : std::u16string(1, static_cast<char16_t>(msg->wParam));
    return take ? S_OK : S_FALSE;
  }
  HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT EnableModeless(BOOL) override { return S_OK; }

  HRESULT get_Caption(BSTR* value) override {
    *value = m_caption.Copy();
    return S_OK;
  }
  HRESULT put_Caption(BSTR value) override {
    Log(u"Caption");
    m_caption = Bstr(value);
    return S_OK;
  }
  HRESULT get_Rows(LONG* value) override {
    *value = m_rows;
    return S_OK;
  }
  HRESULT put_Rows(LONG value) override {
    Log(u"Rows");
    m_rows = value;
    return S_OK;
  }
  HRESULT get_Visible(VARIANT_BOOL* value) override {
    *value = m_visible;
    return S_OK;
  }
  HRESULT put_Visible(VARIANT_BOOL value) override {
    Log(u"Visible");
    m_visible = value;
    return S_OK;
  }
  HRESULT get_LoadLog(BSTR* value) override { return Text(m_log, value); }
  HRESULT get_CodePage(LONG* value) override {
    *value = static_cast<LONG>(m_codePage);
    return S_OK;
  }
  HRESULT get_DisplayName(BSTR* value) override {
    *value = m_displayName.Copy();
    return S_OK;
  }
  HRESULT get_UserMode(VARIANT_BOOL* value) override {
    *value = m_userMode ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_FontName(BSTR* value) override {
    *value = m_fontName.Copy();
    return S_OK;
  }
  HRESULT get_Place(BSTR* value) override {
    const RECT& r = PlaceRect();
    return Text(folio::core::FormatInt(r.right - r.left) + u"x" + folio::core::FormatInt(r.bottom - r.top), value);
  }
  HRESULT Ask(LONG n, VARIANT* answer) override { return FireEvent(kOnAsk, {Variant(static_cast<int>(n))}, answer); }
  HRESULT Tick(BSTR text) override { return FireEvent(kOnTick, {Variant(folio::core::BstrView(text))}); }
  HRESULT TickLater(BSTR text) override {
    ComPtr<PageControl> self(this);
    std::u16string message(folio::core::BstrView(text));
    return folio::com::PostToApartment(folio::com::CurrentApartmentId(),
                                       [self, message] { self->FireEvent(kOnTick, {Variant(std::u16string_view(message))}); });
  }
  HRESULT PeerCaption(BSTR id, BSTR how, BSTR* caption) override {
    *caption = nullptr;
    ComPtr<IPageControl> peer = FindPeer(folio::core::BstrView(id), folio::core::BstrView(how));
    if (!peer) return Text(u"", caption);
    return peer->get_Caption(caption);
  }
  HRESULT Fetch(BSTR url) override {
    ComPtr<IServiceProvider> services = ComPtr<IOleClientSite>(ClientSite()).As<IServiceProvider>();
    ComPtr<IBindHost> host;
    if (!services || FAILED(services->QueryService(SID_SBindHost, IBindHost::iid, host.put_void())))
      return E_NOINTERFACE;
    ComPtr<IMoniker> moniker;
    HRESULT hr = host->CreateMoniker(url, nullptr, moniker.put(), 0);
    if (FAILED(hr)) return hr;
    m_fetch = folio::com::Make<FetchCallback>(this);
    ComPtr<IStream> stream;
    hr = host->MonikerBindToStorage(moniker.get(), nullptr, m_fetch.get(), IStream::iid, stream.put_void());
    return FAILED(hr) ? hr : S_OK;
  }

  HRESULT Say(BSTR text, BSTR caption, LONG type, LONG* answer) override {
    *answer = MessageBoxW(m_window, text ? text : u"", caption, static_cast<UINT>(type));
    return S_OK;
  }

  HRESULT get_src(BSTR* value) override { return Text(m_src, value); }
  HRESULT put_src(BSTR value) override {
    Log(u"src");
    m_src = value ? value : u"";
    ComPtr<IOleContainer> container;
    if (!ClientSite() || FAILED(ClientSite()->GetContainer(container.put())) || !container) return S_OK;
    ComPtr<IHTMLWindow2> window;
    if (ComPtr<IHTMLDocument2> document = container.As<IHTMLDocument2>())
      document->get_parentWindow(window.put());
    if (window) window->alert(Bstr(u"src " + m_src));
    return S_OK;
  }

  HRESULT Close(DWORD option) override {
    DropBrowser();
    if (ComPtr<FetchCallback> fetch = std::move(m_fetch)) fetch->Abort();
    return ControlCore::Close(option);
  }

  void Fetched(const std::u16string& what) {
    m_fetch = nullptr;
    FireEvent(kOnTick, {Variant(std::u16string_view(what))});
  }

 protected:
  // In a page's window the control is a window of its own.
  HRESULT InPlaceActivate(LONG verb, IOleClientSite* site, HWND parent, LPCRECT rect) override {
    HRESULT hr = ControlCore::InPlaceActivate(verb, site, parent, rect);
    if (rect) m_place = *rect;
    if (FAILED(hr) || !parent || !rect || m_window || m_windowless) return hr;
    RegisterWindowClass();
    const std::u16string title(m_caption.view());
    m_window = CreateWindowExW(0, kWindowClass, title.c_str(),
                               WS_CHILD | WS_VISIBLE, rect->left, rect->top, rect->right - rect->left,
                               rect->bottom - rect->top, parent, nullptr, folio::win::ThisModule(), nullptr);
    if (m_window && !m_showTick.empty()) FireEvent(kOnTick, {Variant(std::u16string_view(m_showTick))});
    return m_window ? S_OK : E_FAIL;
  }
  HRESULT InPlaceDeactivate() override {
    if (m_window) DestroyWindow(m_window);
    m_window = nullptr;
    return ControlCore::InPlaceDeactivate();
  }

  void OnClientSiteChanged() override {
    if (!ClientSite()) return;
    UINT cp = 0;
    m_codePage = SUCCEEDED(GetAmbientCodePage(&cp)) ? cp : 0;
    BOOL user = FALSE;
    m_userMode = SUCCEEDED(GetAmbientUserMode(&user)) && user;
    m_displayName.Reset();
    GetAmbientDisplayName(&m_displayName);
    ComPtr<IDispatch> font;
    Variant name;
    if (SUCCEEDED(GetAmbientFont(font.put())) && font &&
        SUCCEEDED(folio::com::GetProperty(font.get(), 0, &name)) && name.vt == VT_BSTR)
      m_fontName = Bstr(name.bstrVal);
  }

 private:
  HRESULT AskForWanted() {
    ComPtr<IOleInPlaceSite> site;
    if (!ClientSite() || FAILED(ClientSite()->QueryInterface(IOleInPlaceSite::iid, site.put_void()))) return E_FAIL;
    const RECT asked{m_place.left, m_place.top, m_place.left + m_wanted.cx, m_place.top + m_wanted.cy};
    return site->OnPosRectChange(&asked);
  }

  // A browser in `window`, its events advised, the control its external.
  HRESULT Host(HWND window) {
    if (!window) return E_FAIL;
    HRESULT hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IWebBrowser2::iid,
                                  m_browser.put_void());
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> container;
    hr = AtlAxAttachControl(m_browser.get(), window, container.put());
    if (FAILED(hr)) return hr;
    if (ComPtr<IAxWinHostWindow> host = container.As<IAxWinHostWindow>())
      host->SetExternalDispatch(static_cast<IPageControl*>(this));
    m_sink = folio::com::Make<BrowserSink>(this);
    if (ComPtr<IConnectionPointContainer> points = m_browser.As<IConnectionPointContainer>())
      if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, m_events.put())))
        m_events->Advise(static_cast<IDispatch*>(m_sink.get()), &m_cookie);
    return S_OK;
  }
  void Navigate(BSTR url) {
    Variant address{folio::core::BstrView(url)};
    m_browser->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
  }
  void DropBrowser() {
    if (m_events) m_events->Unadvise(m_cookie);
    m_events = nullptr;
    if (m_sink) m_sink->Detach();
    m_sink = nullptr;
    m_browser = nullptr;
    if (m_browserWindow) DestroyWindow(m_browserWindow);
    m_browserWindow = nullptr;
  }
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* self = reinterpret_cast<PageControl*>(lParam);
    self->m_dialog = dialog;
    MoveWindow(dialog, 0, 0, 300, 200, TRUE);
    if (SUCCEEDED(self->Host(dialog))) {
      Variant address{std::u16string_view(self->m_dialogUrl)};
      self->m_browser->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
    }
    return TRUE;
  }

  static HRESULT Text(std::u16string_view text, BSTR* out) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  }
  void Log(std::u16string_view what) {
    if (!m_log.empty()) m_log += u",";
    m_log += what;
  }

  ComPtr<IPageControl> FindPeer(std::u16string_view id, std::u16string_view how) {
    ComPtr<IOleContainer> container;
    if (!ClientSite() || FAILED(ClientSite()->GetContainer(container.put())) || !container) return nullptr;
    if (how == u"all" || how == u"item") {
      ComPtr<IHTMLDocument2> document = container.As<IHTMLDocument2>();
      ComPtr<IHTMLElementCollection> all;
      if (!document || FAILED(document->get_all(all.put()))) return nullptr;
      if (how == u"item") {
        ComPtr<IDispatch> item;
        all->item(Variant(id), Variant(), item.put());
        return item.As<IPageControl>();
      }
      LONG length = 0;
      all->get_length(&length);
      for (LONG i = 0; i < length; ++i) {
        ComPtr<IDispatch> item;
        if (FAILED(all->item(Variant(static_cast<int>(i)), Variant(), item.put())) || !item) continue;
        ComPtr<IHTMLElement> element = item.As<IHTMLElement>();
        Bstr elementId;
        if (element && SUCCEEDED(element->get_id(&elementId)) && folio::core::WcsIEqualAscii(elementId.view(), id))
          return item.As<IPageControl>();
      }
      return nullptr;
    }
    if (how == u"container") {
      ComPtr<IOleItemContainer> items = container.As<IOleItemContainer>();
      ComPtr<IUnknown> object;
      std::u16string name(id);
      if (!items || FAILED(items->GetObject(name.data(), BINDSPEED_IMMEDIATE, nullptr, IID_IUnknown, object.put_void())))
        return nullptr;
      return object.As<IPageControl>();
    }
    if (how == u"enum") {
      ComPtr<IEnumUnknown> objects;
      if (FAILED(container->EnumObjects(OLECONTF_EMBEDDINGS, objects.put()))) return nullptr;
      for (;;) {
        ComPtr<IUnknown> object;
        if (objects->Next(1, object.put(), nullptr) != S_OK) return nullptr;
        ComPtr<IPageControl> peer = object.As<IPageControl>();
        Bstr name;
        if (peer && object.As<IOleObject>() && SUCCEEDED(peer->get_DisplayName(&name)) &&
            folio::core::WcsIEqualAscii(name.view(), id))
          return peer;
      }
    }
    return nullptr;
  }

  Bstr m_caption;
  LONG m_rows = 0;
  VARIANT_BOOL m_visible = VARIANT_FALSE;
  std::u16string m_log;
  std::u16string m_src;
  std::u16string m_showTick;
  UINT m_codePage = 0;
  bool m_userMode = false;
  Bstr m_displayName;
  Bstr m_fontName;
  ComPtr<FetchCallback> m_fetch;
  HWND m_window = nullptr;
  VARIANT_BOOL m_windowless = VARIANT_FALSE;
  RECT m_place{};
  SIZE m_wanted{-1, -1};  // the size it asked for last
  LONG m_placings = 0;
  LONG m_grow = 0;  // pixels more than its height it asks for when placed
  ComPtr<IWebBrowser2> m_browser;
  ComPtr<BrowserSink> m_sink;
  ComPtr<IConnectionPoint> m_events;
  DWORD m_cookie = 0;
  HWND m_browserWindow = nullptr;
  HWND m_dialog = nullptr;
  std::u16string m_dialogUrl;
  std::u16string m_browserLog;
  std::u16string m_cancel;
  std::u16string m_keys;
  Variant m_done;
};

HRESULT BrowserSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  if (!m_owner || !params) return S_OK;
  auto text = [&](UINT fromFirst) -> std::u16string {
    if (fromFirst >= params->cArgs) return {};
    Variant value;
    VariantCopyInd(&value, &params->rgvarg[params->cArgs - 1 - fromFirst]);
    if (FAILED(value.ChangeType(VT_BSTR))) return {};
    std::u16string whole(folio::core::BstrView(value.bstrVal));
    return whole.substr(whole.rfind(u'/') == std::u16string::npos ? 0 : whole.rfind(u'/') + 1);
  };
  switch (id) {
    case 250: {
      const std::u16string url = text(1);
      m_owner->Note(u"before " + url);
      if (!m_owner->CancelMatch().empty() && url.find(m_owner->CancelMatch()) != std::u16string::npos &&
          params->cArgs == 7 && params->rgvarg[0].vt == (VT_BYREF | VT_BOOL)) {
        *params->rgvarg[0].pboolVal = VARIANT_TRUE;
        m_owner->Note(u"cancelled");
      }
      break;
    }
    case 252: m_owner->Note(u"navigated " + text(1)); break;
    case 259: m_owner->Note(u"complete " + text(1)); break;
    case 263: m_owner->Note(u"closing"); break;
    default: break;
  }
  return S_OK;
}

FetchCallback::FetchCallback(PageControl* owner) : m_owner(owner) {}

HRESULT FetchCallback::OnStopBinding(HRESULT result, LPCWSTR) {
  m_binding = nullptr;
  ComPtr<PageControl> owner = std::move(m_owner);
  if (owner)
    owner->Fetched(SUCCEEDED(result) ? u"fetched " + folio::core::FormatUInt(m_size) + u" bytes" : u"fetch failed");
  return S_OK;
}

folio::com::ClassRegistration Registration() {
  folio::com::ClassRegistration r;
  r.clsid = kClsid;
  r.description = u"PageControl Class";
  r.progId = u"Folio.PageControl.1";
  r.versionIndependentProgId = u"Folio.PageControl";
  r.control = true;
  r.programmable = true;
  r.miscStatus = OLEMISC_SETCLIENTSITEFIRST;
  return r;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({folio::com::ServerClassOf<PageControl>(Registration())});
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
