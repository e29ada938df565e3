#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <type_traits>

#include "common/display_mask.h"
#include "core/variant.h"
#include "core/ascii_text.h"
#include "core/wtext.h"

namespace folio::common {

// What a double's VARIANT changed to text says.
std::u16string StandardDoubleText(double value) { return core::FormatDoubleG(value, 15); }

std::size_t StandardDoubleText(double value, char* out) { return core::FormatDoubleG(value, 15, out); }

namespace {

// The full parse, from s[i] on: kept apart from ParsePrefix, whose plain
// numbers need none of its room.
template <class C>
[[gnu::noinline]] double ParseFull(std::basic_string_view<C> s, std::size_t i) {
  char number[128];
  std::size_t n = 0;
  for (; i < s.size() && number_text::NumberUnit(s[i]); ++i) number[n++] = static_cast<char>(s[i]);
  const char* b = number;
  if (n > 0 && *b == '+') ++b;
  double value = 0;
  // from_chars stops at the longest number it can read; the rest is ignored.
  std::from_chars(b, number + n, value, std::chars_format::general);
  return value;
}

// As the run-time's text-to-double: blanks, then the longest number the
// characters 0-9 . + - e E make; the text read as at most 127 characters,
// as a narrow number would be. No allocation: loads parse every decimal.
template <class C>
double ParsePrefix(std::basic_string_view<C> s) {
  s = s.substr(0, 127);
  std::size_t i = 0;
  while (i < s.size() && core::IsAsciiSpace(s[i])) ++i;
  if (double plain; number_text::ParsePlain(s, i, plain)) return plain;
  return ParseFull(s, i);
}

}  // namespace

double ParseDoublePrefix(std::u16string_view s) { return ParsePrefix(s); }
double ParseDoublePrefix(std::string_view s) { return ParsePrefix(s); }

std::u16string FormatInt64Text(int64_t value, int decimalSpec) {
  constexpr int kTrimBits = 0x7FFF0000;
  const bool trim = (decimalSpec & kTrimBits) == kTrimBits;
  if (trim) decimalSpec &= ~kTrimBits;
  int decimals = decimalSpec >= 100 ? (decimalSpec - 100) / 100 : std::max(decimalSpec, 0);
  decimals = trim ? 0 : std::min(decimals, 340);
  const std::string digits = std::to_string(static_cast<long long>(value));
  const std::u16string number(digits.begin(), digits.end());
  CWideString text = FormatNumberText(number.c_str(), u",", u".", 3, decimals, 0);
  return std::u16string(text.view());
}

std::u16string ApplyMask(const char16_t* value, const char16_t* mask, bool partMask) {
  if (!value) return {};
  if (!mask) return value;
  std::u16string_view source(value);
  if (source.empty()) return {};
  std::u16string out(mask);
  size_t next = 0;
  for (char16_t& c : out) {
    switch (c) {
      case u'@':
      case u'X': c = next < source.size() ? source[next++] : u' '; break;
      case u' ':
      case u'_': c = u' '; break;
      case u'*':
        if (partMask) c = next++ < source.size() ? u'*' : u' ';
        break;
      default: break;
    }
  }
  return out;
}

}  // namespace folio::common
