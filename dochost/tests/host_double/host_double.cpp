// A stand-in for the document host's control in pages of the tests, built
// as an in-process server: in its window it sets up an environment manager
// and the first frame provider as the host control does, drops frames when
// they ask to be closed, hands out its provider, and tells the pages what
// windows look like (the window inspector).
#include <string>

#include "com/com.h"
#include "com/control.h"
#include "com/server.h"
#include "core/wtext.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/frame_provider.h"
#include "win/win.h"

namespace {

using folio::com::ComPtr;
using folio::core::Bstr;
using namespace folio::dochost;

constexpr CLSID kClsid = folio::core::MakeGuid("5D3C1E20-7A41-4B8E-9C2F-D0C1E5AB0001");
constexpr DISPID kProvider = 1, kSrc = 2, kRect = 3, kStyle = 4, kVisible = 5, kParent = 6, kMoveTo = 7;

struct IHostDouble : IDispatch {
  FOLIO_IID("5D3C1E20-7A41-4B8E-9C2F-D0C1E5AB0002");
  virtual HRESULT get_Provider(IDispatch** value) = 0;
  virtual HRESULT get_src(BSTR* value) = 0;
  virtual HRESULT put_src(BSTR value) = 0;
  // "x,y,width,height" of a window, in its parent's client coordinates.
  virtual HRESULT Rect(LONG_PTR window, BSTR* rect) = 0;
  virtual HRESULT Style(LONG_PTR window, LONG* style) = 0;
  virtual HRESULT Visible(LONG_PTR window, VARIANT_BOOL* visible) = 0;
  virtual HRESULT Parent(LONG_PTR window, LONG_PTR* parent) = 0;
  // Moves a window as its user or its container would.
  virtual HRESULT MoveTo(LONG_PTR window, LONG x, LONG y, LONG width, LONG height) = 0;

