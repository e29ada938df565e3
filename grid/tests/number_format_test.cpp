// Numbers and simple masks as cells show them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/wtext.h"
#include "grid/number_format.h"

namespace folio::grid {
namespace {

std::string U8(const std::u16string& text) { return core::Utf16ToUtf8(text); }

TEST(NumberFormat, DecimalTexts) {
  const int trim = kDecimalTrimBits;
  struct Case {
    double value;
    int spec;
    int code;
    const char* text;
  } cases[] = {
      {2.567, 2, 127, "2.56"},           // one digit more printed, then cut
      {2.567, 300, 127, "2.57"},         // rounded to 2 first
      {-1234.5, 2, 126, "-1,234.50"},    // grouped, padded
      {1.5, 2 | trim, 126, "1.5"},       // trimmed
      {2.0, 2 | trim, 126, "2"},         // a lone point goes
      {1234567.891, 0, 127, "1,234,567"},  // 0 decimals: cut toward zero
      {-0.7, 0, 127, "0"},
      {-1.7, 0, 127, "-1"},
      {0.125, 2, 128, "0.12"},           // printed with the decimals
      {2.5, 100, 127, "3"},              // round to 0, half away from zero
      {-2.5, 100, 127, "-3"},
      {3.14159, -1, 127, "3.141590"},    // "%lf" as it prints
      {999.999, 2, 127, "999.99"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U8(FormatDecimalText(c.value, c.spec, c.code)), c.text) << c.value << " " << c.spec;
}

// The digits are printf's "%.*f" digits, halfway and near-halfway values,
// tiny and huge ones included: only the groups differ.
TEST(NumberFormat, DecimalDigitsAreThoseOfPrintf) {
  const double values[] = {0.125, 0.375, 2.675, 1.005, 1.115, 0.5, 1.5, 2.5, -2.5, 1234.5678, -0.0,
                           5e-324, 1e-7, 0.1, 123456789.125, 9007199254740993.0, 1e22, 1e300};
  for (const double value : values) {
    for (const int places : {1, 2, 3, 6, 17, 40}) {
      char printed[512];
      std::snprintf(printed, sizeof printed, "%.*f", places, value);
      std::string shown = U8(FormatDecimalText(value, places, 128));
      std::erase(shown, ',');
      EXPECT_EQ(shown, printed) << value << " " << places;
    }
    char printed[512];
    std::snprintf(printed, sizeof printed, "%f", value);
    std::string shown = U8(FormatDecimalText(value, -1, 127));
    std::erase(shown, ',');
    EXPECT_EQ(shown, printed) << value;
  }
}

// Values and precisions no fixed buffer holds are written whole.
TEST(NumberFormat, HugeValuesAndPrecisionsAreWrittenWhole) {
  std::string whole = U8(FormatDecimalText(1e300, 2, 127));
  // 301 digits, 100 group separators, ".00".
  EXPECT_EQ(whole.size(), 301u + 100u + 3u);
  EXPECT_EQ(whole.substr(0, 6), "1,000,");
  EXPECT_EQ(whole.substr(whole.size() - 3), ".00");
  EXPECT_EQ(U8(FormatDecimalText(1e300, 0, 127)).size(), 301u + 100u);
  EXPECT_EQ(U8(FormatDecimalText(1e300, -1, 127)).size(), 301u + 7u);
  // A print code asking for thousands of digits is held to what a double has.
  EXPECT_EQ(U8(FormatDecimalText(0.5, 3, -5000)), "0.500");
  EXPECT_EQ(U8(FormatDecimalText(0.5, 50000, 128)).size(), 2u + 340u);
}

TEST(NumberFormat, Int64Texts) {
  struct Case {
    int64_t value;
    int spec;
    const char* text;
  } cases[] = {
      {1234567, 0, "1,234,567"},
      {-1234567, 2, "-1,234,567.00"},
      {5, 2 | kDecimalTrimBits, "5"},
      {-9223372036854775807LL - 1, 0, "-9,223,372,036,854,775,808"},
      {12, -1, "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(FormatInt64Text(c.value, c.spec)), c.text) << c.value;
}

TEST(NumberFormat, Masks) {
  struct Case {
    const char16_t* value;
    const char16_t* mask;
    bool partMask;
    const char* text;
  } cases[] = {
      {u"1234", u"XX-XX", false, "12-34"},
      {u"1234", u"XXXX-XX", false, "1234-  "},
      {u"ab", u"@_@", false, "a b"},
      {u"123456", u"XX**XX", true, "12**56"},
      {u"123456", u"XX**XX", false, "12**34"},
      {u"12", u"X*X*", true, "1*  "},
      {u"", u"XX", false, ""},
      {u"abc", nullptr, false, "abc"},
      {nullptr, u"XX", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U8(ApplyMask(c.value, c.mask, c.partMask)), c.text) << (c.mask ? U8(c.mask) : "null");
}

}  // namespace
}  // namespace folio::grid
