// Percent-escapes, shared by the URL routines.
#pragma once

#include <string>
#include <string_view>

namespace folio::net::detail {

inline int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A "%" followed by two hex digits at position i.
inline bool IsEscapeAt(std::u16string_view s, size_t i) {
  return i + 2 < s.size() && s[i] == u'%' && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0;
}

inline char16_t EscapedValue(std::u16string_view s, size_t i) {
  return static_cast<char16_t>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
}

// Each byte as "%XX" with upper-case hex.
inline void AppendEscapedBytes(std::u16string& out, std::string_view bytes) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  for (unsigned char b : bytes) {
    out += u'%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
}

}  // namespace folio::net::detail
