// Number texts shared by the components: the platform's standard text of
// a double, and the lenient reading of a number at the start of a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace folio::common {

// The platform's standard text of a double (at most 15 significant digits,
// exponent form for very small and very large values).
std::u16string StandardDoubleText(double value);
// The same text in ASCII, written to `out` (core::kDoubleGRoom bytes); its
// length.
std::size_t StandardDoubleText(double value, char* out);

// As the run-time's text-to-double: leading blanks, then the longest number
// the characters 0-9 . + - e E make; 0 when nothing does.
double ParseDoublePrefix(std::u16string_view text);
double ParseDoublePrefix(std::string_view text);  // narrow, ASCII digits

namespace number_text {
// Whether a code unit is one of those a number is read from.
template <class C>
inline bool NumberUnit(C unit) {
  const auto c = static_cast<std::make_unsigned_t<C>>(unit);
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// The plain numbers loads meet most ("-123.25": a sign, at most 15 digits
// around one point, no exponent), read with one exact division: the digits
// are an integer below 2^53 and the power of ten is exact, so the quotient
// is the correctly rounded value that the full parse finds as well. False
// for any other form (then read by the full parse).
template <class C>
inline bool ParsePlain(std::basic_string_view<C> s, std::size_t i, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const C* p = s.data() + i;
  const C* const end = s.data() + s.size();
  const bool negative = p < end && *p == '-';
  if (negative || (p < end && *p == '+')) ++p;
  // The digits before the point, then those after it; more than 15 in all
  // are left to the full parse (the sum may wrap then: it is not used).
  auto digit = [](C c) { return static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(c)) - '0' <= 9; };
  std::uint64_t digits = 0;
  const C* const whole = p;
  while (p < end && digit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
  std::ptrdiff_t count = p - whole, fraction = 0;
  if (p < end && *p == '.') {
    const C* const after = ++p;
    while (p < end && digit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    fraction = p - after;
    count += fraction;
  }
  // Nothing read, or more of a number follows (an exponent, a second point
  // or sign): the full parse decides.
  if (count == 0 || count > 15 || (p < end && NumberUnit(*p))) return false;
  // Below 10^15, the digits convert as a signed integer: one instruction,
  // where an unsigned 64-bit one takes four on processors without its own.
  const double magnitude = static_cast<double>(static_cast<std::int64_t>(digits)) / kPowers[fraction];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace number_text

// ParseDoublePrefix of a text that is most often a plain number from its
// first byte (a loaded decimal): that case read here, in the caller's loop.
inline double ParsePlainFirst(std::string_view text) {
  if (double plain; number_text::ParsePlain(text, 0, plain)) return plain;
  return ParseDoublePrefix(text);
}

// A 64-bit integer with its digits grouped by three with "," and, unless
// the decimal count carries the trim bits (0x7FFF0000), "." and the
// decimals as zeros; a count of n * 100 + 100 means n decimals.
std::u16string FormatInt64Text(int64_t value, int decimalSpec);

// A character mask over a value, as the grid's cells and the report's items
// show texts: "@" and "X" take the value's next character (a blank once it
// is used up), " " and "_" give a blank, "*" with `partMask` takes the next
// character and shows "*" (a blank once used up), every other character
// stays. A null or empty value gives the empty text, a null mask the value
// itself.
//   ApplyMask(u"1234", u"XX-XX", false) == u"12-34"
std::u16string ApplyMask(const char16_t* value, const char16_t* mask, bool partMask);

}  // namespace folio::common
