// The date and time functions (Now, Date, Time, Timer, Year ... Second,
// Weekday, DateAdd, DateDiff, DatePart, DateSerial, TimeSerial, DateValue,
// TimeValue, WeekdayName, MonthName) and the formatting functions
// (FormatDateTime, FormatNumber, FormatCurrency, FormatPercent), in the
// engine's locale (core/locale.h).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/locale.h"
#include "core/wtext.h"
#include "vbs_library.h"

namespace folio::script::vbs {

namespace lib {

double DateArg(Runtime& rt, Args a, size_t i) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, i, scratch);
  if (v.vt == VT_NULL) Throw(kInvalidUseOfNull);
  if (v.vt == VT_DATE) return v.date;
  if (v.vt == VT_BSTR) {
    if (std::optional<double> date = folio::core::ParseLocaleDate(folio::core::BstrView(v.bstrVal), rt.Locale()))
      return *date;
  }
  Variant date;
  const HRESULT hr = VariantChangeTypeEx(&date, &v, rt.Locale(), 0, VT_DATE);
  if (FAILED(hr)) {
    // A text that reads as a number is that number's date.
    Variant number;
    if (v.vt == VT_BSTR && SUCCEEDED(VariantChangeTypeEx(&number, &v, rt.Locale(), 0, VT_R8)) &&
        number.dblVal >= -657434.0 && number.dblVal < 2958466.0)
      return number.dblVal;
    ThrowConversion(hr);
  }
  return date.date;
}

}  // namespace lib

namespace {

using namespace lib;

// OLE dates count days from 1899-12-30 with the time as the fraction, which
// counts forward from midnight even before that day (-1.25 is 12/29/1899
// 6:00). Linear days count the time the same way on both sides.
double ToLinear(double date) {
  const double whole = std::trunc(date);
  return whole + std::fabs(date - whole);
}
double FromLinear(double linear) {
  const double whole = std::floor(linear);
  const double fraction = linear - whole;
  return whole >= 0 ? whole + fraction : whole - fraction;
}

struct Parts {
  int year, month, day, hour, minute, second;
  int weekday;  // Sunday 1 ... Saturday 7
};

// A date's parts, the time to the nearest second.
Parts PartsOf(double date) {
  const double rounded = FromLinear(std::round(ToLinear(date) * 86400.0) / 86400.0);
  SYSTEMTIME st{};
  if (!VariantTimeToSystemTime(rounded, &st)) Throw(kInvalidCall);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wDayOfWeek + 1};
}

double MakeDate(long year, long month, long day) {
  // Months beyond 1 to 12 move the year; days beyond the month move the date.
  const long long months = static_cast<long long>(year) * 12 + (month - 1);
  const long long y = months >= 0 ? months / 12 : -((-months + 11) / 12);
  const long m = static_cast<long>(months - y * 12) + 1;
  if (y < 100 || y > 9999) Throw(kInvalidCall);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = 1;
  double first = 0;
  if (!SystemTimeToVariantTime(&st, &first)) Throw(kInvalidCall);
  const double date = first + (day - 1);
  if (!(date >= -657434.0 && date < 2958466.0)) Throw(kInvalidCall);
  return date;
}

long DaysInMonth(long year, long month) {
  static const long days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

double TimeFraction(const Parts& p) { return (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0; }

void Now(Runtime&, Args, Variant& out) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  st.wMilliseconds = 0;
  double date = 0;
  SystemTimeToVariantTime(&st, &date);
  SetDate(out, date);
}

void Today(Runtime&, Args, Variant& out) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  SetDate(out, MakeDate(st.wYear, st.wMonth, st.wDay));
}

void TimeNow(Runtime&, Args, Variant& out) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  SetDate(out, (st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond) / 86400.0);
}

void Timer(Runtime&, Args, Variant& out) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  out.Clear();
  out.vt = VT_R4;
  out.fltVal = static_cast<float>(st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond + st.wMilliseconds / 1000.0);
}

