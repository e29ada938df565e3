// What the in-cell editor lets through as a user types: characters judged
// by input mode and kind, thousands separators, the date rule and the
// trims when a key leaves the editor or a commit writes a decimal.
#include "grid/input/edit_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "core/wtext.h"
#include "grid/grid_column.h"

namespace folio::grid {
namespace {

std::string U8(std::u16string_view t) { return core::Utf16ToUtf8(t); }

// Types each character at the caret (the end, nothing selected) as the
// editor does, dropping refused ones.
std::u16string Type(const EditRules& rules, std::u16string text, std::u16string_view keys) {
  for (char16_t k : keys) {
    const int end = static_cast<int>(text.size());
    if (char16_t c = FilterTypedChar(rules, text, end, end, k)) text += c;
  }
  return text;
}

EditRules Rules(int kind, int mode, int length, int decimals) {
  EditRules r;
  r.codePage = 1252;
  r.Set(kind, mode, length, decimals);
  return r;
}

TEST(EditRules, TypingByKindAndMode) {
  struct Case {
    int kind, mode, length, decimals;
    const char16_t* start;
    const char16_t* keys;
    const char16_t* shown;
  } cases[] = {
      // Five digits, two of them decimals: a fourth integer digit and a
      // third decimal are refused, as is a second point.
      {kKindDecimal, kEditAny, 5, 2, u"", u"123.45", u"123.45"},
      {kKindDecimal, kEditAny, 5, 2, u"", u"1234.456", u"123.45"},
      {kKindDecimal, kEditAny, 5, 2, u"", u"1.2.3", u"1.23"},
      {kKindDecimal, kEditAny, 5, 0, u"", u"12.3", u"123"},
      {kKindDecimal, kEditAny, 5, 2, u"", u"-12a", u"-12"},
      {kKindInteger, kEditAny, 20, 0, u"", u"12345678901", u"1234567890"},  // at most 10 digits
      {kKindBigInteger, kEditAny, 30, 0, u"", u"12345678901234567890", u"1234567890123456789"},
      {kKindInteger, kEditAny, 5, 0, u"", u"-1-2x", u"-12"},
      {kKindDate, kEditAny, 8, 0, u"", u"2024-0101x9", u"20240101"},
      {kKindText, kEditAny, 4, 0, u"", u"abcdef", u"abcd"},
      {kKindText, kEditAlphaEtc, 10, 0, u"", u"a1 b2!", u"a b!"},
      {kKindText, kEditUpper, 10, 0, u"", u"abc1#", u"ABC1#"},
      {kKindText, kEditLower, 10, 0, u"", u"ABc", u"abc"},
      {kKindText, kEditNumeric, 10, 0, u"", u"1a2.", u"12"},
      {kKindText, kEditRealNumeric, 10, 0, u"", u"-1a2.5", u"-12.5"},
      {kKindText, kEditAlpha, 10, 0, u"", u"a1B_", u"aB"},
      {kKindText, kEditAlphaNum, 10, 0, u"", u"a1B_", u"a1B"},
      {kKindText, kEditAlphaUpper, 10, 0, u"", u"aB1", u"AB"},
      {kKindText, kEditAlphaLower, 10, 0, u"", u"aB1", u"ab"},
  };
  for (const Case& c : cases) {
    const EditRules rules = Rules(c.kind, c.mode, c.length, c.decimals);
    EXPECT_EQ(U8(Type(rules, c.start, c.keys)), U8(c.shown)) << U8(c.keys);
  }
}

TEST(EditRules, TheSignOnlyAtTheStart) {
  const EditRules rules = Rules(kKindDecimal, kEditAny, 5, 2);
  EXPECT_EQ(FilterTypedChar(rules, u"-12", 0, 0, u'-'), 0);     // before a '-' that stays
  EXPECT_EQ(FilterTypedChar(rules, u"-12", 0, 1, u'-'), u'-');  // replacing the old one
  EXPECT_EQ(FilterTypedChar(rules, u"12", 1, 1, u'-'), 0);
  EXPECT_EQ(FilterTypedChar(rules, u"12", 0, 0, u'-'), u'-');
  // A point only where the digits after it stay within the decimals.
  EXPECT_EQ(FilterTypedChar(rules, u"12345", 2, 2, u'.'), 0);
  EXPECT_EQ(FilterTypedChar(rules, u"12345", 3, 3, u'.'), u'.');
  EXPECT_EQ(FilterTypedChar(rules, u"1.2", 0, 3, u'.'), u'.');
}

TEST(EditRules, DeletingThePointIsRefused) {
  const EditRules rules = Rules(kKindDecimal, kEditAny, 5, 2);
  EXPECT_TRUE(DecimalWithinLimits(rules, u"123.45"));
  EXPECT_FALSE(DecimalWithinLimits(rules, u"12345"));  // the point of 123.45 deleted
  EXPECT_TRUE(DecimalWithinLimits(rules, u"13.45"));
}

TEST(EditRules, ThousandsSeparators) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {{u"1234567", u"1,234,567"}, {u"-1234.5678", u"-1,234.5678"}, {u"1,2,3,4", u"1,234"},
               {u"123", u"123"},           {u"-", u"-"},                    {u"", u""},
               {u".5", u".5"}};
  for (const Case& c : cases) EXPECT_EQ(U8(GroupThousands(c.in)), U8(c.out)) << U8(c.in);
  EXPECT_EQ(U8(RemoveCommas(u"1,234,567")), "1234567");
  // Digits count without the commas.
  EditRules rules = Rules(kKindInteger, kEditAny, 7, 0);
  rules.autoComma = true;
  EXPECT_EQ(FilterTypedChar(rules, u"123,456", 7, 7, u'7'), u'7');
  EXPECT_EQ(FilterTypedChar(rules, u"1,234,567", 9, 9, u'8'), 0);
}

TEST(EditRules, TheDateRuleWhileTyping) {
  struct Case {
    const char16_t* before;
    char16_t typed;
    const char16_t* kept;
  } cases[] = {
      {u"202302", u'3', u"202302"},   // no day of February begins with 3
      {u"2024022", u'9', u"20240229"},
      {u"2023022", u'9', u"2023022"},  // 29 February 2023 does not exist
      {u"2023", u'2', u"2023"},        // no month begins with 2
      {u"20231", u'3', u"20231"},      // nor with 13
      {u"20230", u'0', u"20230"},      // nor 00
      {u"2023123", u'1', u"20231231"},
      {u"2023123", u'2', u"2023123"},  // 32 December
      {u"2023043", u'1', u"2023043"},  // 31 April
      {u"2023", u'x', u"2023"},
  };
  for (const Case& c : cases) {
    std::u16string typed = std::u16string(c.before) + c.typed;
    EXPECT_EQ(U8(ApplyDateRule(typed, c.before)), U8(c.kept)) << U8(typed);
  }
  struct Day {
    int y, m, d;
    bool valid;
  } days[] = {{2024, 2, 29, true}, {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
              {2023, 13, 1, false}, {2023, 0, 1, false}, {10000, 1, 1, false}, {2023, 4, 31, false},
              {2023, 12, 31, true}, {2023, 1, 0, false}};
  for (const Day& d : days) EXPECT_EQ(IsValidDate(d.y, d.m, d.d), d.valid) << d.y << "-" << d.m << "-" << d.d;
}

TEST(EditRules, TrimsWhenLeavingAndWriting) {
  EXPECT_EQ(U8(TrimToLimits(Rules(kKindDecimal, kEditAny, 5, 2), u"-1234.567")), "-123");
  EXPECT_EQ(U8(TrimToLimits(Rules(kKindDecimal, kEditAny, 5, 2), u"12.345")), "12.34");
  EXPECT_EQ(U8(TrimToLimits(Rules(kKindDecimal, kEditAny, 5, 2), u"1.2.3")), "1.2");
  EXPECT_EQ(U8(TrimToLimits(Rules(kKindDate, kEditAny, 8, 0), u"2024-01")), "2024");
  EXPECT_EQ(U8(TrimToLimits(Rules(kKindText, kEditAny, 3, 0), u"abcdef")), "abcdef");
  // Size 10 with 2 decimals: 8 integer digits and 2 decimals, a leading
  // '-' not counted.
  EXPECT_EQ(U8(CutDecimalDigits(u"1234567890.1234", 10, 2)), "12345678.12");
  EXPECT_EQ(U8(CutDecimalDigits(u"-1234567890.1", 10, 2)), "-12345678.1");
  EXPECT_EQ(U8(CutDecimalDigits(u"12.5", 10, 2)), "12.5");
}

TEST(EditRules, TextLimitsCountBytesOfThePagesCodePage) {
  EditRules rules = Rules(kKindText, kEditAny, 4, 0);
  rules.codePage = 949;
  // Two Hangul syllables fill four bytes; a third is refused.
  EXPECT_EQ(U8(Type(rules, u"", u"\uAC00\uB098\uB2E4")), U8(u"\uAC00\uB098"));
  EXPECT_EQ(U8(Type(rules, u"", u"a\uAC00b")), U8(u"a\uAC00b"));
}

}  // namespace
}  // namespace folio::grid
