// Header lines: any bytes as a server's header block (the status line and
// the header lines the transport hands over), read into the answer pages
// and components see (status, reason, media type, announced size, each
// header's value); and as the extra request header lines a page's callback
// adds to a request. Values come without the blanks around them and never
// run into the next line; request lines come out each ended by CR LF, none
// empty, and read the same when given again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bind_request.h"
#include "core/wtext.h"
#include "net/http_status.h"
#include "net/transfer.h"

namespace {

bool Blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

void CheckValue(const std::optional<std::u16string>& value) {
  if (!value || value->empty()) return;
  if (value->find(u'\n') != std::u16string::npos || Blank(value->front()) || Blank(value->back())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const folio::net::Response response = folio::net::ReadResponseHead(bytes);
  if (response.statusCode > 999 || response.headers.size() != size) __builtin_trap();
  for (std::u16string_view name : {u"Content-Type", u"Content-Length", u"Location", u"Transfer-Encoding", u"Set-Cookie",
                                   u"Content-Disposition", u""})
    CheckValue(response.Header(name));
  for (char16_t c : response.mimeType)
    if ((c >= u'A' && c <= u'Z') || c == u';') __builtin_trap();
  // The name of the first header line, as a page asks for it.
  const size_t lineEnd = response.headers.find(u"\r\n");
  if (lineEnd != std::u16string::npos) {
    const std::u16string_view next = std::u16string_view(response.headers).substr(lineEnd + 2);
    CheckValue(response.Header(next.substr(0, next.find(u':'))));
  }

  const std::u16string lines = folio::core::Utf8ToUtf16(bytes);
  const std::u16string normal = folio::net::detail::NormalizeHeaderLines(lines);
  for (size_t at = 0; at < normal.size();) {
    const size_t end = normal.find(u"\r\n", at);
    if (end == std::u16string::npos || end == at || normal.find(u'\n', at) != end + 1) __builtin_trap();
    at = end + 2;
  }
  if (folio::net::detail::NormalizeHeaderLines(normal) != normal) __builtin_trap();
  return 0;
}
