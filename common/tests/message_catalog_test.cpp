// The message catalogue: lookup by the page's code page, cutting, the
// error text composed from it, and the data components' three tables.
#include "common/message_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "common/data_messages.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::common {
namespace {

std::string Lookup(UINT codePage, int number, int size = 2048, int* found = nullptr) {
  std::string buffer(static_cast<size_t>(std::max(size, 1)), '\x7F');
  int result = LoadMessageText(DataMessageCatalog(), codePage, number, buffer.data(), size);
  if (found) *found = result;
  return buffer.c_str();
}

std::u16string Korean(int number) { return core::ToWide(Lookup(949, number), 949); }

TEST(MessageCatalogTest, TheCodePageChoosesTheLanguage) {
  struct Case {
    UINT codePage;
    int number;
    std::u16string text;
  } cases[] = {
      {1252, 50080, u"Wrong CodePage."},
      {949, 50080, u"잘못된 CodePage입니다."},
      {949, 50018, u"이 컬럼은 NULL값을 가질 수 없습니다.\t"},
      {932, 901, u"小計 "},
      {949, 902, u"총계 "},
      {1252, 902, u"Grand Total"},
      {1251, 50082, u"URL Size Over."},  // any other code page: English
      {0, 50082, u"URL Size Over."},
      {65001, 50014, u"An error occurred in formats while loading the data.\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    int found = 0;
    std::string narrow = Lookup(c.codePage, c.number, 2048, &found);
    EXPECT_EQ(found, 1);
    UINT table = c.codePage == 949 || c.codePage == 932 ? c.codePage : 1252;
    EXPECT_EQ(core::ToWide(narrow, table), c.text);
  }
  EXPECT_EQ(GetCatalogCharset(DataMessageCatalog(), 949), kHangulCharset);
  EXPECT_EQ(GetCatalogCharset(DataMessageCatalog(), 932), kShiftJisCharset);
  EXPECT_EQ(GetCatalogCharset(DataMessageCatalog(), 1251), kDefaultCharset);
}

TEST(MessageCatalogTest, MissingNumbersAndSmallBuffersGiveWhatFits) {
  int found = 1;
  // The Japanese table lacks the time-out and code-page texts.
  EXPECT_EQ(Lookup(932, 50073, 2048, &found), "");
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Lookup(1252, 12345, 2048, &found), "");
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Lookup(1252, 50080, 6, &found), "Wrong");
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Lookup(1252, 50080, 1, &found), "");
  EXPECT_EQ(found, 1);
  // A Korean text is never cut inside a character: 4 bytes of room hold
  // one two-byte syllable and not half of the next.
  std::string cut = Lookup(949, 50080, 4);
  EXPECT_EQ(core::ToWide(cut, 949), u"잘");
  EXPECT_EQ(LoadMessageText(DataMessageCatalog(), 1252, 50080, nullptr, 10), 0);
}

