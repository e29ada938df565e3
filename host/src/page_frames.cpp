// A page's IFRAMEs: each shows a page of its own in a browser (the
// WebBrowser control) made for it as an OBJECT's control is made, placed
// in the page's layout as a box of the frame's size. The frame's page is
// loaded once its browser is active, from the loop as a navigation is;
// the page's onload waits until its frames are complete. The frame's page
// finds the page above it as its window's parent.

#include "core/wtext.h"
#include "html/exdisp.h"
#include "net/page_reach.h"
#include "net/url.h"
#include "page.h"
#include "web_browser.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;
using folio::core::Variant;

namespace {

// The browser showing an IFRAME's page (null: none was made).
ComPtr<IWebBrowser2> BrowserOf(html::Element& frame) {
  html::ObjectElement* object = frame.AsObject();
  return object ? object->Control().As<IWebBrowser2>() : nullptr;
}

// A URL without its fragment: the page it names.
std::u16string_view PageOf(std::u16string_view url) { return url.substr(0, url.find(u'#')); }

}  // namespace

void Page::BuildFrame(html::Element& element, const html::HtmlNode& node) {
  // What the IFRAME holds is for browsers without frames: it is not shown.
  ComPtr<WebBrowser> browser = folio::com::Make<WebBrowser>(m_run);
  const std::u16string border = folio::core::ToLowerAscii(element.GetAttribute(u"frameborder").value_or(u"1"));
  browser->SetFrameBorder(border != u"0" && border != u"no");
  // The frame's window is named as the frame is (window.name).
  browser->SharedWindowState()->name = element.GetAttribute(u"name").value_or(u"");
  auto control = HostedControl::Create(*m_document, element, m_pageWindow.get(), *this, Where(node.line), m_err,
                                       static_cast<IWebBrowser2*>(browser.get()));
  if (!control) return;
  HostedControl* made = control.get();
  made->OnUIActivate([this, made] { m_uiActive = made; });
  m_controls.push_back(std::move(control));
  m_framesToLoad.emplace_back(ComPtr<html::Element>(&element), node.line);
  if (!m_building) {
    made->Activate();
    LoadFrames();
  }
}

void Page::LoadFrames() {
  std::vector<std::pair<ComPtr<html::Element>, int>> frames = std::exchange(m_framesToLoad, {});
  for (auto& [frame, line] : frames) {
    if (!Running() || m_shutDown) return;
    ComPtr<IWebBrowser2> browser = BrowserOf(*frame);
    if (!browser) continue;
    const std::u16string src = frame->GetAttribute(u"src").value_or(u"");
    std::optional<std::u16string> url =
        src.empty() ? std::optional<std::u16string>(u"about:blank") : folio::net::ResolveUrl(Url(), src);
    if (!url) {
      m_err << "folio: " << Where(line) << ": the frame's address \"" << Utf16ToUtf8(src) << "\" is not a URL\n";
      continue;
    }
    // A frame never shows a page that holds it: that would nest without end.
    bool holds = false;
    for (const Page* up = this; up && !holds; up = up->ParentPage()) holds = PageOf(up->Url()) == PageOf(*url);
    if (holds) {
      m_err << "folio: " << Where(line) << ": the frame " << Utf16ToUtf8(*url)
            << " is not loaded: it would show a page that holds it\n";
      continue;
    }
    Variant address{std::u16string_view(*url)};
    if (browser->Navigate2(&address, nullptr, nullptr, nullptr, nullptr) == E_ACCESSDENIED)
      m_err << "folio: " << Where(line) << ": the frame is not loaded: "
            << Utf16ToUtf8(folio::net::AccessDeniedText(*url)) << "\n";
  }
}

bool Page::FramesLoading() const {
  if (!m_document) return false;
  for (const ComPtr<html::Element>& element : m_document->Elements()) {
    if (element->Tag() != u"iframe") continue;
    VARIANT_BOOL busy = VARIANT_FALSE;
    if (ComPtr<IWebBrowser2> browser = BrowserOf(*element); browser && SUCCEEDED(browser->get_Busy(&busy)) && busy)
      return true;
  }
  return false;
}

void Page::WaitForFrames() {
  if (!FramesLoading()) return;
  // The loop loads them meanwhile; the page stays until they are done.
  ++m_waitingForFrames;
  {
    PageRun::Busy busy(m_run, "the frames of the page " + Utf16ToUtf8(Url()));
    m_run.ServeUntil([this] { return m_shutDown || !FramesLoading(); });
  }
  --m_waitingForFrames;
  LetGo();
}

html::Element* Page::FrameShowing(WebBrowser& browser) const {
  if (!m_document || m_shutDown) return nullptr;
  ComPtr<IUnknown> shown;
  static_cast<IWebBrowser2*>(&browser)->QueryInterface(IID_IUnknown, shown.put_void());
  for (const ComPtr<html::Element>& element : m_document->Elements())
    if (element->Tag() == u"iframe" && element->AsObject() && element->AsObject()->Control() == shown)
      return element.get();
  return nullptr;
}

Page* Page::ParentPage() const {
  for (Page* page : m_run.Pages())
    if (page != this && page->FrameShowing(m_browser)) return page;
  return nullptr;
}

ComPtr<html::Element> Page::FrameElement() {
  Page* parent = ParentPage();
  return parent ? ComPtr<html::Element>(parent->FrameShowing(m_browser)) : nullptr;
}

ComPtr<IHTMLWindow2> Page::FrameParent() {
  Page* parent = ParentPage();
  if (!parent || !parent->Document()) return nullptr;
  return ComPtr<IHTMLWindow2>(parent->Document()->GetWindow().Html());
}

}  // namespace folio::host
