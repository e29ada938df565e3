// Number layout and display masks: how the grid, the report and the
// expression function `displayformat` turn a value's text into the text
// that is shown.
#pragma once

#include "common/wide_string.h"
#include "core/types.h"

namespace folio::common {

// Lays out a number given as text (a point as decimal point): the part
// before the first "." gets `separator` before every `groupSize`-th digit
// counted from the right (none for groupSize 0, never at the start nor
// directly after a minus sign); the fraction is cut or padded with "0" to
// decimals + extraDecimals digits (no rounding), then zeros at its end beyond
// `decimals` digits are removed; a fraction that remains follows `point`.
// FormatNumberText("-1234567.5", ",", ".", 3, 2, 0) is "-1,234,567.50".
CWideString FormatNumberText(LPCWSTR number, LPCWSTR separator, LPCWSTR point, int groupSize, int decimals,
                             int extraDecimals);

// Applies a display mask to a value's text; an empty value, an empty mask or
// a mask that cannot be used give the empty text. Mask characters:
//   X      the next character of the value (text masks: "XXX-XXXX")
//   # 0    digits of a number mask ("#,##0", "#,###.00", "#,###.0#", "###")
//   !      the next mask character is a literal
//   other  literals: a prefix before the number, its group and decimal
//          separators inside it, a suffix after it
// "X" and "#"/"0" cannot be mixed in one mask.
CWideString ApplyDisplayMask(LPCWSTR mask, LPCWSTR value);

}  // namespace folio::common
