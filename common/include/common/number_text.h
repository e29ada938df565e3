// Number texts shared by the components: the platform's standard text of
// a double, and the lenient reading of a number at the start of a text.
#pragma once

#include <string>
#include <string_view>

namespace folio::common {

// The platform's standard text of a double (at most 15 significant digits,
// exponent form for very small and very large values).
std::u16string StandardDoubleText(double value);

// As the run-time's text-to-double: leading blanks, then the longest number
// the characters 0-9 . + - e E make; 0 when nothing does.
double ParseDoublePrefix(std::u16string_view text);
double ParseDoublePrefix(std::string_view text);  // narrow, ASCII digits

}  // namespace folio::common
