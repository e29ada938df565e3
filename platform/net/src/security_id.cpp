#include "net/security_id.h"

#include <array>
#include <vector>

#include "core/wtext.h"
#include "net/file_url.h"
#include "net/local_service.h"
#include "net/url.h"

namespace folio::net {

namespace {

// Second-level labels under which country domains register names
// ("co.kr", "ac.jp", "gov.uk", ...).
constexpr std::array<std::u16string_view, 26> kGenericSecondLevels = {
    u"ac",  u"ad",  u"co",  u"ed",  u"es",  u"go",  u"gr",  u"hs",  u"kg",  u"lg",  u"ms",  u"ne",  u"or",
    u"pe",  u"re",  u"sc",  u"com", u"edu", u"gob", u"gov", u"int", u"ltd", u"mil", u"net", u"org", u"plc"};

struct Origin {
  std::u16string scheme;  // lower case
  std::u16string host;    // lower case, without a trailing dot
  Authority authority;
  bool hasAuthority = false;
};

std::optional<Origin> OriginOf(std::u16string_view url) {
  UrlParts p = SplitUrl(url);
  if (!p.hasScheme) return std::nullopt;
  Origin o;
  o.scheme = core::ToLowerAscii(p.scheme);
  o.hasAuthority = p.hasAuthority;
  if (p.hasAuthority) {
    o.authority = SplitAuthority(p.authority);
    o.host = core::ToLowerAscii(o.authority.host);
    if (o.host.ends_with(u'.')) o.host.pop_back();
  }
  return o;
}

bool IsIpv4(std::u16string_view host) {
  int labels = 0;
  size_t start = 0;
  while (start <= host.size()) {
    auto dot = host.find(u'.', start);
    auto label = host.substr(start, dot == std::u16string_view::npos ? std::u16string_view::npos : dot - start);
    if (label.empty() || label.size() > 3) return false;
    for (char16_t c : label)
      if (c < u'0' || c > u'9') return false;
    ++labels;
    if (dot == std::u16string_view::npos) break;
    start = dot + 1;
  }
  return labels == 4;
}

}  // namespace

std::optional<std::u16string> UrlDomain(std::u16string_view address) {
  // A page a service of this process relayed is of the domain it came from.
  auto o = OriginOf(ContentAddress(address));
  if (!o || o->host.empty()) return std::nullopt;
  const std::u16string& host = o->host;
  if (host.starts_with(u'[') || IsIpv4(host)) return host;
  std::vector<size_t> dots;
  for (size_t i = 0; i < host.size(); ++i)
    if (host[i] == u'.') dots.push_back(i);
  if (dots.size() < 2) return host;
  size_t n = dots.size();
  std::u16string_view tld = std::u16string_view(host).substr(dots[n - 1] + 1);
  std::u16string_view second = std::u16string_view(host).substr(dots[n - 2] + 1, dots[n - 1] - dots[n - 2] - 1);
  bool countryGeneric = tld.size() == 2;
  if (countryGeneric) {
    countryGeneric = false;
    for (auto g : kGenericSecondLevels)
      if (second == g) countryGeneric = true;
  }
  if (!countryGeneric) return host.substr(dots[n - 2] + 1);
  if (n < 3) return host;
  return host.substr(dots[n - 3] + 1);
}

std::optional<std::string> SecurityId(std::u16string_view address) {
  // A page a service of this process relayed is of the origin it came from.
  const std::u16string source = ContentAddress(address);
  const std::u16string_view url = source;
  if (IsLocalPath(url)) return std::string("file:");
  auto o = OriginOf(url);
  if (!o) return std::nullopt;
  if (o->scheme == u"file") {
    if (o->host.empty() || o->host == u"localhost") return std::string("file:");
    return "file:" + core::Utf16ToUtf8(o->host);
  }
  if (!o->hasAuthority || o->host.empty()) return std::nullopt;
  std::u16string id = o->scheme + u":" + o->host;
  const Authority& a = o->authority;
  if (a.hasPort && !a.port.empty() && a.port != DefaultPort(o->scheme)) id += u":" + a.port;
  return core::Utf16ToUtf8(id);
}

}  // namespace folio::net
