// GridToOffice: whole runs under the office progress dialog, the books
// read back by this system's reader and by other programs' readers, and
// how the method settles the file's kind and name and reports the outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "book_check.h"
#include "export_html.h"
#include "export_office.h"
#include "office/book_reader.h"
#include "office/spreadsheet_library.h"
#include "paxel_office.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/process.h"
#include "spreadsheet_export_fixture.h"
#include "win/dialog.h"
#include "win/hook.h"
#include "win/responder.h"

namespace folio::grid::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(OfficeKinds, TheKindComesFromThePathAndTheFilterAddsItsExtension) {
  struct KindCase {
    const char16_t* path;
    int kind;
  } kinds[] = {
      {u"C:\\out\\a.xlsx", kOfficeXlsx}, {u"a.XLSX", kOfficeXlsx}, {u"a.xls", kOfficeXls},  {u"a.ODS", kOfficeOds},
      {u"a.nxl", kOfficeNxl},            {u"a.Cell", kOfficeCell}, {u"a.txt", kOfficeXls},  {u"xls", kOfficeXls},
      {u"", kOfficeXls},                 {u"anxl", kOfficeXls},
  };
  for (const KindCase& c : kinds) EXPECT_EQ(OfficeKindOfPath(c.path), c.kind) << U8(c.path);
  EXPECT_EQ((std::vector<int>{OfficeColumnLimit(1), OfficeColumnLimit(2), OfficeColumnLimit(3), OfficeColumnLimit(4),
                              OfficeColumnLimit(5)}),
            (std::vector<int>{256, 16384, 1024, 256, 16384}));
  EXPECT_EQ(OfficeSheetRows(kOfficeXlsx), 1048576);
  EXPECT_EQ(OfficeSheetRows(kOfficeCell), 65536);

  struct FilterCase {
    const char16_t* path;
    int filter;
    const char16_t* named;
  } filters[] = {
      {u"report", 1, u"report.xlsx"},         {u"report.xls", 1, u"report.xls.xlsx"},
      {u"REPORT.XLSX", 1, u"REPORT.XLSX"},    {u"report", 2, u"report.xls"},
      {u"report.cell", 3, u"report.cell"},    {u"report", 4, u"report.nxl"},
      {u"report.xlsx", 5, u"report.xlsx.ods"}, {u"report", 6, u"report"},
      {u"report", 0, u"report"},
  };
  for (const FilterCase& c : filters) {
    std::u16string path = c.path;
    CPaxelWGrid::AppendExtensionForFilter(&path, c.filter);
    EXPECT_EQ(U8(path), U8(c.named)) << U8(c.path) << " filter " << c.filter;
  }
}

