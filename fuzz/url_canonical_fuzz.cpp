// URLs in the forms pages and servers compare: any text split into its
// components and joined again, put in its normal form, resolved against a
// base (the input's first line, when it has two), escaped, and a form's
// name or value encoded and decoded.
//
// A text joins back from its components as it was; the normal form of a
// normal form is itself; a resolved or normal path of an absolute URL has
// no dot segments; escaped text holds only what a URL may; a form value
// decodes to what was encoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/codepage.h"
#include "core/wtext.h"
#include "net/url.h"

using namespace folio::net;

namespace {

// A path of an absolute URL, after dot segments were removed, has none
// (but the "/." that keeps a path of no host starting with "//" a path).
void CheckNoDotSegments(const std::u16string& url) {
  const UrlParts parts = SplitUrl(url);
  if (!parts.hasScheme || !(parts.hasAuthority || parts.path.starts_with(u'/'))) return;
  std::u16string_view path = parts.path;
  if (!parts.hasAuthority && path.starts_with(u"/.//")) path.remove_prefix(2);
  while (!path.empty()) {
    const size_t slash = path.find(u'/', 1);
    const std::u16string_view segment =
        path.substr(path[0] == u'/' ? 1 : 0,
                    slash == std::u16string_view::npos ? std::u16string_view::npos : slash - (path[0] == u'/' ? 1 : 0));
    if (segment == u"." || segment == u"..") __builtin_trap();
    path = slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(slash);
  }
}

bool ValidUtf16(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      ++i;
    else if (text[i] >= 0xD800 && text[i] <= 0xDFFF)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string input = folio::core::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  const size_t lineEnd = input.find(u'\n');
  const std::u16string url = lineEnd == std::u16string::npos ? input : input.substr(lineEnd + 1);

  if (JoinUrl(SplitUrl(url)) != url) __builtin_trap();
  const std::u16string canonical = CanonicalizeUrl(url);
  if (CanonicalizeUrl(canonical) != canonical) __builtin_trap();
  CheckNoDotSegments(canonical);
  for (char16_t c : EscapeUnsafeUrlChars(url))
    if (c <= u' ' || c >= 0x7F || std::u16string_view(u"\"<>\\^`{|}").find(c) != std::u16string_view::npos)
      __builtin_trap();
  if (lineEnd != std::u16string::npos) {
    if (std::optional<std::u16string> resolved = ResolveUrl(input.substr(0, lineEnd), url)) {
      if (!UrlScheme(*resolved)) __builtin_trap();
      // An empty reference keeps the base's path as it is.
      if (!SplitUrl(url).path.empty()) CheckNoDotSegments(*resolved);
    }
  }
  if (ValidUtf16(url) && FormUrlDecode(FormUrlEncode(url, CP_UTF8), CP_UTF8) != url) __builtin_trap();
  return 0;
}
