// The texts the data set's page builds from its editors and splits back.
#include <gtest/gtest.h>

#include "dataset_page/page_texts.h"

namespace folio::dataset::page {
namespace {

std::string U8(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(PageTexts, TheDataIdIsBuiltOnlyFromAllFourFields) {
  EXPECT_EQ(BuildDataIDBase(u"S", u"A", u"paxel_dataid", u"V"), u"S/A?paxel_dataid=V");
  EXPECT_EQ(BuildDataIDBase(u"http://h:80", u"a/b", u"paxel_dataid4", u"V"), u"http://h:80/a/b?paxel_dataid4=V");
  EXPECT_FALSE(BuildDataIDBase(u"", u"A", u"k", u"V"));
  EXPECT_FALSE(BuildDataIDBase(u"S", u"", u"k", u"V"));
  EXPECT_FALSE(BuildDataIDBase(u"S", u"A", u"", u"V"));
  EXPECT_FALSE(BuildDataIDBase(u"S", u"A", u"k", u""));
  // A row without id ends the variables, even when later rows have ids.
  EXPECT_EQ(BuildInputVariables({{u"a", u"1"}, {u"b", u""}}), u"&a=1&b=");
  EXPECT_EQ(BuildInputVariables({{u"a", u"1"}, {u"", u"2"}, {u"c", u"3"}}), u"&a=1");
  EXPECT_EQ(BuildInputVariables({}), u"");
}

TEST(PageTexts, GroupExprNeedsExactlyTwoCommas) {
  struct Case {
    GroupExprParts parts;
    std::u16string text;
  };
  const Case cases[] = {
      {{{u"Y1", u"Y2"}, u"G", {u"X1", u"X2"}}, u"Y1:Y2,G,X1:X2"},
      {{{u"Y"}, u"G", {}}, u"Y,G,"},
      // Without Y columns there is one comma only, and the text is not read back.
      {{{}, u"G", {u"X"}}, u"G,X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildGroupExpr(c.parts), c.text);
    std::optional<GroupExprParts> back = ParseGroupExpr(c.text);
    if (c.parts.y.empty()) {
      EXPECT_FALSE(back) << U8(c.text);
      continue;
    }
    ASSERT_TRUE(back) << U8(c.text);
    EXPECT_EQ(back->y, c.parts.y);
    EXPECT_EQ(back->group, c.parts.group);
    EXPECT_EQ(back->x, c.parts.x);
  }
  EXPECT_FALSE(ParseGroupExpr(u"a,b,c,d"));
  EXPECT_FALSE(ParseGroupExpr(u""));
}

TEST(PageTexts, SortExprSignsAndColumns) {
  EXPECT_EQ(BuildSortExpr({{u"Ascending", u"COL1"}, {u"Descending", u"COL2"}}), u"+COL1-COL2");
  EXPECT_EQ(BuildSortExpr({{u"ascending", u"A"}, {u"Whatever", u"B"}}), u"+AB");

  struct Case {
    std::u16string text;
    std::vector<std::pair<int, std::u16string>> items;
  };
  const Case cases[] = {
      {u"+COL1-COL2", {{1, u"COL1"}, {0, u"COL2"}}},
      {u" + A\t-\r\nB ", {{1, u"A"}, {0, u"B"}}},
      // A column id with a sign in it does not read back as one item.
      {u"+A-B+C", {{1, u"A"}, {0, u"B"}, {1, u"C"}}},
      {u"COL1", {}},
      {u"COL1+COL2", {}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::u16string>> got;
    for (const SortItem& item : ParseSortExpr(c.text)) got.emplace_back(item.direction, item.column);
    EXPECT_EQ(got, c.items) << U8(c.text);
  }
}

TEST(PageTexts, SubsumExprLevelsColumnsAndTotal) {
  EXPECT_EQ(BuildSubsumExpr(true, {{u"1", u"A:B"}, {u"", u"C"}}), u"total,1:A:B,C");
  EXPECT_EQ(BuildSubsumExpr(false, {{u"2", u"A"}}), u"2:A");
  EXPECT_EQ(BuildSubsumExpr(true, {}), u"total,");

  struct Case {
    std::u16string item;
    std::u16string level, columns;
  };
  const Case items[] = {
      {u"1:A:B", u"1", u"A:B"},
      {u"9999:A", u"9999", u"A"},
      // 0 and 10000 are no levels: they read back as the first column id.
      {u"0:A", u"", u"0:A"},
      {u"10000:A", u"", u"10000:A"},
      {u"X:A", u"", u"X:A"},
      {u"A", u"", u"A"},
      {u"+3:A", u"+3", u"A"},
  };
  for (const Case& c : items) {
    SubsumRow row = ParseSubsumItem(c.item);
    EXPECT_EQ(row.level, c.level) << U8(c.item);
    EXPECT_EQ(row.columnIds, c.columns) << U8(c.item);
  }

  SubsumParts parts = ParseSubsumExpr(u"TOTAL,1:A,B");
  EXPECT_TRUE(parts.total);
  ASSERT_EQ(parts.rows.size(), 2u);
  EXPECT_EQ(parts.rows[0].level, u"1");
  EXPECT_EQ(parts.rows[1].columnIds, u"B");
  EXPECT_FALSE(ParseSubsumExpr(u"1:A").total);
}

TEST(PageTexts, AColumnIdGoesInAtTheSelectionWithColonsWhereThereIsText) {
  EXPECT_EQ(InsertColumnIdAtSelection(u"", 0, 0, u"X"), u"X");
  EXPECT_EQ(InsertColumnIdAtSelection(u"A:B", 0, 0, u"X"), u"X:A:B");
  EXPECT_EQ(InsertColumnIdAtSelection(u"A:B", 3, 3, u"X"), u"A:B:X");
  EXPECT_EQ(InsertColumnIdAtSelection(u"A:B", 2, 3, u"X"), u"A::X");
  EXPECT_EQ(InsertColumnIdAtSelection(u"A:B", 0, 3, u"X"), u"X");
  // A selection past the text stays at its end.
  EXPECT_EQ(InsertColumnIdAtSelection(u"A", 7, 9, u"X"), u"A:X");
}

}  // namespace
}  // namespace folio::dataset::page
