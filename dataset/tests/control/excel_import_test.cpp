// "LoadExcelData": a data set's columns filled from a worksheet read by the
// reader kit, its load completion and events, its message boxes, and the
// rule for files a page names.
#include <filesystem>

#include "control_fixture.h"
#include "core/codepage.h"
#include "net/file_url.h"
#include "office/book_writer.h"
#include "win/msgbox.h"
#include "win/responder.h"

namespace folio::dataset::testing {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kHeader[] = u"name:str(20),qty:str(20),price:dec(10.2),day:date,big:str(20)";

class ExcelImportTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    win::SetResponder(responder);
    pageUrl = *net::PathToFileUrl(u"/tmp/page.html");  // a page of this machine
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    core::SetSystemAnsiCodePage(savedCodePage);
    DataSetTest::TearDown();
  }
  static std::u16string Book(const char* name) { return core::Utf8ToUtf16(std::string(OFFICE_FIXTURES) + "/" + name); }
  ComPtr<IDataSet> Table(const char16_t* header = kHeader) {
    auto ds = Place(u"ds");
    EXPECT_EQ(ds->SetDataHeader(Bstr(header)), S_OK);
    log.clear();
    return ds;
  }
  static void Load(IDataSet* ds, std::u16string_view parameter) {
    EXPECT_EQ(ds->Do(Bstr(u"LoadExcelData").get(), Variant(parameter)), S_OK);
  }
  static LONG Rows(IDataSet* ds) {
    LONG rows = -1;
    ds->get_CountRow(&rows);
    return rows;
  }
  static std::string Cell(IDataSet* ds, LONG row, LONG column) {
    Bstr text;
    ds->get_ColumnString(row, column, &text);
    return text.utf8();
  }
  static std::string Row(IDataSet* ds, LONG row) {
    std::string line;
    for (LONG c = 1; c <= 5; ++c) line += (c > 1 ? "|" : "") + Cell(ds, row, c);
    return line;
  }
  // The texts of the message boxes asked so far.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const win::Question& q : responder->Asked())
      texts.push_back(U8(q.caption) + ": " + U8(q.text));
    return texts;
  }

  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  UINT savedCodePage = GetACP();
};

TEST_F(ExcelImportTest, ASheetFillsTheColumnsAsInsertedRows) {
  for (const char* name : {"import.xls", "import.xlsx"}) {
    SCOPED_TRACE(name);
    auto ds = Table();
    Load(ds.get(), u"\"" + Book(name) + u"\",Data,1,0");
    ASSERT_EQ(Rows(ds.get()), 3);
    EXPECT_EQ(Row(ds.get(), 1), "apple|12|3|20100301|5000000000");
    EXPECT_EQ(Row(ds.get(), 2), "배|3|1234.5|19991231|7");
    EXPECT_EQ(Row(ds.get(), 3), "two\r\nlines|-2|0.25||text");
    for (LONG r = 1; r <= 3; ++r) {
      LONG status = 0;
      ds->get_SysStatus(r, &status);
      EXPECT_EQ(status, 1);
    }
    EXPECT_EQ(log, (EventLog{"script.OnRowsetChanged()", "script.OnRowPosChanged(1)", "script.OnLoadExcelSuccess()"}));
    EXPECT_EQ(Text(ds.get(), u"DataID"), "");
    EXPECT_EQ(Status(ds.get()), 4);
    LONG mark = 0;
    ds->get_RowMark(1, &mark);
    EXPECT_EQ(mark, 1);
    EXPECT_TRUE(responder->Asked().empty());
    ds->ClearAll();
  }
}

TEST_F(ExcelImportTest, FlagsPickTheSheetAndKeepFractionsAndStayBetweenCalls) {
  // Columns shifted by the first column meet texts: no date column here.
  auto ds = Table(u"name:str(20),qty:str(20),price:dec(10.2),day:str(20),big:str(20)");
  // Flag 4 keeps the fraction of 12.5 in a string column; 3.0 stays 3.
  Load(ds.get(), Book("import.xls") + u",Data,1,0,4");
  EXPECT_EQ(Cell(ds.get(), 1, 2), "12.5");
  EXPECT_EQ(Cell(ds.get(), 2, 2), "3");
  // No flags given: 4 is still set; from column 1 on, row 3 only.
  Load(ds.get(), Book("import.xls") + u",Data,3,1");
  EXPECT_EQ(Rows(ds.get()), 4);
  EXPECT_EQ(Cell(ds.get(), 4, 1), "-2.75");
  // Flag 1: the sheet by index, or among the names stored as UTF-16.
  Load(ds.get(), Book("import.xlsx") + u",1,1,0,1");
  EXPECT_EQ(Cell(ds.get(), 5, 1), "row");
  Load(ds.get(), Book("import.xlsx") + u",둘째,0,0,1");
  EXPECT_EQ(Cell(ds.get(), 6, 1), "둘째");
  Load(ds.get(), Book("import.xlsx") + u",둘째,0,0,0");
  EXPECT_EQ(Rows(ds.get()), 9);
  EXPECT_TRUE(responder->Asked().empty());
}

