// GridToOffice: whole runs under the office progress dialog, the books
// read back by this system's reader and by other programs' readers, and
// how the method settles the file's kind and name and reports the outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "book_check.h"
#include "grid/export/export_html.h"
#include "grid/export/export_office.h"
#include "grid/export/export_run.h"
#include "grid/export/grid_exports.h"
#include "grid/export/paxel_office.h"
#include "office/book_reader.h"
#include "office/spreadsheet_library.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/process.h"
#include "shell/script_files.h"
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
    GridExports::AppendExtensionForFilter(&path, c.filter);
    EXPECT_EQ(U8(path), U8(c.named)) << U8(c.path) << " filter " << c.filter;
  }
}

TEST(OfficeTitles, ATitleTextReadKeyByKey) {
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
    const OfficeTitleParts title = ReadOfficeTitle(c.text);
    std::vector<std::string> keys;
    for (const auto& key : title.keys) keys.push_back(key.bare ? key.name : key.name + "=" + key.value);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(title.text, c.title);
    EXPECT_EQ(title.fontSize, c.fontSize);
    EXPECT_EQ(title.endsWithSkip, c.endsWithSkip);
    EXPECT_EQ(title.skip, c.skip);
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
    const char* written;  // the file the book goes to
    office::BookFormat format;
    office::testing::Reader reader;
  } cases[] = {
      {"book.xlsx", "book.xlsx", office::BookFormat::kXlsx, office::testing::Reader::kOpenpyxl},
      {"book.xls", "book.xls", office::BookFormat::kXls, office::testing::Reader::kXlrd},
      {"book.ods", "book.ods", office::BookFormat::kOds, office::testing::Reader::kLibreOffice},
      {"book.nxl", "book.nxl", office::BookFormat::kXls, office::testing::Reader::kXlrd},
      // An .xls book, named so; the name goes back to the page.
      {"book.cell", "book.cell.xls", office::BookFormat::kXls, office::testing::Reader::kXlrd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const std::string path = Path(c.written);
    // A path given: nothing answered, but for a name that changed.
    EXPECT_EQ(Export(grid.get(), u"Data", Path(c.name), 0x0004), c.name == std::string(c.written) ? "" : path);
    EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + path + ")"});
    EXPECT_FALSE(std::filesystem::exists(Path(c.name)) && c.name != std::string(c.written));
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
    // format of the column's format, dates centred in the column's colour.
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

// A Korean grid exported where the system's code page is Western: the
// books keep every character (titles, header, cells and the sheet's name),
// never question marks; the page hears the book's path.
TEST_F(OfficeRunTest, EveryCharacterReachesTheBookWhateverTheCodePage) {
  office::testing::SystemCodePage western(1252);
  PageDataSet(u"ds", u"NAME:str(20),NOTE:str(40)", u"\"x\",\"y\"\r\n");
  m_dataSets.back()->put_NameValue(1, Bstr(u"NAME"), Variant(u"\uAE40\uBBFC\uC218"));
  m_dataSets.back()->put_NameValue(1, Bstr(u"NOTE"), Variant(u"caf\u00E9 \u6771\u4EAC \U0001F600"));
  auto grid = Grid(u"<C> id=NAME, name=\uC774\uB984, width=80 </C><C> id=NOTE, name=Note, width=120 </C>");
  Connected sink(grid.get(), "grid", &log);
  ASSERT_EQ(S_OK, grid->SetExcelTitle(1, Bstr(u"value:\uACE0\uAC1D \uBAA9\uB85D;font-face:\uB9D1\uC740 \uACE0\uB515;skiprow:0;")));
  for (const char* name : {"korean.xlsx", "korean.ods", "korean.xls"}) {
    SCOPED_TRACE(name);
    log.clear();
    const std::string path = Path(name);
    Export(grid.get(), u"\uACE0\uAC1D", path, 0x0004);
    EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + path + ")"});
    auto book = Read(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(U8(book->SheetAt(0)->Name()), "\uACE0\uAC1D");
    EXPECT_EQ((Lines{CellText(*book, 0, 0, 0), CellText(*book, 0, 1, 0), CellText(*book, 0, 2, 0),
                     CellText(*book, 0, 2, 1)}),
              (Lines{"\uACE0\uAC1D \uBAA9\uB85D", "\uC774\uB984", "\uAE40\uBBFC\uC218",
                     "caf\u00E9 \u6771\u4EAC \U0001F600"}));
  }
  const std::string listing = Listing(office::testing::Reader::kOpenpyxl, Path("korean.xlsx"));
  EXPECT_TRUE(Has(listing, "\uAE40\uBBFC\uC218")) << listing;
  EXPECT_EQ(listing.find('?'), std::string::npos) << listing;
}

