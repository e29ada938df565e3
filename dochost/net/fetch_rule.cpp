#include "dochost/net/fetch_rule.h"

#include <string>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/net/http_agent.h"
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

int FetchForDocument(std::u16string_view documentUrl, std::u16string_view baseUrl, std::string_view address,
                     std::string* bytes, std::u16string* fetchedUrl) {
  CHttpAgent agent;
  agent.SetBaseUrl(core::ToNarrow(baseUrl, CP_ACP));
  const std::string text(address);
  HttpUrl target;
  int status = HTTP_NOT_REACHED;
  if (agent.ParseUrl(text.c_str(), &target) == 0 && MayInclude(documentUrl, core::ToWide(HttpUrlText(target), CP_ACP))) {
    status = agent.Get("GET", text, [bytes](int, const void* data, size_t length, int kind) {
      if (kind >= HTTP_BODY && length) bytes->append(static_cast<const char*>(data), length);
      return 1;
    });
    if (fetchedUrl) *fetchedUrl = core::ToWide(agent.LastUrl(), CP_ACP);
  } else if (fetchedUrl) {
    *fetchedUrl = core::ToWide(target.host.empty() && target.scheme.empty() ? text : HttpUrlText(target), CP_ACP);
  }
  return status;
}

}  // namespace folio::dochost
