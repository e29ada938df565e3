// The WebBrowser control: a page of the run in a window of its own. The
// run registers its class when it starts, so that pages (OBJECT tags) and
// components (CoCreateInstance, then html/axhost.h) create it; the run's
// top browser, in the "IEFrame" tree, is one too.
//
// Navigation (Navigate2, and a page's location.href / assign / replace,
// window.location = , window.navigate): BeforeNavigate2 first, whose
// Cancel keeps the old page and fetches nothing, then the old page's
// onbeforeunload, where the person may choose to stay; else the page is fetched
// through the host's page-opening path (MIME filters included), the old
// page goes and the new one comes: NavigateComplete2 once its document
// exists, before its scripts, DocumentComplete after its onload. A failed
// fetch shows an empty page, the reason on standard error. "about:blank"
// asked by Navigate2 completes before the call returns.
//
// The page's window.external is what the browser's site answers to
// IDocHostUIHandler::GetExternal; its window.close() fires WindowClosing
// and leaves the closing to the host. Keys the browser is offered go on to
// its page's UI-active control.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "com/dispatch.h"
#include "html/dom.h"
#include "html/exdisp.h"
#include "win/windowed_control.h"

namespace folio::host {

class Page;
class PageRun;

const folio::com::ControlClass& WebBrowserClass();
const folio::com::DispatchTable& WebBrowserTable();

class WebBrowser final : public folio::com::Object<folio::com::DispatchImpl<IWebBrowser2, WebBrowserTable>,
                                                   folio::win::WindowedControl<WebBrowserClass>> {
 public:
  explicit WebBrowser(PageRun& run);
  ~WebBrowser() override;

  // The run's first page: fetched and built before the call returns;
  // answers the program's exit code so far (0 when the page is shown).
  int OpenTop(const std::u16string& url);
  Page* CurrentPage() const { return m_page.get(); }
  // A navigation its page asks for (an absolute URL): never before the
  // page's script has returned.
  HRESULT NavigateFromPage(const std::u16string& url);
  // The referrer of the page being loaded: the page whose navigation it
  // is, else the page that holds this browser (a frame's); empty for none.
  const std::u16string& Referrer() const { return m_loadReferrer; }
  void FireWindowClosing();
  // The page is no longer in use (its script returned, its layout has its
  // download): a navigation that waited for that goes on, from the loop.
  void PageReleased();
  // What the site gives the page as window.external (null: none).
  folio::com::ComPtr<IDispatch> External();
  // Lets the page go (the run's end, the control closed).
  void ClosePage();
  // A frame's browser shows the frame's border: a sunken edge within its
  // window (set before it is active).
  void SetFrameBorder(bool border) { m_frameBorder = border; }

  // A page a page opened (window.open, a dialog): its opener and its
  // dialogArguments are globals of its scripts, given before they run,
  // where the page that opened it (the address whose reach it has) is of
  // the same origin.
  void SetOpener(IDispatch* opener) { m_opener = opener; }
  folio::com::ComPtr<IDispatch> Opener() const { return m_opener; }
  void SetDialogArguments(const VARIANT& arguments);
  const std::optional<folio::core::Variant>& DialogArguments() const { return m_dialogArguments; }
  void SetOpenedFrom(std::u16string reach) { m_openedFrom = std::move(reach); }
  const std::u16string& OpenedFrom() const { return m_openedFrom; }
  // The window's name and whether it is closed, shared with the window
  // objects of its pages.
  std::shared_ptr<html::WindowState> SharedWindowState() const { return m_windowState; }
  // Who closes the browser when its page closes itself (window.close()):
  // told once the page's script has returned.
  void OnClose(std::function<void()> close) { m_onClose = std::move(close); }
  // Navigates at once: the page is loaded (its scripts run, its onload
  // too) before the call returns, unless BeforeNavigate2 cancelled it.
  // `reach`: the address of the page that asks, whose reach the fetch and
  // its redirections keep to (empty: the page this browser is a control
  // of, if any).
  void NavigateNow(const std::u16string& url, const std::u16string& reach = {});

  // IWebBrowser2
  HRESULT Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData, VARIANT* Headers) override;
  HRESULT Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                    VARIANT* Headers) override;
  HRESULT Stop() override;
  HRESULT get_Document(IDispatch** p) override;
  HRESULT get_LocationURL(BSTR* p) override;
  HRESULT get_Busy(VARIANT_BOOL* p) override;
  HRESULT get_ReadyState(READYSTATE* p) override;
  HRESULT get_Visible(VARIANT_BOOL* p) override;
  HRESULT put_Visible(VARIANT_BOOL v) override;
  HRESULT get_StatusBar(VARIANT_BOOL* p) override;
  HRESULT put_StatusBar(VARIANT_BOOL v) override;
  HRESULT get_ToolBar(int* p) override;
  HRESULT put_ToolBar(int v) override;
  HRESULT get_MenuBar(VARIANT_BOOL* p) override;
  HRESULT put_MenuBar(VARIANT_BOOL v) override;
  HRESULT get_AddressBar(VARIANT_BOOL* p) override;
  HRESULT put_AddressBar(VARIANT_BOOL v) override;

  // IOleObject: closing the control lets its page go.
  HRESULT Close(DWORD dwSaveOption) override;
  // IOleInPlaceActiveObject
  HRESULT TranslateAccelerator(LPMSG msg) override;

 protected:
  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  DWORD WindowExStyle() const override { return m_frameBorder ? WS_EX_CLIENTEDGE : 0; }

 private:
  // Asks the sinks; true when one cancelled.
  bool BeforeNavigate(const std::u16string& url);
  // Asks the page shown whether it may go (its onbeforeunload): false when
  // the person chose to stay on it, and the navigation is not made.
  bool MayLeavePage();
  // The address of the page this browser is a control of; empty for a
  // browser of its own.
  std::u16string HostPageUrl();
  // Whether the page this browser is a control of may reach the address
  // (true for a browser of its own).
  bool HostPageReaches(const std::u16string& url);
  // A navigation that passed BeforeNavigate2: its address, the reach it
  // keeps to (as NavigateNow's) and its generation.
  struct Navigation {
    std::u16string url;
    std::u16string reach;
    unsigned generation = 0;
  };
  void StartNavigation(const std::u16string& url, bool now, const std::u16string& reach = {});
  void LoadPage(const Navigation& navigation);
  // The new page in place of the old one.
  Page& NewPage();
  void FireNavigateComplete(const std::u16string& url);
  void FireDocumentComplete(const std::u16string& url);

  PageRun& m_run;
  std::unique_ptr<Page> m_page;
  unsigned m_generation = 0;  // of the navigation under way; a newer one or Stop ends an older one
  // A navigation waiting until the page is no longer in use.
  std::optional<Navigation> m_waiting;
  bool m_busy = false;
  READYSTATE m_readyState = READYSTATE_UNINITIALIZED;
  bool m_visible = true;
  bool m_statusBar = false;
  int m_toolBar = 0;
  bool m_menuBar = false;
  bool m_addressBar = false;
  bool m_frameBorder = false;
  folio::com::ComPtr<IDispatch> m_opener;
  std::u16string m_referrer;      // of the last navigation asked; empty: not asked by a page
  std::u16string m_loadReferrer;  // of the page being loaded
  std::optional<folio::core::Variant> m_dialogArguments;
  std::u16string m_openedFrom;
  std::shared_ptr<html::WindowState> m_windowState = std::make_shared<html::WindowState>();
  std::function<void()> m_onClose;
  bool m_closing = false;  // the page closed itself; m_onClose waits for its script
};

// What a page's components may ask of its services: the run's top browser
// (SID_SWebBrowserApp), and else what the page's bind host offers.
folio::com::ComPtr<IServiceProvider> MakePageServices(IServiceProvider* bindHost);

// Registers the control's class for the process (the run's threads).
void RegisterWebBrowserClass();

}  // namespace folio::host
