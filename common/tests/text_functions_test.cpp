#include <gtest/gtest.h>

#include <string>

#include "common/argument_text.h"
#include "common/text_functions.h"

using namespace folio::common;

namespace {

TEST(TextFunctions, NullIsEmptyAndComparisonsOrderByUnit) {
  EXPECT_EQ(TxtLenW(nullptr), 0);
  EXPECT_EQ(TxtCmpW(nullptr, u""), 0);
  EXPECT_LT(TxtCmpW(nullptr, u"a"), 0);
  EXPECT_EQ(TxtCmpW(u"b", u"a"), 1);
  EXPECT_GT(TxtCmpW(u"\uAC00", u"a"), 0);  // unsigned 16-bit units
  EXPECT_LT(TxtCmpA("\xB0", "a"), 0);       // signed bytes
  EXPECT_EQ(TxtCmpIW(u"ABC", u"abc"), 0);
  EXPECT_NE(TxtCmpIW(u"\u00C4", u"\u00E4"), 0);  // only ASCII folds
  EXPECT_EQ(TxtCmpNW(u"abc", u"abd", 2), 0);
  EXPECT_EQ(TxtCmpNW(u"a", u"b", 0), 0);
  EXPECT_EQ(TxtCmpNA(nullptr, nullptr, 3), 0);
  EXPECT_LT(TxtCmpNA(nullptr, "a", 3), 0);
  EXPECT_GT(TxtCmpNA("a", nullptr, 3), 0);
}

TEST(TextFunctions, CopyDupAndFind) {
  WCHAR buffer[8];
  EXPECT_EQ(TxtCopyNW(buffer, u"abcdef", 3), 3);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(TxtCopyW(buffer, nullptr), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(TxtCatW(buffer, u"xy"), 2);
  EXPECT_EQ(TxtDupW(u""), nullptr);
  EXPECT_EQ(TxtDupW(nullptr), nullptr);
  EXPECT_EQ(TxtFindCharW(u"abcb", u'b', 2), 3);
  EXPECT_EQ(TxtFindCharW(u"ab", u'b', 5), -1);
  EXPECT_EQ(TxtFindLastCharA("abcb", 'b'), 3);
  EXPECT_EQ(TxtSkipBlanksW(u" \t x"), 3);
  EXPECT_EQ(TxtToIntW(u" -42x"), -42);
  EXPECT_EQ(TxtDigitsA("20-24/01.5"), "2024015");
}

TEST(TextFunctions, FindNoCase) {
  struct Case {
    const char16_t *text, *needle;
    int result, position;
  } cases[] = {{u"ABC", u"bc", 1, 2}, {u"abc", u"ABC", 1, 1}, {u"ab", u"abc", 0, -1},
               {u"abc", u"x", 0, -1}, {u"abc", u"", 1, 1}};
  for (const auto& c : cases) {
    int position = 99;
    EXPECT_EQ(TxtFindNoCaseW(c.text, c.needle, &position), c.result);
    EXPECT_EQ(position, c.position);
  }
}

// The narrow searches: the first match's position and the number of
// matches, overlapping ones and one that ends the text included.
TEST(TextFunctions, FindAndCountNoCaseNarrow) {
  struct Case {
    const char *text, *pattern;
    int found, position, counted, count;
  } cases[] = {{"a:b", ":", 1, 2, 1, 1},          {"ab:", ":", 1, 3, 1, 1},
               {"PageSkip", "pageskip", 1, 1, 1, 1}, {"ab", "abc", 0, -1, 0, -1},
               {"x,y,", ",", 1, 2, 1, 2},        {"aaa", "aa", 1, 1, 1, 2},
               {"Orders", "DERS", 1, 3, 1, 1},    {nullptr, "a", 0, -1, 0, -1}};
  for (const auto& c : cases) {
    int position = 99, count = 99;
    EXPECT_EQ(TxtFindNoCaseA(c.text, c.pattern, &position), c.found) << c.pattern;
    EXPECT_EQ(position, c.position) << c.pattern;
    EXPECT_EQ(TxtCountNoCaseA(c.text, c.pattern, &count), c.counted) << c.pattern;
    EXPECT_EQ(count, c.count) << c.pattern;
  }
}

TEST(TextFunctions, QuoteAndUnquote) {
  WCHAR buffer[16];
  EXPECT_EQ(TxtQuoteW(u"a\"b\\", buffer, 16), 8);
  EXPECT_EQ(std::u16string(buffer), u"\"a\\\"b\\\\\"");
  EXPECT_EQ(TxtQuoteW(nullptr, buffer, 3), 2);
  EXPECT_EQ(std::u16string(buffer), u"\"\"");
  EXPECT_EQ(TxtQuoteW(u"abcd", buffer, 10), -1);  // needs 11

  WCHAR quoted[] = u"  x \"in\\\"side\" tail";
  TxtUnquoteTrimW(quoted, true);
  EXPECT_EQ(std::u16string(quoted), u"in\"side");
  WCHAR open[] = u"\"unterminated";
  TxtUnquoteTrimW(open, true);
  EXPECT_EQ(std::u16string(open), u"unterminated");
  char blanks[] = " \t a b \t";
  TxtUnquoteTrimA(blanks, false);
  EXPECT_EQ(std::string(blanks), "a b");
}

TEST(TextFunctions, NarrowLines) {
  const char* text = "one\r\ntwo\nthree";
  EXPECT_EQ(TxtLineEndA(text), 3);
  EXPECT_EQ(TxtNextLineA(text, 0), 5);
  EXPECT_EQ(TxtNextLineA(text, 5), 9);
  EXPECT_EQ(TxtNextLineA(text, 9), 14);
  EXPECT_EQ(TxtIsNumberA(" -1.5"), 1);
  EXPECT_EQ(TxtIsNumberA("1e5"), 0);
  EXPECT_EQ(TxtIsNumberA(""), 0);
}

}  // namespace

namespace {

TEST(ArgumentText, MissingEmptyAndNullArgumentsAreTheEmptyText) {
  using folio::core::Variant;
  Variant missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  Variant null;
  null.vt = VT_NULL;
  Variant text(u"send^true");
  Variant byRef;
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &text;
  EXPECT_EQ(folio::common::ArgumentText(missing), u"");
  EXPECT_EQ(folio::common::ArgumentText(null), u"");
  EXPECT_EQ(folio::common::ArgumentText(Variant()), u"");
  EXPECT_EQ(folio::common::ArgumentText(text), u"send^true");
  EXPECT_EQ(folio::common::ArgumentText(byRef), u"send^true");
  EXPECT_EQ(folio::common::ArgumentText(Variant(12)), u"12");
  byRef.vt = VT_EMPTY;  // the reference is not the variant's to free
}

}  // namespace
