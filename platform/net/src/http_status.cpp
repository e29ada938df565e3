#include "net/http_status.h"

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "net/transfer.h"

namespace folio::net {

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
    // A lone CR is a blank here too, as around the line's end.
    constexpr std::u16string_view kLineBlanks = u" \t\r\n";
    if (core::WcsIEqualAscii(core::TrimRight(core::TrimLeft(line.substr(0, colon), kLineBlanks), kLineBlanks), name))
      return std::u16string(core::TrimRight(core::TrimLeft(line.substr(colon + 1), kLineBlanks), kLineBlanks));
  }
  return std::nullopt;
}

Response ReadResponseHead(std::string_view block) {
  Response response;
  // Header bytes are kept byte for byte: each byte becomes the character of
  // the same value.
  response.headers.resize(block.size());
  for (size_t i = 0; i < block.size(); ++i) response.headers[i] = static_cast<unsigned char>(block[i]);
  const std::u16string_view statusLine =
      std::u16string_view(response.headers).substr(0, response.headers.find(u"\r\n"));
  const size_t space = statusLine.find(u' ');
  std::u16string_view rest = space == std::u16string_view::npos ? std::u16string_view{} : statusLine.substr(space + 1);
  size_t digits = 0;
  while (digits < rest.size() && digits < 3 && rest[digits] >= u'0' && rest[digits] <= u'9')
    response.statusCode = response.statusCode * 10 + (rest[digits++] - u'0');
  std::u16string_view reason = rest.substr(digits);
  while (reason.starts_with(u' ')) reason.remove_prefix(1);
  response.statusText = reason.empty() ? std::u16string(ReasonPhrase(response.statusCode)) : std::u16string(reason);
  if (auto type = response.Header(u"Content-Type")) response.mimeType = MediaType(*type);
  if (!response.Header(u"Transfer-Encoding")) {
    if (auto length = response.Header(u"Content-Length")) {
      if (auto n = core::ParseInt64(*length); n && *n >= 0) response.totalSize = static_cast<ULONGLONG>(*n);
    }
  }
  return response;
}

std::optional<std::u16string> Response::Header(std::u16string_view name) const { return FindHeader(headers, name); }

}  // namespace folio::net
