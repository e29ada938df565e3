// The process's cookie jar as components set and read it
// (InternetSetCookieEx, InternetGetCookieEx): any URL, name and cookie text,
// then read from the same URL and from another. The input is a byte of
// settings, then lines: the URL, the name (empty: the text names the
// cookie), the cookie text, the other URL.
//
// A cookie belongs to its URL's host: no other host reads it. One accepted
// without attributes reads back from its URL as it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "http_source.h"
#include "net/url.h"
#include "net/wininet.h"

namespace {

std::vector<std::u16string> Lines(std::string_view input) {
  std::vector<std::u16string> lines;
  while (lines.size() < 3) {
    const size_t at = input.find('\n');
    if (at == std::string_view::npos) break;
    lines.push_back(folio::core::Utf8ToUtf16(input.substr(0, at)));
    input.remove_prefix(at + 1);
  }
  lines.push_back(folio::core::Utf8ToUtf16(input));
  lines.resize(4);
  // The calls take texts that end at their first NUL.
  for (std::u16string& line : lines) line.resize(std::u16string_view(line.c_str()).size());
  return lines;
}

std::u16string Host(const std::u16string& url) {
  const folio::net::UrlParts parts = folio::net::SplitUrl(url);
  return folio::core::ToLowerAscii(folio::net::SplitAuthority(parts.authority).host);
}

// What the jar answers for a URL (HttpOnly cookies too), or nothing.
std::optional<std::u16string> Read(const std::u16string& url, const char16_t* name) {
  DWORD size = 0;
  if (InternetGetCookieExW(url.c_str(), name, nullptr, &size, INTERNET_COOKIE_HTTPONLY, nullptr)) __builtin_trap();
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::u16string text(size, u'\0');
  if (!InternetGetCookieExW(url.c_str(), name, text.data(), &size, INTERNET_COOKIE_HTTPONLY, nullptr) ||
      size != text.size())
    __builtin_trap();
  text.resize(size - 1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto jar = folio::net::detail::ProcessHttpSource();
  if (size < 1) return 0;
  // Each input starts from an empty jar.
  jar->AddCookie("ALL");
  const std::vector<std::u16string> lines = Lines({reinterpret_cast<const char*>(data) + 1, size - 1});
  const std::u16string &url = lines[0], &name = lines[1], &text = lines[2], &other = lines[3];
  const DWORD flags = (data[0] & 1) ? INTERNET_COOKIE_HTTPONLY : 0;
  const char16_t* named = name.empty() ? nullptr : name.c_str();
  if (InternetSetCookieExW(url.c_str(), named, text.c_str(), flags, 0) != COOKIE_STATE_ACCEPT) return 0;

  if (std::optional<std::u16string> elsewhere = Read(other, nullptr); elsewhere && Host(other) != Host(url))
    __builtin_trap();
  if (text.find(u';') == std::u16string::npos && named && text.find_first_of(u" \t") == std::u16string::npos) {
    const std::optional<std::u16string> back = Read(url, named);
    if (!back || *back != name + u"=" + text) __builtin_trap();
  }
  return 0;
}