TEST(MessageCatalogTest, TheFirstEntryOfANumberWins) {
  static const MessageSource english[] = {{7, u"first"}, {8, u"eight"}, {7, u"second"}, {0, nullptr}};
  static const MessageTable table(1252, english);
  static const MessageCatalog catalog{{{1252, kDefaultCharset, &table}, {949, kHangulCharset, nullptr}}};
  char text[16];
  EXPECT_EQ(LoadMessageText(catalog, 1252, 7, text, sizeof text), 1);
  EXPECT_STREQ(text, "first");
  // A language row without a table has no texts; an unknown code page
  // falls back to the first row.
  EXPECT_EQ(LoadMessageText(catalog, 949, 7, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(LoadMessageText(catalog, 874, 8, text, sizeof text), 1);
  EXPECT_STREQ(text, "eight");
}

// A control's languages: English is every unknown code page's; a control
// without Japanese texts answers a Japanese page in English, with English
// fonts, rather than with nothing.
TEST(MessageCatalogTest, ALanguageCatalogWithAndWithoutJapanese) {
  static const MessageSource english[] = {{7, u"seven"}, {0, nullptr}};
  static const MessageSource korean[] = {{7, u"일곱"}, {0, nullptr}};
  static const MessageSource japanese[] = {{7, u"七"}, {0, nullptr}};
  static const LanguageCatalog three(english, korean, japanese);
  static const LanguageCatalog two(english, korean);
  struct Case {
    const LanguageCatalog& catalog;
    UINT codePage;
    std::u16string text;
    int charset;
  } cases[] = {
      {three, 1252, u"seven", kDefaultCharset}, {three, 949, u"일곱", kHangulCharset},
      {three, 932, u"七", kShiftJisCharset},    {three, 874, u"seven", kDefaultCharset},
      {two, 949, u"일곱", kHangulCharset},      {two, 932, u"seven", kDefaultCharset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(LoadMessageTextW(c.catalog.Catalog(), c.codePage, 7), c.text);
    EXPECT_EQ(GetCatalogCharset(c.catalog.Catalog(), c.codePage), c.charset);
  }
}

TEST(MessageCatalogTest, ErrorTextsCarryTheTagTheTextAndTheDetail) {
  const MessageCatalog& catalog = DataMessageCatalog();
  EXPECT_EQ(ComposeErrorText(catalog, "DSET", 1252, 50025, u"RowIndex=0,ColumnID=NAME"),
            u"[DSET-50025] The entered row indexes exceed the total number of rows. Cannot change column values.\t\n"
            u"RowIndex=0,ColumnID=NAME");
  EXPECT_EQ(ComposeErrorText(catalog, "DSET", 949, 50080), u"[DSET-50080] 잘못된 CodePage입니다.");
  EXPECT_EQ(ComposeErrorText(catalog, "DSET", 932, 50073), u"[DSET-50073] ");
  EXPECT_EQ(ComposeErrorText(catalog, "TRNS", 0, 99999, u""), u"[TRNS-99999] \n");
  // The number shown and the number of the text may differ.
  EXPECT_EQ(ComposeTaggedText(catalog, "TRAN", 1252, 7, 50000), u"[TRAN-7] Succeeded.");
  EXPECT_EQ(ComposeTaggedText(catalog, "TRAN", 949, 0, 50000, u"x"), u"[TRAN-0] 성공했습니다.\nx");
  // A code page the platform cannot convert still gives the English text.
  EXPECT_EQ(ComposeErrorText(catalog, "DSET", 1251, 50082), u"[DSET-50082] URL Size Over.");
  // The catalogue text is cut to 2048 bytes with the prefix; the detail is
  // never cut.
  static const std::u16string longText(3000, u'x');
  static const MessageSource sources[] = {{1, longText.c_str()}, {0, nullptr}};
  static const MessageTable table(1252, sources);
  static const MessageCatalog big{{{1252, kDefaultCharset, &table}}};
  const std::u16string detail(5000, u'd');
  std::u16string text = ComposeErrorText(big, "DSET", 1252, 1, detail);
  EXPECT_EQ(text.size(), 2047u + 1 + detail.size());
  EXPECT_EQ(text.substr(0, 10), u"[DSET-1] x");
}

TEST(MessageCatalogTest, TheDataTablesAgree) {
  auto numbers = [](UINT cp) {
    char probe[2];
    std::vector<int> out;
    for (int n = 1; n < 60000; ++n)
      if (LoadMessageText(DataMessageCatalog(), cp, n, probe, sizeof probe)) out.push_back(n);
    return out;
  };
  const std::vector<int> english = numbers(1252), korean = numbers(949), japanese = numbers(932);
  EXPECT_EQ(korean, english);
  EXPECT_TRUE(std::includes(english.begin(), english.end(), japanese.begin(), japanese.end()));
  for (int n : japanese) {
    SCOPED_TRACE(n);
    EXPECT_FALSE((n >= 30000 && n <= 30092) || (n >= 50070 && n <= 50077) || n == 50080 || n == 50082 || n == 51010 ||
                 n == 51020 || n == 51021 || n == 51030 || n == 51031 || (n >= 53900 && n <= 53992) ||
                 (n >= 54000 && n <= 54004));
  }
  // A text that ends with a tab does so in every language.
  for (int n : english) {
    SCOPED_TRACE(n);
    const bool tab = Lookup(1252, n).ends_with('\t');
    EXPECT_EQ(Lookup(949, n).ends_with('\t'), tab);
    if (std::binary_search(japanese.begin(), japanese.end(), n)) {
      EXPECT_EQ(Lookup(932, n).ends_with('\t'), tab);
    }
  }
  EXPECT_EQ(Korean(50018).back(), u'\t');
}

TEST(MessageCatalogTest, PageCodePagesNormalize) {
  EXPECT_EQ(NormalizePageCodePage(50949), 949u);
  EXPECT_EQ(NormalizePageCodePage(51949), 949u);
  EXPECT_EQ(NormalizePageCodePage(932), 932u);
  EXPECT_EQ(NormalizePageCodePage(50001), 50001u);
}

}  // namespace
}  // namespace folio::common
