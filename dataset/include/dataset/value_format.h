// Number texts of the data set, and the plain ASCII of texts that travel.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/number_text.h"

namespace folio::dataset {

using common::ParseDoublePrefix;
using common::StandardDoubleText;

// How the data set shows a decimal: the standard text, rewritten without an
// exponent (0.000025 rather than 2.5E-05; values of 10^15 and above as every
// digit of their integer part).
std::u16string DecimalText(double value);

// A lenient prefix parse in the manner of the run-time text-to-integer
// routine: leading blanks and a sign, then the digits; 0 when there are
// none. The value saturates at the bounds given.
long long ParseIntegerPrefix(std::u16string_view text, long long min, long long max);

// The bytes of a text as it travels (cut at its first NUL), when those are
// plain ASCII (1 to 0x7F); false when one of them is not.
bool PlainAsciiPrefix(std::string_view bytes, std::string_view* text);
// The same text checked and copied in one pass, eight bytes at a time, to
// `out`, which takes the bytes' size rounded up to eight (what it holds
// past the text is of no use). `bytes` is a value inside a record: the
// eight bytes before its end can be read even when it is shorter, the
// record's head coming before it. Answers the bytes of the text, or -1
// when PlainAsciiPrefix answers false. `bytes` is not empty.
std::ptrdiff_t CopyPlainAscii(std::string_view bytes, unsigned char* out);

}  // namespace folio::dataset
