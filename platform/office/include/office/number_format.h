// Number formats of spreadsheet books: the built-in formats both file
// formats number (0 to 49), whether a format shows dates, and serial dates.
#pragma once

#include <string>
#include <string_view>

#include "office/book.h"

namespace folio::office {

// The text of a built-in number format; empty for an id that names none
// (ids 5 to 8, 23 to 36 and 41 to 44 depend on the machine's language and
// are left to the book's own table).
std::u16string_view BuiltInNumberFormat(int id);
// The id of a built-in format's text, -1 when the text is none of them.
int BuiltInNumberFormatId(std::u16string_view format);
// The first id both file formats give a book's own number formats.
inline constexpr int kFirstCustomFormat = 164;

// Whether the format is General: the keyword in any case, or no format.
bool IsGeneralFormat(std::u16string_view format);

// Whether a number under this format shows as a date or a time: the format
// holds y, m, d, h or s outside quotes, escapes and brackets (elapsed
// times such as [h]:mm count too), and is not General (in any case).
bool IsDateFormat(std::u16string_view format);

// Serial days of a book <-> OLE dates (days since 30 December 1899). In the
// 1900 system the serials from 1 January to 28 February 1900 are one less
// than the OLE date of the same day, since that system counts a 29 February
// 1900 (serial 60) and starts at serial 1; a time alone (below 1) is the
// same in both.
double OleDateFromSerial(double serial, DateSystem dates);
double SerialFromOleDate(double oleDate, DateSystem dates);
// The serial of a calendar day and time; false when the day does not exist.
bool SerialFromDate(int year, int month, int day, int hour, int minute, int second, DateSystem dates,
                    double* serial);

}  // namespace folio::office
