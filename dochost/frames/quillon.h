// CQuillon (coclass Quillon, "Aurelin.Quillon"): the document host's
// visible control, where a screen application starts. Activated full page
// for a screen document (its address comes as "src"), placed by a page, or
// taking over the browser's document window through CreateClientArea, its
// window builds the application's environment: the environment manager with
// the mapping table, the first frame provider (which navigates to "src"),
// the thread's registration and the window hook. It routes the browser's
// keys to the key maps and the tab order, and resizes its frames with it.
#pragma once

#include <memory>
#include <string>

#include "com/object_with_site.h"
#include "com/registration.h"
#include "core/bstr.h"
#include "dochost/frames/client_area.h"
#include "dochost/frames/env_manager.h"
#include "win/windowed_control.h"

struct IHTMLWindow2;

namespace folio::dochost {

class CFrameProvider;

inline constexpr CLSID CLSID_Quillon = folio::core::MakeGuid("1C18220D-EC23-48C8-B35E-857ADE9D1465");
inline constexpr IID IID_IQuillon = folio::core::MakeGuid("6A3E2F10-58C4-4B7D-9E21-3C8D5F0A7B11");
inline constexpr IID DIID__IQuillonEvents = folio::core::MakeGuid("6A3E2F10-58C4-4B7D-9E21-3C8D5F0A7B12");
// The library's AppID ("Aurelin").
inline constexpr GUID APPID_Aurelin = folio::core::MakeGuid("6A3E2F10-58C4-4B7D-9E21-3C8D5F0A7B13");

namespace quillon_dispid {
inline constexpr DISPID kSrc = 1, kPort = 2, kTransMap = 3, kBrokerType = 4, kProvider = 5, kOuterWindow = 6,
                        kCreateClientArea = 7, kCloseClientArea = 8, kDisableContextMenu = 9, kXPBorderStyle = 10;
inline constexpr DISPID kOnCreateComplete = 1;
}  // namespace quillon_dispid

// Messages the control's window answers with 0 and nothing else.
inline constexpr UINT WM_QUILLON_RESERVED1 = WM_USER + 121;
inline constexpr UINT WM_QUILLON_RESERVED2 = WM_USER + 125;

struct IQuillon : IDispatch {
  FOLIO_IID("6A3E2F10-58C4-4B7D-9E21-3C8D5F0A7B11");
  virtual HRESULT get_port(UINT* pVal) = 0;
  virtual HRESULT put_port(UINT newVal) = 0;
  virtual HRESULT put_BrokerType(BSTR newVal) = 0;
  virtual HRESULT get_Provider(IDispatch** pVal) = 0;
  virtual HRESULT get_OuterWindow(IDispatch** pVal) = 0;
  virtual HRESULT put_OuterWindow(IDispatch* newVal) = 0;
  // varByRef: VT_BYREF alone carries the parent window; VT_DISPATCH an
  // object whose client site the control takes.
  virtual HRESULT CreateClientArea(BSTR bstrURL, BSTR bstrTitle, VARIANT varByRef) = 0;
  virtual HRESULT CloseClientArea() = 0;
  virtual HRESULT get_DisableContextMenu(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_DisableContextMenu(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_XPBorderStyle(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_XPBorderStyle(VARIANT_BOOL newVal) = 0;

 protected:
  ~IQuillon() = default;
};

const com::DispatchTable& QuillonTable();
const com::ControlClass& QuillonControlClass();

// The process-wide values every control of the library shares.
namespace quillon_process {
int InstanceCount();
// The browser's major version as the last control read it (0 before any).
int BrowserVersion();
HHOOK Hook();
}  // namespace quillon_process

// The document base URL of a location's parts: the search and hash are
// not part of it, and without a port there is no ":".
std::u16string DocumentBaseUrl(std::u16string_view protocol, std::u16string_view host, std::u16string_view port,
                               std::u16string_view path);

// The window hook of the library (WH_CALLWNDPROC): a host window's
// WM_NCACTIVATE goes on to its active frame, a client area's browser
// window's WM_SIZE to the control that covers it.
LRESULT CALLBACK QuillonHookProc(int code, WPARAM wParam, LPARAM lParam);

class CQuillon final : public com::Object<com::DispatchImpl<IQuillon, QuillonTable>, win::WindowedControl<QuillonControlClass>,
                                          com::ObjectWithSiteImpl> {
 public:
  CQuillon();
  ~CQuillon() override;

  static com::ClassRegistration Registration();

  // IQuillon
  HRESULT get_port(UINT* pVal) override;
  HRESULT put_port(UINT newVal) override;
  HRESULT put_BrokerType(BSTR newVal) override;
  HRESULT get_Provider(IDispatch** pVal) override;
  HRESULT get_OuterWindow(IDispatch** pVal) override;
  HRESULT put_OuterWindow(IDispatch* newVal) override;
  HRESULT CreateClientArea(BSTR bstrURL, BSTR bstrTitle, VARIANT varByRef) override;
  HRESULT CloseClientArea() override;
  HRESULT get_DisableContextMenu(VARIANT_BOOL* pVal) override;
  HRESULT put_DisableContextMenu(VARIANT_BOOL newVal) override;
  HRESULT get_XPBorderStyle(VARIANT_BOOL* pVal) override;
  HRESULT put_XPBorderStyle(VARIANT_BOOL newVal) override;

  // The browser's keys ahead of the page's (S_OK: taken).
  HRESULT TranslateAccelerator(LPMSG msg) override;
  HRESULT SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;

  // What the client area and the tests reach.
  HWND Window() const { return ControlWindow(); }
  // The control's window made (or moved) as a child of `parent` at `rect`.
  HWND CreateWindowIn(HWND parent, const RECT& rect);
  CEnvManager* EnvManager() const { return m_envManager.get(); }
  CFrameProvider* FrameProvider() const { return m_frameProvider.get(); }
  const std::u16string& Href() const { return m_href; }
  const std::u16string& BaseUrl() const { return m_baseUrl; }
  bool Created() const { return m_created; }
  bool ClientAreaMode() const { return m_clientAreaMode; }
  const CClientArea* ClientArea() const { return m_clientArea.get(); }

 protected:
  HRESULT FinalConstruct() override;
  HRESULT OnDraw(HDC, const RECT&) override { return S_OK; }
  bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS; }

 private:
  // The table binds the plain properties to their fields.
  friend const com::DispatchTable& QuillonTable();

  LRESULT OnCreate(HWND hwnd);
  void OnSize();
  void OnDestroy();
  LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
  // The hosting document's location into m_href and the base URL.
  void ReadLocation(com::ComPtr<IHTMLWindow2>& pageWindow);
  // WM_DESTROY's tear-down, run once.
  void TearDown();
  void UnregisterThread();

  std::unique_ptr<CEnvManager> m_envManager;
  com::ComPtr<CFrameProvider> m_frameProvider;
  com::ComPtr<IDispatch> m_outerWindow;
  std::u16string m_href;
  std::u16string m_baseUrl;
  core::Bstr m_src{u""};
  core::Bstr m_transMap{u""};
  core::Bstr m_brokerType{u""};
  bool m_created = false;
  bool m_clientAreaMode = false;
  std::unique_ptr<CClientArea> m_clientArea;
  int m_disableContextMenu = 0;
  int m_xpBorderStyle = 0;
  int m_browserVersion = 6;
  DWORD m_threadId = 0;
};

}  // namespace folio::dochost