// Suppressed columns merge their runs down, aligned to the top; with the
// ticked-rows option only the rows whose check box is set are written, the
// others' places taken by the rows below.
TEST_F(OfficeRunTest, SuppressedRunsMergeAndTickedRowsAlone) {
  PageDataSet(u"ds", u"K:str(4),T:int,V:int", u"\"x\",1,1\r\n\"x\",1,2\r\n\"x\",1,3\r\n\"y\",0,4\r\n\"y\",1,5\r\n");
  auto grid = Grid(u"<C> id=K, name=Key, suppress=1 </C><C> id=T, name=On, editstyle=checkbox </C>"
                   u"<C> id=V, name=Val </C>");
  struct Case {
    LONG options;
    Lines merges;
    Lines keys, values;  // column A and C of rows 2 to 6
  } cases[] = {
      {0x0000, {}, {"x", "x", "x", "y", "y"}, {"1", "2", "3", "4", "5"}},
      {0x0001, {"A2:A4", "A5:A6"}, {"x", "", "", "y", ""}, {"1", "2", "3", "4", "5"}},
      {0x4001, {"A2:A4"}, {"x", "", "", "y", ""}, {"1", "2", "3", "5", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string path = Path("runs.xlsx");
    Export(grid.get(), u"Data", path, c.options | 0x0004);
    auto book = Read(path);
    ASSERT_TRUE(book);
    Lines keys, values;
    for (int row = 1; row <= 5; ++row) {
      keys.push_back(CellText(*book, 0, row, 0));
      values.push_back(CellText(*book, 0, row, 2));
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(values, c.values);
    const std::string listing = Listing(office::testing::Reader::kOpenpyxl, path);
    Lines merges;
    for (const std::string& line : office::testing::host_lines::Split(listing))
      if (line.rfind("merge ", 0) == 0) merges.push_back(line.substr(6));
    EXPECT_EQ(merges, c.merges);
    // A suppressed column's cells stand at the top of their rows.
    EXPECT_NE(LineOf(listing, "A2 text x ").find("align=left,top"), std::string::npos) << listing;
  }
}

// 70,000 rows in .xls books: sheets of the kind's 65,536 rows less the
// rows above the data (titles, header, and a summary row on top), the
// further sheet named after the first with the titles and header again;
// an .xlsx book holds them all.
TEST_F(OfficeRunTest, RowsSpreadOverTheSheetsTheKindNeeds) {
  Rows(70000);
  auto grid = Grid(u"<C> id=B, name=Num, width=60, sumtext=@cnt </C>");
  const std::string xls = Path("many.xls");
  Export(grid.get(), u"Data", xls, 0x0004);
  auto book = Read(xls);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 2);
  EXPECT_EQ(U8(book->SheetAt(1)->Name()), "Data - 1");
  EXPECT_EQ(book->SheetAt(0)->RowCount(), 65536);
  EXPECT_EQ(CellText(*book, 0, 65535, 0), "655350");
  EXPECT_EQ(CellText(*book, 1, 0, 0), "Num");
  EXPECT_EQ(CellText(*book, 1, 1, 0), "655360");
  EXPECT_EQ(book->SheetAt(1)->RowCount(), 1 + 4465);

  // A title row and the summary on top: 65,533 rows a sheet.
  ASSERT_EQ(S_OK, grid->SetExcelTitle(1, Bstr(u"value:Report;skiprow:0;")));
  Put(grid.get(), u"ViewSummary", Long(2));
  const std::string nxl = Path("many.nxl");
  Export(grid.get(), u"Data", nxl, 0x0004);
  book = Read(nxl);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 2);
  for (int sheet : {0, 1}) {
    EXPECT_EQ(CellText(*book, sheet, 0, 0), "Report");
    EXPECT_EQ(CellText(*book, sheet, 1, 0), "Num");
    EXPECT_EQ(CellText(*book, sheet, 2, 0), "70000");
  }
  EXPECT_EQ(book->SheetAt(0)->RowCount(), 65536);
  EXPECT_EQ(CellText(*book, 0, 65535, 0), "655330");
  EXPECT_EQ(CellText(*book, 1, 3, 0), "655340");
  EXPECT_EQ(book->SheetAt(1)->RowCount(), 3 + 4467);

  const std::string xlsx = Path("many.xlsx");
  Export(grid.get(), u"Data", xlsx, 0x0004);
  book = Read(xlsx);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 1);
  EXPECT_EQ(book->SheetAt(0)->RowCount(), 3 + 70000);
}