template <int Part>
void DatePiece(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  const Parts p = PartsOf(DateArg(rt, a, 0));
  const int values[] = {p.year, p.month, p.day, p.hour, p.minute, p.second};
  SetInteger(out, values[Part]);
}

// The first day of the week an argument names (vbSunday 1 ... vbSaturday
// 7); 0 is the locale's.
int FirstDay(Runtime& rt, Args a, size_t i) {
  long first = Given(a, i) ? Long(rt, a, i) : 1;
  if (first < 0 || first > 7) Throw(kInvalidCall);
  if (first == 0) first = (folio::core::LocaleNumber(rt.Locale(), LOCALE_IFIRSTDAYOFWEEK) + 1) % 7 + 1;
  return static_cast<int>(first);
}

int WeekdayFrom(int weekday, int first) { return (weekday - first + 7) % 7 + 1; }

void Weekday(Runtime& rt, Args a, Variant& out) {
  const int first = FirstDay(rt, a, 1);
  if (IsNull(rt, a, 0)) return SetNull(out);
  SetInteger(out, WeekdayFrom(PartsOf(DateArg(rt, a, 0)).weekday, first));
}

void WeekdayName(Runtime& rt, Args a, Variant& out) {
  const long weekday = Long(rt, a, 0);
  bool abbreviate = false;
  if (Given(a, 1)) {
    Variant scratch;
    abbreviate = Truth(Plain(rt, a, 1, scratch), rt.Locale());
  }
  const int first = FirstDay(rt, a, 2);
  if (weekday < 1 || weekday > 7) Throw(kInvalidCall);
  const int sundayBased = (static_cast<int>(weekday) - 1 + first - 1) % 7 + 1;  // Sunday 1
  const LCTYPE monday = abbreviate ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1;
  SetText(out, folio::core::LocaleInfo(rt.Locale(), monday + static_cast<LCTYPE>((sundayBased + 5) % 7)));
}

