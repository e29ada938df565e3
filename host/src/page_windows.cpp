#include "page_windows.h"

#include "browser_frame.h"
#include "com/message_queue.h"
#include "desktop/desktop_window.h"
#include "net/page_reach.h"
#include "net/url.h"
#include "page_window.h"
#include "com/dispatch.h"
#include "core/wtext.h"
#include "html/axhost.h"
#include "html/dom.h"
#include "page.h"
#include "page_run.h"
#include "web_browser.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/position.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;
using folio::core::Variant;

WindowFeatures ParseFeatures(std::u16string_view features) {
  WindowFeatures found;
  while (!features.empty()) {
    const size_t end = features.find_first_of(u",;");
    std::u16string_view item = features.substr(0, end);
    features = end == std::u16string_view::npos ? std::u16string_view() : features.substr(end + 1);
    const size_t split = item.find_first_of(u"=:");
    if (split == std::u16string_view::npos) continue;
    std::u16string name = folio::core::ToLowerAscii(item.substr(0, split));
    std::erase(name, u' ');
    const std::optional<LONG> pixels = html::PixelsOf(item.substr(split + 1), 0);
    if (!pixels || *pixels <= 0) continue;
    if (name == u"width" || name == u"dialogwidth") found.width = *pixels;
    if (name == u"height" || name == u"dialogheight") found.height = *pixels;
  }
  return found;
}

ComPtr<IHTMLWindow2> WindowOfBrowser(WebBrowser& browser) {
  ComPtr<IDispatch> shown;
  ComPtr<IHTMLWindow2> window;
  if (SUCCEEDED(browser.get_Document(shown.put())) && shown)
    if (ComPtr<IHTMLDocument2> document = shown.As<IHTMLDocument2>()) document->get_parentWindow(window.put());
  return window;
}

struct OpenedWindows::Opened {
  std::unique_ptr<BrowserFrame> frame;
  ComPtr<WebBrowser> browser;
  std::unique_ptr<desktop::DesktopWindow> shown;  // `folio open`: on the desktop; goes first
};

OpenedWindows::OpenedWindows(PageRun& run) : m_run(run) {}

OpenedWindows::~OpenedWindows() { CloseAll(); }

HRESULT OpenedWindows::Open(const std::u16string& url, const std::u16string& name, SIZE size, IDispatch* opener,
                            const VARIANT* dialogArguments, const std::u16string& reach, IHTMLWindow2** window) {
  if (!window) return E_POINTER;
  *window = nullptr;
  Opened* shown = nullptr;
  // By the name the window has now (its page may have renamed it).
  if (!name.empty() && !folio::core::WcsIEqualAscii(name, u"_blank"))
    for (const auto& opened : m_windows)
      if (opened->browser->SharedWindowState()->name == name) shown = opened.get();
  if (!shown) {
    auto made = std::make_unique<Opened>();
    made->frame = std::make_unique<BrowserFrame>(size);
    made->browser = folio::com::Make<WebBrowser>(m_run);
    if (!made->frame->View() ||
        FAILED(AtlAxAttachControl(static_cast<IWebBrowser2*>(made->browser.get()), made->frame->View(), nullptr)))
      return E_FAIL;
    WebBrowser* browser = made->browser.get();
    browser->SharedWindowState()->name = folio::core::WcsIEqualAscii(name, u"_blank") ? std::u16string() : name;
    browser->OnClose([this, browser] { Close(browser); });
    shown = made.get();
    m_windows.push_back(std::move(made));
  }
  // Held: the page loaded may close its window at once.
  ComPtr<WebBrowser> browser = shown->browser;
  browser->SetOpener(opener);
  browser->SetOpenedFrom(reach);
  if (dialogArguments) browser->SetDialogArguments(*dialogArguments);
  browser->NavigateNow(url, reach);
  // Shown on the desktop once it has its page; the user's closing it
  // closes it from the loop, as its page's own window.close() does.
  for (const auto& opened : m_windows)
    if (opened->browser == browser && !opened->shown && browser->CurrentPage())
      opened->shown = m_run.ShowBeside(*browser, [this, browser] {
        folio::com::MessageQueue::Current()->PostWork([this, browser] {
          // Its page may ask the person to stay first.
          if (Page* page = browser->CurrentPage(); page && !page->MayUnload()) return;
          Close(browser.get());
        });
      });
  return WindowOfBrowser(*browser).CopyTo(window);
}

