#include <gtest/gtest.h>

#include "core/wtext.h"
#include "tab/tab_list.h"

namespace folio::tab {
namespace {

struct FormatCase {
  const char16_t* text;
  std::vector<std::pair<std::u16string, std::u16string>> tabs;  // div id, title
};

TEST(TabFormat, ReadsTabsAsTheTokenizerGivesThem) {
  const FormatCase cases[] = {
      {u"<T>title=Orders divid=divOrders</T><T>title=Items</T>", {{u"divOrders", u"Orders"}, {u"", u"Items"}}},
      {u"<t>DIVID=d1 TITLE=\"Two words\"</t>", {{u"d1", u"Two words"}}},
      // Attributes count wherever they stand and a later one wins.
      {u"<X>title=A</X><T>title=B</T>", {{u"", u"B"}}},
      // A T left open, a closing T without an opening one, other tags.
      {u"<T>title=A", {}},
      {u"</T><T>title=A</T>", {{u"", u"A"}}},
      {u"<X>title=A</X>", {}},
      {u"<X>title=A</X><T></T>", {{u"", u"A"}}},
      {u"", {}},
  };
  for (const FormatCase& c : cases) {
    std::vector<CTabInfo> tabs = ParseFormat(c.text);
    ASSERT_EQ(tabs.size(), c.tabs.size()) << core::Utf16ToUtf8(c.text);
    for (size_t i = 0; i < tabs.size(); ++i) {
      EXPECT_EQ(tabs[i].divId, c.tabs[i].first) << core::Utf16ToUtf8(c.text);
      EXPECT_EQ(tabs[i].title, c.tabs[i].second) << core::Utf16ToUtf8(c.text);
    }
  }
  EXPECT_TRUE(ParseFormat(nullptr).empty());
}

TEST(TabFormat, WritesTabsUnquotedSoABlankCutsTheTitle) {
  std::vector<CTabInfo> tabs(3);
  tabs[0].divId = u"d1";
  tabs[0].title = u"Orders";
  tabs[1].title = u"Items";
  tabs[2].divId = u"d3";
  EXPECT_EQ(BuildTabFormat(tabs), u"<T>divid=d1 title=Orders</T><T>title=Items</T><T>divid=d3 </T>");
  EXPECT_EQ(BuildTabFormat({}), u"");

  CTabInfo spaced;
  spaced.title = u"Two words";
  std::vector<CTabInfo> back = ParseFormat(BuildTabFormat({spaced}).c_str());
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].title, u"Two");
}

TEST(TabFormat, CopyTakesOnlyTextsThatAreThere) {
  CTabInfo target;
  target.divId = u"keep";
  target.title = u"old";
  CTabInfo source;
  source.title = u"new";
  source.rect = {1, 2, 3, 4};
  target.CopyFrom(source);
  EXPECT_EQ(target.divId, u"keep");
  EXPECT_EQ(target.title, u"new");
  EXPECT_EQ(target.rect.right, 3);
}

}  // namespace
}  // namespace folio::tab