 protected:
  ~IHostDouble() = default;
};

const folio::com::DispatchTable& HostDoubleTable() {
  using namespace folio::com;
  using H = IHostDouble;
  static const DispatchTable table(H::iid, u"IHostDouble",
                                   {
                                       PropGet(u"Provider", kProvider, &H::get_Provider),
                                       Prop(u"src", kSrc, &H::get_src, &H::put_src),
                                       Method(u"Rect", kRect, &H::Rect, {u"window"}),
                                       Method(u"Style", kStyle, &H::Style, {u"window"}),
                                       Method(u"Visible", kVisible, &H::Visible, {u"window"}).Type(VT_BOOL),
                                       Method(u"Parent", kParent, &H::Parent, {u"window"}),
                                       Method(u"MoveTo", kMoveTo, &H::MoveTo,
                                              {u"window", u"x", u"y", u"width", u"height"}),
                                   });
  return table;
}

const folio::com::ControlClass& HostDoubleClass() {
  using namespace folio::com;
  static const ControlClass cls{
      .coclass = {kClsid, u"HostDouble", {{&HostDoubleTable, IMPLTYPEFLAG_FDEFAULT}}, true},
      .properties = {{Persisted(u"src", kSrc)}, {}},
      .miscStatus = OLEMISC_SETCLIENTSITEFIRST,
      .defaultExtent = {200, 150},
  };
  return cls;
}

HRESULT GetProviderFactory(REFIID riid, void** ppv) {
  return folio::com::Make<folio::com::ClassFactory<CFrameProvider>>()->QueryInterface(riid, ppv);
}

constexpr char16_t kWindowClass[] = u"FolioHostDoubleWindow";

// What the control's window reaches (its GWLP_USERDATA).
struct HostWindowData {
  CEnvManager* manager = nullptr;
  CFrameProvider* provider = nullptr;
};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_FRAME_EVENT) {
    // The host's own frame's events go to its provider.
    auto* data = reinterpret_cast<HostWindowData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return data && data->provider ? data->provider->DispatchFrameEvent(static_cast<int>(wParam), lParam) : 0;
  }
  if (message == WM_SIZE) {
    // The host's frames follow its size.
    auto* data = reinterpret_cast<HostWindowData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (data && data->provider) {
      RECT client{};
      GetClientRect(hwnd, &client);
      data->provider->_OnSizeFrame(folio::core::Variant(LONG{0}), folio::core::Variant(LONG{0}),
                                   folio::core::Variant(client.right - client.left),
                                   folio::core::Variant(client.bottom - client.top));
    }
    return 0;
  }
  if (message == WM_FRAME_CLOSE) {
    // The frame's registration goes, and with it the frame.
    auto* data = reinterpret_cast<HostWindowData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (data && data->manager) data->manager->UnregisterFrame(reinterpret_cast<HWND>(lParam));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class HostDouble final : public folio::com::Object<folio::com::DispatchImpl<IHostDouble, HostDoubleTable>,
                                                   folio::com::Control<HostDoubleClass>> {
 public:
  HostDouble() = default;
  ~HostDouble() { Drop(); }

  HRESULT get_Provider(IDispatch** value) override {
    if (!value) return E_POINTER;
    *value = m_provider ? static_cast<IFrameProvider*>(m_provider.get()) : nullptr;
    if (*value) (*value)->AddRef();
    return S_OK;
  }
  HRESULT get_src(BSTR* value) override {
    *value = SysAllocString(m_src.c_str());
    return S_OK;
  }
  HRESULT put_src(BSTR value) override {
    m_src = value ? value : u"";
    return S_OK;
  }
  HRESULT Rect(LONG_PTR window, BSTR* rect) override {
    HWND w = reinterpret_cast<HWND>(window);
    RECT r{};
    if (!IsWindow(w) || !GetWindowRect(w, &r)) return E_INVALIDARG;
    POINT at{r.left, r.top};
    if (HWND parent = GetParent(w)) ScreenToClient(parent, &at);
    const std::u16string text = folio::core::FormatInt(at.x) + u"," + folio::core::FormatInt(at.y) + u"," +
                                folio::core::FormatInt(r.right - r.left) + u"," +
                                folio::core::FormatInt(r.bottom - r.top);
    *rect = SysAllocString(text.c_str());
    return S_OK;
  }
  HRESULT Style(LONG_PTR window, LONG* style) override {
    *style = static_cast<LONG>(GetWindowLongPtrW(reinterpret_cast<HWND>(window), GWL_STYLE));
    return S_OK;
  }
  HRESULT Visible(LONG_PTR window, VARIANT_BOOL* visible) override {
    *visible = IsWindowVisible(reinterpret_cast<HWND>(window)) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT Parent(LONG_PTR window, LONG_PTR* parent) override {
    *parent = reinterpret_cast<LONG_PTR>(GetParent(reinterpret_cast<HWND>(window)));
    return S_OK;
  }

  HRESULT MoveTo(LONG_PTR window, LONG x, LONG y, LONG width, LONG height) override {
    HWND w = reinterpret_cast<HWND>(window);
    if (!IsWindow(w)) return E_INVALIDARG;
    MoveWindow(w, x, y, width, height, TRUE);
    return S_OK;
  }

  HRESULT Close(DWORD option) override {
    Drop();
    return ControlCore::Close(option);
  }

 protected:
  // The host control's creation steps for its own provider.
  HRESULT InPlaceActivate(LONG verb, IOleClientSite* site, HWND parent, LPCRECT rect) override {
    HRESULT hr = ControlCore::InPlaceActivate(verb, site, parent, rect);
    if (FAILED(hr) || !parent || !rect || m_window) return hr;
    // Every provider of the page comes from this library, as they would
    // from the host control's. A double made by script only to inspect
    // windows leaves the page's providers to the host control.
    folio::com::RegisterRuntimeClass(CLSID_FrameProvider, &GetProviderFactory);
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = WindowProc;
      wc.hInstance = folio::win::ThisModule();
      wc.lpszClassName = kWindowClass;
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    m_window = CreateWindowExW(0, kWindowClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect->left, rect->top,
                               rect->right - rect->left, rect->bottom - rect->top, parent, nullptr,
                               folio::win::ThisModule(), nullptr);
    if (!m_window) return E_FAIL;
    m_manager = std::make_unique<CEnvManager>();
    m_provider = folio::com::Make<CFrameProvider>();
    const int code = m_manager->Initialize(m_window, static_cast<IFrameProvider*>(m_provider.get()));
    if (code != 0 && code != ENV_TOP_WINDOW) return E_FAIL;
    m_data = {m_manager.get(), m_provider.get()};
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_data));
    m_provider->Initialize(reinterpret_cast<LONG_PTR>(m_manager.get()), reinterpret_cast<LONG_PTR>(m_window));
    if (m_provider->AttachProvider() != 0) return E_FAIL;
    m_manager->SetMainWindow(m_provider->FrameWindow());
    if (!m_src.empty()) {
      Bstr src(m_src);
      m_provider->put_srcUrl(src.get());
    }
    return S_OK;
  }
  HRESULT InPlaceDeactivate() override {
    Drop();
    return ControlCore::InPlaceDeactivate();
  }

 private:
  void Drop() {
    if (m_provider) m_provider->_ResouceFree();
    m_provider = nullptr;
    if (m_window) SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    m_manager.reset();
    if (m_window) DestroyWindow(m_window);
    m_window = nullptr;
  }

  std::u16string m_src;
  HWND m_window = nullptr;
  HostWindowData m_data;
  std::unique_ptr<CEnvManager> m_manager;
  ComPtr<CFrameProvider> m_provider;
};

folio::com::ClassRegistration Registration() {
  folio::com::ClassRegistration r;
  r.clsid = kClsid;
  r.description = u"HostDouble Class";
  r.progId = u"Folio.HostDouble.1";
  r.versionIndependentProgId = u"Folio.HostDouble";
  r.control = true;
  r.programmable = true;
  r.miscStatus = OLEMISC_SETCLIENTSITEFIRST;
  return r;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({folio::com::ServerClassOf<HostDouble>(Registration())});
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
