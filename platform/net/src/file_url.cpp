#include "net/file_url.h"

#include "core/wtext.h"
#include "net/url.h"
#include "escape.h"

namespace folio::net {

namespace {

bool IsPathChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=': case ':': case '@': case '/':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsLocalPath(std::u16string_view text) { return text.starts_with(u'/') && !text.starts_with(u"//"); }

std::optional<std::u16string> FileUrlToPath(std::u16string_view url) {
  UrlParts p = SplitUrl(url);
  if (!p.hasScheme || !core::WcsIEqualAscii(p.scheme, u"file")) return std::nullopt;
  if (p.hasAuthority && !p.authority.empty() && !core::WcsIEqualAscii(p.authority, u"localhost")) return std::nullopt;
  if (!p.path.starts_with(u'/')) return std::nullopt;
  // Escapes are bytes of UTF-8; collect the whole path as UTF-8 first.
  std::string bytes;
  std::u16string_view path = p.path;
  size_t i = 0;
  while (i < path.size()) {
    if (detail::IsEscapeAt(path, i)) {
      char b = static_cast<char>(detail::EscapedValue(path, i));
      if (b == '\0') return std::nullopt;
      bytes += b;
      i += 3;
    } else {
      size_t run = i;
      while (run < path.size() && path[run] != u'%') ++run;
      if (run == i) run = i + 1;  // a lone "%" stays as it is
      bytes += core::Utf16ToUtf8(path.substr(i, run - i));
      i = run;
    }
  }
  return core::Utf8ToUtf16(bytes);
}

std::optional<std::u16string> PathToFileUrl(std::u16string_view path) {
  if (!IsLocalPath(path)) return std::nullopt;
  std::u16string url = u"file://";
  for (char b : core::Utf16ToUtf8(path)) {
    if (IsPathChar(b)) url += static_cast<char16_t>(b);
    else detail::AppendEscapedBytes(url, std::string_view(&b, 1));
  }
  return url;
}

}  // namespace folio::net
