// How the grid and its exports write numbers and apply the simple cell
// masks: decimal counts with rounding and trimming, digits grouped by three,
// and masks whose X and @ take the value's characters in turn.
#pragma once

#include <cstdint>
#include <string>

namespace folio::grid {

// The trim mark of a decimal count: with these bits set, zeros at the end
// of the fraction are removed (and a point left alone).
inline constexpr int kDecimalTrimBits = 0x7FFF0000;

// A double as the grid shows it. `decimalSpec`: n decimals, or
// n * 100 + 100 for n decimals rounded half away from zero first, with the
// trim bits optionally set; negative: "%lf" as it prints (six decimals, no
// grouping). `printCode` chooses how many digits are printed before the
// fraction is cut (never rounded): 127 one more than the decimals (unless
// trimming), 128 the decimals, other codes 128 - code. Integer digits are
// grouped by three with ","; 0 decimals show the value cut toward zero.
//   FormatDecimalText(2.567, 2, 127) == u"2.56"
//   FormatDecimalText(2.567, 300, 127) == u"2.57"
//   FormatDecimalText(-1234.5, 2, 126) == u"-1,234.50"
std::u16string FormatDecimalText(double value, int decimalSpec, int printCode);

// A 64-bit integer with its digits grouped by three and, unless trimming,
// "." and the decimals as zeros.
std::u16string FormatInt64Text(int64_t value, int decimalSpec);

// A mask over a value: "@" and "X" take the value's next character (a blank
// once it is used up), " " and "_" give a blank, "*" with `partMask` takes
// the next character and shows "*" (a blank once used up), every other
// character stays. A null or empty value gives the empty text, a null mask
// the value itself.
//   ApplyMask(u"1234", u"XX-XX", false) == u"12-34"
std::u16string ApplyMask(const char16_t* value, const char16_t* mask, bool partMask);

}  // namespace folio::grid
