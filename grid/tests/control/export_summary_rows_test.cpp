// The summary rows of the spreadsheet documents byte for byte, and the
// merge runs of their cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/export/grid_exports.h"
#include "grid_window_fixture.h"

namespace folio::grid::testing {
namespace {

class SummaryRowsTest : public GridWindowWithDataTest {
 protected:
  ComPtr<CPaxelWGrid> Grid(const char16_t* format) {
    auto grid = Show({0, 0, 400, 200}, {}, format);
    EXPECT_EQ(Put(grid.get(), u"DataID", Str(u"ds")), S_OK);
    return grid;
  }
  static std::vector<int> AllColumns(CPaxelWGrid* grid) {
    std::vector<int> map;
    for (int c = 0; c < grid->Model().columns.GetCount(); ++c) map.push_back(c);
    return map;
  }
};

TEST_F(SummaryRowsTest, TheFourRowsByteForByte) {
  PageDataSet(u"ds", u"N:int,T:str(10),D:date", u"1000,\"a\",\"20260101\"\r\n234,\"b\",\"20261214\"\r\n");
  auto grid = Grid(
      u"<C> id=N, sum=@sum, sumbgcolor=nocolour, sumtextcolor=nocolour, align=left </C>"
      u"<C> id=T, sum=@avg, sumbgcolor=#ff0000, sumtextcolor=#00ff00, fontstyle=bold, sumfontstyle=italic,"
      u" sumtext2=@cnt, sumbgcolor2=nocolour, sumtextcolor2=nocolour, sumtextalign2=right </C>"
      u"<C> id=D, sum=@max, sumbgcolor=nocolour, sumtextcolor=nocolour </C>"
      u"<C> id=L, value=$T, sum=\"<b>Total</b>\", sumbgcolor=nocolour, sumtextcolor=nocolour </C>");
  std::vector<int> map = AllColumns(grid.get());
  std::string doc;
  grid->Exports().AppendHtmlSummaryRow(doc, "Arial", 9, map);
  EXPECT_EQ(doc,
            "<TR>"
            "<TD class=0summary align=right ><FONT face=Arial style=\"font-size:9pt;\">1,234</FONT></TD>"
            "<TD class=1summary align=left bgcolor=#ff0000 style=\"color:#00ff00\"><FONT face=Arial "
            "style=\"font-size:9pt;font-style:italic;\"></FONT></TD>"
            "<TD class=2summary align=center ><FONT face=Arial style=\"font-size:9pt;\">2026/12/14</FONT></TD>"
            "<TD class=3summary align=left ><FONT face=Arial style=\"font-size:9pt;\"><b>Total</b></FONT></TD>"
            "</TR>");
  // The second row: its own source, colours and alignment; a column
  // without one still has its cell.
  doc.clear();
  map = {-1, 1, -1, -1};
  grid->Exports().WriteSecondSummaryRow(doc, "Arial", 9, map);
  EXPECT_EQ(doc,
            "<TR><TD class=1summary align=right ><FONT face=Arial style=\"font-size:9pt;font-style:italic;\">2"
            "</FONT></TD></TR>");
  // Viroza: the body's font style, numbers right whatever the alignment,
  // a text column centred when its alignment is unset.
  doc.clear();
  map = {0, 1, -1, 3};
  grid->Exports().WriteVirozaSummaryRow(doc, "Arial", 9, map);
  EXPECT_EQ(doc,
            "<TR>"
            "<TD class=0summary align=right ><FONT face=Arial style=\"font-size:9pt;\">1,234</FONT></TD>"
            "<TD class=1summary align=center bgcolor=#ff0000 style=\"color:#00ff00\"><FONT face=Arial "
            "style=\"font-size:9pt;font-weight:bold;\"></FONT></TD>"
            "<TD class=3summary align=center ><FONT face=Arial style=\"font-size:9pt;\"><b>Total</b></FONT></TD>"
            "</TR>");
  // Excel 97: the looks as attributes and marks.
  doc.clear();
  map = {0, 1, -1, -1};
  grid->Exports().WriteSummaryRow97(doc, "Arial", 16, map);
  EXPECT_EQ(doc,
            "<TR>"
            "<TD valign=middle align=right  style=\"" +
                grid->Exports().GetNumberFormat97(0, 0, "1,234", true) +
                "\"><FONT face=Arial size=\"5\">1,234</FONT></TD>"
                "<TD valign=middle align=left bgcolor=#ff0000 style=\"" +
                grid->Exports().GetNumberFormat97(0, 1, "", true) +
                "\"><FONT face=Arial color=\"#00ff00\" size=\"5\"><I></I></FONT></TD>"
                "</TR>");
}

// The documents' summary cells are what the grid shows: a count with the
// text after it, a literal as written whatever the column's mask.
TEST_F(SummaryRowsTest, TheTextAfterASummaryAndALiteralAsTheGridShowsThem) {
  PageDataSet(u"ds", u"N:int,T:str(10)", u"1000,\"a\"\r\n234,\"b\"\r\n");
  auto grid = Grid(
      u"<C> id=N, sum=@sum, sumplustext=\" in all\", sumtext2=@cnt, sumplustext2=\" products\", sumbgcolor=nocolour,"
      u" sumtextcolor=nocolour, sumbgcolor2=nocolour, sumtextcolor2=nocolour </C>"
      u"<C> id=T, mask=\"XXXX-X\", sum=Stock, sumbgcolor=nocolour, sumtextcolor=nocolour </C>");
  std::vector<int> map = AllColumns(grid.get());
  std::string doc;
  grid->Exports().AppendHtmlSummaryRow(doc, "Arial", 9, map);
  EXPECT_EQ(doc,
            "<TR>"
            "<TD class=0summary align=right ><FONT face=Arial style=\"font-size:9pt;\">1,234 in all</FONT></TD>"
            "<TD class=1summary align=left ><FONT face=Arial style=\"font-size:9pt;\">Stock</FONT></TD>"
            "</TR>");
  doc.clear();
  grid->Exports().WriteSecondSummaryRow(doc, "Arial", 9, map);
  EXPECT_NE(doc.find(">2 products</FONT>"), std::string::npos) << doc;
}

TEST_F(SummaryRowsTest, MergeRunsOverTheExportedColumns) {
  PageDataSet(u"ds", u"A:str(5),B:str(5),N:int", u"\"x\",\"p\",1\r\n\"x\",\"p\",2\r\n\"x\",\"p\",3\r\n\"x\",\"q\",4\r\n");
  auto grid = Grid(u"<C> id=A, suppress=1 </C><C> id=B, suppress=2 </C><C> id=N </C>");
  const std::vector<int> map = AllColumns(grid.get());
  struct Case {
    int column, row, mode, span;
  } cases[] = {
      // A's comparison set holds B (merged deeper): its run ends where B
      // changes.
      {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 2, 0, 1}, {0, 3, 0, 0}, {0, 0, 1, 3},
      {1, 0, 1, 3}, {1, 3, 0, 0}, {1, 2, 1, 1}, {1, 3, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grid->Exports().GetSuppressSpan(c.column, c.row, map, c.mode), c.span)
        << c.column << " " << c.row << " " << c.mode;
  // Left out of the export, B no longer takes part in A's comparison.
  const std::vector<int> withoutB = {0, -1, 2};
  EXPECT_EQ(grid->Exports().GetSuppressSpan(0, 0, withoutB, 1), 4);
}

TEST_F(SummaryRowsTest, ASubtotalRowEndsARunUnlessMergesMayCrossIt) {
  ComPtr<IDataSet> ds =
      PageDataSet(u"ds", u"A:str(5),B:str(5),N:int", u"\"x\",\"p\",1\r\n\"x\",\"p\",2\r\n\"x\",\"q\",3\r\n", u"B");
  // K is the same on every row, subtotal rows included.
  auto grid = Grid(u"<C> id=K, value={1}, suppress=1 </C><C> id=A </C><C> id=B </C><C> id=N </C>");
  std::vector<LONG> levels;
  for (LONG r = 1, n = grid->GetRowCount(); r <= n; ++r) {
    LONG level = 0;
    ds->get_RowLevel(r, &level);
    levels.push_back(level);
  }
  ASSERT_EQ(levels, (std::vector<LONG>{0, 0, 100, 0, 100})) << "subtotal rows after each group";
  const std::vector<int> map = AllColumns(grid.get());
  EXPECT_EQ(grid->Exports().GetSuppressSpan(0, 0, map, 1), 2);
  EXPECT_EQ(grid->Exports().GetSuppressSpan(0, 3, map, 1), 1);
  grid->Exports().SetMergeAcrossSubtotals(true);
  EXPECT_EQ(grid->Exports().GetSuppressSpan(0, 0, map, 1), 5);
  EXPECT_EQ(grid->Exports().GetSuppressSpan(0, 2, map, 0), 1);
}

}  // namespace
}  // namespace folio::grid::testing
