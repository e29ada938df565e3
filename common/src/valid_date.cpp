#include "common/valid_date.h"

namespace folio::common {

namespace {
constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

int LongestMonthDays(int month) { return month >= 1 && month <= 12 ? kDays[month - 1] : 0; }

bool IsValidDate(int year, int month, int day) {
  if (year > 9999 || month < 1 || month > 12 || day < 1) return false;
  int length = kDays[month - 1];
  if (month == 2 && !((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) length = 28;
  return day <= length;
}

}  // namespace folio::common
