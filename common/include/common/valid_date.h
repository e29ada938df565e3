// The calendar test shared by the date editors (the grid's date cells and
// the mask edit's date masks).
#pragma once

namespace folio::common {

// Whether the date exists: year at most 9999, month 1 to 12, day within the
// month (February 29 only in leap years of the Gregorian calendar).
bool IsValidDate(int year, int month, int day);

// The longest a month can be in any year (February 29), 0 outside 1 to 12:
// what a day may be while the year is still unknown.
int LongestMonthDays(int month);

}  // namespace folio::common