// A text cell bound for a date column that names a date is that date (a
// time of day after it left off), never the first eight characters of how
// it is written; a text that names none stops the import whole, naming the
// cell, where it was stored as it came or cut to eight characters.
TEST_F(ExcelImportTest, ADateColumnTakesTheDateATextNames) {
  office::Book book(office::BookFormat::kXlsx);
  office::Sheet& sheet = book.AddSheet(u"Data");
  const std::u16string_view texts[] = {u"2026-12-18", u"2026/12/18 10:30", u"20261218", u" 2026.12.18 ", u""};
  for (int r = 0; r < 5; ++r) {
    sheet.SetText(r, 0, u"row");
    if (!texts[r].empty()) sheet.SetText(r, 3, texts[r]);
  }
  const std::string path = (fs::temp_directory_path() / ("dates_" + std::to_string(::getpid()) + ".xlsx")).string();
  std::string error;
  ASSERT_TRUE(office::WriteBook(book, path, &error)) << error;
  auto ds = Table();
  Load(ds.get(), core::Utf8ToUtf16(path) + u",Data,0,0");
  ASSERT_EQ(Rows(ds.get()), 5);
  const char* stored[] = {"20261218", "20261218", "20261218", "20261218", ""};
  for (LONG r = 1; r <= 5; ++r) EXPECT_EQ(Cell(ds.get(), r, 4), stored[r - 1]) << r;
  EXPECT_TRUE(responder->Asked().empty());

  sheet.SetText(5, 0, u"row");
  sheet.SetText(5, 3, u"20261218 as agreed");
  ASSERT_TRUE(office::WriteBook(book, path, &error)) << error;
  ds->ClearAll();  // the rows and the columns
  ASSERT_EQ(ds->SetDataHeader(Bstr(kHeader)), S_OK);
  log.clear();
  Load(ds.get(), core::Utf8ToUtf16(path) + u",Data,0,0");
  fs::remove(path);
  const std::string why = "The cell D6 shows \"20261218 as agreed\", which names no date for the date column \"day\".";
  EXPECT_EQ(Rows(ds.get()), 0);  // the five rows before it are not left behind
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Dataset: " + why}));
  Bstr problem;
  ASSERT_EQ(ds->get_ExtProp(Bstr(u"ExcelError").get(), Variant(), &problem), S_OK);
  EXPECT_EQ(problem.utf8(), why);
  EXPECT_TRUE(log.empty());
}

TEST_F(ExcelImportTest, FailuresAreToldInBoxesAndFireNothing) {
  auto ds = Table();
  const std::u16string missing = Book("missing.xls");
  Load(ds.get(), missing + u",Data");
  Load(ds.get(), Book("import.xls") + u",Nope");
  Load(ds.get(), Book("import.xls") + u",5,0,0,1");  // no sheet 5: looked up by name
  Load(ds.get(), Book("import.xls") + u",");
  Load(ds.get(), u",Data");
  Load(ds.get(), Book("make_fixtures.py") + u",Data");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Dataset: Failed in opening a Excel File.\r\n File Name  : " + U8(missing),
                         "Dataset: Failed in reading a Sheet File.\r\nSheet Name  : Nope",
                         "Dataset: Failed in reading a Sheet File.\r\nSheet Name  : 5",
                         "Dataset: Failed in reading a Sheet File.\r\nSheet Name  : ",
                         "Dataset: Failed in opening a Excel File.\r\n File Name  : ",
                         "Dataset: Failed in opening a Excel File.\r\n File Name  : " + U8(Book("make_fixtures.py")),
                     }));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Rows(ds.get()), 0);
  EXPECT_EQ(ErrorCode(ds.get()), 0);
}

