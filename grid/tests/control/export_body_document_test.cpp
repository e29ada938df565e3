// The body documents of the spreadsheet exports byte for byte: the cells'
// texts and looks, merged repeats within and across chunks, subtotal rows,
// summary rows, the options' effects, and where each chunk is pasted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_check.h"
#include "grid/export/export_html.h"
#include "grid/export/grid_exports.h"
#include "grid_window_fixture.h"
#include "office/excel_automation.h"
#include "grid/export/paxel_excel.h"
#include "progress_listener.h"
#include "win/responder.h"
#include "shell/threads.h"

namespace folio::grid::testing {
namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class BodyDocumentTest : public GridWindowWithDataTest {
 protected:
  ComPtr<CPaxelWGrid> Grid(const char16_t* format, std::initializer_list<std::pair<const char16_t*, Variant>> props = {}) {
    auto grid = Show({0, 0, 400, 200}, props, format);
    EXPECT_EQ(Put(grid.get(), u"DataID", Str(u"ds")), S_OK);
    return grid;
  }
  static BodyChunkRequest Request(CPaxelWGrid* grid, BodyDocumentKind kind, int options, int chunk = 0) {
    BodyChunkRequest r;
    r.kind = kind;
    r.face = "Arial";
    r.size = 9;
    for (int c = 0; c < grid->Model().columns.GetCount(); ++c) r.map.push_back(c);
    r.options = options;
    r.sheetRows = grid->GetRowCount();
    r.chunk = chunk;
    r.headerRows = 1;
    return r;
  }
  // A data set whose key column K repeats as `keys` says, one row per key.
  void Keys(const std::vector<std::string>& keys) {
    std::u16string rows;
    for (size_t i = 0; i < keys.size(); ++i)
      rows += u"\"" + core::Utf8ToUtf16(keys[i]) + u"\"," + core::Utf8ToUtf16(std::to_string(i)) + u"\r\n";
    PageDataSet(u"ds", u"K:str(8),N:int", rows);
  }
};

TEST_F(BodyDocumentTest, AnExcelChunkByteForByte) {
  PageDataSet(u"ds", u"T:str(20),N:int,D:date",
              u"\"a  b\",1200,\"20240131\"\r\n\"<b>x</b><i>\",5,\"20241214\"\r\n");
  auto grid = Grid(u"<C> id=T, width=60 </C><C> id=N, sum=@sum </C><C> id=D, fontstyle=bold </C>",
                   {{u"ViewSummary", Long(1)}});
  const BodyChunk chunk = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0x0200), 0, nullptr);
  // Each column's class, then its summary class.
  std::string classes;
  for (int c = 0; c < 3; ++c)
    classes += "." + std::to_string(c) + "{vertical-align:middle;" + grid->Exports().GetNumberFormatStyle(0, c, "", false) + "}." +
               std::to_string(c) + "summary{vertical-align:middle;" + grid->Exports().GetNumberFormatStyle(0, c, "", true) + "}";
  std::string summary;
  grid->Exports().AppendHtmlSummaryRow(summary, "Arial", 9, {0, 1, 2});
  const std::string cell = " bgcolor=#ffffff style=\"color:#000000\" ><FONT face=Arial style=\"font-size:9pt;";
  EXPECT_EQ(chunk.text,
            DocumentHead(GetACP()) + "<STYLE>" + classes + "</STYLE></HEAD><BODY><TABLE border=1 bordercolor=black>"
            "<TR>"
            // Blanks kept as a spacerun; numbers grouped; dates masked and
            // centred; the column's font marks.
            "<TD class=0 align=left" + cell + "\">a<span style='mso-spacerun:yes'>&nbsp;&nbsp;</span>b</FONT></TD>"
            "<TD class=1 align=right" + cell + "\">1,200</FONT></TD>"
            "<TD class=2 align=center" + cell + "font-weight:bold;\">2024/01/31</FONT></TD>"
            "</TR><TR>"
            // 0x200: markup shows as text.
            "<TD class=0 align=left" + cell + "\">&lt;b>x&lt;/b>&lt;i&gt;</FONT></TD>"
            "<TD class=1 align=right" + cell + "\">5</FONT></TD>"
            "<TD class=2 align=center" + cell + "font-weight:bold;\">2024/12/14</FONT></TD>"
            "</TR>" + summary + "</TABLE></BODY></HTML>");
  EXPECT_EQ(chunk.pasteRow, 1);
  EXPECT_EQ(chunk.carry, 0);

  // Viroza keeps markup other than italics; Excel 97 writes looks as
  // attributes and tags and neutralises nothing.
  const BodyChunk viroza = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kViroza, 0x0200), 0, nullptr);
  EXPECT_EQ(viroza.text.find(">&lt;b>x&lt;/b>&lt;i&gt;<"), std::string::npos) << "not the Excel form";
  EXPECT_NE(viroza.text.find("\"><b>x</b>&lt;i&gt;</FONT>"), std::string::npos) << viroza.text;
  std::string summary97;
  grid->Exports().WriteSummaryRow97(summary97, "Arial", 9, {0, 1, 2});
  const BodyChunk old = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel97, 0x0200), 0, nullptr);
  EXPECT_EQ(old.text,
            DocumentHead(GetACP()) + "</HEAD><BODY><TABLE border=1 bordercolor=black>"
            "<TR>"
            "<TD valign=middle align=left bgcolor=#ffffff style=\"" + grid->Exports().GetNumberFormat97(0, 0, "", false) +
            "\" ><FONT face=Arial color=\"#000000\" size=\"" + FontSizeCode(9) +
            "\">a<span style='mso-spacerun:yes'>&nbsp;&nbsp;</span>b</FONT></TD>"
            "<TD valign=middle align=right bgcolor=#ffffff style=\"" + grid->Exports().GetNumberFormat97(0, 1, "", false) +
            "\" ><FONT face=Arial color=\"#000000\" size=\"" + FontSizeCode(9) + "\">1,200</FONT></TD>"
            "<TD valign=middle align=center bgcolor=#ffffff style=\"" + grid->Exports().GetNumberFormat97(0, 2, "", false) +
            "\" ><FONT face=Arial color=\"#000000\" size=\"" + FontSizeCode(9) + "\"><B>2024/01/31</B></FONT></TD>"
            "</TR><TR>"
            "<TD valign=middle align=left bgcolor=#ffffff style=\"" + grid->Exports().GetNumberFormat97(0, 0, "", false) +
            "\" ><FONT face=Arial color=\"#000000\" size=\"" + FontSizeCode(9) + "\"><b>x</b><i></FONT></TD>"
            "<TD valign=middle align=right bgcolor=#ffffff style=\"" + grid->Exports().GetNumberFormat97(0, 1, "", false) +
            "\" ><FONT face=Arial color=\"#000000\" size=\"" + FontSizeCode(9) + "\">5</FONT></TD>"
            "<TD valign=middle align=center bgcolor=#ffffff style=\"" + grid->Exports().GetNumberFormat97(0, 2, "", false) +
            "\" ><FONT face=Arial color=\"#000000\" size=\"" + FontSizeCode(9) + "\"><B>2024/12/14</B></FONT></TD>"
            "</TR>" + summary97 + "</TABLE></BODY></HTML>");
}

