// Locales: how the people of a language write dates, times, numbers and
// money, as the system's regional settings give them to programs that ask
// (a script's CStr of a date, FormatNumber, FormatDateTime, CDate of what a
// person typed). The system knows the locales of the code pages it reads:
// English (United States, 1033), Korean (1042) and Japanese (1041); the
// user's and the system's locale follow the system's ANSI code page, as its
// language does (GetSystemDefaultLangID).
//
// Values are written and read as the era's systems did by default, without
// a user's own overrides.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

using LCTYPE = DWORD;

inline constexpr LCID LOCALE_INVARIANT = 0x007F;
inline constexpr LCID LOCALE_EN_US = 0x0409;
inline constexpr LCID LOCALE_KO_KR = 0x0412;
inline constexpr LCID LOCALE_JA_JP = 0x0411;

// GetLocaleInfoW's kinds.
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x00001001;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x00000059;
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x0000005A;
inline constexpr LCTYPE LOCALE_SLIST = 0x0000000C;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
inline constexpr LCTYPE LOCALE_SGROUPING = 0x00000010;
inline constexpr LCTYPE LOCALE_IDIGITS = 0x00000011;
inline constexpr LCTYPE LOCALE_ILZERO = 0x00000012;
inline constexpr LCTYPE LOCALE_INEGNUMBER = 0x00001010;
inline constexpr LCTYPE LOCALE_SCURRENCY = 0x00000014;
inline constexpr LCTYPE LOCALE_ICURRDIGITS = 0x00000019;
inline constexpr LCTYPE LOCALE_ICURRENCY = 0x0000001B;
inline constexpr LCTYPE LOCALE_INEGCURR = 0x0000001C;
inline constexpr LCTYPE LOCALE_SDATE = 0x0000001D;
inline constexpr LCTYPE LOCALE_STIME = 0x0000001E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x0000001F;
inline constexpr LCTYPE LOCALE_SLONGDATE = 0x00000020;
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x00001003;
inline constexpr LCTYPE LOCALE_S1159 = 0x00000028;
inline constexpr LCTYPE LOCALE_S2359 = 0x00000029;
inline constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x0000100C;  // 0 Monday ... 6 Sunday
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x0000002A;        // Monday; ...7 Sunday
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x00000031;
inline constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x00000038;      // ...12 at 0x43
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x00000044;

// GetDateFormatW's and GetTimeFormatW's flags.
inline constexpr DWORD DATE_SHORTDATE = 0x00000001;
inline constexpr DWORD DATE_LONGDATE = 0x00000002;
inline constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
inline constexpr DWORD TIME_NOSECONDS = 0x00000002;
inline constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;

struct NUMBERFMTW {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;  // 3: thousands; 0: none
  LPWSTR lpDecimalSep;
  LPWSTR lpThousandSep;
  UINT NegativeOrder;  // 0 (1.1)  1 -1.1  2 - 1.1  3 1.1-  4 1.1 -
};

struct CURRENCYFMTW {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  LPWSTR lpDecimalSep;
  LPWSTR lpThousandSep;
  UINT NegativeOrder;  // 0 ($1.1)  1 -$1.1  2 $-1.1  3 $1.1-  ... 15 (1.1 $)
  UINT PositiveOrder;  // 0 $1.1  1 1.1$  2 $ 1.1  3 1.1 $
  LPWSTR lpCurrencySymbol;
};

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
// Whether the system knows the locale (LCID_SUPPORTED and LCID_INSTALLED alike).
BOOL IsValidLocale(LCID locale, DWORD flags);
// A locale's name ("en-US", "ko-KR"; "ko" for the language alone) to its
// LCID; 0 with ERROR_INVALID_PARAMETER for one the system does not know.
LCID LocaleNameToLCID(LPCWSTR name, DWORD flags);

// Windows semantics: the count written with its terminator, or needed when
// cchData is 0; 0 with ERROR_INVALID_PARAMETER for a locale or kind the
// system does not know, ERROR_INSUFFICIENT_BUFFER when it does not fit.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData);
// `format` is a picture (d dd ddd dddd M MM MMM MMMM y yy yyyy, 'text'), or
// null for the locale's short or long date (DATE_SHORTDATE, DATE_LONGDATE).
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, int cchOut);
// `format` is a picture (h hh H HH m mm s ss t tt, 'text'), or null for the
// locale's time format.
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int cchOut);
// `value` is "[-]digits[.digits]"; rounded half away from zero to the
// digits asked. `format` null: the locale's own.
int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out, int cchOut);
int GetCurrencyFormatW(LCID locale, DWORD flags, LPCWSTR value, const CURRENCYFMTW* format, LPWSTR out,
                       int cchOut);

namespace folio::core {

// The locale a LCID means here: a known one, its language's, or nothing.
std::optional<LCID> KnownLocale(LCID locale);
// GetLocaleInfoW as a text; empty for a locale or kind the system does not know.
std::u16string LocaleInfo(LCID locale, LCTYPE type);
// A whole number the locale gives (LOCALE_IDIGITS, LOCALE_ICURRENCY, ...).
int LocaleNumber(LCID locale, LCTYPE type);

// An OLE date as the locale writes it: the short date, a blank and the
// time; the date alone when the time is midnight, the time alone on day 0.
// Empty for a date outside year 100 to 9999.
std::u16string FormatOleDate(LCID locale, double date);

// A date or time as the people of the locale type it: the locale's short
// date order (3/15/2001 in English, 2001-03-15 in Korean), the ISO order
// (2001-03-15), month names in English or the locale's ("March 15, 2001",
// "15-Mar-2001"), times with or without seconds and with the locale's or
// the English AM/PM designators ("1:30 PM", "13:30:15"). Day and month trade
// places when the locale's order names no date (13/3/2001 is March 13).
// Two-digit years are 1930 to 2029; a date without a year is in the
// current year (the platform's clock). The OLE date, or nothing.
std::optional<double> ParseLocaleDate(std::u16string_view text, LCID locale);

}  // namespace folio::core
