#include "core/locale.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/variant.h"
#include "core/wtext.h"

namespace {

struct LocaleData {
  LCID id;
  const char16_t* name;
  const char16_t* language;
  const char16_t* iso639;
  const char16_t* iso3166;
  const char16_t* list;
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* grouping;
  const char16_t* digits;
  const char16_t* leadingZero;
  const char16_t* negativeNumber;
  const char16_t* currency;
  const char16_t* currencyDigits;
  const char16_t* currencyOrder;
  const char16_t* negativeCurrency;
  const char16_t* dateSeparator;
  const char16_t* timeSeparator;
  const char16_t* shortDate;
  const char16_t* longDate;
  const char16_t* timeFormat;
  const char16_t* am;
  const char16_t* pm;
  const char16_t* firstDay;
  std::array<const char16_t*, 7> days;  // Monday first
  std::array<const char16_t*, 7> abbrevDays;
  std::array<const char16_t*, 12> months;
  std::array<const char16_t*, 12> abbrevMonths;
};

const LocaleData kEnglish{
    LOCALE_EN_US, u"en-US", u"English", u"en", u"US", u",", u".", u",", u"3;0", u"2", u"1", u"1", u"$", u"2", u"0",
    u"0", u"/", u":", u"M/d/yyyy", u"dddd, MMMM dd, yyyy", u"h:mm:ss tt", u"AM", u"PM", u"6",
    {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"},
    {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"},
    {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October",
     u"November", u"December"},
    {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
};

const LocaleData kKorean{
    LOCALE_KO_KR, u"ko-KR", u"Korean", u"ko", u"KR", u",", u".", u",", u"3;0", u"2", u"1", u"1", u"\u20A9", u"0",
    u"0", u"1", u"-", u":", u"yyyy-MM-dd", u"yyyy'년' M'월' d'일' dddd", u"tt h:mm:ss", u"오전", u"오후", u"6",
    {u"월요일", u"화요일", u"수요일", u"목요일", u"금요일", u"토요일", u"일요일"},
    {u"월", u"화", u"수", u"목", u"금", u"토", u"일"},
    {u"1월", u"2월", u"3월", u"4월", u"5월", u"6월", u"7월", u"8월", u"9월", u"10월", u"11월", u"12월"},
    {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"},
};

const LocaleData kJapanese{
    LOCALE_JA_JP, u"ja-JP", u"Japanese", u"ja", u"JP", u",", u".", u",", u"3;0", u"2", u"1", u"1", u"\u00A5", u"0",
    u"0", u"1", u"/", u":", u"yyyy/MM/dd", u"yyyy'年'M'月'd'日'", u"H:mm:ss", u"午前", u"午後", u"6",
    {u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日", u"日曜日"},
    {u"月", u"火", u"水", u"木", u"金", u"土", u"日"},
    {u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"},
    {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"},
};

const LocaleData* DataOf(LCID locale) {
  std::optional<LCID> known = folio::core::KnownLocale(locale);
  if (!known) return nullptr;
  switch (*known) {
    case LOCALE_KO_KR: return &kKorean;
    case LOCALE_JA_JP: return &kJapanese;
    default: return &kEnglish;
  }
}

const char16_t* Field(const LocaleData& d, LCTYPE type) {
  type &= ~LOCALE_NOUSEROVERRIDE;
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) return d.days[type - LOCALE_SDAYNAME1];
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7)
    return d.abbrevDays[type - LOCALE_SABBREVDAYNAME1];
  if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) return d.months[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12)
    return d.abbrevMonths[type - LOCALE_SABBREVMONTHNAME1];
  switch (type) {
    case LOCALE_SENGLANGUAGE: return d.language;
    case LOCALE_SISO639LANGNAME: return d.iso639;
    case LOCALE_SISO3166CTRYNAME: return d.iso3166;
    case LOCALE_SLIST: return d.list;
    case LOCALE_SDECIMAL: return d.decimal;
    case LOCALE_STHOUSAND: return d.thousand;
    case LOCALE_SGROUPING: return d.grouping;
    case LOCALE_IDIGITS: return d.digits;
    case LOCALE_ILZERO: return d.leadingZero;
    case LOCALE_INEGNUMBER: return d.negativeNumber;
    case LOCALE_SCURRENCY: return d.currency;
    case LOCALE_ICURRDIGITS: return d.currencyDigits;
    case LOCALE_ICURRENCY: return d.currencyOrder;
    case LOCALE_INEGCURR: return d.negativeCurrency;
    case LOCALE_SDATE: return d.dateSeparator;
    case LOCALE_STIME: return d.timeSeparator;
    case LOCALE_SSHORTDATE: return d.shortDate;
    case LOCALE_SLONGDATE: return d.longDate;
    case LOCALE_STIMEFORMAT: return d.timeFormat;
    case LOCALE_S1159: return d.am;
    case LOCALE_S2359: return d.pm;
    case LOCALE_IFIRSTDAYOFWEEK: return d.firstDay;
    default: return nullptr;
  }
}

// Hands a text out the Windows way: with its terminator, or its size asked.
int Answer(std::u16string_view text, LPWSTR out, int cchOut) {
  const int needed = static_cast<int>(text.size()) + 1;
  if (cchOut < 0 || (cchOut > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cchOut == 0) return needed;
  if (cchOut < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
  out[text.size()] = 0;
  return needed;
}

int Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

std::u16string Padded(unsigned value, size_t width) {
  std::u16string text = folio::core::FormatUInt(value);
  if (text.size() < width) text.insert(0, width - text.size(), u'0');
  return text;
}

// Runs of one picture letter, and quoted text, in turn.
template <class Letter>
std::u16string ExpandPicture(std::u16string_view picture, Letter letter) {
  std::u16string out;
  for (size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      size_t end = ++i;
      while (end < picture.size()) {
        if (picture[end] == u'\'') {
          if (end + 1 < picture.size() && picture[end + 1] == u'\'') {
            out.append(picture.substr(i, end + 1 - i));
            i = end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      out.append(picture.substr(i, end - i));
      i = end + 1;
      continue;
    }
    size_t run = i;
    while (run < picture.size() && picture[run] == c) ++run;
    if (!letter(c, run - i, out)) out.append(picture.substr(i, run - i));
    i = run;
  }
  return out;
}

// Sunday 0 ... Saturday 6, as SYSTEMTIME counts them.
unsigned DayOfWeek(const SYSTEMTIME& st) {
  double date = 0;
  SYSTEMTIME day{};
  day.wYear = st.wYear;
  day.wMonth = st.wMonth;
  day.wDay = st.wDay;
  if (!SystemTimeToVariantTime(&day, &date)) return st.wDayOfWeek % 7;
  SYSTEMTIME back{};
  VariantTimeToSystemTime(date, &back);
  return back.wDayOfWeek;
}

bool ValidDate(const SYSTEMTIME& st) {
  double date = 0;
  SYSTEMTIME day{};
  day.wYear = st.wYear;
  day.wMonth = st.wMonth;
  day.wDay = st.wDay;
  return SystemTimeToVariantTime(&day, &date) != 0;
}

std::u16string DatePicture(const LocaleData& d, const SYSTEMTIME& st, std::u16string_view picture) {
  return ExpandPicture(picture, [&](char16_t c, size_t n, std::u16string& out) {
    switch (c) {
      case u'd': {
        if (n <= 2) {
          out += Padded(st.wDay, n);
          return true;
        }
        const unsigned dow = DayOfWeek(st);  // Sunday 0
        const size_t index = (dow + 6) % 7;  // Monday 0
        out += n == 3 ? d.abbrevDays[index] : d.days[index];
        return true;
      }
      case u'M':
        if (n <= 2) out += Padded(st.wMonth, n);
        else out += n == 3 ? d.abbrevMonths[st.wMonth - 1] : d.months[st.wMonth - 1];
        return true;
      case u'y':
        if (n <= 2) out += Padded(st.wYear % 100, n);
        else out += Padded(st.wYear, 4);
        return true;
      case u'g': return true;  // the era: none in these calendars
      default: return false;
    }
  });
}

std::u16string TimePicture(const LocaleData& d, const SYSTEMTIME& st, std::u16string_view picture, DWORD flags) {
  std::u16string shown(picture);
  if (flags & TIME_FORCE24HOURFORMAT) {
    for (char16_t& c : shown)
      if (c == u'h') c = u'H';
  }
  // Parts left out take the separator before them along.
  auto drop = [&](char16_t letter) {
    for (size_t at = shown.find(letter); at != std::u16string::npos; at = shown.find(letter)) {
      size_t end = at;
      while (end < shown.size() && shown[end] == letter) ++end;
      size_t start = at;
      while (start > 0 && shown[start - 1] != u'h' && shown[start - 1] != u'H' && shown[start - 1] != u'm' &&
             shown[start - 1] != u's' && shown[start - 1] != u't')
        --start;
      if (start == 0) {
        while (end < shown.size() && (shown[end] == u' ' || shown[end] == u':' || shown[end] == u'.')) ++end;
      }
      shown.erase(start, end - start);
    }
  };
  if (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) drop(u's');
  if (flags & TIME_NOMINUTESORSECONDS) drop(u'm');
  if (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) drop(u't');
  return ExpandPicture(shown, [&](char16_t c, size_t n, std::u16string& out) {
    switch (c) {
      case u'h': {
        unsigned h = st.wHour % 12;
        out += Padded(h == 0 ? 12 : h, std::min<size_t>(n, 2));
        return true;
      }
      case u'H': out += Padded(st.wHour, std::min<size_t>(n, 2)); return true;
      case u'm': out += Padded(st.wMinute, std::min<size_t>(n, 2)); return true;
      case u's': out += Padded(st.wSecond, std::min<size_t>(n, 2)); return true;
      case u't': {
        std::u16string_view marker = st.wHour < 12 ? d.am : d.pm;
        out += n == 1 ? marker.substr(0, 1) : marker;
        return true;
      }
      default: return false;
    }
  });
}

// "[-]digits[.digits]" rounded half away from zero to `places` places,
// as whole digits and fraction digits.
bool SplitNumber(std::u16string_view value, UINT places, bool* negative, std::string* whole, std::string* fraction) {
  size_t i = 0;
  *negative = false;
  if (i < value.size() && value[i] == u'-') *negative = true, ++i;
  std::string intPart, fracPart;
  while (i < value.size() && value[i] >= u'0' && value[i] <= u'9') intPart += static_cast<char>(value[i++]);
  if (i < value.size() && value[i] == u'.') {
    ++i;
    while (i < value.size() && value[i] >= u'0' && value[i] <= u'9') fracPart += static_cast<char>(value[i++]);
  }
  if (i != value.size() || (intPart.empty() && fracPart.empty())) return false;
  if (intPart.empty()) intPart = "0";
  const bool roundUp = fracPart.size() > places && fracPart[places] >= '5';
  fracPart.resize(places, '0');
  if (roundUp) {
    std::string digits = intPart + fracPart;
    size_t at = digits.size();
    while (at > 0) {
      --at;
      if (digits[at] == '9') {
        digits[at] = '0';
        if (at == 0) digits.insert(digits.begin(), '1');
      } else {
        ++digits[at];
        break;
      }
    }
    intPart = digits.substr(0, digits.size() - places);
    fracPart = digits.substr(digits.size() - places);
  }
  size_t lead = 0;
  while (lead + 1 < intPart.size() && intPart[lead] == '0') ++lead;
  intPart.erase(0, lead);
  if (intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos) *negative = false;
  *whole = intPart;
  *fraction = fracPart;
  return true;
}

std::u16string Digits(const std::string& whole, const std::string& fraction, UINT leadingZero, UINT grouping,
                      std::u16string_view decimal, std::u16string_view thousand) {
  std::u16string out;
  if (!(whole == "0" && !leadingZero && !fraction.empty())) {
    for (size_t i = 0; i < whole.size(); ++i) {
      if (grouping && i > 0 && (whole.size() - i) % grouping == 0) out += thousand;
      out += static_cast<char16_t>(whole[i]);
    }
  }
  if (!fraction.empty()) {
    out += decimal;
    for (char c : fraction) out += static_cast<char16_t>(c);
  }
  return out;
}

UINT GroupingOf(const LocaleData& d) { return static_cast<UINT>(folio::core::WToL(d.grouping)); }

}  // namespace

LCID GetSystemDefaultLCID() { return GetSystemDefaultLangID(); }
LCID GetUserDefaultLCID() { return GetSystemDefaultLangID(); }
LANGID GetUserDefaultLangID() { return GetSystemDefaultLangID(); }

BOOL IsValidLocale(LCID locale, DWORD) {
  return locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT && folio::core::KnownLocale(locale) ? TRUE
                                                                                                            : FALSE;
}

LCID LocaleNameToLCID(LPCWSTR name, DWORD) {
  if (!name) return static_cast<LCID>(Refuse());
  const std::u16string lower = folio::core::ToLowerAscii(name);
  for (const LocaleData* d : {&kEnglish, &kKorean, &kJapanese}) {
    if (lower == folio::core::ToLowerAscii(d->name) || lower == d->iso639) return d->id;
  }
  return static_cast<LCID>(Refuse());
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData) {
  const LocaleData* d = DataOf(locale);
  const char16_t* text = d ? Field(*d, type) : nullptr;
  if (!text) return Refuse();
  return Answer(text, data, cchData);
}

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, int cchOut) {
  const LocaleData* d = DataOf(locale);
  if (!d || (format && (flags & (DATE_SHORTDATE | DATE_LONGDATE)))) return Refuse();
  SYSTEMTIME st{};
  if (date) st = *date;
  else GetLocalTime(&st);
  if (!ValidDate(st)) return Refuse();
  const std::u16string_view picture = format ? std::u16string_view(format)
                                      : (flags & DATE_LONGDATE) ? std::u16string_view(d->longDate)
                                                                : std::u16string_view(d->shortDate);
  return Answer(DatePicture(*d, st, picture), out, cchOut);
}

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int cchOut) {
  const LocaleData* d = DataOf(locale);
  if (!d) return Refuse();
  SYSTEMTIME st{};
  if (time) st = *time;
  else GetLocalTime(&st);
  if (st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59) return Refuse();
  return Answer(TimePicture(*d, st, format ? std::u16string_view(format) : std::u16string_view(d->timeFormat), flags),
                out, cchOut);
}

int GetNumberFormatW(LCID locale, DWORD, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out, int cchOut) {
  const LocaleData* d = DataOf(locale);
  if (!d || !value) return Refuse();
  NUMBERFMTW f{};
  if (format) {
    f = *format;
    if (!f.lpDecimalSep || !f.lpThousandSep || f.NegativeOrder > 4) return Refuse();
  } else {
    f = {static_cast<UINT>(folio::core::WToL(d->digits)), static_cast<UINT>(folio::core::WToL(d->leadingZero)),
         GroupingOf(*d), const_cast<LPWSTR>(d->decimal), const_cast<LPWSTR>(d->thousand),
         static_cast<UINT>(folio::core::WToL(d->negativeNumber))};
  }
  bool negative = false;
  std::string whole, fraction;
  if (!SplitNumber(value, f.NumDigits, &negative, &whole, &fraction)) return Refuse();
  const std::u16string digits = Digits(whole, fraction, f.LeadingZero, f.Grouping, f.lpDecimalSep, f.lpThousandSep);
  std::u16string text;
  if (!negative) {
    text = digits;
  } else {
    switch (f.NegativeOrder) {
      case 0: text = u"(" + digits + u")"; break;
      case 2: text = u"- " + digits; break;
      case 3: text = digits + u"-"; break;
      case 4: text = digits + u" -"; break;
      default: text = u"-" + digits; break;
    }
  }
  return Answer(text, out, cchOut);
}

int GetCurrencyFormatW(LCID locale, DWORD, LPCWSTR value, const CURRENCYFMTW* format, LPWSTR out, int cchOut) {
  const LocaleData* d = DataOf(locale);
  if (!d || !value) return Refuse();
  CURRENCYFMTW f{};
  if (format) {
    f = *format;
    if (!f.lpDecimalSep || !f.lpThousandSep || !f.lpCurrencySymbol || f.NegativeOrder > 15 || f.PositiveOrder > 3)
      return Refuse();
  } else {
    f = {static_cast<UINT>(folio::core::WToL(d->currencyDigits)),
         static_cast<UINT>(folio::core::WToL(d->leadingZero)),
         GroupingOf(*d),
         const_cast<LPWSTR>(d->decimal),
         const_cast<LPWSTR>(d->thousand),
         static_cast<UINT>(folio::core::WToL(d->negativeCurrency)),
         static_cast<UINT>(folio::core::WToL(d->currencyOrder)),
         const_cast<LPWSTR>(d->currency)};
  }
  bool negative = false;
  std::string whole, fraction;
  if (!SplitNumber(value, f.NumDigits, &negative, &whole, &fraction)) return Refuse();
  const std::u16string n = Digits(whole, fraction, f.LeadingZero, f.Grouping, f.lpDecimalSep, f.lpThousandSep);
  const std::u16string s = f.lpCurrencySymbol;
  std::u16string text;
  if (!negative) {
    switch (f.PositiveOrder) {
      case 1: text = n + s; break;
      case 2: text = s + u" " + n; break;
      case 3: text = n + u" " + s; break;
      default: text = s + n; break;
    }
  } else {
    switch (f.NegativeOrder) {
      case 0: text = u"(" + s + n + u")"; break;
      case 1: text = u"-" + s + n; break;
      case 2: text = s + u"-" + n; break;
      case 3: text = s + n + u"-"; break;
      case 4: text = u"(" + n + s + u")"; break;
      case 5: text = u"-" + n + s; break;
      case 6: text = n + u"-" + s; break;
      case 7: text = n + s + u"-"; break;
      case 8: text = u"-" + n + u" " + s; break;
      case 9: text = u"-" + s + u" " + n; break;
      case 10: text = n + u" " + s + u"-"; break;
      case 11: text = s + u" " + n + u"-"; break;
      case 12: text = s + u" -" + n; break;
      case 13: text = n + u"- " + s; break;
      case 14: text = u"(" + s + u" " + n + u")"; break;
      default: text = u"(" + n + u" " + s + u")"; break;
    }
  }
  return Answer(text, out, cchOut);
}

namespace folio::core {

std::optional<LCID> KnownLocale(LCID locale) {
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0) return GetUserDefaultLCID();
  if (locale == LOCALE_INVARIANT) return LOCALE_EN_US;
  switch (locale & 0x3FF) {  // the primary language
    case 0x09: return (locale & 0xFFFF) == LOCALE_EN_US || (locale & 0xFFFF) == 0x09 ? std::optional<LCID>(LOCALE_EN_US)
                                                                                      : std::nullopt;
    case 0x12: return (locale & 0xFFFF) == LOCALE_KO_KR || (locale & 0xFFFF) == 0x12 ? std::optional<LCID>(LOCALE_KO_KR)
                                                                                      : std::nullopt;
    case 0x11: return (locale & 0xFFFF) == LOCALE_JA_JP || (locale & 0xFFFF) == 0x11 ? std::optional<LCID>(LOCALE_JA_JP)
                                                                                      : std::nullopt;
    default: return std::nullopt;
  }
}

std::u16string LocaleInfo(LCID locale, LCTYPE type) {
  const LocaleData* d = DataOf(locale);
  const char16_t* text = d ? Field(*d, type) : nullptr;
  return text ? std::u16string(text) : std::u16string();
}

int LocaleNumber(LCID locale, LCTYPE type) { return static_cast<int>(WToL(LocaleInfo(locale, type).c_str())); }

std::u16string FormatOleDate(LCID locale, double date) {
  const LocaleData* d = DataOf(locale);
  SYSTEMTIME st{};
  if (!d || !VariantTimeToSystemTime(date, &st)) return {};
  // Shown to the second: a half second rounds up.
  if (st.wMilliseconds >= 500) {
    const double rounded = date + (date >= 0 ? 1.0 : -1.0) * (1000 - st.wMilliseconds) / 86400000.0;
    if (!VariantTimeToSystemTime(rounded, &st)) return {};
  }
  const bool hasTime = st.wHour || st.wMinute || st.wSecond;
  const bool hasDate = std::trunc(date) != 0;
  // The date alone at midnight; the time alone on day 0 (12:00:00 AM for day 0 itself).
  std::u16string text;
  if (hasDate) text = DatePicture(*d, st, d->shortDate);
  if (hasTime || !hasDate) {
    if (!text.empty()) text += u' ';
    text += TimePicture(*d, st, d->timeFormat, 0);
  }
  return text;
}

namespace {

struct DatePiece {
  enum Kind { Number, Month, Separator, Colon, Am, Pm, Ignored } kind;
  unsigned value = 0;
  size_t digits = 0;
};

bool NameMatches(std::u16string_view text, size_t at, std::u16string_view name, size_t* length) {
  if (name.empty() || at + name.size() > text.size()) return false;
  if (!WcsIEqualAscii(text.substr(at, name.size()), name)) return false;
  *length = name.size();
  return true;
}

bool IsLetterUnit(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80; }

// The text in pieces; false for a piece no date is made of.
bool Pieces(std::u16string_view text, const LocaleData& d, std::vector<DatePiece>* out) {
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      DatePiece p{DatePiece::Number};
      while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        if (p.value > 100000) return false;
        p.value = p.value * 10 + (text[i++] - u'0');
        ++p.digits;
      }
      out->push_back(p);
      continue;
    }
    if (c == u':') {
      out->push_back({DatePiece::Colon});
      ++i;
      continue;
    }
    if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u' ' || c == u'\t') {
      out->push_back({DatePiece::Separator});
      ++i;
      continue;
    }
    if (!IsLetterUnit(c)) return false;
    size_t length = 0;
    bool found = false;
    // The longest name that matches: "March" before "Mar".
    size_t best = 0;
    DatePiece bestPiece{DatePiece::Ignored};
    auto consider = [&](std::u16string_view name, DatePiece piece) {
      if (NameMatches(text, i, name, &length) && length > best) {
        best = length;
        bestPiece = piece;
        found = true;
      }
    };
    for (const LocaleData* names : {&kEnglish, &d}) {
      for (unsigned m = 0; m < 12; ++m) {
        consider(names->months[m], {DatePiece::Month, m + 1});
        if (names == &kEnglish) consider(names->abbrevMonths[m], {DatePiece::Month, m + 1});
      }
      for (unsigned w = 0; w < 7; ++w) {
        consider(names->days[w], {DatePiece::Ignored});
        consider(names->abbrevDays[w], {DatePiece::Ignored});
      }
      consider(names->am, {DatePiece::Am});
      consider(names->pm, {DatePiece::Pm});
    }
    consider(u"A", {DatePiece::Am});
    consider(u"P", {DatePiece::Pm});
    // Korean and Japanese write the parts of a date with their words.
    for (std::u16string_view word : {u"년", u"월", u"일", u"年", u"月", u"日"}) consider(word, {DatePiece::Separator});
    if (!found) return false;
    // A name ends where a letter does not follow it.
    if (i + best < text.size() && text[i + best] < 0x80 && IsLetterUnit(text[i + best])) return false;
    out->push_back(bestPiece);
    i += best;
  }
  return true;
}

unsigned FullYear(unsigned year, size_t digits) {
  if (digits <= 2) return year < 30 ? 2000 + year : 1900 + year;
  return year;
}

bool MakeDay(unsigned y, unsigned m, unsigned day, double* out) {
  if (y < 100 || y > 9999 || m < 1 || m > 12 || day < 1 || day > 31) return false;
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(day);
  return SystemTimeToVariantTime(&st, out) != 0;
}

// The order the locale's short date names its parts in: "MDY", "YMD", "DMY".
std::string ShortDateOrder(const LocaleData& d) {
  std::string order;
  for (const char16_t* p = d.shortDate; *p; ++p) {
    const char part = *p == u'M' ? 'M' : *p == u'd' ? 'D' : *p == u'y' ? 'Y' : 0;
    if (part && order.find(part) == std::string::npos) order += part;
  }
  return order.size() == 3 ? order : "MDY";
}

}  // namespace

std::optional<double> ParseLocaleDate(std::u16string_view text, LCID locale) {
  const LocaleData* d = DataOf(locale);
  if (!d) return std::nullopt;
  std::vector<DatePiece> pieces;
  if (!Pieces(text, *d, &pieces)) return std::nullopt;
  // The time: hours:minutes[:seconds] with a designator before or after, or
  // an hour with a designator.
  bool hasTime = false;
  unsigned hour = 0, minute = 0, second = 0;
  int marker = 0;  // 1 AM, 2 PM
  std::vector<DatePiece> dateParts;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const DatePiece& p = pieces[i];
    if (p.kind == DatePiece::Am || p.kind == DatePiece::Pm) {
      if (marker) return std::nullopt;
      marker = p.kind == DatePiece::Am ? 1 : 2;
      continue;
    }
    if (p.kind == DatePiece::Number && i + 2 < pieces.size() && pieces[i + 1].kind == DatePiece::Colon &&
        pieces[i + 2].kind == DatePiece::Number) {
      if (hasTime) return std::nullopt;
      hasTime = true;
      hour = p.value;
      minute = pieces[i + 2].value;
      i += 2;
      if (i + 2 < pieces.size() && pieces[i + 1].kind == DatePiece::Colon && pieces[i + 2].kind == DatePiece::Number) {
        second = pieces[i + 2].value;
        i += 2;
      }
      continue;
    }
    if (p.kind == DatePiece::Colon) return std::nullopt;
    dateParts.push_back(p);
  }
  // An hour alone with its designator: "3 PM".
  if (!hasTime && marker) {
    for (size_t i = dateParts.size(); i-- > 0;) {
      if (dateParts[i].kind != DatePiece::Number) continue;
      hasTime = true;
      hour = dateParts[i].value;
      dateParts.erase(dateParts.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (marker && !hasTime) return std::nullopt;
  if (hasTime) {
    if (marker) {
      if (hour < 1 || hour > 12) return std::nullopt;
      hour = hour % 12 + (marker == 2 ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  }
  std::vector<DatePiece> numbers;
  unsigned month = 0;
  for (const DatePiece& p : dateParts) {
    if (p.kind == DatePiece::Number) numbers.push_back(p);
    else if (p.kind == DatePiece::Month) {
      if (month) return std::nullopt;
      month = p.value;
    }
  }
  double day = 0;
  if (!numbers.empty() || month) {
    SYSTEMTIME today{};
    GetLocalTime(&today);
    bool made = false;
    if (month) {
      if (numbers.size() == 2) {
        const bool yearFirst = numbers[0].digits > 2 || numbers[0].value > 31;
        const DatePiece& y = yearFirst ? numbers[0] : numbers[1];
        const DatePiece& dd = yearFirst ? numbers[1] : numbers[0];
        made = MakeDay(FullYear(y.value, y.digits), month, dd.value, &day);
      } else if (numbers.size() == 1) {
        if (numbers[0].digits > 2 || numbers[0].value > 31)
          made = MakeDay(FullYear(numbers[0].value, numbers[0].digits), month, 1, &day);
        else made = MakeDay(today.wYear, month, numbers[0].value, &day);
      }
    } else if (numbers.size() == 3) {
      const std::string first = numbers[0].digits > 2 ? "YMD" : ShortDateOrder(*d);
      for (const std::string& order : {first, std::string("MDY"), std::string("DMY"), std::string("YMD")}) {
        unsigned y = 0, m = 0, dd = 0;
        size_t yearDigits = 0;
        for (size_t k = 0; k < 3; ++k) {
          if (order[k] == 'Y') y = numbers[k].value, yearDigits = numbers[k].digits;
          else if (order[k] == 'M') m = numbers[k].value;
          else dd = numbers[k].value;
        }
        // A year is written with two digits or four (or three); a day and a month with at most two.
        if (yearDigits == 1 && order != first) continue;
        if ((made = MakeDay(FullYear(y, yearDigits), m, dd, &day))) break;
      }
    } else if (numbers.size() == 2) {
      const std::string order = ShortDateOrder(*d);
      const bool dayFirst = order.find('D') < order.find('M');
      const unsigned a = numbers[0].value, b = numbers[1].value;
      if (numbers[1].digits > 2 || b > 31) {
        made = MakeDay(FullYear(b, numbers[1].digits), a, 1, &day);  // month and year
      } else if (numbers[0].digits > 2 || a > 31) {
        made = MakeDay(FullYear(a, numbers[0].digits), b, 1, &day);  // year and month
      } else {
        made = MakeDay(today.wYear, dayFirst ? b : a, dayFirst ? a : b, &day) ||
               MakeDay(today.wYear, dayFirst ? a : b, dayFirst ? b : a, &day);
      }
    }
    if (!made) return std::nullopt;
  } else if (!hasTime) {
    return std::nullopt;
  }
  const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return day >= 0 ? day + time : day - time;
}

}  // namespace folio::core
