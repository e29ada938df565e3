// Number texts shared by the components: the platform's standard text of
// a double, and the lenient reading of a number at the start of a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
