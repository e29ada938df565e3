// Percent-escapes, shared by the URL routines.
#pragma once

#include <string>
#include <string_view>

#include "core/ascii_text.h"

namespace folio::net::detail {

// A "%" followed by two hex digits at position i.
inline bool IsEscapeAt(std::u16string_view s, size_t i) {
  return i + 2 < s.size() && s[i] == u'%' && core::HexDigitValue(s[i + 1]) >= 0 && core::HexDigitValue(s[i + 2]) >= 0;
}

inline char16_t EscapedValue(std::u16string_view s, size_t i) {
  return static_cast<char16_t>(core::HexDigitValue(s[i + 1]) * 16 + core::HexDigitValue(s[i + 2]));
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
