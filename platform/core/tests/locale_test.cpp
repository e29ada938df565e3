// The locales of the system's code pages: what they tell of themselves, how
// they write dates, times, numbers and money, how they read a date a person
// typed, and the conversions of VARIANTs in a named locale.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/char_case.h"
#include "core/clock.h"
#include "core/locale.h"
#include "core/variant.h"
#include "core/wtext.h"

namespace {

using folio::core::Utf16ToUtf8;
using folio::core::Variant;

std::string Info(LCID locale, LCTYPE type) { return Utf16ToUtf8(folio::core::LocaleInfo(locale, type)); }

SYSTEMTIME At(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  return st;
}

template <class Call>
std::string Written(Call call) {
  const int needed = call(nullptr, 0);
  if (needed <= 0) return "!" + std::to_string(GetLastError());
  std::u16string text(static_cast<size_t>(needed), u'\0');
  EXPECT_EQ(call(text.data(), needed), needed);
  text.resize(static_cast<size_t>(needed - 1));
  return Utf16ToUtf8(text);
}

TEST(Locale, TellsWhatItsPeopleWrite) {
  EXPECT_EQ(Info(LOCALE_EN_US, LOCALE_SSHORTDATE), "M/d/yyyy");
  EXPECT_EQ(Info(LOCALE_KO_KR, LOCALE_SSHORTDATE), "yyyy-MM-dd");
  EXPECT_EQ(Info(LOCALE_JA_JP, LOCALE_STIMEFORMAT), "H:mm:ss");
  EXPECT_EQ(Info(LOCALE_KO_KR, LOCALE_S2359), "\xec\x98\xa4\xed\x9b\x84");
  EXPECT_EQ(Info(LOCALE_EN_US, LOCALE_SDAYNAME1 + 3), "Thursday");
  EXPECT_EQ(Info(LOCALE_EN_US, LOCALE_SABBREVMONTHNAME1 + 11), "Dec");
  EXPECT_EQ(Info(0x0012, LOCALE_SCURRENCY), "\xe2\x82\xa9");  // the language alone is its country's locale
  // A locale the system does not know, and the Windows calling rules.
  WCHAR small[4];
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SDECIMAL, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_EN_US, LOCALE_SSHORTDATE, nullptr, 0), 9);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_EN_US, LOCALE_SSHORTDATE, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(LocaleNameToLCID(u"ko-KR", 0), LOCALE_KO_KR);
  EXPECT_EQ(LocaleNameToLCID(u"EN-us", 0), LOCALE_EN_US);
  EXPECT_EQ(LocaleNameToLCID(u"de-DE", 0), 0u);
  EXPECT_FALSE(IsValidLocale(0x0407, 0));
}