TEST(OfficeTitles, ASpecificationReadKeyByKey) {
  struct Case {
    const char* text;
    std::vector<std::string> keys;  // name=value, a bare key alone
    std::string title;
    int fontSize;
    bool endsWithSkip;
    int skip;
  } cases[] = {
      {"value:Sales report;font-size:14pt;font-bold;skiprow:1;",
       {"value=Sales report", "font-size=14pt", "font-bold", "skiprow=1"}, "Sales report", 14, true, 1},
      // Blanks count only in the title text; a pair without ';' is dropped.
      {" align : center ; value: A  B ;font-size:9", {"align=center", "value= A  B "}, " A  B ", -1, false, 0},
      // "skiprow" counts only as the last key.
      {"skiprow:2;value:x;", {"skiprow=2", "value=x"}, "x", -1, false, 0},
      {"value:x;SkipRow;", {"value=x", "SkipRow"}, "x", -1, true, 0},
      {"value:two\nlines;skiprow:70000;", {"value=two\nlines", "skiprow=70000"}, "two\nlines", -1, true, 65535},
      {"", {}, "", -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const OfficeTitleSpec spec = ReadOfficeTitle(c.text);
    std::vector<std::string> keys;
    for (const auto& key : spec.keys) keys.push_back(key.bare ? key.name : key.name + "=" + key.value);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(spec.text, c.title);
    EXPECT_EQ(spec.fontSize, c.fontSize);
    EXPECT_EQ(spec.endsWithSkip, c.endsWithSkip);
    EXPECT_EQ(spec.skip, c.skip);
  }
  // Any length.
  const std::string longText(20000, 'x');
  EXPECT_EQ(ReadOfficeTitle("value:" + longText + ";").text, longText);
}

class OfficeRunTest : public SpreadsheetExportTest {
 protected:
  void SetUp() override {
    SpreadsheetExportTest::SetUp();
    m_previousLauncher = shell::SetShellLauncher([this](const shell::ShellRequest& r) {
      opened.push_back(U8(r.file));
      return 42;
    });
  }
  void TearDown() override {
    shell::SetShellLauncher(m_previousLauncher);
    SpreadsheetExportTest::TearDown();
  }
  static std::unique_ptr<office::Book> Read(const std::string& path) {
    std::string error;
    auto book = office::ReadBook(path, &error);
    EXPECT_TRUE(book) << path << ": " << error;
    return book;
  }
  // Runs GridToOffice; what it answers in pVal.
  static std::string Export(CPaxelWGrid* grid, const char16_t* sheet, const std::string& path, LONG options,
                            LONG openType = 0) {
    BSTR answer = nullptr;
    EXPECT_EQ(S_OK, grid->GridToOffice(Bstr(sheet), Bstr(core::Utf8ToUtf16(path)), options, openType, &answer));
    const std::string text = answer ? U8(answer) : "";
    SysFreeString(answer);
    return text;
  }
  static std::string ErrorCode(CPaxelWGrid* grid) { return Text(Get(grid, u"ErrorCode")); }
  static std::string ErrorText(CPaxelWGrid* grid) { return Text(Get(grid, u"ErrorMsg")); }
  // The listing's line that starts with `start`, empty for none.
  static std::string LineOf(const std::string& listing, const std::string& start) {
    for (const std::string& line : office::testing::host_lines::Split(listing))
      if (line.rfind(start, 0) == 0) return line;
    return "";
  }
  static bool Has(const std::string& listing, const std::string& line) {
    return listing.find(line) != std::string::npos;
  }

  std::vector<std::string> opened;  // what the shell was asked to open
  MovingClock moving;

 private:
  shell::ShellLauncher m_previousLauncher;
};

// One grid with titles, a grouped header, combo and date columns, colours,
// font styles, a number format and both summary lines, written to each
// kind of book: the cells and their looks as other programs read them.
TEST_F(OfficeRunTest, EveryKindOfBookShowsTheGrid) {
  PageDataSet(u"ds", u"K:str(8),C:str(2),N:dec(10.2),D:date",
              u"\"a\",\"1\",1234.5,\"20240131\"\r\n\"b<i>\",\"2\",-3,\"20241214\"\r\n\"c<d\",\"9\",0.25,\"\"\r\n");
  auto grid = Grid(u"<G> name=Both, titlealign=1 <C> id=K, name=Key, width=80, bgcolor=#FFFF00, fontstyle=bold, "
                   u"sumtext=Total, sumtext2=Lines </C>"
                   u"<C> id=C, name=Code, width=64, editstyle=combo, data=\"1:one,2:two\" </C></G>"
                   u"<C> id=N, name=\"Amount;Sum\", width=96, vur_columntype=\"number:2:true\", sumtext=@sum, "
                   u"sumtext2=@cnt </C>"
                   u"<C> id=D, name=Day, width=72, color=#0000FF </C>",
                   {{u"ViewSummary", Long(1)}, {u"ViewMultiSummary", Bool(VARIANT_TRUE)}});
  Connected sink(grid.get(), "grid", &log);
  ASSERT_EQ(S_OK, grid->SetExcelTitle(1, Bstr(u"value:A;font-size:12;skiprow:0;")));
  ASSERT_EQ(S_OK, grid->SetExcelTitle(1, Bstr(u"value:B\nsecond;align:center;skiprow:1;")));

  struct Case {
    const char* name;
    office::BookFormat format;
    office::testing::Reader reader;
  } cases[] = {
      {"book.xlsx", office::BookFormat::kXlsx, office::testing::Reader::kOpenpyxl},
      {"book.xls", office::BookFormat::kXls, office::testing::Reader::kXlrd},
      {"book.ods", office::BookFormat::kXls, office::testing::Reader::kXlrd},
      {"book.nxl", office::BookFormat::kXls, office::testing::Reader::kXlrd},
      {"book.cell", office::BookFormat::kXls, office::testing::Reader::kXlrd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const std::string path = Path(c.name);
    EXPECT_EQ(Export(grid.get(), u"Data", path, 0x0004), "");  // a path given: nothing answered
    EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess()"});
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    auto book = Read(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Format(), c.format);
    ASSERT_EQ(book->SheetCount(), 1);
    EXPECT_EQ(U8(book->SheetAt(0)->Name()), "Data");
    // A in row 0, B over rows 1 and 2 and one row left empty, the header
    // from row 4 (the group above the two columns it holds), then the
    // rows, the second summary line and the first.
    const Lines expected = {"A",   "B\nsecond", "Both", "Key", "Amount\nSum", "a",  "one", "1234.5",
                            "2024/01/31", "b", "two", "-3",  "c&lt;d",       "9",  "",    "Lines",
                            "3",   "Total",      "1231.75"};
    const Lines got = {CellText(*book, 0, 0, 0),  CellText(*book, 0, 1, 0),  CellText(*book, 0, 4, 0),
                       CellText(*book, 0, 5, 0),  CellText(*book, 0, 4, 2),  CellText(*book, 0, 6, 0),
                       CellText(*book, 0, 6, 1),  CellText(*book, 0, 6, 2),  CellText(*book, 0, 6, 3),
                       CellText(*book, 0, 7, 0),  CellText(*book, 0, 7, 1),  CellText(*book, 0, 7, 2),
                       CellText(*book, 0, 8, 0),  CellText(*book, 0, 8, 1),  CellText(*book, 0, 8, 3),
                       CellText(*book, 0, 9, 0),  CellText(*book, 0, 9, 2),  CellText(*book, 0, 10, 0),
                       CellText(*book, 0, 10, 2)};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(book->SheetAt(0)->RowCount(), 11);
    const std::string listing = Listing(c.reader, path);
    // Titles over every column, 12 points and two lines of 12 points high;
    // the group over its columns, the others' titles over both header rows;
    // widths an eighth of the pixels.
    for (const char* line : {"merge A1:D1\n", "merge A2:D3\n", "merge A5:B5\n", "merge C5:C6\n", "merge D5:D6\n",
                             "row 1 height 21\n", "row 2 height 33\n", "col A width 10\n", "col B width 8\n",
                             "col C width 12\n", "col D width 9\n"})
      EXPECT_TRUE(Has(listing, line)) << line << "\n" << listing;
    // The column's colours and font style, "<i>" as italic, the number
    // format of the specification, dates centred in the column's colour.
    const std::vector<std::pair<std::string, Lines>> cells = {
        {"A7 text a ", {",b ", "fill=FFFF00", "align=left,center"}},
        {"A8 text b ", {",b,i "}},
        {"C7 number 1234.5 ", {"fmt=#,##0.00 ", "align=right,center"}},
        {"D7 text 2024/01/31 ", {",0000FF ", "align=center,center"}},
        {"C10 number 3 ", {}},
        {"A11 text Total ", {}},
    };
    for (const auto& [start, parts] : cells) {
      const std::string line = LineOf(listing, start);
      EXPECT_FALSE(line.empty()) << start << "\n" << listing;
      for (const std::string& part : parts) EXPECT_NE(line.find(part), std::string::npos) << line << ": " << part;
    }
  }
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace folio::grid::testing