// The summary below the last row stays with the rows while the sheet has
// room for all its lines; on a sheet too full for them they go to a further
// sheet of their own, under the titles and the header, as more rows would.
TEST_F(OfficeRunTest, ASummaryBelowAFullSheetGoesOnANewSheet) {
  Rows(65534);
  auto grid = Grid(u"<C> id=B, name=Num, width=60, sumtext=@cnt, sumtext2=Lines </C>", {{u"ViewSummary", Long(1)}});
  const std::string path = Path("summary.xls");
  struct Case {
    const char* what;
    bool secondLine;
    bool title;
    int sheets;
    int firstSheetRows;
    int firstRow;     // of the last sheet's rows below
    Lines lastSheet;  // column A from that row to the last sheet's end
  } cases[] = {
      // The header and 65,534 rows leave one row: the summary takes it.
      {"one line, one row left", false, false, 1, 65536, 65534, {"655340", "65534"}},
      // Both summary lines do not fit in that one row.
      {"two lines, one row left", true, false, 2, 65535, 0, {"Num", "Lines", "65534"}},
      // A title row fills the sheet.
      {"one line, a full sheet", false, true, 2, 65536, 0, {"Report", "Num", "65534"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(grid.get(), u"ViewMultiSummary", Bool(c.secondLine ? VARIANT_TRUE : VARIANT_FALSE));
    if (c.title) ASSERT_EQ(S_OK, grid->SetExcelTitle(1, Bstr(u"value:Report;skiprow:0;")));
    Export(grid.get(), u"Data", path, 0x0004);
    auto book = Read(path);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->SheetCount(), c.sheets);
    const int last = c.sheets - 1;
    const int end = c.firstRow + static_cast<int>(c.lastSheet.size());
    Lines got;
    for (int row = c.firstRow; row < end; ++row) got.push_back(CellText(*book, last, row, 0));
    EXPECT_EQ(got, c.lastSheet);
    EXPECT_EQ(book->SheetAt(last)->RowCount(), end);
    EXPECT_EQ(book->SheetAt(0)->RowCount(), c.firstSheetRows);
    if (last > 0) EXPECT_EQ(U8(book->SheetAt(last)->Name()), "Data - 1");
  }
}

// A summary goes to the book as the grid shows it: a count with the text
// after it is that text (not the bare number), a literal is written as the
// page wrote it whatever the column's mask; a bare count stays a number.
TEST_F(OfficeRunTest, SummariesReachTheBookAsTheGridShowsThem) {
  Rows(3);
  auto grid = Grid(
      u"<C> id=B, name=Num, width=60, sumtext=@cnt, sumplustext=\" products\", sumtext2=@cnt </C>"
      u"<C> id=A, name=Name, width=60, mask=\"XXXX-X\", sumtext=Stock </C>",
      {{u"ViewSummary", Long(1)}, {u"ViewMultiSummary", Bool(VARIANT_TRUE)}});
  for (const char* name : {"sums.xlsx", "sums.ods", "sums.xls"}) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    Export(grid.get(), u"Data", path, 0x0004);
    auto book = Read(path);
    ASSERT_TRUE(book);
    const int last = book->SheetAt(0)->RowCount() - 1;
    EXPECT_EQ(CellText(*book, 0, last, 0), "3 products");
    EXPECT_EQ(book->SheetAt(0)->Find(last, 0)->type, office::CellType::kText);
    EXPECT_EQ(CellText(*book, 0, last, 1), "Stock");
    EXPECT_EQ(CellText(*book, 0, last - 1, 0), "3");  // the second line, above: a number
    EXPECT_EQ(book->SheetAt(0)->Find(last - 1, 0)->type, office::CellType::kNumber);
  }
}