// Options one by one, each against the document without it.
TEST_F(BodyDocumentTest, OptionsLineBreaksNoWrapPasswordsAndTickedRows) {
  PageDataSet(u"ds", u"T:str(10),P:str(10),C:str(1)", u"\"a\r\nb\",\"abc\",\"T\"\r\n\"c\nd\",\"xy\",\"F\"\r\n");
  auto grid = Grid(u"<C> id=T </C><C> id=P, password=true </C><C> id=C, editstyle=checkbox </C>");
  // Line breaks inside the cell.
  const std::string breaks = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0x0080), 0, nullptr).text;
  EXPECT_NE(breaks.find("<STYLE>br{mso-data-placement:same-cell;}"), std::string::npos);
  EXPECT_NE(breaks.find(">a<br>b<"), std::string::npos) << breaks;
  EXPECT_NE(breaks.find(">c<br>d<"), std::string::npos) << breaks;
  // Password stars in Excel only.
  EXPECT_NE(breaks.find(">***<"), std::string::npos);
  const std::string viroza = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kViroza, 0), 0, nullptr).text;
  EXPECT_NE(viroza.find(">abc<"), std::string::npos);
  // No wrapping, Excel and Viroza only.
  EXPECT_EQ(Count(grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0x0100), 0, nullptr).text,
                  " ;white-space:nowrap;\" >"),
            6u);
  EXPECT_EQ(Count(grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel97, 0x0100), 0, nullptr).text,
                  "nowrap"),
            0u);
  // Ticked rows only: the first check-box column decides (Excel only).
  const std::string ticked = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0x4000), 0, nullptr).text;
  EXPECT_EQ(Count(ticked, "<TR>"), 1u);
  EXPECT_EQ(Count(grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kViroza, 0x4000), 0, nullptr).text, "<TR>"),
            2u);
}

