#include "dochost/net/fetch_rule.h"

#include <string>

#include "core/ascii_text.h"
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
    std::string location;
    const int status = agent.Get("GET", text, [bytes, &location](int, const void* data, size_t length, int kind) {
      if (kind == HTTP_HEAD && data)
        for (const HttpHeader& header : static_cast<const HttpResponse*>(data)->headers)
          if (core::StrIEqualAscii(header.name, "Location")) location = core::Trim(std::string_view(header.value));
      if (kind >= HTTP_BODY && length) bytes->append(static_cast<const char*>(data), length);
      return 1;
    });
    if (fetchedUrl) *fetchedUrl = core::ToWide(agent.LastUrl(), CP_ACP);
    // No redirect is followed; one to what the document may not include
    // (a file of this machine, another site) is said to be refused as such.
    HttpUrl redirected;
    if (status >= 300 && status < 400 && !location.empty()) {
      const std::string from = agent.LastUrl();
      agent.SetBaseUrl(from);
      if (agent.ParseUrl(location.c_str(), &redirected) == 0) {
        const std::u16string next = core::ToWide(HttpUrlText(redirected), CP_ACP);
        if (!MayInclude(documentUrl, next)) {
          bytes->clear();
          if (fetchedUrl) *fetchedUrl = next;
          return kIncludeRefused;
        }
      }
    }
    return status;
  }
  if (fetchedUrl)
    *fetchedUrl = core::ToWide(target.host.empty() && target.scheme.empty() ? text : HttpUrlText(target), CP_ACP);
  return parsed ? kIncludeRefused : HTTP_NOT_REACHED;
}

}  // namespace folio::dochost
