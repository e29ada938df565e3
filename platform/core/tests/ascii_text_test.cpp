#include "core/ascii_text.h"

#include <gtest/gtest.h>

using namespace folio::core;

// Each trim drops only the blanks of its set, from its side(s), and an
// all-blank text leaves an empty view at the side it was trimmed from.
TEST(AsciiText, TrimsTheBlanksOfItsSet) {
  struct Case {
    std::u16string_view text, blanks, both, left, right;
  };
  const Case cases[] = {
      {u" \tab c\t ", kBlanks, u"ab c", u"ab c\t ", u" \tab c"},
      {u"\r\n x \r\n", kBlanks, u"\r\n x \r\n", u"\r\n x \r\n", u"\r\n x \r\n"},
      {u"\r\n x \r\n", kLineBlanks, u"x", u"x \r\n", u"\r\n x"},
      {u"\f\v x\f", kLineBlanks, u"\f\v x\f", u"\f\v x\f", u"\f\v x\f"},
      {u"\f\v x\f", kAsciiSpace, u"x", u"x\f", u"\f\v x"},
      {u"\f\r\v x\n\f", kHtmlSpace, u"\v x", u"\v x\n\f", u"\f\r\v x"},
      {u"\u3000x\u00A0", kAsciiSpace, u"\u3000x\u00A0", u"\u3000x\u00A0", u"\u3000x\u00A0"},
      {u"  ", kBlanks, u"", u"", u""},
      {u"", kBlanks, u"", u"", u""},
      {u"--x-", u"-", u"x", u"x-", u"--x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.text, c.blanks), c.both);
    EXPECT_EQ(TrimLeft(c.text, c.blanks), c.left);
    EXPECT_EQ(TrimRight(c.text, c.blanks), c.right);
  }
  std::u16string_view blank = u"   ";
  EXPECT_EQ(TrimLeft(blank).data(), blank.data() + blank.size());
  EXPECT_EQ(TrimRight(blank).data(), blank.data());
  EXPECT_EQ(Trim(std::u16string_view(u"a\t")), u"a");  // space and tab by default
  EXPECT_EQ(TrimHtmlSpace(u" \f\v x\r\n"), u"\v x");
  static_assert(IsHtmlSpace('\f') && IsHtmlSpace(u'\r') && !IsHtmlSpace('\v') && !IsHtmlSpace(u'\u00A0'));
  static_assert(!IsHtmlSpace('\xA0') && !IsHtmlSpace('\x85'));  // narrow bytes past ASCII
  static_assert(IsBlank('\t') && !IsBlank('\r') && IsLineBlank(u'\r') && IsLineBlank('\n') && !IsLineBlank('\f'));
  static_assert(IsAsciiSpace('\v') && IsAsciiSpace(u'\f') && !IsAsciiSpace(u'\u00A0') && !IsAsciiSpace('\x85'));
  static_assert(IsAsciiLetter('a') && IsAsciiLetter(u'Z') && !IsAsciiLetter('@') && !IsAsciiLetter('[') &&
                !IsAsciiLetter('`') && !IsAsciiLetter(u'{') && !IsAsciiLetter(u'\u00E9') && !IsAsciiLetter('\xC9'));
}

TEST(AsciiText, NarrowTextsTrimAndMapCaseAlike) {
  EXPECT_EQ(Trim(std::string_view(" \tkey = value\t")), "key = value");
  EXPECT_EQ(Trim(std::string_view("x\r\n")), "x\r\n");
  EXPECT_EQ(TrimRight(std::string_view(" x \r\n"), kLineBlanksA), " x");
  EXPECT_EQ(TrimLeft(std::string_view("\v x"), kAsciiSpaceA), "x");
  EXPECT_EQ(ToUpperAscii(std::string_view("Setup.inf \xC3\xA9")), "SETUP.INF \xC3\xA9");
  EXPECT_EQ(ToLowerAscii(std::string_view("Setup.INF \xC3\x89")), "setup.inf \xC3\x89");
  static_assert(ToLowerAscii('Z') == 'z' && ToUpperAscii('a') == 'A' && ToLowerAscii('@') == '@');
  static_assert(IsAsciiDigit('0') && IsAsciiDigit(u'9') && !IsAsciiDigit(u'\uFF11') && !IsAsciiDigit('a'));
  static_assert(HexDigitValue('0') == 0 && HexDigitValue(u'9') == 9 && HexDigitValue('a') == 10 &&
                HexDigitValue(u'F') == 15 && HexDigitValue('/') < 0 && HexDigitValue(':') < 0 &&
                HexDigitValue('@') < 0 && HexDigitValue('G') < 0 && HexDigitValue('`') < 0 && HexDigitValue(u'g') < 0 &&
                HexDigitValue(u'\uFF10') < 0);
}
