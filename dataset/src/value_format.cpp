#include "dataset/value_format.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "core/variant.h"
#include "core/wtext.h"

namespace folio::dataset {

std::u16string StandardDoubleText(double value) {
  core::Variant number(value);
  if (FAILED(number.ChangeType(VT_BSTR))) return {};
  return std::u16string(core::BstrView(number.bstrVal));
}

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

long long ParseIntegerPrefix(std::u16string_view s, long long min, long long max) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\r' || s[i] == u'\n')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  // Accumulate toward the bound on the side of the sign, then clamp.
  unsigned long long limit = negative ? 0ull - static_cast<unsigned long long>(min) : static_cast<unsigned long long>(max);
  unsigned long long value = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    unsigned digit = s[i] - u'0';
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  if (negative) return value == limit ? min : -static_cast<long long>(value);
  return static_cast<long long>(value);
}

namespace {

// As the run-time's text-to-double: blanks, then the longest number the
// characters 0-9 . + - e E make; the text read as at most 127 characters,
// as a narrow number would be. No allocation: loads parse every decimal.
template <class C>
double ParsePrefix(std::basic_string_view<C> s) {
  s = s.substr(0, 127);
  std::size_t i = 0;
  auto blank = [](C c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (i < s.size() && blank(s[i])) ++i;
  char number[128];
  std::size_t n = 0;
  for (; i < s.size(); ++i) {
    const auto c = static_cast<std::make_unsigned_t<C>>(s[i]);
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) break;
    number[n++] = static_cast<char>(c);
  }
  const char* b = number;
  if (n > 0 && *b == '+') ++b;
  double value = 0;
  // from_chars stops at the longest number it can read; the rest is ignored.
  std::from_chars(b, number + n, value, std::chars_format::general);
  return value;
}

}  // namespace

double ParseDoublePrefix(std::u16string_view s) { return ParsePrefix(s); }
double ParseDoublePrefix(std::string_view s) { return ParsePrefix(s); }

}  // namespace folio::dataset
