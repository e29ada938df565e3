// How the grid and its exports write numbers and apply the simple cell
// masks: decimal counts with rounding and trimming, digits grouped by three,
// and masks whose X and @ take the value's characters in turn.
#pragma once

#include <cstdint>
#include <string>

#include "common/number_text.h"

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

// The report shares these two (common/number_text.h).
using common::ApplyMask;
using common::FormatInt64Text;

}  // namespace folio::grid