// Each column takes of a text cell what it holds (a long text of the book
// is not copied whole for every cell that shares it): a text column the
// beginning, LF made CR LF; a number column the number at the start; and
// a NUL in the text, which no column keeps, is left out, not the rest.
TEST_F(ExcelImportTest, ColumnsTakeWhatTheyHoldOfLongTextsAndNulIsLeftOut) {
  office::Book book(office::BookFormat::kXlsx);
  office::Sheet& sheet = book.AddSheet(u"Data");
  const std::u16string tail(30000, u'x');
  for (int r = 0; r < 2; ++r) {
    sheet.SetText(r, 0, u"ab\ncd" + tail);
    sheet.SetText(r, 1, u" 12 apples" + tail);
    sheet.SetText(r, 2, u"\t-1.5e2xyz" + tail);
    sheet.SetText(r, 3, u"2010-03-01 " + std::u16string(30000, u' '));
    sheet.SetText(r, 4, std::u16string(u"before\0after", 12));
  }
  const std::string path = (fs::temp_directory_path() / ("long_texts_" + std::to_string(::getpid()) + ".xlsx")).string();
  std::string error;
  ASSERT_TRUE(office::WriteBook(book, path, &error)) << error;
  auto ds = Place(u"ds");
  ASSERT_EQ(ds->SetDataHeader(Bstr(u"name:str(20),qty:int,price:dec(10.2),day:date,big:str(20)")), S_OK);
  Load(ds.get(), core::Utf8ToUtf16(path) + u",Data,0,0");
  fs::remove(path);
  ASSERT_EQ(Rows(ds.get()), 2);
  EXPECT_EQ(Row(ds.get(), 1), "ab\r\ncd" + std::string(14, 'x') + "|12|-150|20100301|beforeafter");
  EXPECT_EQ(Row(ds.get(), 2), Row(ds.get(), 1));
}

TEST_F(ExcelImportTest, TooLongAPathOrSheetNameStopsTheCommand) {
  auto ds = Table();
  Load(ds.get(), std::u16string(2049, u'a') + u",Data");
  Load(ds.get(), Book("import.xls") + u"," + std::u16string(32, u's'));
  Load(ds.get(), Book("import.xls") + u"," + std::u16string(31, u's'));
  const std::vector<win::Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].caption, u"LoadExcelData-ExcelPath SizeOver");
  EXPECT_EQ(asked[1].caption, u"LoadExcelData-SheetName SizeOver");
  EXPECT_EQ(asked[2].caption, u"Dataset");  // 31 characters pass, and are not found
}

TEST_F(ExcelImportTest, AFirstRowPastTheLastReadsNothingButSucceeds) {
  auto ds = Table();
  Load(ds.get(), Book("import.xls") + u",Data,40,0");
  EXPECT_EQ(Rows(ds.get()), 0);
  EXPECT_EQ(log, EventLog{"script.OnLoadExcelSuccess()"});
}

TEST_F(ExcelImportTest, TheCurrentRowStaysOnItsRecord) {
  auto ds = Table();
  ds->ImportData(Bstr(u"a,1,1,20240101,x\r\nb,2,2,20240102,y"));
  ds->put_RowPosition(2);
  log.clear();
  Load(ds.get(), Book("import.xls") + u",Data,1,0");
  EXPECT_EQ(Rows(ds.get()), 5);
  LONG position = 0;
  ds->get_RowPosition(&position);
  EXPECT_EQ(position, 2);
  // The current row did not move: no OnRowPosChanged.
  EXPECT_EQ(log, (EventLog{"script.OnRowsetChanged()", "script.OnLoadExcelSuccess()"}));
}

TEST_F(ExcelImportTest, TheOpenDialogAsksAndItsCancelIsTold) {
  auto ds = Table();
  core::SetSystemAnsiCodePage(1252);
  Load(ds.get(), Book("import.xls") + u",Data,1,0,2");  // cancelled (the headless default)
  core::SetSystemAnsiCodePage(949);
  Load(ds.get(), u",Data,1,0,2");
  responder->Push(u"Open");
  Load(ds.get(), Book("import.xlsx") + u",Data,1,0,2");
  const std::vector<win::Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0].kind, win::QuestionKind::Dialog);
  EXPECT_EQ(asked[0].text, Book("import.xls"));
  EXPECT_EQ(asked[1].text, u"Canceled LoadExcelData Work by user");
  EXPECT_EQ(asked[1].caption, u"Dataset");
  EXPECT_EQ(asked[3].text, u"사용자에 의해 LoadExcelData 작업이 종료되었습니다.");
  EXPECT_EQ(asked[4].text, Book("import.xlsx"));
  EXPECT_EQ(Rows(ds.get()), 3);
}

TEST_F(ExcelImportTest, APageOfTheInternetReadsOnlyTheBookItsUserConfirms) {
  pageUrl = u"http://site.test/page.html";
  auto ds = Table();
  core::SetSystemAnsiCodePage(1252);
  Load(ds.get(), Book("import.xls") + u",Data,1,0");
  EXPECT_EQ(Rows(ds.get()), 0);
  responder->Push(u"Open");
  Load(ds.get(), Book("import.xls") + u",Data,1,0");
  EXPECT_EQ(Rows(ds.get()), 3);
  const std::vector<win::Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].kind, win::QuestionKind::Dialog);
  EXPECT_EQ(asked[0].caption, u"Open");
  EXPECT_EQ(asked[0].text, Book("import.xls"));
  EXPECT_EQ(asked[1].text, u"Canceled LoadExcelData Work by user");
  EXPECT_EQ(asked[2].kind, win::QuestionKind::Dialog);
}

}  // namespace
}  // namespace folio::dataset::testing
