// The normal form of a URL and the escaping of characters a URL may not hold.
#include "core/codepage.h"
#include "core/wtext.h"
#include "net/url.h"
#include "escape.h"

namespace folio::net {

namespace {

using detail::AppendEscapedBytes;
using detail::EscapedValue;
using detail::IsEscapeAt;

bool IsUnreserved(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
         c == u'.' || c == u'_' || c == u'~';
}

bool MayAppearInUrl(char16_t c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  switch (c) {
    case u'"': case u'<': case u'>': case u'\\': case u'^': case u'`': case u'{': case u'|': case u'}':
      return false;
    default:
      return true;
  }
}

// Upper-case hex in every escape; escapes of unreserved characters decoded.
std::u16string NormalizeEscapes(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsEscapeAt(s, i)) {
      char16_t c = detail::EscapedValue(s, i);
      if (IsUnreserved(c)) {
        out += c;
      } else {
        out += u'%';
        out += core::ToUpperAscii(s[i + 1]);
        out += core::ToUpperAscii(s[i + 2]);
      }
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::u16string EscapeUnsafeUrlChars(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c == u'%') {
      if (IsEscapeAt(s, i)) out += c;
      else out += u"%25";
    } else if (MayAppearInUrl(c)) {
      out += c;
    } else {
      size_t n = 1;
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) n = 2;
      AppendEscapedBytes(out, core::Utf16ToUtf8(s.substr(i, n)));
      i += n - 1;
    }
  }
  return out;
}

std::u16string FormUrlEncode(std::u16string_view text, UINT codePage) {
  std::u16string out;
  for (char b : core::ToNarrow(text, codePage)) {
    const auto c = static_cast<unsigned char>(b);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '*')
      out += static_cast<char16_t>(c);
    else if (c == ' ')
      out += u'+';
    else
      AppendEscapedBytes(out, std::string_view(&b, 1));
  }
  return out;
}

std::u16string FormUrlDecode(std::u16string_view text, UINT codePage) {
  std::u16string out;
  std::string bytes;  // a run of escaped bytes, read as one text
  auto flush = [&] {
    if (bytes.empty()) return;
    out += core::ToWide(bytes, codePage);
    bytes.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (IsEscapeAt(text, i)) {
      bytes += static_cast<char>(EscapedValue(text, i));
      i += 3;
      continue;
    }
    flush();
    if (text[i] == u'%' && i + 5 < text.size() && (text[i + 1] == u'u' || text[i + 1] == u'U') &&
        core::HexDigitValue(text[i + 2]) >= 0 && core::HexDigitValue(text[i + 3]) >= 0 &&
        core::HexDigitValue(text[i + 4]) >= 0 && core::HexDigitValue(text[i + 5]) >= 0) {
      int unit = 0;
      for (size_t k = 2; k < 6; ++k) unit = unit * 16 + core::HexDigitValue(text[i + k]);
      out += static_cast<char16_t>(unit);
      i += 6;
      continue;
    }
    out += text[i] == u'+' ? u' ' : text[i];
    ++i;
  }
  flush();
  return out;
}

std::u16string CanonicalizeUrl(std::u16string_view url) {
  UrlParts p = SplitUrl(NormalizeEscapes(EscapeUnsafeUrlChars(url)));
  p.scheme = core::ToLowerAscii(p.scheme);
  if (p.hasAuthority) {
    // Until it holds: a host that ends in a colon ("h::") is read again as
    // a host and an empty port, whose colon goes too. Each round that
    // changes it makes it shorter.
    for (size_t round = 0, rounds = p.authority.size() + 1; round < rounds; ++round) {
      Authority a = SplitAuthority(p.authority);
      std::u16string authority;
      if (a.hasUserInfo) authority += a.userInfo + u"@";
      // The host in lower case, its escapes' hex in upper case as elsewhere.
      authority += NormalizeEscapes(core::ToLowerAscii(a.host));
      if (a.hasPort && !a.port.empty() && a.port != DefaultPort(p.scheme)) authority += u":" + a.port;
      if (authority == p.authority) break;
      p.authority = std::move(authority);
    }
  }
  if (p.hasScheme && (p.hasAuthority || p.path.starts_with(u'/'))) {
    p.path = RemoveDotSegments(p.path);
    // A path without an authority that has come to start with "//" would
    // be read as one ("s:/.//h" is the path "//h" of no host): "/." keeps
    // it a path.
    if (!p.hasAuthority && p.path.starts_with(u"//")) p.path = u"/." + p.path;
  }
  if (p.hasAuthority && p.path.empty() && (p.scheme == u"http" || p.scheme == u"https")) p.path = u"/";
  return JoinUrl(p);
}

}  // namespace folio::net
