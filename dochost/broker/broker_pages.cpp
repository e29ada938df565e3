#include "dochost/broker/broker_pages.h"

#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/broker/broker_request.h"

namespace folio::dochost {

namespace {

constexpr char kAgencyId[] = "_agency_";
constexpr char kAgencyObject[] =
    "<object id=\"_agency_\" classid=\"CLSID:A088C94F-CFE1-43E4-963E-FB46E521259F\"></object>";

// Text inside a single-quoted attribute.
std::string AttributeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&#39;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

bool MayFrame(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || url.find_first_of("/?#") < colon) return true;
  const std::string_view scheme = url.substr(0, colon);
  return core::StrIEqualAscii(scheme, "http") || core::StrIEqualAscii(scheme, "https") ||
         core::StrIEqualAscii(scheme, "file");
}

std::string FrameWrapperPage(const HttpRequest& request, const BrokerAddress& broker) {
  std::string page = "<html>\r\n<head>\r\n";
  page += kAgencyObject;
  page += "\r\n<script>";
  page += kAgencyId;
  page += ".RegFrameProvider('" + std::to_string(static_cast<long long>(request.wnd)) + "')</script>\r\n";
  page += "<script lang=javascript>\r\nfunction FrameInitialize(pt)\r\n{\r\ntry {pt.frame = frame; pt.opener=opener; ";
  page += kAgencyId;
  page += ".Window2=pt.window;}\r\ncatch(e) {alert(e + ':FrameInitialize(' + pt.window.location.href + ')');}\r\n}\r\n"
          "</script>\r\n</head>\r\n";
  page += "<body scroll=no leftmargin=0 rightmargin=0 topmargin=0 bottommargin=0>\r\n";
  const std::string source = AttributeText(request.url);
  if (request.command == BROKER_NOCTRL)
    page += "<iframe src='" + source + "' width=100% height=100%>\r\n";
  else
    page += "<iframe src='http://" + AttributeText(core::ToNarrow(broker.host, CP_ACP)) + ":" +
            std::to_string(broker.port) + "/" + source + "' width=100% height=100%>\r\n";
  page += "</body>\r\n</html>";
  return page;
}

namespace {

// A head of the broker's own: its server name, the date, and the end of
// the connection after the answer, then the headers given.
std::string OwnHead(int status, const char* reason, std::vector<HttpHeader> headers, size_t contentLength) {
  HttpResponse response;
  response.version = "HTTP/1.1";
  response.status = status;
  response.reason = reason;
  response.headers = {{"Server", kBrokerServerName}, {"Date", CHttpAgent::HttpDate(0)}, {"Connection", "close"}};
  for (HttpHeader& header : headers) response.headers.push_back(std::move(header));
  response.contentLength = contentLength;
  std::string head;
  CHttpAgent::FormatResponse(response, head);
  return head;
}

}  // namespace

std::string OwnAnswerHead(std::string_view contentType, size_t contentLength) {
  return OwnHead(200, "OK",
                 {{"Accept-Ranges", "bytes"},
                  {"Content-Type", std::string(contentType)},
                  {"Location", kBrokerPlaceholderUrl}},
                 contentLength);
}

std::string RedirectHead(std::string_view location) {
  return OwnHead(307, "Temporary Redirect", {{"Location", std::string(location)}}, 0);
}

}  // namespace folio::dochost