HWND OpenedWindows::PageWindowOf(HWND window) const {
  if (!window) return nullptr;
  for (const auto& opened : m_windows) {
    const HWND frame = opened->frame->Frame();
    bool inside = false;
    for (HWND top = GetAncestor(window, GA_ROOT); top && !inside; top = GetWindow(top, GW_OWNER)) inside = top == frame;
    Page* page = inside ? opened->browser->CurrentPage() : nullptr;
    if (page) return page->Window();
  }
  return nullptr;
}

void OpenedWindows::Close(WebBrowser* browser) {
  for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
    if ((*it)->browser.get() != browser) continue;
    std::unique_ptr<Opened> gone = std::move(*it);
    m_windows.erase(it);
    gone->browser->ClosePage();
    gone->browser->Close(OLECLOSE_NOSAVE);
    return;
  }
}

void OpenedWindows::CloseAll() {
  while (!m_windows.empty()) Close(m_windows.back()->browser.get());
}

namespace {

// The modal dialog's page and what it answers.
struct ModalPage {
  PageRun& run;
  std::u16string url;
  SIZE size;
  Variant arguments;
  std::u16string reach;  // of the page that opens it
  ComPtr<WebBrowser> browser;
  Variant returnValue;

  // The page's returnValue, read before its window goes.
  void End(HWND dialog) {
    if (ComPtr<IHTMLWindow2> window = browser ? WindowOfBrowser(*browser) : nullptr) {
      folio::com::DispArgs none;
      Variant value;
      if (SUCCEEDED(folio::com::InvokeByName(window.get(), u"returnValue", DISPATCH_PROPERTYGET, none, &value)))
        returnValue = std::move(value);
    }
    EndDialog(dialog, IDOK);
  }
};

INT_PTR CALLBACK ModalPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* page = reinterpret_cast<ModalPage*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      page = reinterpret_cast<ModalPage*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      // The page's area is the size asked for.
      RECT frame{0, 0, page->size.cx, page->size.cy};
      AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE, 0);
      SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      page->browser = folio::com::Make<WebBrowser>(page->run);
      if (FAILED(AtlAxAttachControl(static_cast<IWebBrowser2*>(page->browser.get()), dialog, nullptr))) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      page->browser->SetOpenedFrom(page->reach);
      page->browser->SetDialogArguments(page->arguments);
      page->browser->OnClose([page, dialog] { page->End(dialog); });
      page->browser->NavigateNow(page->url, page->reach);
      // Its caption is the page's title.
      if (page->browser->CurrentPage() && page->browser->CurrentPage()->Document()) {
        folio::core::Bstr title;
        page->browser->CurrentPage()->Document()->Html()->get_title(&title);
        if (!title.empty()) SetWindowTextW(dialog, title.get());
      }
      return TRUE;
    }
    case WM_COMMAND:
      // The user closed it (Escape, or the headless answer).
      if (page && LOWORD(wParam) == IDCANCEL) page->End(dialog);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

HRESULT ShowModalPage(PageRun& run, HWND owner, const std::u16string& url, SIZE size, const VARIANT& arguments,
                      const std::u16string& reach, VARIANT* result) {
  ModalPage page{run, url, size, Variant(), reach, nullptr, Variant()};
  VariantCopyInd(&page.arguments, &arguments);
  const std::vector<WORD> dialog = folio::win::EmptyDialogTemplate(u"Web Page Dialog", 200, 120);
  DialogBoxIndirectParamW(folio::win::ThisModule(), reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()), owner,
                          &ModalPageProc, reinterpret_cast<LPARAM>(&page));
  // Its page went with the dialog's window; the browser goes now.
  if (page.browser) {
    page.browser->ClosePage();
    page.browser->Close(OLECLOSE_NOSAVE);
  }
  if (result) {
    VariantInit(result);
    return VariantCopy(result, &page.returnValue);
  }
  return S_OK;
}

