// The data set's side of the import through the spreadsheet program: its
// late-bound calls and their last errors, the program's cells past ZZ, and
// what the read flags make of the texts a decimal column receives.
#include <filesystem>

#include "control_fixture.h"
#include "dataset/excel_application.h"
#include "net/file_url.h"
#include "office/book_writer.h"
#include "office/excel_automation.h"
#include "win/responder.h"

namespace folio::dataset::testing {
namespace {

namespace fs = std::filesystem;

class ExcelAutomationTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    ASSERT_EQ(office::RegisterAutomationClasses(), S_OK);
    pageUrl = *net::PathToFileUrl(u"/tmp/page.html");  // a page of this machine
    folder = fs::temp_directory_path() / ("excel_automation_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    fs::remove_all(folder);
    DataSetTest::TearDown();
  }
  // A one-sheet .xlsx of texts: (row, column, text).
  std::u16string WriteBook(std::initializer_list<std::tuple<int, int, std::u16string_view>> cells) {
    office::Book book(office::BookFormat::kXlsx);
    office::Sheet& sheet = book.AddSheet(u"Data");
    for (const auto& [row, column, text] : cells) sheet.SetText(row, column, text);
    const std::string path = (folder / "book.xlsx").string();
    std::string error;
    EXPECT_TRUE(office::WriteBook(book, path, &error)) << error;
    return core::Utf8ToUtf16(path);
  }

