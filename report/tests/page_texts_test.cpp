// The property page's texts: band rows, suppressed-column groups and the
// background built into their texts and read back, with the page's list
// edits (merging a column into its group, deleting a group's first row).
#include <gtest/gtest.h>

#include "report/page_texts.h"

namespace folio::report {
namespace {

TEST(PageTexts, BandSelectionBuiltAndRead) {
  struct Case {
    std::vector<BandRow> rows;
    std::string text;
  };
  const Case cases[] = {
      {{{"default", "1", "2"}, {"header", "A", ""}}, "default:1,2;header:A"},
      {{{"b", "x", ""}}, "b:x"},
      {{{"", "x", ""}}, "x"},  // no band id: its segment has no colon
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildBandSelection(c.rows), c.text);
  EXPECT_EQ(ParseBandSelection("default:1,2;header:A"),
            (std::vector<BandRow>{{"default", "1", "2"}, {"header", "A", ""}}));
  // The second value is all after the first comma; reading stops at the
  // first segment without exactly one colon, keeping what came before.
  EXPECT_EQ(ParseBandSelection("a:1,2,3;b:4;x;c:5"), (std::vector<BandRow>{{"a", "1", "2,3"}, {"b", "4", ""}}));
  EXPECT_EQ(ParseBandSelection("a:1:2;b:3"), (std::vector<BandRow>{}));
  EXPECT_EQ(ParseBandSelection("x"), (std::vector<BandRow>{}));
  EXPECT_EQ(ParseBandSelection(""), (std::vector<BandRow>{}));
  EXPECT_EQ(ParseBandSelection("a:;"), (std::vector<BandRow>{{"a", "", ""}}));
}

TEST(PageTexts, SuppressColumnsBuiltAndRead) {
  const std::vector<SuppressRow> rows = {{"1", "TRUE", "a"}, {"", "", "b"}, {"2", "FALSE", "c"}};
  EXPECT_EQ(BuildSuppressColumns(rows), "1:PageSkip,a,b;2:c");
  EXPECT_EQ(BuildSuppressColumns({{"3", "true", ""}, {"", "", ""}}), "3:PageSkip,");
  struct Case {
    std::string text;
    std::vector<SuppressGroup> groups;
  };
  const Case cases[] = {
      {"1:PageSkip,a,b;2:c", {{"1", true, {"a", "b"}}, {"2", false, {"c"}}}},
      // Blanks around the colon: the one before it stays in the index.
      {"1 : PageSkip , x y", {{"1 ", true, {"xy"}}}},
      {"1:pageskip", {{"1", true, {""}}}},
      {"1:a,;2", {{"1", false, {"a", ""}}}},
      {"1:a:b;2:c", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSuppressColumns(c.text), c.groups) << c.text;
  EXPECT_EQ(SuppressRows(ParseSuppressColumns("1:PageSkip,a,b;2:c")), rows);
  EXPECT_EQ(SuppressGroups(rows), (std::vector<SuppressGroup>{{"1", true, {"a", "b"}}, {"2", false, {"c"}}}));
}

TEST(PageTexts, SuppressListEdits) {
  // A column of an existing index joins that group, whatever its page skip.
  auto groups = ParseSuppressColumns("1:PageSkip,a;2:c");
  AddSuppressColumn(groups, "1", false, "c2");
  AddSuppressColumn(groups, "3", true, "d");
  EXPECT_EQ(BuildSuppressColumns(SuppressRows(groups)), "1:PageSkip,a,c2;2:c;3:PageSkip,d");
  groups = ParseSuppressColumns("x:a");
  AddSuppressColumn(groups, "X", true, "b");
  EXPECT_EQ(BuildSuppressColumns(SuppressRows(groups)), "x:a,b");

  auto rows = SuppressRows(ParseSuppressColumns("1:PageSkip,a,b;2:c"));
  EXPECT_EQ(InheritedIndex(rows, 1), "1");
  EXPECT_EQ(InheritedIndex(rows, 2), "2");
  // Deleting a group's first row: the next row takes the index, not the
  // page skip.
  DeleteSuppressRow(rows, 0);
  EXPECT_EQ(rows, (std::vector<SuppressRow>{{"1", "", "b"}, {"2", "FALSE", "c"}}));
  EXPECT_EQ(BuildSuppressColumns(rows), "1:b;2:c");
  DeleteSuppressRow(rows, 5);  // no such row
  EXPECT_EQ(rows.size(), 2u);
}

TEST(PageTexts, BackgroundBuiltAndRead) {
  struct Case {
    BackgroundFields fields;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {{true, "Center", "back.png", "Arial", "12", "#FF0000"}, "Type=I,Pos=Center,Src=back.png"},
      {{false, "Top", "Draft", "Arial", "", "#00FF00"}, "Type=T,Pos=Top,Src=Draft,FontName=Arial,Color=#00FF00"},
      {{false, "", "Draft", "", "", ""}, std::nullopt},
      {{true, "Top", "", "", "", ""}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildBackground(c.fields), c.text) << c.fields.pos << c.fields.src;

  // Blanks go, also inside a value; reading stops at another key.
  EXPECT_EQ(ParseBackground("type = t , Pos=BottomRight, Src=two words, FontSize=9, Size=3, Color=#0000FF"),
            (BackgroundFields{false, "BottomRight", "twowords", "", "9", ""}));
  EXPECT_EQ(ParseBackground("Type=I,Pos=Top,Src=a.png"), (BackgroundFields{true, "Top", "a.png", "", "", ""}));
  EXPECT_EQ(ParseBackground("Type=I,Pos=Top"), std::nullopt);
  EXPECT_EQ(ParseBackground("Type=I,Pos,Src=a"), (BackgroundFields{true, "", "", "", "", ""}));

  EXPECT_EQ(BackgroundPosition("bottomright"), 8);
  EXPECT_EQ(BackgroundPosition("TopLeft"), 0);
  EXPECT_EQ(BackgroundPosition("Middle"), -1);
}

}  // namespace
}  // namespace folio::report