void MonthName(Runtime& rt, Args a, Variant& out) {
  const long month = Long(rt, a, 0);
  bool abbreviate = false;
  if (Given(a, 1)) {
    Variant scratch;
    abbreviate = Truth(Plain(rt, a, 1, scratch), rt.Locale());
  }
  if (month < 1 || month > 12) Throw(kInvalidCall);
  const LCTYPE first = abbreviate ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1;
  SetText(out, folio::core::LocaleInfo(rt.Locale(), first + static_cast<LCTYPE>(month - 1)));
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval IntervalOf(Runtime& rt, Args a, size_t i) {
  const std::u16string text = folio::core::ToLowerAscii(Text(rt, a, i));
  if (text == u"yyyy") return Interval::Year;
  if (text == u"q") return Interval::Quarter;
  if (text == u"m") return Interval::Month;
  if (text == u"y") return Interval::DayOfYear;
  if (text == u"d") return Interval::Day;
  if (text == u"w") return Interval::Weekday;
  if (text == u"ww") return Interval::Week;
  if (text == u"h") return Interval::Hour;
  if (text == u"n") return Interval::Minute;
  if (text == u"s") return Interval::Second;
  Throw(kInvalidCall);
}

void DateAdd(Runtime& rt, Args a, Variant& out) {
  const Interval interval = IntervalOf(rt, a, 0);
  if (IsNull(rt, a, 1) || IsNull(rt, a, 2)) return SetNull(out);
  const double amount = Double(rt, a, 1);
  const double date = DateArg(rt, a, 2);
  const long long n = static_cast<long long>(std::trunc(amount));
  auto addMonths = [&](long long months) {
    const Parts p = PartsOf(date);
    const long long total = static_cast<long long>(p.year) * 12 + (p.month - 1) + months;
    const long long y = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const long m = static_cast<long>(total - y * 12) + 1;
    if (y < 100 || y > 9999) Throw(kInvalidCall);
    const long day = std::min<long>(p.day, DaysInMonth(static_cast<long>(y), m));
    const double whole = MakeDate(static_cast<long>(y), m, day);
    SetDate(out, FromLinear(whole + TimeFraction(p)));
  };
  auto addDays = [&](double days) {
    const double result = FromLinear(ToLinear(date) + days);
    if (!(result >= -657434.0 && result < 2958466.0)) Throw(kInvalidCall);
    SetDate(out, result);
  };
  switch (interval) {
    case Interval::Year: return addMonths(n * 12);
    case Interval::Quarter: return addMonths(n * 3);
    case Interval::Month: return addMonths(n);
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: return addDays(static_cast<double>(n));
    case Interval::Week: return addDays(static_cast<double>(n) * 7);
    case Interval::Hour: return addDays(static_cast<double>(n) / 24.0);
    case Interval::Minute: return addDays(static_cast<double>(n) / 1440.0);
    case Interval::Second: return addDays(static_cast<double>(n) / 86400.0);
  }
}

// Whole days since day 0 of a date (its time left out).
long long DayNumber(double date) { return static_cast<long long>(std::floor(ToLinear(date))); }

long long WeekStart(double date, int first) {
  const long long day = DayNumber(date);
  const int weekday = PartsOf(date).weekday;
  return day - (WeekdayFrom(weekday, first) - 1);
}

void DateDiff(Runtime& rt, Args a, Variant& out) {
  const Interval interval = IntervalOf(rt, a, 0);
  const int first = FirstDay(rt, a, 3);
  if (IsNull(rt, a, 1) || IsNull(rt, a, 2)) return SetNull(out);
  const double from = DateArg(rt, a, 1), to = DateArg(rt, a, 2);
  const Parts p = PartsOf(from), q = PartsOf(to);
  long long result = 0;
  auto units = [](double date, double perDay) {
    return static_cast<long long>(std::floor(std::round(ToLinear(date) * 86400.0) / 86400.0 * perDay + 1e-9));
  };
  switch (interval) {
    case Interval::Year: result = q.year - p.year; break;
    case Interval::Quarter: result = (q.year * 4LL + (q.month - 1) / 3) - (p.year * 4LL + (p.month - 1) / 3); break;
    case Interval::Month: result = (q.year * 12LL + q.month) - (p.year * 12LL + p.month); break;
    case Interval::DayOfYear:
    case Interval::Day: result = DayNumber(to) - DayNumber(from); break;
    case Interval::Weekday: result = (DayNumber(to) - DayNumber(from)) / 7; break;
    case Interval::Week: result = (WeekStart(to, first) - WeekStart(from, first)) / 7; break;
    case Interval::Hour: result = units(to, 24) - units(from, 24); break;
    case Interval::Minute: result = units(to, 1440) - units(from, 1440); break;
    case Interval::Second: result = units(to, 86400) - units(from, 86400); break;
  }
  if (result < -2147483648LL || result > 2147483647LL) Throw(kOverflow);
  SetLong(out, static_cast<long>(result));
}

// The week of the year a date is in: week 1 holds January 1
// (vbFirstJan1), or is the first with four days of the year
// (vbFirstFourDays), or the first whole one (vbFirstFullWeek).
long WeekOfYear(double date, int first, int rule) {
  const Parts p = PartsOf(date);
  auto weekOne = [&](int year) {
    const double jan1 = MakeDate(year, 1, 1);
    long long start = WeekStart(jan1, first);
    const long long jan1Day = DayNumber(jan1);
    if (rule == 2 && jan1Day - start >= 4) start += 7;   // fewer than four days of the year
    if (rule == 3 && jan1Day != start) start += 7;       // not a whole week
    return start;
  };
  long long start = weekOne(p.year);
  const long long day = DayNumber(date);
  if (day < start) start = weekOne(p.year - 1);
  else if (rule != 1 && p.year < 9999 && day >= weekOne(p.year + 1)) return 1;
  return static_cast<long>((day - start) / 7 + 1);
}

void DatePart(Runtime& rt, Args a, Variant& out) {
  const Interval interval = IntervalOf(rt, a, 0);
  const int first = FirstDay(rt, a, 2);
  long rule = Given(a, 3) ? Long(rt, a, 3) : 1;
  if (rule < 0 || rule > 3) Throw(kInvalidCall);
  if (rule == 0) rule = 1;
  if (IsNull(rt, a, 1)) return SetNull(out);
  const double date = DateArg(rt, a, 1);
  const Parts p = PartsOf(date);
  switch (interval) {
    case Interval::Year: return SetInteger(out, p.year);
    case Interval::Quarter: return SetInteger(out, (p.month - 1) / 3 + 1);
    case Interval::Month: return SetInteger(out, p.month);
    case Interval::DayOfYear:
      return SetInteger(out, static_cast<long>(DayNumber(date) - DayNumber(MakeDate(p.year, 1, 1)) + 1));
    case Interval::Day: return SetInteger(out, p.day);
    case Interval::Weekday: return SetInteger(out, WeekdayFrom(p.weekday, first));
    case Interval::Week: return SetInteger(out, WeekOfYear(date, first, static_cast<int>(rule)));
    case Interval::Hour: return SetInteger(out, p.hour);
    case Interval::Minute: return SetInteger(out, p.minute);
    case Interval::Second: return SetInteger(out, p.second);
  }
}

void DateSerial(Runtime& rt, Args a, Variant& out) {
  long year = Long(rt, a, 0);
  const long month = Long(rt, a, 1), day = Long(rt, a, 2);
  if (year >= 0 && year < 30) year += 2000;
  else if (year >= 30 && year < 100) year += 1900;
  SetDate(out, MakeDate(year, month, day));
}

void TimeSerial(Runtime& rt, Args a, Variant& out) {
  const double seconds = Long(rt, a, 0) * 3600.0 + Long(rt, a, 1) * 60.0 + Long(rt, a, 2);
  const double date = FromLinear(seconds / 86400.0);
  if (!(date >= -657434.0 && date < 2958466.0)) Throw(kInvalidCall);
  SetDate(out, date);
}

void DateValue(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  const Parts p = PartsOf(DateArg(rt, a, 0));
  SetDate(out, MakeDate(p.year, p.month, p.day));
}

void TimeValue(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  SetDate(out, TimeFraction(PartsOf(DateArg(rt, a, 0))));
}

// ---- formats ----

std::u16string FromBuffer(int (*format)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int), LCID lcid, DWORD flags,
                          const SYSTEMTIME& st, LPCWSTR picture) {
  const int needed = format(lcid, flags, &st, picture, nullptr, 0);
  if (needed <= 0) Throw(kInvalidCall);
  std::u16string text(static_cast<size_t>(needed), u'\0');
  format(lcid, flags, &st, picture, text.data(), needed);
  text.resize(static_cast<size_t>(needed - 1));
  return text;
}