  fs::path folder;
};

TEST_F(ExcelAutomationTest, LateBoundCallsTellTheirLastError) {
  CExcelApplication application;
  ASSERT_TRUE(application.Start());
  ComPtr<IDispatch> program;
  ASSERT_EQ(CoCreateInstance(office::CLSID_ExcelApplication, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                             reinterpret_cast<void**>(program.put())),
            S_OK);
  int lastError = 99;
  Variant result;
  const Variant hidden(1);
  EXPECT_EQ(DispatchInvoke(&lastError, DISPATCH_PROPERTYPUT, nullptr, program.get(), u"Visible", 1, &hidden), S_OK);
  EXPECT_EQ(lastError, 0);
  EXPECT_EQ(DispatchInvoke(&lastError, DISPATCH_PROPERTYGET, &result, program.get(), u"Visible", 0, nullptr), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  struct Case {
    IDispatch* object;
    LPCOLESTR name;
    int lastError;
  };
  const Case cases[] = {
      {nullptr, u"Visible", kExcelNoObject},
      {program.get(), u"NoSuchMember", kExcelNoMember},
      {program.get(), u"Worksheets", kExcelCallFailed},  // no book is open
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(FAILED(DispatchInvoke(&lastError, DISPATCH_PROPERTYGET, &result, c.object, c.name, 0, nullptr)));
    EXPECT_EQ(lastError, c.lastError) << U8(c.name);
  }
}

TEST_F(ExcelAutomationTest, TheProgramOpensReadsPastZzAndCloses) {
  const std::u16string book = WriteBook({{0, 0, u"A1"}, {0, 701, u"ZZ1"}, {0, 702, u"AAA1"}, {1, 16383, u"XFD2"}});
  CExcelApplication application;
  EXPECT_FALSE(application.Open(book + u".missing"));
  EXPECT_EQ(application.LastError(), kExcelNoObject);
  ASSERT_TRUE(application.Open(book));
  EXPECT_FALSE(application.SelectSheetByIndex(2));
  EXPECT_FALSE(application.SelectSheetByName(u"Other"));
  ASSERT_TRUE(application.SelectSheetByName(u"data"));
  std::u16string text, format;
  const std::tuple<int, int, std::u16string_view> cells[] = {
      {1, 0, u"A1"}, {1, 701, u"ZZ1"}, {1, 702, u"AAA1"}, {2, 16383, u"XFD2"}, {2, 702, u""}};
  for (const auto& [row, column, expected] : cells) {
    ASSERT_TRUE(application.ReadCell(row, column, &text, &format)) << column;
    EXPECT_EQ(text, expected);
    EXPECT_EQ(format, u"General");
  }
  EXPECT_TRUE(application.IsOpen());
  // Past the last column there is no cell to read: the book is no longer
  // open for reading.
  EXPECT_FALSE(application.ReadCell(1, 16384, &text, &format));
  EXPECT_FALSE(application.IsOpen());
  application.Close();
  EXPECT_FALSE(application.ReadCell(1, 0, &text, &format));
}

TEST_F(ExcelAutomationTest, NumbersOnlyAndTheDecimalColumnsPlaces) {
  // Texts bound for an int column (numbers only) and a dec(5.2) column
  // (numbers only, then cut to its places).
  const std::u16string book = WriteBook({
      {0, 0, u"1,234"},     {0, 1, u"12.3456"},
      {1, 0, u"-5 pcs"},    {1, 1, u"123456"},
      {2, 0, u"n/a"},       {2, 1, u"-123456.7"},
      {3, 0, u"7x8y9"},     {3, 1, u"1.2.3"},
      {4, 0, u"\u00a012"},  {4, 1, u"99.999"},
      {5, 0, u"x"},         {5, 1, u"$1,234.5"},
  });
  auto ds = Place(u"ds");
  ASSERT_EQ(ds->SetDataHeader(Bstr(u"qty:int,amount:dec(5.2)")), S_OK);
  ASSERT_EQ(ds->Do(Bstr(u"Excel.Application").get(), Variant(book + u",0,0,0,5,0,1,1,9")), S_OK);
  const char* expected[][2] = {{"1234", "12.34"}, {"-5", "1234"},   {"0", "-1234"},
                               {"789", "1.2"},    {"12", "99.99"},  {"0", "1234.5"}};
  LONG rows = 0;
  ds->get_CountRow(&rows);
  ASSERT_EQ(rows, 6);
  for (LONG r = 1; r <= rows; ++r)
    for (LONG c = 1; c <= 2; ++c) {
      Bstr text;
      ds->get_ColumnString(r, c, &text);
      EXPECT_EQ(text.utf8(), expected[r - 1][c - 1]) << "row " << r << ", column " << c;
    }
  Bstr count;
  ASSERT_EQ(ds->get_ExtProp(Bstr(u"ExcelReadCount").get(), Variant(), &count), S_OK);
  EXPECT_EQ(count.utf8(), "6");
}

// A date column takes the date a cell shows, as a field takes a typed one
// (2026-12-18, never the eight characters "2026-12-"): under the book's
// date formats, as text, with the date digits flag, and as the cell's
// value. A shown text that names no date ends the import there: the rows
// before it stay, nothing fires, and ExcelError names the cell.
TEST_F(ExcelAutomationTest, ADateColumnTakesTheDateACellShows) {
  constexpr double k20261218 = 46374;  // the serial of 18 December 2026
  const struct {
    const char* what;
    std::u16string format;  // a number cell under it, or empty for a text cell
    std::u16string text;
    const char* options;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"yyyy-mm-dd", u"yyyy-mm-dd", u"", "", "20261218"},
      {"yyyy/mm/dd", u"yyyy/mm/dd", u"", "", "20261218"},
      {"yyyy.mm.dd", u"yyyy.mm.dd", u"", "", "20261218"},
      {"a date and its time", u"yyyy-mm-dd hh:mm", u"", "", "20261218"},
      {"the date digits flag", u"yyyy-mm-dd", u"", ",,,,,,,4", "20261218"},
      {"the cell's value", u"yyyy-mm-dd", u"", ",,,,,,,16", "20261218"},
      {"a text", u"", u"2026-12-18", "", "20261218"},
      {"eight digits", u"", u"20261218", "", "20261218"},
      {"an empty text", u"", u"", "", ""},
      {"month first", u"m/d/yyyy", u"", "", nullptr},
      {"a word", u"", u"soon", "", nullptr},
      {"half a date", u"", u"2026-12-", "", nullptr},
      {"a day that does not exist", u"", u"2026-02-30", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    office::Book book(office::BookFormat::kXlsx);
    office::Sheet& sheet = book.AddSheet(u"Data");
    sheet.SetText(0, 0, u"first");
    sheet.SetText(1, 0, u"second");
    if (c.format.empty()) {
      if (!c.text.empty()) sheet.SetText(1, 1, c.text);
    } else {
      sheet.SetNumber(1, 1, k20261218, book.AddStyle(office::CellStyle::Numbers(c.format)));
    }
    const std::string path = (folder / "dates.xlsx").string();
    std::string error;
    ASSERT_TRUE(office::WriteBook(book, path, &error)) << error;
    auto ds = Place(u"ds");
    ASSERT_EQ(ds->SetDataHeader(Bstr(u"name:str(10),day:date")), S_OK);
    log.clear();
    ASSERT_EQ(ds->Do(Bstr(u"Excel.Application").get(),
                     Variant(core::Utf8ToUtf16(path) + u",0,1,0,5,0,1,1" + core::Utf8ToUtf16(c.options))),
              S_OK);
    LONG rows = 0;
    ds->get_CountRow(&rows);
    Bstr problem;
    ASSERT_EQ(ds->get_ExtProp(Bstr(u"ExcelError").get(), Variant(), &problem), S_OK);
    if (c.stored) {
      ASSERT_EQ(rows, 2);
      Bstr day;
      ds->get_ColumnString(2, 2, &day);
      EXPECT_EQ(day.utf8(), c.stored);
      EXPECT_EQ(problem.utf8(), "");
      EXPECT_EQ(log.back(), "script.OnLoadExcelSuccess()");
    } else {
      EXPECT_EQ(rows, 1);  // the row before stays
      EXPECT_EQ(problem.utf8().rfind("The cell B2 shows \"", 0), 0u) << problem.utf8();
      EXPECT_NE(problem.utf8().find("\", which names no date for the date column \"day\"."), std::string::npos)
          << problem.utf8();
      EXPECT_TRUE(log.empty());
    }
    ds->ClearAll();
  }
}

TEST_F(ExcelAutomationTest, APageOfTheInternetOpensOnlyTheBookItsUserConfirms) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  pageUrl = u"http://site.test/page.html";
  const std::u16string book = WriteBook({{0, 0, u"secret"}});
  auto ds = Place(u"ds");
  ASSERT_EQ(ds->SetDataHeader(Bstr(u"name:str(20)")), S_OK);
  log.clear();
  // Refused in the dialog: nothing is read, nothing follows.
  ASSERT_EQ(ds->Do(Bstr(u"Excel.Application").get(), Variant(book)), S_OK);
  LONG rows = -1;
  ds->get_CountRow(&rows);
  EXPECT_EQ(rows, 0);
  EXPECT_TRUE(log.empty());
  responder->Push(u"Open");
  ASSERT_EQ(ds->Do(Bstr(u"Excel.Application").get(), Variant(book)), S_OK);
  ds->get_CountRow(&rows);
  EXPECT_EQ(rows, 1);
  const std::vector<win::Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 2u);
  for (const win::Question& question : asked) {
    EXPECT_EQ(question.kind, win::QuestionKind::Dialog);
    EXPECT_EQ(question.text, book);
  }
}

}  // namespace
}  // namespace folio::dataset::testing
