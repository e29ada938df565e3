#include "dochost/maptable/param_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace folio::dochost;

TEST(ParamSplitter, TagsAndTheirNames) {
  std::vector<ParamEntry> entries;
  const std::u16string text =
      u"<param name=\"dataid\" value=\"x.csv\">\r\n<param name='a,b' value=1>"
      u"<PARAM value=\"no name\" />\n<param NAME=\"q'uoted\" value={'a','b'}> trailing";
  EXPECT_EQ(SplitParamTags(text, entries), 4);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, u"dataid");
  EXPECT_EQ(entries[0].text, u"<param name=\"dataid\" value=\"x.csv\">\r\n");
  EXPECT_EQ(entries[1].name, u"a,b");
  EXPECT_EQ(entries[1].text, u"<param name='a,b' value=1>\r\n");
  EXPECT_EQ(entries[2].name, u"");
  EXPECT_EQ(entries[2].text, u"<PARAM value=\"no name\" />\r\n");
  EXPECT_EQ(entries[3].name, u"q'uoted");  // double quotes removed when the value holds one
  EXPECT_EQ(entries[3].text, u"<param NAME=\"q'uoted\" value={'a','b'}>\r\n");
}

TEST(ParamSplitter, AWordTooLongOrAnOpenBraceEndsTheSplit) {
  std::vector<ParamEntry> entries;
  std::u16string text = u"<param name=a value=1><param name=b value=" + std::u16string(kParamWordLimit + 1, u'x') +
                        u"><param name=c>";
  EXPECT_EQ(SplitParamTags(text, entries), 1);
  EXPECT_EQ(entries.at(0).name, u"a");

  // A quoted section does not count towards the limit.
  entries.clear();
  text = u"<param name=b value=\"" + std::u16string(kParamWordLimit + 1, u'x') + u"\">";
  EXPECT_EQ(SplitParamTags(text, entries), 1);

  entries.clear();
  EXPECT_EQ(SplitParamTags(u"<param name=a><param value={'a', 'b'><param name=c>", entries), 1);
  EXPECT_EQ(entries.at(0).name, u"a");
}

TEST(ParamSplitter, TokensAndClosers) {
  size_t cursor = 0;
  std::u16string token;
  std::vector<std::u16string> tokens;
  const std::u16string text = u"<a b=\"c d\",e\\ f {x{y}\"}\"}/>";
  while (NextParamToken(text, &cursor, &token)) tokens.push_back(token);
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"<", u"a", u" ", u"b", u"=", u"\"c d\",", u"e\\ f", u" ",
                                                 u"{x{y}\"}\"}", u"/", u">"}));
  EXPECT_EQ(FindClosing(u"(a(b)c)", 0), 6);
  EXPECT_EQ(FindClosing(u"'a\\'b'", 0), 5);
  EXPECT_EQ(FindClosing(u"[a\"]\"]", 0), 5);
  EXPECT_EQ(FindClosing(u"{a", 0), -1);
  EXPECT_EQ(FindClosing(u"x", 0), -1);
  EXPECT_EQ(CompareNoCase(u"Name", u"nAME"), 0);
  EXPECT_NE(CompareWithCase(u"Name", u"nAME"), 0);
}
