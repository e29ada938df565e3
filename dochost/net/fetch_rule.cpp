#include "dochost/net/fetch_rule.h"

#include <string>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/net/http_agent.h"
#include "net/page_reach.h"
#include "net/url.h"

namespace folio::dochost {

bool MayInclude(std::u16string_view documentUrl, std::u16string_view targetUrl) {
  const std::optional<std::u16string> scheme = net::UrlScheme(targetUrl);
  if (scheme != u"http" && scheme != u"https" && scheme != u"file") return false;
  return net::SameOrigin(documentUrl, targetUrl);
}

int FetchForDocument(std::u16string_view documentUrl, std::u16string_view baseUrl, std::string_view address,
                     std::string* bytes, std::u16string* fetchedUrl) {
  CHttpAgent agent;
  agent.SetBaseUrl(core::ToNarrow(baseUrl, CP_ACP));
  const std::string text(address);
  HttpUrl target;
  const bool parsed = agent.ParseUrl(text.c_str(), &target) == 0;
  if (parsed && MayInclude(documentUrl, core::ToWide(HttpUrlText(target), CP_ACP))) {
    const int status = agent.Get("GET", text, [bytes](int, const void* data, size_t length, int kind) {
      if (kind >= HTTP_BODY && length) bytes->append(static_cast<const char*>(data), length);
      return 1;
    });
    if (fetchedUrl) *fetchedUrl = core::ToWide(agent.LastUrl(), CP_ACP);
    return status;
  }
  if (fetchedUrl)
    *fetchedUrl = core::ToWide(target.host.empty() && target.scheme.empty() ? text : HttpUrlText(target), CP_ACP);
  return parsed ? kIncludeRefused : HTTP_NOT_REACHED;
}

}  // namespace folio::dochost
