// The calendar test shared by the date editors (the grid's date cells and
// the mask edit's date masks), and the reading of a date a person typed
// (the binder's fields, the local database's date parameters).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::common {

// Whether the date exists: year at most 9999, month 1 to 12, day within the
// month (February 29 only in leap years of the Gregorian calendar).
bool IsValidDate(int year, int month, int day);

// The longest a month can be in any year (February 29), 0 outside 1 to 12:
// what a day may be while the year is still unknown.
int LongestMonthDays(int month);

// The eight digits (YYYYMMDD, as a data set keeps a date) of a date typed
// as eight digits, or as year, month and day with "-", "/" or "." between
// them (2026-12-24, 2026/1/5); blanks around it are left out. Nothing when
// the text names no date that exists.
std::optional<std::u16string> DateDigits(std::u16string_view text);

// What a field or cell tells a person whose text names no date: in Korean
// on a page of code page 949, in English on any other.
std::u16string NotADateText(std::u16string_view typed, UINT codePage);

}  // namespace folio::common
