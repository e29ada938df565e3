#include "office/number_format.h"

#include <array>

#include "core/variant.h"
#include "core/wtext.h"

namespace folio::office {

namespace {

// The built-in formats every reader agrees on, by id.
constexpr std::array<std::u16string_view, 50> kBuiltIn{
    u"General", u"0", u"0.00", u"#,##0", u"#,##0.00", {}, {}, {}, {}, u"0%",              // 0-9
    u"0.00%", u"0.00E+00", u"# ?/?", u"# ?\?/??", u"mm-dd-yy", u"d-mmm-yy", u"d-mmm",      // 10-16
    u"mmm-yy", u"h:mm AM/PM", u"h:mm:ss AM/PM", u"h:mm", u"h:mm:ss", u"m/d/yy h:mm",       // 17-22
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},                                 // 23-36
    u"#,##0 ;(#,##0)", u"#,##0 ;[Red](#,##0)", u"#,##0.00;(#,##0.00)",                    // 37-39
    u"#,##0.00;[Red](#,##0.00)", {}, {}, {}, {},                                           // 40-44
    u"mm:ss", u"[h]:mm:ss", u"mmss.0", u"##0.0E+0", u"@"};                                 // 45-49

}  // namespace

std::u16string_view BuiltInNumberFormat(int id) {
  return id >= 0 && id < static_cast<int>(kBuiltIn.size()) ? kBuiltIn[static_cast<size_t>(id)] : std::u16string_view();
}

int BuiltInNumberFormatId(std::u16string_view format) {
  for (size_t i = 0; i < kBuiltIn.size(); ++i)
    if (!kBuiltIn[i].empty() && kBuiltIn[i] == format) return static_cast<int>(i);
  return -1;
}

bool IsGeneralFormat(std::u16string_view format) {
  return format.empty() || core::WcsIEqualAscii(format, u"General");
}

bool IsDateFormat(std::u16string_view format) {
  if (format.empty()) return false;
  // Only the first section decides, as for a positive value.
  bool quoted = false;
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (quoted) {
      if (c == u'"') quoted = false;
      continue;
    }
    switch (c) {
      case u'"': quoted = true; break;
      case u'\\':
      case u'_':
      case u'*': ++i; break;  // the next character is shown, or pads
      case u';': return false;
      case u'[': {
        // [h], [mm], [ss] are elapsed times; colours and conditions are not dates.
        const size_t end = format.find(u']', i);
        if (end == std::u16string_view::npos) return false;
        const std::u16string_view inside = format.substr(i + 1, end - i - 1);
        if (!inside.empty() && inside.find_first_not_of(u"hHmMsS") == std::u16string_view::npos) return true;
        i = end;
        break;
      }
      case u'y': case u'Y': case u'd': case u'D': case u'h': case u'H': case u's': case u'S':
        return true;
      case u'm': case u'M':
        return true;
      case u'G': case u'g':
        // The General keyword is known in any case ("GENERAL" is common).
        if (format.size() - i >= 7 && core::WcsIEqualAscii(format.substr(i, 7), u"General"))
          i += 6;
        else
          return true;  // "g" and "gg" are eras of dates
        break;
      case u'e': case u'E':
        // "e" is a year of an era in dates; "E+" and "E-" are exponents.
        if (i + 1 < format.size() && (format[i + 1] == u'+' || format[i + 1] == u'-')) {
          ++i;
          break;
        }
        return true;
      default: break;
    }
  }
  return false;
}

double OleDateFromSerial(double serial, DateSystem dates) {
  if (dates == DateSystem::k1904) return serial + 1462;
  // A time alone (below 1) stays as it is, as the programs give it.
  return serial >= 1 && serial < 60 ? serial + 1 : serial;
}

double SerialFromOleDate(double oleDate, DateSystem dates) {
  if (dates == DateSystem::k1904) return oleDate - 1462;
  return oleDate >= 2 && oleDate < 61 ? oleDate - 1 : oleDate;
}

bool SerialFromDate(int year, int month, int day, int hour, int minute, int second, DateSystem dates,
                    double* serial) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    return false;
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  double ole = 0;
  if (!SystemTimeToVariantTime(&time, &ole)) return false;
  *serial = SerialFromOleDate(ole, dates);
  return true;
}

}  // namespace folio::office
