// The text a spreadsheet program shows for a cell: its value under its
// number format, as the automation objects' Range.Text gives it.
//
// Formats: General; the built-in formats; and custom ones with up to four
// sections (positive; negative; zero; text), digit places (0 # ?),
// grouping (,) and scaling by thousands (a comma after the last digit
// place), decimals, percent (%), exponents (E+00, E-00), text (@),
// literals ("text", \c, and the characters $ - + / ( ) : ! ^ & ' ~ { } < > =
// and space shown as they are), _x (the width of x: a space) and *x (a
// fill: nothing), colours and conditions in brackets (a colour changes no
// text; a condition such as [>100] picks its section), and dates and times
// (y yy yyyy, m mm mmm mmmm mmmmm, d dd ddd dddd, h hh, m mm as minutes
// after h or before s, s ss, [h] [m] [s] elapsed, .0 .00 .000 fractions of
// a second, AM/PM and A/P). Month and day names are English. A column is
// taken to be wide enough: no "####".
//
// General shows at most eleven characters: whole numbers of up to eleven
// digits as they are, others rounded to fit, in exponent form (six
// significant digits) when they do not.
#pragma once

#include <string>
#include <string_view>

#include "office/book.h"

namespace folio::office {

// A number under a format; `dates` reads serials of date formats.
std::u16string FormatNumber(double value, std::u16string_view format, DateSystem dates = DateSystem::k1900);
// A text under a format: its text section (with @ standing for the text),
// or the text itself.
std::u16string FormatText(std::u16string_view text, std::u16string_view format);
// The text a cell shows (numbers and texts as above; TRUE or FALSE; an
// error's text; nothing for an empty cell).
std::u16string DisplayText(const Book& book, const Cell* cell);

}  // namespace folio::office
