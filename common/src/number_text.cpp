#include "common/number_text.h"

#include <charconv>
#include <type_traits>

#include "core/variant.h"

namespace folio::common {

std::u16string StandardDoubleText(double value) {
  core::Variant number(value);
  if (FAILED(number.ChangeType(VT_BSTR))) return {};
  return std::u16string(core::BstrView(number.bstrVal));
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

}  // namespace folio::common
