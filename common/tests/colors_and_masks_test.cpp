#include <gtest/gtest.h>

#include <string>

#include "common/colors.h"
#include "common/display_mask.h"
#include "core/bstr.h"
#include "core/wtext.h"

using namespace folio::common;
using folio::core::Bstr;

namespace {

constexpr COLORREF kError = static_cast<COLORREF>(-1);

TEST(ParseColor, ReadsHexNumbersAndNames) {
  struct Case {
    const char16_t* text;
    COLORREF plain;    // wantError 0
    COLORREF marked;   // wantError 1
  } cases[] = {
      {u"#ff0000", 0x0000FF, 0x0000FF},
      {u"#00FF00", 0x00FF00, 0x00FF00},
      {u"#FFF", 0x00F0FF, 0x00F0FF},        // only three nibbles filled
      {u"#12345678", 0x563412, 0x563412},   // six digits at most
      {u"#ab-cdef", 0x0000AB, 0x0000AB},    // stops at the first other character
      {u"#", 0, 0},
      {u"255", 255, 255},
      {u"12px", 12, 12},                     // a leading decimal number
      {u"99999999999", 0x7FFFFFFF, 0x7FFFFFFF},
      {u"Red", 0x0000FF, 0x0000FF},
      {u"BLUE", 0xFF0000, 0xFF0000},
      {u"none", 0xFF0000, 0xFF0000},
      {u"default", 0xFFFFFF, 0xFFFFFF},
      {u"Cornflower", 0xED9564, 0xED9564},
      {u"fuchia", 0xFF00FF, 0xFF00FF},
      {u"fuchsia", kNoColor, kError},        // the table's spelling only
      {u"lightgray", kNoColor, kError},
      {u"cornflowerblue", kNoColor, kError},
      {u"", kNoColor, kError},
      {u" red", kNoColor, kError},
      {nullptr, kNoColor, kError},
  };
  for (const Case& c : cases) {
    std::string name = c.text ? folio::core::Utf16ToUtf8(c.text) : "(null)";
    EXPECT_EQ(ParseColor(c.text), c.plain) << name;
    EXPECT_EQ(ParseColor(c.text, 1), c.marked) << name;
  }
}

TEST(ParseColor, EveryNameOfTheTableHasItsHtmlValue) {
  struct Html {
    const char* name;
    const char* hex;
  } html[] = {
      {"aliceblue", "#f0f8ff"},
      {"antiquewhite", "#faebd7"},
      {"aqua", "#00ffff"},
      {"aquamarine", "#7fffd4"},
      {"azure", "#f0ffff"},
      {"beige", "#f5f5dc"},
      {"bisque", "#ffe4c4"},
      {"black", "#000000"},
      {"blanchedalmond", "#ffebcd"},
      {"blue", "#0000ff"},
      {"blueviolet", "#8a2be2"},
      {"brown", "#a52a2a"},
      {"burlywood", "#deb887"},
      {"cadetblue", "#5f9ea0"},
      {"chartreuse", "#7fff00"},
      {"chocolate", "#d2691e"},
      {"coral", "#ff7f50"},
      {"cornflower", "#6495ed"},
      {"cornsilk", "#fff8dc"},
      {"crimson", "#dc143c"},
      {"cyan", "#00ffff"},
      {"darkblue", "#00008b"},
      {"darkcyan", "#008b8b"},
      {"darkgoldenrod", "#b8860b"},
      {"darkgray", "#a9a9a9"},
      {"darkgreen", "#006400"},
      {"darkkhaki", "#bdb76b"},
      {"darkmagenta", "#8b008b"},
      {"darkolivegreen", "#556b2f"},
      {"darkorange", "#ff8c00"},
      {"darkorchid", "#9932cc"},
      {"darkred", "#8b0000"},
      {"darksalmon", "#e9967a"},
      {"darkseagreen", "#8fbc8f"},
      {"darkslateblue", "#483d8b"},
      {"darkslategray", "#2f4f4f"},
      {"darkturquoise", "#00ced1"},
      {"darkviolet", "#9400d3"},
      {"deeppink", "#ff1493"},
      {"deepskyblue", "#00bfff"},
      {"dimgray", "#696969"},
      {"dodgerblue", "#1e90ff"},
      {"firebrick", "#b22222"},
      {"floralwhite", "#fffaf0"},
      {"forestgreen", "#228b22"},
      {"fuchia", "#ff00ff"},
      {"gainsboro", "#dcdcdc"},
      {"ghostwhite", "#f8f8ff"},
      {"gold", "#ffd700"},
      {"goldenrod", "#daa520"},
      {"gray", "#808080"},
      {"green", "#008000"},
      {"greenyellow", "#adff2f"},
      {"honeydew", "#f0fff0"},
      {"hotpink", "#ff69b4"},
      {"indianred", "#cd5c5c"},
      {"indigo", "#4b0082"},
      {"ivory", "#fffff0"},
      {"khaki", "#f0e68c"},
      {"lavender", "#e6e6fa"},
      {"lavenderblush", "#fff0f5"},
      {"lawngreen", "#7cfc00"},
      {"lemonchiffon", "#fffacd"},
      {"lightblue", "#add8e6"},
      {"lightcoral", "#f08080"},
      {"lightcyan", "#e0ffff"},
      {"lightgoldenrodyellow", "#fafad2"},
      {"lightgreen", "#90ee90"},
      {"lightgrey", "#d3d3d3"},
      {"lightpink", "#ffb6c1"},
      {"lightsalmon", "#ffa07a"},
      {"lightseagreen", "#20b2aa"},
      {"lightskyblue", "#87cefa"},
      {"lightslategray", "#778899"},
      {"lightsteelblue", "#b0c4de"},
      {"lightyellow", "#ffffe0"},
      {"lime", "#00ff00"},
      {"limegreen", "#32cd32"},
      {"linen", "#faf0e6"},
      {"magenta", "#ff00ff"},
      {"maroon", "#800000"},
      {"mediumaquamarine", "#66cdaa"},
      {"mediumblue", "#0000cd"},
      {"mediumorchid", "#ba55d3"},
      {"mediumpurple", "#9370db"},
      {"mediumseagreen", "#3cb371"},
      {"mediumslateblue", "#7b68ee"},
      {"mediumspringgreen", "#00fa9a"},
      {"mediumturquoise", "#48d1cc"},
      {"mediumvioletred", "#c71585"},
      {"midnightblue", "#191970"},
      {"mintcream", "#f5fffa"},
      {"mistyrose", "#ffe4e1"},
      {"moccasin", "#ffe4b5"},
      {"navajowhite", "#ffdead"},
      {"navy", "#000080"},
      {"oldlace", "#fdf5e6"},
      {"olive", "#808000"},
      {"olivedrab", "#6b8e23"},
      {"orange", "#ffa500"},
      {"orangered", "#ff4500"},
      {"orchid", "#da70d6"},
      {"palegoldenrod", "#eee8aa"},
      {"palegreen", "#98fb98"},
      {"paleturquoise", "#afeeee"},
      {"palevioletred", "#db7093"},
      {"papayawhip", "#ffefd5"},
      {"peachpuff", "#ffdab9"},
      {"peru", "#cd853f"},
      {"pink", "#ffc0cb"},
      {"plum", "#dda0dd"},
      {"powderblue", "#b0e0e6"},
      {"purple", "#800080"},
      {"red", "#ff0000"},
      {"rosybrown", "#bc8f8f"},
      {"royalblue", "#4169e1"},
      {"saddlebrown", "#8b4513"},
      {"salmon", "#fa8072"},
      {"sandybrown", "#f4a460"},
      {"seagreen", "#2e8b57"},
      {"seashell", "#fff5ee"},
      {"sienna", "#a0522d"},
      {"silver", "#c0c0c0"},
      {"skyblue", "#87ceeb"},
      {"slateblue", "#6a5acd"},
      {"slategray", "#708090"},
      {"snow", "#fffafa"},
      {"springgreen", "#00ff7f"},
      {"steelblue", "#4682b4"},
      {"tan", "#d2b48c"},
      {"teal", "#008080"},
      {"thistle", "#d8bfd8"},
      {"tomato", "#ff6347"},
      {"turquoise", "#40e0d0"},
      {"violet", "#ee82ee"},
      {"wheat", "#f5deb3"},
      {"white", "#ffffff"},
      {"whitesmoke", "#f5f5f5"},
      {"yellow", "#ffff00"},
      {"yellowgreen", "#9acd32"},
  };
  ASSERT_EQ(ColorNameCount(), 142);
  EXPECT_STREQ(ColorNameAt(0, nullptr), "default");
  EXPECT_STREQ(ColorNameAt(1, nullptr), "none");
  int index = 2;
  for (const Html& h : html) {
    COLORREF stored = 0;
    ASSERT_STREQ(ColorNameAt(index++, &stored), h.name);
    std::u16string name = folio::core::Widen(h.name), hex = folio::core::Widen(h.hex);
    COLORREF expected = ParseColor(hex.c_str());
    EXPECT_EQ(ParseColor(name.c_str()), expected) << h.name;
    EXPECT_EQ(stored, expected) << h.name;
  }
  EXPECT_EQ(ColorNameAt(142, nullptr), nullptr);
}

TEST(ParseColorStrict, NeedsWholeTextsAndAnswersByMode) {
  struct Case {
    const char16_t* text;
    COLORREF mode0, mode1, mode2;
  } cases[] = {
      {u"#ff0000", 0x0000FF, 0x0000FF, 0x0000FF},
      {u"#FF00", kNoColor, kError, kNoColor},
      {u"#ff00000", kNoColor, kError, kNoColor},
      {u"#ff00zz", kNoColor, kError, kNoColor},
      {u"123456789", kNoColor, kError, kNoColor},  // more than eight digits
      {u"12345678", 12345678, 12345678, 12345678},
      {u"99999999", kNoColor, kError, 99999999},   // no colour, returned as read in other modes
      {u"16777215", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
      {u"16777216", kNoColor, kError, kNoColor},
      {u"12a", kNoColor, kError, kNoColor},
      {u"Navy", 0x800000, 0x800000, 0x800000},
      {u"fuchsia", kNoColor, kError, kNoColor},
      {nullptr, kNoColor, kError, kNoColor},
  };
  for (const Case& c : cases) {
    std::string name = c.text ? folio::core::Utf16ToUtf8(c.text) : "(null)";
    EXPECT_EQ(ParseColorStrict(c.text, 0), c.mode0) << name;
    EXPECT_EQ(ParseColorStrict(c.text, 1), c.mode1) << name;
    EXPECT_EQ(ParseColorStrict(c.text, 2), c.mode2) << name;
  }
}

TEST(ColorToHexText, WritesRedGreenBlueInLowerCase) {
  EXPECT_EQ(Bstr::Attach(ColorToHexText(0x0000FF)).view(), u"#ff0000");
  EXPECT_EQ(Bstr::Attach(ColorToHexText(0x0A0B0C)).view(), u"#0c0b0a");
  EXPECT_EQ(Bstr::Attach(ColorToHexText(0x1FFFFFF)).view(), u"#ffffff");  // no-colour bits are not written
  for (COLORREF c : {0x000000u, 0x123456u, 0xFEDCBAu})
    EXPECT_EQ(ParseColor(Bstr::Attach(ColorToHexText(c)).get()), c);
}

TEST(GetCharsetName, NamesTheKnownCodePagesOnly) {
  struct Case {
    UINT codePage;
    const char* name;
  } cases[] = {{932, "Shift-JIS"}, {949, "KS_C_5601-1987"}, {50220, "ISO-2022-JP"}, {50221, "ISO-2022-JP"},
               {51932, "EUC-JP"},  {51949, "EUC-KR"},         {1252, "keep"},        {65001, "keep"}};
  for (const Case& c : cases) {
    char buffer[32] = "keep";
    GetCharsetName(c.codePage, buffer);
    EXPECT_STREQ(buffer, c.name) << c.codePage;
  }
}

TEST(FormatNumberText, GroupsPadsAndTrims) {
  struct Case {
    const char16_t* number;
    int group, decimals, extra;
    const char16_t* expected;
  } cases[] = {
      {u"-1234567.5", 3, 2, 0, u"-1,234,567.50"},
      {u"12.500", 3, 0, 3, u"12.5"},
      {u"12.000", 3, 0, 3, u"12"},        // an empty fraction drops the point
      {u"-123", 3, 0, 0, u"-123"},         // never directly after the minus
      {u"-123456", 3, 0, 0, u"-123,456"},
      {u"123456", 0, 0, 0, u"123456"},     // group size 0: no separator
      {u"1234.5678", 2, 2, 0, u"12,34.56"},  // cut, not rounded
      {u"7", 3, 2, 2, u"7.00"},
      {u"", 3, 0, 0, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatNumberText(c.number, u",", u".", c.group, c.decimals, c.extra).view(), c.expected)
        << (c.number ? folio::core::Utf16ToUtf8(c.number) : "(null)");
}

TEST(ApplyDisplayMask, FormatsByTheMaskStates) {
  struct Case {
    const char16_t* mask;
    const char16_t* value;
    const char16_t* expected;
  } cases[] = {
      {u"#,##0", u"1234567", u"1,234,567"},
      {u"#,##0", u"-1234", u"-1,234"},
      {u"#,##0", u"1234.56", u"1,234"},
      {u"#,###.00", u"1234.5", u"1,234.50"},
      {u"#,###.00", u"1234.567", u"1,234.56"},  // no rounding
      {u"#,###.0#", u"12.50", u"12.5"},
      {u"#,###.0#", u"12", u"12.0"},
      {u"###", u"1234.9", u"1234"},
      {u"XXX-XXXX", u"1234567", u"123-4567"},
      {u"XXX-XXXX", u"12345", u"123-45"},
      {u"!####", u"12", u"#12"},
      {u"#,##0.00", u"1234", u""},   // the last 0 meets the finished number
      {u"X#", u"12", u""},
      {u"#,##0", u"", u""},
      // and the consequences the states give
      {u"##.00", u"1234.5", u"1234.50"},
      {u"##", u"12", u""},
      {u"#", u"12", u""},
      {u"$ #,##0 won", u"1000", u"$ 1,000 won"},
      {u"#,###.00%", u"3.14159", u"3.14%"},
      {u"0", u"5", u""},
      {u"", u"5", u""},
      {u"XX!XXX", u"abcd", u"abXcd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyDisplayMask(c.mask, c.value).view(), c.expected)
        << folio::core::Utf16ToUtf8(c.mask) << " : " << folio::core::Utf16ToUtf8(c.value);
  EXPECT_EQ(ApplyDisplayMask(nullptr, u"1").view(), u"");
  EXPECT_EQ(ApplyDisplayMask(u"#,##0", nullptr).view(), u"");
}

}  // namespace
