// Number texts of the data set.
#pragma once

#include <string>
#include <string_view>

namespace folio::dataset {

// The platform's standard text of a double (at most 15 significant digits,
// exponent form for very small and very large values).
std::u16string StandardDoubleText(double value);

// How the data set shows a decimal: the standard text, rewritten without an
// exponent (0.000025 rather than 2.5E-05; values of 10^15 and above as every
// digit of their integer part).
std::u16string DecimalText(double value);

// Lenient prefix parses in the manner of the run-time text-to-number
// routines: leading blanks and a sign, then what forms a number; 0 when
// nothing does. Integers saturate at the bounds of their type.
long long ParseIntegerPrefix(std::u16string_view text, long long min, long long max);
double ParseDoublePrefix(std::u16string_view text);
double ParseDoublePrefix(std::string_view text);  // narrow, ASCII digits

}  // namespace folio::dataset