// What the method checks before the run, and each error in its kind's code.
TEST_F(OfficeRunTest, TheMethodsChecksAndErrorsByKind) {
  PageDataSet(u"ds", u"K:str(5)", u"\"k\"\r\n");
  std::u16string wide;
  for (int i = 0; i < 300; ++i) wide += u"<C> id=K, name=c, width=10 </C>";
  auto grid = Grid(wide.c_str());
  Connected sink(grid.get(), "grid", &log);
  // 300 columns: too many for .xls, before any dialog and without event.
  Export(grid.get(), u"Data", Path("wide.xls"), 0x0014);
  EXPECT_EQ(ErrorCode(grid.get()), "40001");
  EXPECT_EQ(ErrorText(grid.get()), "[GRID-40001] It's impossible to transform to Excel when Column counts get over 256.");
  Export(grid.get(), u"Data", Path("wide.nxl"), 0x0004);
  EXPECT_EQ(ErrorCode(grid.get()), "40021");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_FALSE(std::filesystem::exists(Path("wide.xls")));
  // .xlsx takes them.
  Export(grid.get(), u"Data", Path("wide.xlsx"), 0x0004);
  EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + Path("wide.xlsx") + ")"});
  auto xlsx = Read(Path("wide.xlsx"));
  ASSERT_TRUE(xlsx);
  EXPECT_EQ(xlsx->SheetAt(0)->ColumnCount(), 300);
  // An .ods name (in any case) holds 1,024 columns: the dialog opens and
  // the book has them all.
  log.clear();
  Lines asked;
  responder->Push([&](const win::Question& q) {
    asked.push_back(U8(q.caption));
    return IDOK;
  });
  Export(grid.get(), u"Data", Path("wide.ODS"), 0x0014);
  EXPECT_EQ(asked, Lines{"Save As"});
  EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + Path("wide.ODS") + ")"});
  auto ods = Read(Path("wide.ODS"));
  ASSERT_TRUE(ods);
  EXPECT_EQ(ods->Format(), office::BookFormat::kOds);
  EXPECT_EQ(ods->SheetAt(0)->ColumnCount(), 300);
  // A .cell name allows 16,384, but its .xls book holds 256: the run
  // refuses them rather than lose 44.
  log.clear();
  Export(grid.get(), u"Data", Path("wide.cell"), 0x0004);
  EXPECT_EQ(ErrorCode(grid.get()), "40021");
  EXPECT_EQ(log, Lines{"grid.OnError()"});
  EXPECT_FALSE(std::filesystem::exists(Path("wide.cell.xls")));

  // A sheet name of 32 characters: the size box, no run.
  log.clear();
  const size_t before = Boxes().size();
  Export(grid.get(), u"abcdefghijklmnopqrstuvwxyz012345", Path("long.xlsx"), 0x0004);
  ASSERT_EQ(Boxes().size(), before + 1);
  EXPECT_NE(Boxes()[before].find("GridToExcel-SheetName"), std::string::npos) << Boxes()[before];
  EXPECT_TRUE(log.empty());

  // An existing file: the question; Cancel keeps it and runs nothing, OK
  // replaces it once the book is saved.
  const std::string kept = Path("kept.xlsx");
  std::ofstream(kept) << "old";
  responder->Push(IDCANCEL);
  Export(grid.get(), u"Data", kept, 0x0004);
  EXPECT_EQ(ReadBytes(kept), "old");
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(Boxes().size(), before + 2);
  EXPECT_EQ(Boxes()[before + 1], "Save As: " + kept + " already exists.   \nDo you want to replace it?");
  responder->Push(IDOK);
  Export(grid.get(), u"Data", kept, 0x0004);
  EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + kept + ")"});
  EXPECT_TRUE(Read(kept));

  // Without a data set nothing is written, and the run says so in the
  // kind's code.
  Put(grid.get(), u"DataID", Str(u""));
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {{"none.xlsx", "40003"}, {"none.cell", "40023"}, {"none.ods", "40043"}};
  for (const Case& c : cases) {
    log.clear();
    Export(grid.get(), u"Data", Path(c.name), 0x0004);
    EXPECT_EQ(ErrorCode(grid.get()), c.code) << c.name;
    EXPECT_EQ(log, Lines{"grid.OnError()"});
    EXPECT_FALSE(std::filesystem::exists(Path(c.name)));
  }
  EXPECT_EQ(ErrorText(grid.get()), "[GRID-40043] There is a error when OOCalc is created");
}