TEST(Locale, WritesDatesTimesNumbersAndMoney) {
  const SYSTEMTIME day = At(2001, 3, 15, 13, 45, 30);
  auto date = [&](LCID locale, DWORD flags, const char16_t* picture = nullptr) {
    return Written([&](LPWSTR out, int n) { return GetDateFormatW(locale, flags, &day, picture, out, n); });
  };
  auto time = [&](LCID locale, DWORD flags, const char16_t* picture = nullptr) {
    return Written([&](LPWSTR out, int n) { return GetTimeFormatW(locale, flags, &day, picture, out, n); });
  };
  EXPECT_EQ(date(LOCALE_EN_US, DATE_SHORTDATE), "3/15/2001");
  EXPECT_EQ(date(LOCALE_EN_US, DATE_LONGDATE), "Thursday, March 15, 2001");
  EXPECT_EQ(date(LOCALE_KO_KR, DATE_LONGDATE),
            "2001\xeb\x85\x84 3\xec\x9b\x94 15\xec\x9d\xbc \xeb\xaa\xa9\xec\x9a\x94\xec\x9d\xbc");
  EXPECT_EQ(date(LOCALE_EN_US, 0, u"ddd dd MMM yy 'of' yyyy"), "Thu 15 Mar 01 of 2001");
  EXPECT_EQ(time(LOCALE_EN_US, 0), "1:45:30 PM");
  EXPECT_EQ(time(LOCALE_EN_US, TIME_NOSECONDS), "1:45 PM");
  EXPECT_EQ(time(LOCALE_EN_US, TIME_FORCE24HOURFORMAT), "13:45:30");
  EXPECT_EQ(time(LOCALE_KO_KR, 0), "\xec\x98\xa4\xed\x9b\x84 1:45:30");
  EXPECT_EQ(time(LOCALE_JA_JP, 0), "13:45:30");
  EXPECT_EQ(time(LOCALE_EN_US, 0, u"HH:mm"), "13:45");

  auto number = [](LCID locale, const char16_t* value, const NUMBERFMTW* format = nullptr) {
    return Written([&](LPWSTR out, int n) { return GetNumberFormatW(locale, 0, value, format, out, n); });
  };
  EXPECT_EQ(number(LOCALE_EN_US, u"1234567.891"), "1,234,567.89");
  EXPECT_EQ(number(LOCALE_EN_US, u"-0.995"), "-1.00");
  EXPECT_EQ(number(LOCALE_EN_US, u"-0.001"), "0.00");  // what rounds to zero has no sign
  EXPECT_EQ(number(LOCALE_EN_US, u"12x"), "!" + std::to_string(ERROR_INVALID_PARAMETER));
  WCHAR point[] = u".", comma[] = u",";
  const NUMBERFMTW parens{0, 0, 3, point, comma, 0};
  EXPECT_EQ(number(LOCALE_EN_US, u"-1234.5", &parens), "(1,235)");
  const NUMBERFMTW noLeading{2, 0, 0, point, comma, 1};
  EXPECT_EQ(number(LOCALE_EN_US, u"0.5", &noLeading), ".50");

  auto money = [](LCID locale, const char16_t* value) {
    return Written([&](LPWSTR out, int n) { return GetCurrencyFormatW(locale, 0, value, nullptr, out, n); });
  };
  EXPECT_EQ(money(LOCALE_EN_US, u"1234.5"), "$1,234.50");
  EXPECT_EQ(money(LOCALE_EN_US, u"-3"), "($3.00)");
  EXPECT_EQ(money(LOCALE_KO_KR, u"1234.5"), "\xe2\x82\xa9" "1,235");
  EXPECT_EQ(money(LOCALE_KO_KR, u"-3"), "-\xe2\x82\xa9" "3");
  EXPECT_EQ(money(LOCALE_JA_JP, u"500"), "\xc2\xa5" "500");
}

