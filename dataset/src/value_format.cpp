#include "dataset/value_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <type_traits>

#include "core/variant.h"
#include "core/wtext.h"

namespace folio::dataset {

std::u16string DecimalText(double value) {
  std::u16string text = StandardDoubleText(value);
  size_t e = text.find(u'E');
  if (e == std::u16string::npos) return text;
  bool negative = !text.empty() && text[0] == u'-';
  if (e + 1 < text.size() && text[e + 1] == u'-') {
    // mantissa E-n: "0.", n - 1 zeros, then the mantissa's digits.
    int n = static_cast<int>(ParseIntegerPrefix(std::u16string_view(text).substr(e + 2), 0, 400));
    std::u16string out = negative ? u"-0." : u"0.";
    out.append(n > 0 ? n - 1 : 0, u'0');
    for (size_t i = 0; i < e; ++i)
      if (text[i] >= u'0' && text[i] <= u'9') out.push_back(text[i]);
    return out;
  }
  // Large values: every digit of the integer part, no exponent.
  char digits[400];
  auto r = std::to_chars(digits, digits + sizeof digits, std::trunc(value), std::chars_format::fixed, 0);
  return core::Widen(std::string_view(digits, r.ptr - digits));
}

namespace {
template <class C>
long long IntegerPrefix(std::basic_string_view<C> s, long long min, long long max) {
  size_t i = 0;
  while (i < s.size() && (s[i] == C(' ') || s[i] == C('\t') || s[i] == C('\r') || s[i] == C('\n'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == C('+') || s[i] == C('-'))) negative = s[i++] == C('-');
  // Accumulate toward the bound on the side of the sign, then clamp.
  unsigned long long limit = negative ? 0ull - static_cast<unsigned long long>(min) : static_cast<unsigned long long>(max);
  unsigned long long value = 0;
  for (; i < s.size() && s[i] >= C('0') && s[i] <= C('9'); ++i) {
    unsigned digit = static_cast<unsigned>(s[i] - C('0'));
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  if (negative) return value == limit ? min : -static_cast<long long>(value);
  return static_cast<long long>(value);
}
}  // namespace

long long ParseIntegerPrefix(std::u16string_view s, long long min, long long max) { return IntegerPrefix(s, min, max); }
long long ParseIntegerPrefix(std::string_view s, long long min, long long max) { return IntegerPrefix(s, min, max); }

// Eight bytes at a time: the texts of a load are read once each, here.
bool PlainAsciiPrefix(std::string_view bytes, std::string_view* text) {
  const char* p = bytes.data();
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + at, sizeof w);
    const WordStop stop = FirstStop(w);
    if (stop.at == 8) continue;
    if (stop.high) return false;
    *text = bytes.substr(0, at + static_cast<std::size_t>(stop.at));
    return true;
  }
  for (; at < bytes.size(); ++at) {
    const auto b = static_cast<unsigned char>(p[at]);
    if (b >= 0x80) return false;
    if (b == 0) break;
  }
  *text = bytes.substr(0, at);
  return true;
}

}  // namespace folio::dataset