// What a page asks: its addresses taken from the page.

bool Page::MayOpen(const std::u16string& url) {
  // A blank page is no fetch: the page that opens it writes it.
  if (url == u"about:blank" || folio::net::PageReachOf(ReachUrl(), url) == folio::net::PageReach::kAllowed) return true;
  m_err << "folio: " << Utf16ToUtf8(Url()) << ": the window is not opened: "
        << Utf16ToUtf8(folio::net::AccessDeniedText(url)) << "\n";
  return false;
}

ComPtr<IHTMLWindow2> Page::ReachableWindow(ComPtr<IHTMLWindow2> opened) {
  ComPtr<IHTMLDocument2> document;
  folio::core::Bstr shown;
  if (!opened || FAILED(opened->get_document(document.put())) || !document || FAILED(document->get_URL(&shown)))
    return opened;
  if (folio::net::ScriptsReachEachOther(ReachUrl(), shown.view())) return opened;
  m_err << "folio: " << Utf16ToUtf8(Url()) << ": the window it opened shows " << Utf16ToUtf8(shown.view())
        << ", of another origin: it is not the page's to script\n";
  return nullptr;
}

HRESULT Page::OpenWindow(std::u16string_view url, std::u16string_view name, std::u16string_view features,
                         IHTMLWindow2** window) {
  if (!window) return E_POINTER;
  *window = nullptr;
  if (!m_document) return E_UNEXPECTED;
  std::optional<std::u16string> target =
      url.empty() ? std::optional<std::u16string>(u"about:blank") : folio::net::ResolveUrl(Url(), std::u16string(url));
  if (!target) return E_INVALIDARG;
  if (!MayOpen(*target)) return E_ACCESSDENIED;
  const WindowFeatures asked = ParseFeatures(features);
  const SIZE size{asked.width.value_or(PageArea().cx), asked.height.value_or(PageArea().cy)};
  ComPtr<IHTMLWindow2> opened;
  HRESULT hr =
      m_run.Opened().Open(*target, std::u16string(name), size, m_window.get(), nullptr, ReachUrl(), opened.put());
  if (FAILED(hr)) return hr;
  return ReachableWindow(std::move(opened)).CopyTo(window);
}

HRESULT Page::ShowDialog(std::u16string_view url, const VARIANT& arguments, std::u16string_view features, bool modal,
                         VARIANT* result) {
  if (!m_document || !result) return E_UNEXPECTED;
  VariantInit(result);
  std::optional<std::u16string> target = folio::net::ResolveUrl(Url(), std::u16string(url));
  if (!target) return E_INVALIDARG;
  if (!MayOpen(*target)) return E_ACCESSDENIED;
  // The size of the time's dialogs unless the features give one.
  const WindowFeatures asked = ParseFeatures(features);
  const SIZE size{asked.width.value_or(400), asked.height.value_or(300)};
  if (modal) {
    ComPtr<html::Document> held = m_document;
    PageRun::Busy busy(m_run, "the dialog of " + Utf16ToUtf8(*target));
    return ShowModalPage(m_run, Window(), *target, size, arguments, ReachUrl(), result);
  }
  ComPtr<IHTMLWindow2> window;
  HRESULT hr = m_run.Opened().Open(*target, u"", size, nullptr, &arguments, ReachUrl(), window.put());
  if (FAILED(hr)) return hr;
  if ((window = ReachableWindow(std::move(window)))) {
    result->vt = VT_DISPATCH;
    result->pdispVal = window.As<IDispatch>().Detach();
  }
  return S_OK;
}

std::shared_ptr<html::WindowState> Page::SharedWindowState() { return m_browser.SharedWindowState(); }

}  // namespace folio::host