TEST(Locale, ReadsTheDatesPeopleType) {
  // The current year is the clock's: 2001.
  auto clock = std::make_shared<folio::core::VirtualClock>(folio::core::Clock::wall_time{std::chrono::seconds{984663930}});
  folio::core::ScopedClock use(clock);
  auto read = [](std::u16string_view text, LCID locale) -> std::string {
    std::optional<double> date = folio::core::ParseLocaleDate(text, locale);
    if (!date) return "none";
    SYSTEMTIME st{};
    VariantTimeToSystemTime(*date, &st);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    return buffer;
  };
  const struct {
    const char16_t* text;
    LCID locale;
    const char* expected;
  } cases[] = {
      {u"3/15/2001", LOCALE_EN_US, "2001-03-15 00:00:00"},
      {u"15/3/2001", LOCALE_EN_US, "2001-03-15 00:00:00"},  // no 15th month: day and month trade places
      {u"2001-03-15 13:30", LOCALE_EN_US, "2001-03-15 13:30:00"},
      {u"March 15, 2001 1:30 PM", LOCALE_EN_US, "2001-03-15 13:30:00"},
      {u"15-Mar-2001", LOCALE_EN_US, "2001-03-15 00:00:00"},
      {u"Thursday, March 15, 2001", LOCALE_EN_US, "2001-03-15 00:00:00"},
      {u"3/15", LOCALE_EN_US, "2001-03-15 00:00:00"},
      {u"3/15/29", LOCALE_EN_US, "2029-03-15 00:00:00"},
      {u"3/15/30", LOCALE_EN_US, "1930-03-15 00:00:00"},
      {u"12:00 AM", LOCALE_EN_US, "1899-12-30 00:00:00"},
      {u"3 PM", LOCALE_EN_US, "1899-12-30 15:00:00"},
      {u"2/29/2001", LOCALE_EN_US, "none"},
      {u"13:75", LOCALE_EN_US, "none"},
      {u"nope", LOCALE_EN_US, "none"},
      {u"", LOCALE_EN_US, "none"},
      {u"2001-03-15 \uC624\uD6C4 1:30:00", LOCALE_KO_KR, "2001-03-15 13:30:00"},
      {u"2001\uB144 3\uC6D4 15\uC77C", LOCALE_KO_KR, "2001-03-15 00:00:00"},
      {u"01-03-15", LOCALE_KO_KR, "2001-03-15 00:00:00"},
      {u"2001/03/15 13:30", LOCALE_JA_JP, "2001-03-15 13:30:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.text, c.locale), c.expected) << Utf16ToUtf8(c.text);
}

TEST(Locale, VariantsConvertInANamedLocaleAndOtherwiseAsBefore) {
  auto text = [](const VARIANT& v, LCID locale) {
    Variant out;
    if (FAILED(VariantChangeTypeEx(&out, &v, locale, VARIANT_ALPHABOOL, VT_BSTR))) return std::string("fail");
    return Utf16ToUtf8(folio::core::BstrView(out.bstrVal));
  };
  Variant date;
  date.vt = VT_DATE;
  const SYSTEMTIME when = At(2001, 3, 15, 13, 45, 30);
  SystemTimeToVariantTime(&when, &date.date);
  EXPECT_EQ(text(date, LOCALE_EN_US), "3/15/2001 1:45:30 PM");
  EXPECT_EQ(text(date, LOCALE_KO_KR), "2001-03-15 \xec\x98\xa4\xed\x9b\x84 1:45:30");
  EXPECT_EQ(text(date, LOCALE_USER_DEFAULT), "2001-03-15 13:45:30");
  date.date = 0;
  EXPECT_EQ(text(date, LOCALE_EN_US), "12:00:00 AM");

  auto number = [](std::u16string_view given, LCID locale, VARTYPE vt = VT_R8) {
    Variant in(given), out;
    const HRESULT hr = VariantChangeTypeEx(&out, &in, locale, 0, vt);
    if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? std::string("overflow") : std::string("mismatch");
    Variant shown;
    VariantChangeType(&shown, &out, 0, VT_BSTR);
    return Utf16ToUtf8(folio::core::BstrView(shown.bstrVal));
  };
  EXPECT_EQ(number(u" 1,234.5 ", LOCALE_EN_US), "1234.5");
  EXPECT_EQ(number(u"$12.50", LOCALE_EN_US, VT_CY), "12.5");
  EXPECT_EQ(number(u"(12)", LOCALE_EN_US), "-12");
  EXPECT_EQ(number(u"12-", LOCALE_EN_US), "-12");
  EXPECT_EQ(number(u"&H10", LOCALE_EN_US, VT_I4), "16");
  EXPECT_EQ(number(u"&HFFFF", LOCALE_EN_US, VT_I4), "-1");
  EXPECT_EQ(number(u"1e3", LOCALE_EN_US), "1000");
  EXPECT_EQ(number(u"1,234.5", LOCALE_USER_DEFAULT), "mismatch");
  EXPECT_EQ(number(u"$", LOCALE_EN_US), "mismatch");
  EXPECT_EQ(number(u"40000", LOCALE_EN_US, VT_I2), "overflow");
  Variant typed(u"March 15, 2001"), read;
  EXPECT_EQ(VariantChangeTypeEx(&read, &typed, LOCALE_EN_US, 0, VT_DATE), S_OK);
  EXPECT_EQ(VariantChangeTypeEx(&read, &typed, LOCALE_USER_DEFAULT, 0, VT_DATE), DISP_E_TYPEMISMATCH);
}

TEST(CharCase, FoldsTheLettersOfUtf16Texts) {
  std::u16string text = u"Ab\u00C9\u03A3\u0416\u0401\uFF21z1";
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  EXPECT_EQ(text, u"ab\u00E9\u03C3\u0436\u0451\uFF41z1");
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  EXPECT_EQ(text, u"AB\u00C9\u03A3\u0416\u0401\uFF21Z1");
}

}  // namespace
