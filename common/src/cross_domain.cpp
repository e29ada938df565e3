// The cross-domain rule a download may put its first chunk through: the
// data names the domains it may be read from, or it must come from the
// page's own origin.
#include <vector>

#include "common/bind_status_callback.h"
#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "net/urlmon.h"

namespace folio::common {

namespace {

constexpr std::string_view kAllowDomains = "@!allow.domains";
constexpr DWORD kMaxDomain = 255;
constexpr DWORD kMaxSecurityId = 256;

std::string_view FirstLine(std::string_view chunk) { return chunk.substr(0, chunk.find_first_of("\r\n")); }

// The scheme of a URL with its colon; nothing without a colon.
std::optional<std::u16string_view> SchemeOf(std::u16string_view url) {
  size_t colon = url.find(u':');
  if (colon == std::u16string_view::npos) return std::nullopt;
  return url.substr(0, colon + 1);
}

struct PageUrl {
  std::u16string url;
  bool ok = false;
};

PageUrl ReadPageUrl(IOleClientSite* site) {
  PageUrl page;
  LPWSTR url = nullptr;
  if (SUCCEEDED(GetContainerUrl(site, &url)) && url) {
    page.url = url;
    page.ok = true;
  }
  CoTaskMemFree(url);
  return page;
}

// Whether the list after "=" names the page's domain.
bool ListNamesPage(std::string_view list, const PageUrl& page, UINT codePage) {
  if (!page.ok) return false;
  WCHAR domain[kMaxDomain + 1] = {};
  DWORD length = 0;
  if (CoInternetParseUrl(page.url.c_str(), PARSE_DOMAIN, 0, domain, kMaxDomain + 1, &length, 0) != S_OK) return false;
  const std::string pageDomain = core::ToNarrow(std::u16string_view(domain, length), codePage);
  while (!list.empty()) {
    size_t semicolon = list.find(';');
    std::string_view entry = core::Trim(list.substr(0, semicolon));
    if (!entry.empty() && core::StrIEqualAscii(entry, pageDomain)) return true;
    if (semicolon == std::string_view::npos) break;
    list.remove_prefix(semicolon + 1);
  }
  return false;
}

// Whether the "@!allow.domains" line lets the page read the data.
bool DomainListPasses(std::string_view line, const PageUrl& page, UINT codePage) {
  std::string_view rest = line.substr(kAllowDomains.size());
  rest = core::TrimLeft(rest);
  if (rest.empty() || rest.front() != '=') return true;
  rest.remove_prefix(1);
  if (core::Trim(rest).empty()) return true;
  return ListNamesPage(rest, page, codePage);
}

CrossDomainVerdict SameScheme(const PageUrl& page, std::u16string_view dataUrl) {
  CrossDomainVerdict verdict;
  auto pageScheme = SchemeOf(page.url);
  auto dataScheme = SchemeOf(dataUrl);
  if (page.ok && pageScheme && dataScheme && *pageScheme == *dataScheme) {
    verdict.dropFirstLine = true;
    return verdict;
  }
  verdict.result = E_FAIL;
  verdict.message = u"RQ_COM-1110 : Not allowed Protocal. Host Protocal = (" +
                    std::u16string(pageScheme.value_or(u"")) + u"), Data Protocal = (" +
                    std::u16string(dataScheme.value_or(u"")) + u")";
  return verdict;
}

CrossDomainVerdict SameSecurityId(IOleClientSite* site, std::u16string_view dataUrl, UINT codePage) {
  CrossDomainVerdict verdict;
  verdict.message = u"RQ_COM-1100 : Security Check Failed. : ";
  auto fail = [&](HRESULT hr, std::u16string_view what) {
    verdict.result = FAILED(hr) ? hr : E_FAIL;
    verdict.message += what;
    return verdict;
  };
  com::ComPtr<IServiceProvider> services;
  if (!site || FAILED(site->QueryInterface(IServiceProvider::iid, services.put_void())) || !services)
    return fail(E_FAIL, u"System Error (IServiceProvider)");
  com::ComPtr<IInternetSecurityManager> manager;
  HRESULT hr = CoInternetCreateSecurityManager(nullptr, manager.put(), 0);
  if (FAILED(hr)) return fail(hr, u"System Error (CoInternetCreateSecurityManager)");
  com::ComPtr<IInternetHostSecurityManager> hostManager;
  hr = services->QueryService(IInternetHostSecurityManager::iid, IInternetHostSecurityManager::iid,
                              hostManager.put_void());
  if (FAILED(hr) || !hostManager) return fail(hr, u"System Error (QueryService)");
  BYTE hostId[kMaxSecurityId];
  DWORD hostLength = kMaxSecurityId;
  hr = hostManager->GetSecurityId(hostId, &hostLength, 0);
  if (FAILED(hr)) return fail(hr, u"System Error (Host GetSecurityId)");
  BYTE urlId[kMaxSecurityId];
  DWORD urlLength = kMaxSecurityId;
  std::u16string url(dataUrl);
  hr = manager->GetSecurityId(url.c_str(), urlId, &urlLength, 0);
  if (FAILED(hr)) return fail(hr, u"System Error (GetSecurityId)");
  const std::string_view hostText(reinterpret_cast<const char*>(hostId), hostLength);
  const std::string_view urlText(reinterpret_cast<const char*>(urlId), urlLength);
  if (hostText == urlText) {
    verdict.message.clear();
    return verdict;
  }
  return fail(E_FAIL, u"Security ID Host " + core::ToWide(hostText, codePage) + u", Security ID URL " +
                          core::ToWide(urlText, codePage));
}

}  // namespace

std::string_view AfterFirstLine(std::string_view chunk) {
  size_t end = chunk.find_first_of("\r\n");
  if (end == std::string_view::npos) return {};
  if (chunk[end] == '\r' && end + 1 < chunk.size() && chunk[end + 1] == '\n') ++end;
  return chunk.substr(end + 1);
}

CrossDomainVerdict CheckCrossDomain(IOleClientSite* site, std::string_view chunk, std::u16string_view dataUrl,
                                    UINT codePage) {
  const std::string_view line = FirstLine(chunk);
  if (line.size() >= kAllowDomains.size() && core::StrIEqualAscii(line.substr(0, kAllowDomains.size()), kAllowDomains)) {
    PageUrl page = ReadPageUrl(site);
    if (DomainListPasses(line, page, codePage)) return SameScheme(page, dataUrl);
  }
  return SameSecurityId(site, dataUrl, codePage);
}

}  // namespace folio::common