TEST_F(BodyDocumentTest, RepeatsMergeIntoTheRunsFirstCell) {
  Keys({"x", "x", "x", "y"});
  auto grid = Grid(u"<C> id=K, suppress=1 </C><C> id=N </C>");
  const std::string excel = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0x0001), 0, nullptr).text;
  EXPECT_NE(excel.find(".0top{vertical-align:top;"), std::string::npos);
  EXPECT_EQ(Count(excel, "<TD class=0top rowspan=3 align=left"), 1u) << excel;
  // The run's other rows have no cell of the column; a run of one is an
  // ordinary cell.
  EXPECT_EQ(Count(excel, "<TD class=0"), 2u);
  EXPECT_EQ(Count(excel, "<TD class=0 align=left"), 1u);
  EXPECT_EQ(Count(excel, "<TD class=1 "), 4u);
  // Without the option every row has its cell.
  EXPECT_EQ(Count(grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0), 0, nullptr).text,
                  "<TD class=0 "),
            4u);
  // Excel 97: every written cell of a merging column is top-aligned.
  const std::string old = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel97, 0x0001), 0, nullptr).text;
  EXPECT_EQ(Count(old, "<TD  rowspan=3 valign=top align=left"), 1u) << old;
  EXPECT_EQ(Count(old, "<TD valign=top align=left"), 1u);
  EXPECT_EQ(Count(old, "<TD valign=middle align=right"), 4u);
}

TEST_F(BodyDocumentTest, ASubtotalRowEndsARunUnlessTheOptionCarriesItOn) {
  PageDataSet(u"ds", u"B:str(5),N:int", u"\"p\",1\r\n\"p\",2\r\n\"q\",3\r\n", u"B");
  // K is the same on every row, the subtotal rows' included: rows 0, 1,
  // subtotal 2, row 3, subtotal 4.
  auto grid = Grid(u"<C> id=K, value={1}, suppress=1 </C><C> id=B </C>");
  ASSERT_EQ(grid->GetRowCount(), 5);
  const std::string ending = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0x0001), 0, nullptr).text;
  // The first two rows merge; subtotal rows and the row after one are
  // always written.
  EXPECT_EQ(Count(ending, "<TD class=0top rowspan=2 "), 1u) << ending;
  EXPECT_EQ(Count(ending, "<TD class=0 "), 3u) << ending;
  const std::string across =
      grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0x0001 | 0x8000), 0, nullptr).text;
  EXPECT_EQ(Count(across, "<TD class=0top rowspan=5 "), 1u) << across;
  EXPECT_EQ(Count(across, "<TD class=0"), 1u);
  // Viroza runs always end at subtotal rows.
  const std::string viroza =
      grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kViroza, 0x0001 | 0x8000), 0, nullptr).text;
  EXPECT_EQ(Count(viroza, "<TD class=0top rowspan=2 "), 1u) << viroza;
}

// A run from row 998 of length 5 makes the first chunk end after row 1002;
// the next starts at 1003 and is pasted lower by the carry.
TEST_F(BodyDocumentTest, ARunCrossingTheChunksEndExtendsTheChunk) {
  std::vector<std::string> keys;
  for (int i = 0; i < 1010; ++i) keys.push_back(i >= 998 && i <= 1002 ? "same" : "k" + std::to_string(i));
  Keys(keys);
  auto grid = Grid(u"<C> id=K, suppress=1 </C><C> id=N </C>");
  BodyChunkRequest request = Request(grid.get(), BodyDocumentKind::kExcel, 0x0001);
  request.headerRows = 2;
  const BodyChunk first = grid->Exports().BuildBodyChunk(request, 0, nullptr);
  EXPECT_EQ(Count(first.text, "<TR>"), 1003u);
  EXPECT_EQ(Count(first.text, "rowspan=5"), 1u);
  EXPECT_EQ(first.carry, 3);
  EXPECT_EQ(first.pasteRow, 2);
  request.chunk = 1;
  const BodyChunk second = grid->Exports().BuildBodyChunk(request, first.carry, nullptr);
  EXPECT_EQ(Count(second.text, "<TR>"), 7u);
  EXPECT_NE(second.text.find(">1,003</FONT>"), std::string::npos);
  EXPECT_EQ(second.pasteRow, 2 + 1000 + 3);
  EXPECT_EQ(second.carry, 0);
}

