#include "net/http_status.h"

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "net/transfer.h"

namespace folio::net {

namespace {

}  // namespace

std::u16string_view ReasonPhrase(DWORD status) {
  switch (status) {
    case 100: return u"Continue";
    case 200: return u"OK";
    case 201: return u"Created";
    case 202: return u"Accepted";
    case 204: return u"No Content";
    case 206: return u"Partial Content";
    case 301: return u"Moved Permanently";
    case 302: return u"Found";
    case 303: return u"See Other";
    case 304: return u"Not Modified";
    case 307: return u"Temporary Redirect";
    case 308: return u"Permanent Redirect";
    case 400: return u"Bad Request";
    case 401: return u"Unauthorized";
    case 403: return u"Forbidden";
    case 404: return u"Not Found";
    case 405: return u"Method Not Allowed";
    case 407: return u"Proxy Authentication Required";
    case 408: return u"Request Timeout";
    case 410: return u"Gone";
    case 411: return u"Length Required";
    case 413: return u"Content Too Large";
    case 500: return u"Internal Server Error";
    case 501: return u"Not Implemented";
    case 502: return u"Bad Gateway";
    case 503: return u"Service Unavailable";
    case 504: return u"Gateway Timeout";
    default: return {};
  }
}

HRESULT HttpStatusResult(DWORD status) {
  if (status < 400) return S_OK;
  switch (status) {
    case 404:
    case 410:
      return INET_E_OBJECT_NOT_FOUND;
    case 401:
    case 407:
      return INET_E_AUTHENTICATION_REQUIRED;
    default:
      return INET_E_DOWNLOAD_FAILURE;
  }
}

std::u16string MediaType(std::u16string_view contentType) {
  auto semicolon = contentType.find(u';');
  return core::ToLowerAscii(core::TrimRight(core::TrimLeft(contentType.substr(0, semicolon)), u" \t\r\n"));
}

std::optional<std::u16string> FindHeader(std::u16string_view block, std::u16string_view name) {
  while (!block.empty()) {
    auto end = block.find(u'\n');
    std::u16string_view line = block.substr(0, end);
    block = end == std::u16string_view::npos ? std::u16string_view{} : block.substr(end + 1);
    auto colon = line.find(u':');
    if (colon == std::u16string_view::npos) continue;
    if (core::WcsIEqualAscii(core::TrimRight(core::TrimLeft(line.substr(0, colon)), u" \t\r\n"), name))
      return std::u16string(core::TrimRight(core::TrimLeft(line.substr(colon + 1)), u" \t\r\n"));
  }
  return std::nullopt;
}

std::optional<std::u16string> Response::Header(std::u16string_view name) const { return FindHeader(headers, name); }

}  // namespace folio::net
