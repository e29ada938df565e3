#include "common/valid_date.h"

#include "core/codepage.h"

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

std::optional<std::u16string> DateDigits(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  // The parts: runs of digits between one kind of separator.
  int parts[3] = {0, 0, 0};
  size_t widths[3] = {0, 0, 0};
  int count = 0;
  char16_t separator = 0;
  for (size_t i = 0; i < text.size();) {
    if (count == 3) return std::nullopt;
    size_t end = i;
    while (end < text.size() && digit(text[end])) ++end;
    if (end == i || end - i > 8) return std::nullopt;
    for (size_t k = i; k < end; ++k) parts[count] = parts[count] * 10 + (text[k] - u'0');
    widths[count++] = end - i;
    if (end == text.size()) break;
    const char16_t c = text[end];
    if ((c != u'-' && c != u'/' && c != u'.') || (separator && c != separator) || end + 1 == text.size())
      return std::nullopt;
    separator = c;
    i = end + 1;
  }
  int year = 0, month = 0, day = 0;
  if (count == 1 && widths[0] == 8) {
    year = parts[0] / 10000, month = parts[0] / 100 % 100, day = parts[0] % 100;
  } else if (count == 3 && widths[0] == 4 && widths[1] <= 2 && widths[2] <= 2) {
    year = parts[0], month = parts[1], day = parts[2];
  } else {
    return std::nullopt;
  }
  if (year < 1 || !IsValidDate(year, month, day)) return std::nullopt;
  std::u16string digits(8, u'0');
  const int value = year * 10000 + month * 100 + day;
  for (int k = 7, v = value; k >= 0; --k, v /= 10) digits[static_cast<size_t>(k)] = static_cast<char16_t>(u'0' + v % 10);
  return digits;
}

std::u16string NotADateText(std::u16string_view typed, UINT codePage) {
  const std::u16string quoted = u"\"" + std::u16string(typed) + u"\"";
  if (core::ResolveCodePage(codePage) == 949)
    return quoted + u"은(는) 날짜가 아닙니다. 20261224 또는 2026-12-24 형식으로 입력하세요.";
  return quoted + u" is not a date. Type it as 20261224 or 2026-12-24.";
}

}  // namespace folio::common