// 2500 rows in three chunks at header + 0, 1000 and 2000; with the summary
// on top the first chunk starts with it and the later ones go one row
// lower. Each row is told to the run with the grid's row count.
TEST_F(BodyDocumentTest, ChunksOfASheetAndTheTopSummary) {
  std::vector<std::string> keys;
  for (int i = 0; i < 2500; ++i) keys.push_back("k" + std::to_string(i));
  Keys(keys);
  auto grid = Grid(u"<C> id=K </C><C> id=N, sum=@cnt </C>");
  ProgressListener progress;
  std::vector<std::pair<int, int>>& heard = progress.rows;
  ExportRun run;
  run.SetProgressWindow(progress.Window());
  for (LONG summary : {0, 2}) {
    Put(grid.get(), u"ViewSummary", Long(summary));
    std::vector<int> pasted, rows;
    heard.clear();
    for (int chunk = 0; chunk < 3; ++chunk) {
      const BodyChunk c = grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0, chunk), 0, &run);
      pasted.push_back(c.pasteRow);
      rows.push_back(static_cast<int>(Count(c.text, "<TR>")));
      EXPECT_EQ(Count(c.text, "summary "), summary == 2 && chunk == 0 ? 2u : 0u) << chunk;
    }
    const int lower = summary == 2 ? 1 : 0;
    EXPECT_EQ(pasted, (std::vector<int>{1, 1001 + lower, 2001 + lower}));
    EXPECT_EQ(rows, (std::vector<int>{1000 + lower, 1000, 500}));
    ASSERT_EQ(heard.size(), 2500u);
    EXPECT_EQ(heard.front(), std::make_pair(1, 2500));
    EXPECT_EQ(heard.back(), std::make_pair(2500, 2500));
  }
  // A cancel before a row ends the chunk with nothing to paste.
  InterlockedIncrement(run.CancelCounter());
  EXPECT_TRUE(grid->Exports().BuildBodyChunk(Request(grid.get(), BodyDocumentKind::kExcel, 0), 0, &run).cancelled);
}

// A chunk pasted through the wrapper into the program, saved and read
// back: the merged repeat, texts, numbers under their formats, colours and
// fonts land in the cells they name.
TEST_F(BodyDocumentTest, AChunkPastedIntoTheProgramReadsBack) {
  ASSERT_EQ(S_OK, office::RegisterAutomationClasses());
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  PageDataSet(u"ds", u"K:str(5),T:str(8),N:int", u"\"x\",\"00123\",1200\r\n\"x\",\"b\",-3\r\n\"y\",\"c\",5\r\n");
  auto grid = Grid(u"<C> id=K, suppress=1, bgcolor=#FFFF00 </C><C> id=T, fontstyle=italic </C><C> id=N </C>");
  CPaxelExcel excel;
  ASSERT_EQ(S_OK, excel.Open(0, 0));
  BodyChunkRequest request = Request(grid.get(), BodyDocumentKind::kExcel, 0x0001);
  request.headerRows = 1;
  int carry = 0;
  ASSERT_EQ(1, grid->Exports().PasteBodyChunk(excel, request, &carry, nullptr));
  EXPECT_EQ(carry, 0);
  const std::string path = com::FolioHome() + "/body.xlsx";
  const std::u16string file = core::Utf8ToUtf16(path);
  ASSERT_EQ(S_OK, excel.SaveAs(file.c_str(), u"", u""));
  excel.Quit();
  win::SetResponder(nullptr);
  const std::string listing = office::testing::CheckedListing(office::testing::Reader::kOpenpyxl, {path});
  // The merged key top-aligned, the covered cell absent, the classes'
  // formats, the cells' colours, font and alignment, the table's border.
  const std::string look = " border=thin,000000\n";
  EXPECT_TRUE(office::testing::SameListing(
      "book body.xlsx\nsheet Sheet1\nmerge A2:A3\npage margins 0.7 0.7 0.75 0.75\n"
      "A2 text x fmt=@ font=Arial,9 fill=FFFF00 align=left,top" + look +
      "B2 text 00123 fmt=@ font=Arial,9,i fill=FFFFFF align=left,center" + look +
      "C2 number 1200 fmt=#,##0_  font=Arial,9 fill=FFFFFF align=right,center" + look +
      "B3 text b fmt=@ font=Arial,9,i fill=FFFFFF align=left,center" + look +
      "C3 number -3 fmt=#,##0_  font=Arial,9 fill=FFFFFF align=right,center" + look +
      "A4 text y fmt=@ font=Arial,9 fill=FFFF00 align=left,center" + look +
      "B4 text c fmt=@ font=Arial,9,i fill=FFFFFF align=left,center" + look +
      "C4 number 5 fmt=#,##0_  font=Arial,9 fill=FFFFFF align=right,center" + look,
      listing));
}

}  // namespace
}  // namespace folio::grid::testing