void FormatDateTime(Runtime& rt, Args a, Variant& out) {
  const long style = Given(a, 1) ? Long(rt, a, 1) : 0;
  if (style < 0 || style > 4) Throw(kInvalidCall);
  if (IsNull(rt, a, 0)) Throw(kTypeMismatch);
  const double date = DateArg(rt, a, 0);
  const Parts p = PartsOf(date);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(p.year);
  st.wMonth = static_cast<WORD>(p.month);
  st.wDay = static_cast<WORD>(p.day);
  st.wHour = static_cast<WORD>(p.hour);
  st.wMinute = static_cast<WORD>(p.minute);
  st.wSecond = static_cast<WORD>(p.second);
  const LCID lcid = rt.Locale();
  switch (style) {
    case 1: return SetText(out, FromBuffer(GetDateFormatW, lcid, DATE_LONGDATE, st, nullptr));
    case 2: return SetText(out, FromBuffer(GetDateFormatW, lcid, DATE_SHORTDATE, st, nullptr));
    case 3: return SetText(out, FromBuffer(GetTimeFormatW, lcid, 0, st, nullptr));
    case 4: return SetText(out, FromBuffer(GetTimeFormatW, lcid, 0, st, u"HH:mm"));
    default: return SetText(out, folio::core::FormatOleDate(lcid, date));
  }
}