// The save dialog: its six filters, the one it starts on, the extension
// the chosen filter adds, and its cancel.
TEST_F(OfficeRunTest, TheSaveDialogNamesTheFile) {
  PageDataSet(u"ds", u"K:str(5)", u"\"k\"\r\n");
  auto grid = Grid(u"<C> id=K, name=Key </C>");
  Connected sink(grid.get(), "grid", &log);
  const Lines kFilters = {"Excel 통합 문서 (*.xlsx)", "*.xlsx", "Excel 97-2003 통합 문서 (*.xls)", "*.xls",
                          "한셀 통합 문서 (*.cell)",  "*.cell", "넥셀 2003-2007 통합 문서 (*.nxl)", "*.nxl",
                          "OpenOffice Calc (*.ods)",  "*.ods",  "All Files(*.*)",                   "*.*"};
  struct Case {
    const char* given;
    LONG options;
    const char* written;
    office::BookFormat format;
  } cases[] = {
      {"report", 0x0014, "report.xls", office::BookFormat::kXls},
      {"report.xlsx", 0x0014, "report.xlsx", office::BookFormat::kXlsx},
      {"report.xlsx", 0x1014, "report.xlsx.xls", office::BookFormat::kXls},
      {"report.cell", 0x0014, "report.cell.xls", office::BookFormat::kXls},
      {"report.ODS", 0x0014, "report.ODS", office::BookFormat::kOds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Lines filters, proposed;
    responder->Push([&](const win::Question& q) {
      for (const std::u16string& f : q.filters) filters.push_back(U8(f));
      proposed.push_back(U8(q.text));
      return IDOK;
    });
    log.clear();
    Export(grid.get(), u"Data", Path(c.given), c.options);
    EXPECT_EQ(filters, kFilters);
    EXPECT_EQ(proposed, Lines{Path(c.given)});
    EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + Path(c.written) + ")"});
    auto book = Read(Path(c.written));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Format(), c.format);
  }
  // A file that exists is asked about by the dialog, then once more.
  responder->Push(IDOK);   // the dialog
  responder->Push(IDYES);  // its own question
  responder->Push(IDOK);   // the export's
  const size_t before = Boxes().size();
  Export(grid.get(), u"Data", Path("report.xlsx"), 0x0014);
  ASSERT_EQ(Boxes().size(), before + 3);
  EXPECT_EQ(Boxes()[before + 2].rfind("Save As: ", 0), 0u) << Boxes()[before + 2];
  // Cancelled: the kind's code, no event.
  log.clear();
  responder->Push(IDCANCEL);
  Export(grid.get(), u"Data", Path("dropped.ods"), 0x0014);
  EXPECT_EQ(ErrorCode(grid.get()), "40042");
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(std::filesystem::exists(Path("dropped.ods")));
}

