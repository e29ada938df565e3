#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/wtext.h"

using namespace folio::core;

TEST(WideText, LengthsAndComparisons) {
  EXPECT_EQ(WcsLen(nullptr), 0u);
  EXPECT_EQ(lstrlenW(u"\uD55C\uAE00"), 2);
  EXPECT_LT(lstrcmpW(u"abc", u"abd"), 0);
  EXPECT_EQ(lstrcmpiW(u"DataID", u"dataid"), 0);
  EXPECT_NE(lstrcmpiW(u"\u00C4", u"\u00E4"), 0);  // only ASCII letters fold
  EXPECT_TRUE(WcsIEqualAscii(u"ROWSTATUS", u"RowStatus"));
  EXPECT_FALSE(WcsIEqualAscii(u"Row", u"Rows"));
  EXPECT_LT(WcsICmpAscii(u"row", u"ROWS"), 0);
  EXPECT_EQ(WcsNCmp(u"abcX", u"abcY", 3), 0);
  EXPECT_EQ(ToUpperAscii(std::u16string_view(u"a\u00E9z")), u"A\u00E9Z");
  EXPECT_EQ(ToLowerAscii(std::u16string_view(u"A\u00C9Z[")), u"a\u00C9z[");
  // Narrow texts fold A-Z alone, and bytes past ASCII sort after it.
  EXPECT_TRUE(StrIEqualAscii("Content-Type", "content-TYPE"));
  EXPECT_LT(StrICmpAscii("Z", "\xC3\xA9"), 0);
  EXPECT_LT(StrICmpAscii("_", "A"), 0);  // "A" folds to "a", past "_"
  EXPECT_NE(StrICmpAscii("\xC3\x89", "\xC3\xA9"), 0);
  WCHAR buf[4];
  lstrcpynW(buf, u"abcdef", 4);
  EXPECT_EQ(std::u16string(buf), u"abc");
}

TEST(WideText, Utf8ConversionHandlesSurrogatesAndBrokenInput) {
  EXPECT_EQ(Utf8ToUtf16("a\xF0\x9F\x98\x80"), u"a\U0001F600");
  EXPECT_EQ(Utf16ToUtf8(u"a\U0001F600\uD55C"), "a\xF0\x9F\x98\x80\xED\x95\x9C");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("x\xE2\x82"), u"x\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");  // an encoded surrogate
}

TEST(WideText, ParsesNumbersWithoutLocale) {
  EXPECT_EQ(ParseInt64(u" 42 "), 42);
  EXPECT_EQ(ParseInt64(u"+7"), 7);
  EXPECT_EQ(ParseInt64(u"-9223372036854775808"), INT64_MIN);
  EXPECT_FALSE(ParseInt64(u"9223372036854775808"));
  EXPECT_FALSE(ParseInt64(u"4x"));
  EXPECT_FALSE(ParseInt64(u""));
  EXPECT_EQ(ParseDouble(u"2.5"), 2.5);
  EXPECT_EQ(ParseDouble(u"-1e3"), -1000.0);
  EXPECT_FALSE(ParseDouble(u"2,5"));
  EXPECT_FALSE(ParseDouble(u"1e999"));
  EXPECT_EQ(ParseDouble(u"1e-999"), 0.0);
  EXPECT_EQ(WToI(u"  -12abc"), -12);
  EXPECT_EQ(WToI(u"abc"), 0);
  EXPECT_EQ(WToL(u"99999999999"), 2147483647);
  EXPECT_EQ(WToF(u" 3.25xyz"), 3.25);
}

TEST(WideText, FormatsNumbersWithoutLocale) {
  EXPECT_EQ(FormatInt(-12345), u"-12345");
  EXPECT_EQ(FormatUInt(18446744073709551615ull), u"18446744073709551615");
  EXPECT_EQ(FormatDouble(0.1), u"0.1");
  EXPECT_EQ(FormatDoubleG(1e20, 15), u"1E+20");
  EXPECT_EQ(FormatDoubleG(0.000015, 15), u"1.5E-05");
  EXPECT_EQ(FormatDoubleG(1.0 / 3, 15), u"0.333333333333333");
}

// The text of a double at a precision is what printf's %G writes, for the
// values a fast path could get wrong (exponent edges, 15 and 16 digits,
// the smallest and largest doubles) and for many random ones.
TEST(WideText, FormatDoubleGWritesWhatPrintfWrites) {
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.1 + 0.2, 1.0 / 3, 2.5e-5, 1e-4, 1e-5, 0.00012345,
                                99999.5, 1e14, 1e15, 1e16, 999999999999999.0, 123456789012345.0,
                                1234567890123456.0, 0.000123456789012345, 9.5, 95.0, 1e100, 1e-100, 5e-324,
                                DBL_MIN, DBL_MAX, -DBL_MAX, 4503599627370496.5, 1.5e300, 12.25, 100.0, 0.5};
  std::mt19937_64 random(12345);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
    values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000) /
                     std::pow(10.0, static_cast<int>(random() % 12)));
  }
  for (int digits : {1, 7, 15, 17}) {
    for (double v : values) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*G", digits, v);
      char got[kDoubleGRoom];
      const size_t n = FormatDoubleG(v, digits, got);
      ASSERT_EQ(std::string(got, n), expected) << digits << " digits of " << v;
    }
  }
  EXPECT_EQ(FormatDoubleG(0.000025, 15), u"2.5E-05");
}