// A number's digits without an exponent, as the number formats take them.
std::u16string PlainDigits(const VARIANT& v, LCID lcid) {
  if (v.vt == VT_CY) {
    Variant text;
    if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) Throw(kTypeMismatch);
    return std::u16string(folio::core::BstrView(text.bstrVal));
  }
  const double d = DoubleOf(v, lcid);
  if (!std::isfinite(d)) Throw(kOverflow);
  if (d == 0) return u"0";
  // Fifteen significant digits, as a Double shows, written out in full.
  char scientific[64];
  std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(d));
  std::string mantissa;
  for (const char* c = scientific; *c && *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') mantissa += *c;
  const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
  std::string text;
  if (exponent >= 0) {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (mantissa.size() < whole) mantissa.append(whole - mantissa.size(), '0');
    text = mantissa.substr(0, whole) + "." + mantissa.substr(whole);
  } else {
    text = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (d < 0) text.insert(text.begin(), '-');
  return folio::core::Widen(text);
}

struct NumberStyle {
  UINT digits;
  UINT leadingZero;
  UINT grouping;
  bool parens;
  bool parensGiven;
};

// FormatNumber's, FormatCurrency's and FormatPercent's arguments after the
// value: digits after the point (-1: the locale's), then tristates for the
// leading zero, parentheses and grouping (-2: the locale's).
NumberStyle StyleOf(Runtime& rt, Args a, LCTYPE digitsKind) {
  const LCID lcid = rt.Locale();
  NumberStyle s{};
  const long digits = Given(a, 1) ? Long(rt, a, 1) : -1;
  if (digits < -1 || digits > 99) Throw(kInvalidCall);
  s.digits = digits == -1 ? static_cast<UINT>(folio::core::LocaleNumber(lcid, digitsKind)) : static_cast<UINT>(digits);
  auto tristate = [&](size_t i, int localeValue) {
    const long value = Given(a, i) ? Long(rt, a, i) : -2;
    if (value != -2 && value != -1 && value != 0 && value != 1) Throw(kInvalidCall);
    return value == -2 ? localeValue : value != 0 ? 1 : 0;
  };
  s.leadingZero = static_cast<UINT>(tristate(2, folio::core::LocaleNumber(lcid, LOCALE_ILZERO)));
  s.parensGiven = Given(a, 3) && Long(rt, a, 3) != -2;
  s.parens = tristate(3, 0) != 0;
  s.grouping = tristate(4, 1) ? static_cast<UINT>(folio::core::WToL(folio::core::LocaleInfo(lcid, LOCALE_SGROUPING).c_str())) : 0;
  return s;
}

std::u16string FromNumberBuffer(LCID lcid, const std::u16string& digits, const NUMBERFMTW* number,
                                const CURRENCYFMTW* currency) {
  const int needed = number ? GetNumberFormatW(lcid, 0, digits.c_str(), number, nullptr, 0)
                            : GetCurrencyFormatW(lcid, 0, digits.c_str(), currency, nullptr, 0);
  if (needed <= 0) Throw(kInvalidCall);
  std::u16string text(static_cast<size_t>(needed), u'\0');
  if (number) GetNumberFormatW(lcid, 0, digits.c_str(), number, text.data(), needed);
  else GetCurrencyFormatW(lcid, 0, digits.c_str(), currency, text.data(), needed);
  text.resize(static_cast<size_t>(needed - 1));
  return text;
}

std::u16string FormatAsNumber(Runtime& rt, Args a, double scale, LCTYPE digitsKind) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, 0, scratch);
  if (v.vt == VT_NULL) Throw(kInvalidUseOfNull);
  const NumberStyle s = StyleOf(rt, a, digitsKind);
  const LCID lcid = rt.Locale();
  std::u16string digits;
  if (scale != 1) {
    Variant scaled(DoubleOf(v, lcid) * scale);
    digits = PlainDigits(scaled, lcid);
  } else {
    digits = PlainDigits(v, lcid);
  }
  std::u16string decimal = folio::core::LocaleInfo(lcid, LOCALE_SDECIMAL);
  std::u16string thousand = folio::core::LocaleInfo(lcid, LOCALE_STHOUSAND);
  NUMBERFMTW format{s.digits, s.leadingZero, s.grouping, decimal.data(), thousand.data(),
                    s.parens ? 0u : static_cast<UINT>(folio::core::LocaleNumber(lcid, LOCALE_INEGNUMBER))};
  return FromNumberBuffer(lcid, digits, &format, nullptr);
}

