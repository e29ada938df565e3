// The local broker's reading of a browser's request, from arbitrary bytes:
// how much of them one request takes, the request line with its
// parameters, the headers and the Referer rule that rebuilds the url, the
// Host check, the wrapper page written for what was read, and the address
// it relays, whose host the platform (which gives the page its zone and
// origin) must read as the broker's agent does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dochost/broker/broker_pages.h"
#include "dochost/broker/broker_request.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "net/url.h"

using namespace folio::dochost;

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broker_request: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2 * kMaxBrokerRequest) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const long long length = CompleteRequestLength(text);
  Check(length >= -1 && length <= static_cast<long long>(text.size()), "request length outside the text");
  HttpRequest request;
  const BrokerAddress broker{u"127.0.0.1", 50001};
  const int result = ParseRequest(text, broker, &request);
  Check(result == 0 || result == HTTP_NO_URL || result == BROKER_REFUSED, "unknown answer");
  if (result == BROKER_REFUSED) return 0;
  Check(request.command >= BROKER_NO_COMMAND && request.command <= BROKER_DEFAULT_SCRIPT, "unknown command");
  Check(request.wnd >= 0, "negative window number");
  Check(request.method.size() <= kMaxMethodText && request.version.size() <= kMaxVersionText, "field over its limit");
  Check((result == HTTP_NO_URL) == request.url.empty(), "answer and url disagree");
  HostIsBroker(request, broker);
  if (const std::optional<std::string> address = RelayAddress(request.url); address && address->starts_with("http:")) {
    HttpUrl fetched;
    Check(CHttpAgent().ParseUrl(address->c_str(), &fetched) == 0, "a relayed address does not parse");
    const folio::net::UrlParts parts = folio::net::SplitUrl(folio::core::Utf8ToUtf16(*address));
    const std::string host = folio::core::Utf16ToUtf8(folio::net::SplitAuthority(parts.authority).host);
    Check(folio::core::StrIEqualAscii(host, fetched.host), "the platform reads another host than the agent");
  }
  if (request.wnd != 0 && request.parameters && MayFrame(request.url)) {
    const std::string page = FrameWrapperPage(request, broker);
    const size_t frame = page.find("<iframe src='");
    Check(frame != std::string::npos, "no frame");
    const size_t end = page.find('\'', frame + 13);
    const std::string tail = "' width=100% height=100%>\r\n</body>";
    Check(page.compare(end, tail.size(), tail) == 0, "the url left its attribute");
  }
  return 0;
}