// Without a path the book goes to the temporary folder under a name of
// its own, answered in pVal and opened; with 0x0020 a sheet joins the book
// at the path, or the work folder's book a program holds, which then
// cannot be saved.
TEST_F(OfficeRunTest, BooksWithoutAPathAndBooksToAddTo) {
  PageDataSet(u"ds", u"K:str(5)", u"\"k\"\r\n");
  auto grid = Grid(u"<C> id=K, name=Key </C>");
  Connected sink(grid.get(), "grid", &log);
  const std::string temp = Export(grid.get(), u"Data", "", 0);
  const std::string name = std::filesystem::path(temp).filename().string();
  EXPECT_EQ(name.rfind("GTO", 0), 0u) << temp;
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 3), name.size() - 4) << temp;
  EXPECT_TRUE(name.ends_with(".xls")) << temp;
  WCHAR folder[1024] = {};
  GetTempPathW(1024, folder);
  EXPECT_EQ(std::filesystem::path(temp).parent_path(), std::filesystem::path(shell::LocalPath(folder)).parent_path());
  EXPECT_TRUE(Read(temp));
  EXPECT_EQ(opened, Lines{temp});
  BSTR saved = nullptr;
  ASSERT_EQ(S_OK, grid->GetVURSaveFileName(&saved));
  EXPECT_EQ(U8(saved ? saved : u""), temp);
  SysFreeString(saved);
  EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + temp + ")"});

  // A sheet added to the book at the path: a name it has gets " - 1".
  const std::string shared = Path("shared.xlsx");
  Export(grid.get(), u"Data", shared, 0x0004);
  Export(grid.get(), u"Data", shared, 0x0024);
  auto book = Read(shared);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 2);
  EXPECT_EQ(U8(book->SheetAt(1)->Name()), "Data - 1");

  // The work folder's book a program holds: the sheet joins it, but the
  // save fails and the run says why.
  const std::string work = shell::FolderPath(shell::Folder::LocalAppData) + "/GTETMP/Sheet1.xls";
  std::filesystem::create_directories(std::filesystem::path(work).parent_path());
  std::filesystem::copy_file(temp, work);
  HANDLE program = CreateFileW(core::Utf8ToUtf16(work).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(program, INVALID_HANDLE_VALUE);
  log.clear();
  opened.clear();
  EXPECT_EQ(Export(grid.get(), u"Data", "", 0x0020), work);
  CloseHandle(program);
  EXPECT_EQ(ErrorCode(grid.get()), "40003");
  EXPECT_EQ(ErrorText(grid.get()), "[GRID-40003] There is a error when Excel is created\n"
                                   "The file is in use by another program: " + work);
  EXPECT_EQ(log, Lines{"grid.OnError()"});
  EXPECT_TRUE(opened.empty());
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Office Error: The file is in use by another program: " + work);
}