void FormatNumber(Runtime& rt, Args a, Variant& out) { SetText(out, FormatAsNumber(rt, a, 1, LOCALE_IDIGITS)); }

void FormatPercent(Runtime& rt, Args a, Variant& out) {
  SetText(out, FormatAsNumber(rt, a, 100, LOCALE_IDIGITS) + u"%");
}

void FormatCurrency(Runtime& rt, Args a, Variant& out) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, 0, scratch);
  if (v.vt == VT_NULL) Throw(kInvalidUseOfNull);
  const NumberStyle s = StyleOf(rt, a, LOCALE_ICURRDIGITS);
  const LCID lcid = rt.Locale();
  std::u16string decimal = folio::core::LocaleInfo(lcid, LOCALE_SDECIMAL);
  std::u16string thousand = folio::core::LocaleInfo(lcid, LOCALE_STHOUSAND);
  std::u16string symbol = folio::core::LocaleInfo(lcid, LOCALE_SCURRENCY);
  UINT negative = static_cast<UINT>(folio::core::LocaleNumber(lcid, LOCALE_INEGCURR));
  if (s.parensGiven) negative = s.parens ? 0 : (negative == 0 || negative == 4 || negative >= 14 ? 1 : negative);
  CURRENCYFMTW format{s.digits,
                      s.leadingZero,
                      s.grouping,
                      decimal.data(),
                      thousand.data(),
                      negative,
                      static_cast<UINT>(folio::core::LocaleNumber(lcid, LOCALE_ICURRENCY)),
                      symbol.data()};
  SetText(out, FromNumberBuffer(lcid, PlainDigits(v, lcid), nullptr, &format));
}

constexpr Builtin kDates[] = {
    {u"Now", 0, 0, Now},
    {u"Date", 0, 0, Today},
    {u"Time", 0, 0, TimeNow},
    {u"Timer", 0, 0, Timer},
    {u"Year", 1, 1, DatePiece<0>},
    {u"Month", 1, 1, DatePiece<1>},
    {u"Day", 1, 1, DatePiece<2>},
    {u"Hour", 1, 1, DatePiece<3>},
    {u"Minute", 1, 1, DatePiece<4>},
    {u"Second", 1, 1, DatePiece<5>},
    {u"Weekday", 1, 2, Weekday},
    {u"WeekdayName", 1, 3, WeekdayName},
    {u"MonthName", 1, 2, MonthName},
    {u"DateAdd", 3, 3, DateAdd},
    {u"DateDiff", 3, 5, DateDiff},
    {u"DatePart", 2, 4, DatePart},
    {u"DateSerial", 3, 3, DateSerial},
    {u"TimeSerial", 3, 3, TimeSerial},
    {u"DateValue", 1, 1, DateValue},
    {u"TimeValue", 1, 1, TimeValue},
    {u"FormatDateTime", 1, 2, FormatDateTime},
    {u"FormatNumber", 1, 5, FormatNumber},
    {u"FormatCurrency", 1, 5, FormatCurrency},
    {u"FormatPercent", 1, 5, FormatPercent},
};

}  // namespace

std::span<const Builtin> DateFunctions() { return kDates; }

}  // namespace folio::script::vbs
