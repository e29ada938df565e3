#include "mgrid/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace folio::mgrid {
namespace {

TEST(MGridText, KeepLettersAndLowerChar) {
  struct Case {
    const char* text;
    const char* kept;
  } cases[] = {{"a1-B_c", "aBc"}, {"", ""}, {"123", ""}, {"Zz\xC3\xA9", "Zz"}};
  for (const auto& c : cases) {
    char* kept = TxtKeepLettersA(c.text);
    EXPECT_STREQ(kept, c.kept) << c.text;
    TxtFreeNew(kept);
  }
  EXPECT_EQ(TxtLowerCharW(u'A'), u'a');
  EXPECT_EQ(TxtLowerCharW(u'Z'), u'z');
  EXPECT_EQ(TxtLowerCharW(u'['), u'[');
  EXPECT_EQ(TxtLowerCharW(u'\u00C9'), u'\u00C9');  // only ASCII letters fold
}

TEST(MGridText, CodePageConversionsAreExactSize) {
  WCHAR* empty = TxtToWideNew("", 1252);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);
  TxtFreeNew(empty);

  char* korean = TxtToAnsiNew(u"\uD55C\uAE00 ab", 949);
  ASSERT_NE(korean, nullptr);
  EXPECT_EQ(std::string(korean), "\xC7\xD1\xB1\xDB ab");
  WCHAR* back = TxtToWideNew(korean, 949);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::u16string(back), u"\uD55C\uAE00 ab");
  TxtFreeNew(korean);
  TxtFreeNew(back);
  EXPECT_EQ(TxtToAnsiNew(nullptr, 1252), nullptr);
  EXPECT_EQ(TxtToAnsiNew(u"x", 12345), nullptr);  // no such code page
}

}  // namespace
}  // namespace folio::mgrid