// The dialog hears the columns chosen, the book made, the header written
// and each column of the map done; no "rows written".
std::vector<std::pair<WPARAM, std::pair<int, int>>>* g_heard = nullptr;
bool g_cancelAtFirstColumn = false;
LRESULT CALLBACK HearProgress(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && g_heard && sent->message == WM_EXPORT_PROGRESS) {
    const int* counts = sent->wParam == kExportRows ? reinterpret_cast<const int*>(sent->lParam) : nullptr;
    g_heard->push_back({sent->wParam, counts ? std::pair(counts[0], counts[1]) : std::pair(0, 0)});
    // The user presses Cancel as the first column is reported.
    if (g_cancelAtFirstColumn && counts && counts[0] == 1)
      SendMessageW(sent->hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(OfficeRunTest, TheDialogHearsEachColumnAndItsCancelEndsTheRun) {
  Rows(500);
  auto grid = Grid(u"<C> id=A, name=Text </C><C> id=B, name=Num </C><C> id=B, name=Again </C>");
  Connected sink(grid.get(), "grid", &log);
  std::vector<std::pair<WPARAM, std::pair<int, int>>> heard;
  g_heard = &heard;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, HearProgress, nullptr, GetCurrentThreadId());
  const std::string path = Path("steps.xlsx");
  Export(grid.get(), u"Data", path, 0x0004);
  const std::vector<std::pair<WPARAM, std::pair<int, int>>> expected = {
      {kExportStarted, {0, 0}}, {kExportProgramReady, {0, 0}}, {kExportHeaderWritten, {0, 0}},
      {kExportRows, {1, 3}},    {kExportRows, {2, 3}},         {kExportRows, {3, 3}}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + path + ")"});

  // Cancel at the first column: no file, the kind's cancel code.
  heard.clear();
  log.clear();
  g_cancelAtFirstColumn = true;
  Export(grid.get(), u"Data", Path("cancelled.nxl"), 0x0004);
  g_cancelAtFirstColumn = false;
  UnhookWindowsHookEx(hook);
  g_heard = nullptr;
  EXPECT_EQ(heard.back(), (std::pair<WPARAM, std::pair<int, int>>{kExportRows, {1, 3}}));
  EXPECT_EQ(ErrorCode(grid.get()), "40030");
  EXPECT_EQ(ErrorText(grid.get()), "[GRID-40030] The GridToViroza is ended by a user.");
  EXPECT_EQ(log, Lines{"grid.OnError()"});
  EXPECT_FALSE(std::filesystem::exists(Path("cancelled.nxl")));
}

// A bound grid without rows: the titles and the header, no summary rows,
// and success.
TEST_F(OfficeRunTest, ABoundGridWithoutRowsWritesTitlesAndHeader) {
  PageDataSet(u"ds", u"K:str(5),N:int", u"");
  auto grid = Grid(u"<C> id=K, name=Key </C><C> id=N, name=Num, sumtext=@sum </C>", {{u"ViewSummary", Long(1)}});
  Connected sink(grid.get(), "grid", &log);
  ASSERT_EQ(S_OK, grid->SetExcelTitle(1, Bstr(u"value:Empty;skiprow:0;")));
  const std::string path = Path("empty.xlsx");
  Export(grid.get(), u"Data", path, 0x0004);
  EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + path + ")"});
  auto book = Read(path);
  ASSERT_TRUE(book);
  EXPECT_EQ((Lines{CellText(*book, 0, 0, 0), CellText(*book, 0, 1, 0), CellText(*book, 0, 1, 1)}),
            (Lines{"Empty", "Key", "Num"}));
  EXPECT_EQ(book->SheetAt(0)->RowCount(), 2);
}

// A "date" format writes the column's texts as they are, under the
// date format of its option, for this run only: the grid's column keeps
// its type.
TEST_F(OfficeRunTest, ADateFormatHoldsForTheRunOnly) {
  PageDataSet(u"ds", u"D:date,E:date", u"\"20240131\",\"20240131\"\r\n");
  auto grid = Grid(u"<C> id=D, name=Day, vur_columntype=\"date:1\" </C><C> id=E, name=Plain </C>");
  const std::string path = Path("dates.xlsx");
  Export(grid.get(), u"Data", path, 0x0004);
  const std::string listing = Listing(office::testing::Reader::kOpenpyxl, path);
  EXPECT_NE(LineOf(listing, "A2 text 20240131 ").find("fmt=yyyy-mm-dd"), std::string::npos) << listing;
  EXPECT_FALSE(LineOf(listing, "B2 text 2024/01/31 ").empty()) << listing;
  EXPECT_EQ(grid->Model().columns.GetAt(0)->datatype, 4);
}

}  // namespace
}  // namespace folio::grid::testing
