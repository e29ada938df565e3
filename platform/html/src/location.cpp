#include "location.h"

#include "browser.h"
#include "com/dispatch.h"
#include "core/wtext.h"
#include "dispids.h"
#include "document_impl.h"
#include "net/url.h"
#include "util.h"
#include "win/metrics.h"

namespace folio::html {

namespace {

const folio::com::DispatchTable& LocationTable() {
  using namespace folio::com;
  namespace id = dispid::location;
  using L = IHTMLLocation;
  static const DispatchTable table(IHTMLLocation::iid, u"IHTMLLocation",
                                   {
                                       Prop(u"href", id::href, &L::get_href, &L::put_href),
                                       PropGet(u"protocol", id::protocol, &L::get_protocol),
                                       PropGet(u"host", id::host, &L::get_host),
                                       PropGet(u"hostname", id::hostname, &L::get_hostname),
                                       PropGet(u"port", id::port, &L::get_port),
                                       PropGet(u"pathname", id::pathname, &L::get_pathname),
                                       PropGet(u"search", id::search, &L::get_search),
                                       PropGet(u"hash", id::hash, &L::get_hash),
                                       Method(u"toString", id::toString, &L::toString),
                                       Method(u"assign", id::assign, &L::assign, {u"bstr"}),
                                       Method(u"replace", id::replace, &L::replace, {u"bstr"}),
                                   });
  return table;
}

class Location final : public folio::com::Object<folio::com::DispatchImpl<IHTMLLocation, LocationTable>> {
 public:
  explicit Location(HtmlDocument* document)
      : m_document(document), m_url(document->Info().url), m_parts(folio::net::SplitUrl(m_url)) {
    m_authority = folio::net::SplitAuthority(m_parts.authority);
  }

  HRESULT get_href(BSTR* p) override { return Answer(p, m_url); }
  HRESULT get_protocol(BSTR* p) override {
    return Answer(p, m_parts.hasScheme ? m_parts.scheme + u":" : std::u16string());
  }
  HRESULT get_host(BSTR* p) override {
    std::u16string host = m_authority.host;
    if (m_authority.hasPort && !m_authority.port.empty()) host += u":" + m_authority.port;
    return Answer(p, host);
  }
  HRESULT get_hostname(BSTR* p) override { return Answer(p, m_authority.host); }
  HRESULT get_port(BSTR* p) override { return Answer(p, m_authority.port); }
  HRESULT get_pathname(BSTR* p) override {
    return Answer(p, m_parts.path.empty() && m_parts.hasAuthority ? u"/" : m_parts.path);
  }
  HRESULT get_search(BSTR* p) override {
    return Answer(p, m_parts.query.empty() ? std::u16string() : u"?" + m_parts.query);
  }
  HRESULT get_hash(BSTR* p) override {
    return Answer(p, m_parts.fragment.empty() ? std::u16string() : u"#" + m_parts.fragment);
  }
  HRESULT toString(BSTR* p) override { return Answer(p, m_url); }
  HRESULT put_href(BSTR v) override {
    PageHost* host = m_document ? m_document->Host() : nullptr;
    if (!host) return E_UNEXPECTED;
    return host->Navigate(folio::core::BstrView(v));
  }
  HRESULT assign(BSTR v) override { return put_href(v); }
  HRESULT replace(BSTR v) override { return put_href(v); }

 private:
  folio::com::ComPtr<HtmlDocument> m_document;
  std::u16string m_url;
  folio::net::UrlParts m_parts;
  folio::net::Authority m_authority;
};

const folio::com::DispatchTable& NavigatorTable() {
  using namespace folio::com;
  namespace id = dispid::navigator;
  using N = IOmNavigator;
  static const DispatchTable table(IOmNavigator::iid, u"IOmNavigator",
                                   {
                                       PropGet(u"appCodeName", id::appCodeName, &N::get_appCodeName),
                                       PropGet(u"appName", id::appName, &N::get_appName),
                                       PropGet(u"appVersion", id::appVersion, &N::get_appVersion),
                                       PropGet(u"userAgent", id::userAgent, &N::get_userAgent),
                                       PropGet(u"platform", id::platform, &N::get_platform),
                                   });
  return table;
}

class Navigator final : public folio::com::Object<folio::com::DispatchImpl<IOmNavigator, NavigatorTable>> {
 public:
  HRESULT get_appCodeName(BSTR* p) override { return Answer(p, kAppCodeName); }
  HRESULT get_appName(BSTR* p) override { return Answer(p, kAppName); }
  HRESULT get_appVersion(BSTR* p) override { return Answer(p, kAppVersion); }
  HRESULT get_userAgent(BSTR* p) override { return Answer(p, kUserAgent); }
  HRESULT get_platform(BSTR* p) override { return Answer(p, kPlatform); }
};

const folio::com::DispatchTable& ScreenTable() {
  using namespace folio::com;
  namespace id = dispid::screen;
  using S = IHTMLScreen;
  static const DispatchTable table(IHTMLScreen::iid, u"IHTMLScreen",
                                   {
                                       PropGet(u"colorDepth", id::colorDepth, &S::get_colorDepth),
                                       PropGet(u"width", id::width, &S::get_width),
                                       PropGet(u"height", id::height, &S::get_height),
                                       PropGet(u"availHeight", id::availHeight, &S::get_availHeight),
                                       PropGet(u"availWidth", id::availWidth, &S::get_availWidth),
                                   });
  return table;
}

// The window layer's screen, as its windows see it.
class Screen final : public folio::com::Object<folio::com::DispatchImpl<IHTMLScreen, ScreenTable>> {
 public:
  HRESULT get_colorDepth(LONG* p) override { return Answer(p, 24); }
  HRESULT get_width(LONG* p) override { return Answer(p, GetSystemMetrics(SM_CXSCREEN)); }
  HRESULT get_height(LONG* p) override { return Answer(p, GetSystemMetrics(SM_CYSCREEN)); }
  HRESULT get_availHeight(LONG* p) override {
    const RECT work = WorkArea();
    return Answer(p, work.bottom - work.top);
  }
  HRESULT get_availWidth(LONG* p) override {
    const RECT work = WorkArea();
    return Answer(p, work.right - work.left);
  }

 private:
  static RECT WorkArea() {
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
  }
};

}  // namespace

HRESULT MakeLocation(HtmlDocument* document, IHTMLLocation** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!document) return E_UNEXPECTED;
  *out = folio::com::Make<Location>(document).Detach();
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT MakeScreen(IHTMLScreen** out) {
  if (!out) return E_POINTER;
  *out = folio::com::Make<Screen>().Detach();
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT MakeNavigator(IOmNavigator** out) {
  if (!out) return E_POINTER;
  *out = folio::com::Make<Navigator>().Detach();
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace folio::html
