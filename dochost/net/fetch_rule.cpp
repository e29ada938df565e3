#include "dochost/net/fetch_rule.h"

#include <string>

#include "core/wtext.h"
#include "net/url.h"

namespace folio::dochost {

namespace {

struct Origin {
  std::u16string scheme, host, port;
};

bool OriginOf(std::u16string_view url, Origin* origin) {
  const net::UrlParts parts = net::SplitUrl(url);
  if (!parts.hasScheme) return false;
  origin->scheme = core::ToLowerAscii(parts.scheme);
  const net::Authority authority = net::SplitAuthority(parts.authority);
  origin->host = core::ToLowerAscii(authority.host);
  origin->port = authority.hasPort && !authority.port.empty() ? authority.port
                                                              : std::u16string(net::DefaultPort(origin->scheme));
  return true;
}

}  // namespace

bool MayInclude(std::u16string_view documentUrl, std::u16string_view targetUrl) {
  Origin document, target;
  if (!OriginOf(documentUrl, &document) || !OriginOf(targetUrl, &target)) return false;
  if (target.scheme == u"file") return document.scheme == u"file";
  if (target.scheme != u"http" && target.scheme != u"https") return false;
  return document.scheme == target.scheme && document.host == target.host && document.port == target.port;
}

}  // namespace folio::dochost
