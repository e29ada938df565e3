// dBASE files saved from sheets: read back by Debian's python3-dbfread and
// by LibreOffice (levels III and IV), and byte for byte (level II, which
// neither reads), with the program's SaveAs formats 7, 8 and 11.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "book_check.h"
#include "com/com.h"
#include "core/codepage.h"
#include "file_size_limit.h"
#include "office/book.h"
#include "office/book_writer.h"
#include "office/excel_automation.h"
#include "office/number_format.h"
#include "test_support.h"

namespace folio::office {
namespace {

using com::ComPtr;
using core::Variant;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string DbfListing(const std::string& encoding, const std::vector<std::string>& paths) {
  std::string command = "/usr/bin/python3 '" + testing::FixturePath("../dbf_check.py") + "' " + encoding;
  for (const std::string& p : paths) command += " '" + p + "'";
  return testing::CommandOutput(command);
}

struct AnsiCodePage {
  explicit AnsiCodePage(UINT codePage) : before(GetACP()) { core::SetSystemAnsiCodePage(codePage); }
  ~AnsiCodePage() { core::SetSystemAnsiCodePage(before); }
  UINT before;
};

class Dbf : public ::testing::Test {
 protected:
  // A sheet as the grid's export leaves it: a header row, then rows of
  // texts, numbers under decimal formats, dates, booleans, a mixed column,
  // names to be cut and made unique, and an empty cell.
  Sheet& Fill(Book& book) {
    Sheet& sheet = book.AddSheet(u"11");
    const char16_t* names[] = {u"Name", u"Amount", u"Count", u"Day", u"Ok", u"Mixed", u"name", u"averyverylongname",
                               u"", u"한글이름"};
    for (int c = 0; c < 10; ++c) sheet.SetText(0, c, names[c]);
    const std::uint32_t money = book.AddStyle(CellStyle::Numbers(u"#,##0.00"));
    const std::uint32_t day = book.AddStyle(CellStyle::Numbers(u"yyyy-mm-dd"));
    double serial = 0;
    SerialFromDate(2024, 1, 31, 0, 0, 0, DateSystem::k1900, &serial);
    sheet.SetText(1, 0, u"Kim");
    sheet.SetNumber(1, 1, 1234.5, money);
    sheet.SetNumber(1, 2, 3);
    sheet.SetNumber(1, 3, serial, day);
    sheet.SetBoolean(1, 4, true);
    sheet.SetText(1, 5, u"x");
    sheet.SetText(1, 6, u"a");
    sheet.SetText(1, 7, u"b");
    sheet.SetText(1, 8, u"c");
    sheet.SetText(1, 9, u"d");
    sheet.SetText(2, 0, u"이순신");
    sheet.SetNumber(2, 1, -0.25, money);
    sheet.SetNumber(2, 2, 12);
    sheet.SetBoolean(2, 4, false);
    sheet.SetNumber(2, 5, 5);
    sheet.SetText(2, 9, u"e");
    return sheet;
  }
  std::string Path(const std::string& name) const { return home.dir() + "/" + name; }

  com::testing::TempHome home;
  AnsiCodePage ansi{949};
};

TEST_F(Dbf, LevelsThreeAndFourReadBackWithTheirFields) {
  Book book;
  Sheet& sheet = Fill(book);
  std::string error;
  ASSERT_TRUE(WriteDbfFile(sheet, DbfLevel::kDbase3, 949, Path("three.dbf"), &error)) << error;
  ASSERT_TRUE(WriteDbfFile(sheet, DbfLevel::kDbase4, 949, Path("four.dbf"), &error)) << error;
  const std::string fields =
      "field NAME C 6 0\n"
      "field AMOUNT N 7 2\n"
      "field COUNT N 2 0\n"
      "field DAY D 8 0\n"
      "field OK L 1 0\n"
      "field MIXED C 1 0\n"
      "field NAME_2 C 1 0\n"
      "field AVERYVERYL C 1 0\n"
      "field FIELD9 C 1 0\n"
      "field 한글이름 C 1 0\n"
      "record NAME=Kim|AMOUNT=1234.5|COUNT=3|DAY=2024-01-31|OK=True|MIXED=x|NAME_2=a|AVERYVERYL=b|FIELD9=c|한글이름=d\n"
      "record NAME=이순신|AMOUNT=-0.25|COUNT=12|DAY=None|OK=False|MIXED=5|NAME_2=|AVERYVERYL=|FIELD9=|한글이름=e\n";
  // Level IV names its code page; level III leaves it to the reader.
  EXPECT_EQ(DbfListing("cp949", {Path("three.dbf")}), "dbf three.dbf version 0x03 records 2\n" + fields);
  EXPECT_EQ(DbfListing("-", {Path("four.dbf")}), "dbf four.dbf version 0x03 records 2\n" + fields);
  const std::string three = ReadBytes(Path("three.dbf")), four = ReadBytes(Path("four.dbf"));
  EXPECT_EQ(three[29], 0);
  EXPECT_EQ(static_cast<unsigned char>(four[29]), 0x79);
  EXPECT_EQ(four.back(), '\x1A');
}

TEST_F(Dbf, LibreOfficeReadsTheFieldsAndRecords) {
  AnsiCodePage western(1252);
  Book book;
  Sheet& sheet = book.AddSheet(u"11");
  sheet.SetText(0, 0, u"Item");
  sheet.SetText(0, 1, u"Price");
  sheet.SetText(1, 0, u"Pen");
  sheet.SetNumber(1, 1, 2.5, book.AddStyle(CellStyle::Numbers(u"0.00")));
  sheet.SetText(2, 0, u"Book");
  sheet.SetNumber(2, 1, 12, book.AddStyle(CellStyle::Numbers(u"0.00")));
  std::string error;
  ASSERT_TRUE(WriteDbfFile(sheet, DbfLevel::kDbase4, 1252, Path("prices.dbf"), &error)) << error;
  ASSERT_TRUE(WriteDbfFile(sheet, DbfLevel::kDbase3, 1252, Path("prices3.dbf"), &error)) << error;
  const std::string listing =
      testing::CheckedListing(testing::Reader::kLibreOffice, {Path("prices.dbf"), Path("prices3.dbf")});
  for (const char* name : {"prices.dbf", "prices3.dbf"}) {
    SCOPED_TRACE(name);
    const size_t at = listing.find(std::string("book ") + name + "\n");
    ASSERT_NE(at, std::string::npos) << listing;
    const std::string part = listing.substr(at, listing.find("book ", at + 1) - at);
    // The field row as LibreOffice shows a dBASE table's fields, then the
    // records.
    EXPECT_NE(part.find("A1 text ITEM,C,4"), std::string::npos) << part;
    EXPECT_NE(part.find("B1 text PRICE,N,5,2"), std::string::npos) << part;
    EXPECT_NE(part.find("A2 text Pen"), std::string::npos) << part;
    EXPECT_NE(part.find("B2 number 2.5"), std::string::npos) << part;
    EXPECT_NE(part.find("A3 text Book"), std::string::npos) << part;
    EXPECT_NE(part.find("B3 number 12"), std::string::npos) << part;
  }
}

TEST_F(Dbf, LevelTwoByteForByte) {
  Book book;
  Sheet& sheet = book.AddSheet(u"11");
  sheet.SetText(0, 0, u"code");
  sheet.SetText(0, 1, u"qty");
  sheet.SetText(0, 2, u"day");
  sheet.SetText(1, 0, u"A1");
  sheet.SetNumber(1, 1, 7);
  double serial = 0;
  SerialFromDate(2024, 1, 31, 0, 0, 0, DateSystem::k1900, &serial);
  sheet.SetNumber(1, 2, serial, book.AddStyle(CellStyle::Numbers(u"yyyy/mm/dd")));
  sheet.SetText(2, 0, u"B22");
  sheet.SetNumber(2, 1, -12);
  auto today = [] {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return std::string{static_cast<char>(t.tm_mon + 1), static_cast<char>(t.tm_mday), static_cast<char>(t.tm_year % 100)};
  };
  const std::string before = today();
  std::string error;
  ASSERT_TRUE(WriteDbfFile(sheet, DbfLevel::kDbase2, 949, Path("two.dbf"), &error)) << error;
  const std::string after = today();
  std::string bytes = ReadBytes(Path("two.dbf"));
  const std::string expected = ReadBytes(testing::FixturePath("level2.dbf"));
  ASSERT_EQ(bytes.size(), expected.size());
  // The date of the save: month, day, year of the century.
  EXPECT_TRUE(bytes.substr(3, 3) == before || bytes.substr(3, 3) == after);
  bytes.replace(3, 3, expected.substr(3, 3));
  EXPECT_EQ(bytes, expected);
}

// A disk that fills up while a file is written: every format keeps the old
// file byte for byte and says why it could not write the new one.
TEST_F(Dbf, AFullDiskKeepsTheOldFileAndTellsTheReason) {
  struct Case {
    const char* name;
    BookFormat format;
    const char* error;
  } const cases[] = {
      {"full.xls", BookFormat::kXls, "The .xls book cannot be written: File too large."},
      {"full.xlsx", BookFormat::kXlsx, "The .xlsx book cannot be written: File too large."},
      {"full.ods", BookFormat::kOds, "The .ods book cannot be written: File too large."},
      {"full.dbf", BookFormat::kXls, "The file could not be written whole: File too large."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Book book(c.format);
    Sheet& sheet = Fill(book);
    for (int r = 3; r < 200; ++r) sheet.SetText(r, 0, u"a row long enough to pass the limit");
    std::ofstream(Path(c.name)) << "old";
    std::string error;
    bool written = true;
    {
      core::testing::FileSizeLimit full(512);
      written = std::string(c.name).ends_with(".dbf") ? WriteDbfFile(sheet, DbfLevel::kDbase4, 949, Path(c.name), &error)
                                                      : WriteBook(book, Path(c.name), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ReadBytes(Path(c.name)), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.dir()), {}),
              static_cast<std::ptrdiff_t>(&c - cases + 1));  // no new file left beside it
  }
}

TEST_F(Dbf, ASheetThatDoesNotFitLeavesTheOldFile) {
  std::ofstream(Path("old.dbf")) << "old";
  Book book;
  Sheet& sheet = book.AddSheet(u"11");
  for (int c = 0; c < 33; ++c) sheet.SetText(0, c, u"f");
  std::string error;
  EXPECT_FALSE(WriteDbfFile(sheet, DbfLevel::kDbase2, 949, Path("old.dbf"), &error));
  EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(Path("old.dbf")), "old");
  // 33 fields are fine for level III; a text of more than 254 bytes is cut
  // at a character's end.
  sheet.SetText(1, 0, std::u16string(130, u'가'));
  ASSERT_TRUE(WriteDbfFile(sheet, DbfLevel::kDbase3, 949, Path("old.dbf"), &error)) << error;
  const std::string bytes = ReadBytes(Path("old.dbf"));
  EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 16]), 254);  // 127 characters of two bytes
  EXPECT_TRUE(std::filesystem::exists(Path("old.dbf")));
  // A dBASE file holds one code page: a Korean name in a Western file is
  // not written as question marks; the file is not saved, and says why.
  std::ofstream(Path("west.dbf")) << "old";
  sheet.SetText(1, 0, u"\uAE40 Kim");
  EXPECT_FALSE(WriteDbfFile(sheet, DbfLevel::kDbase4, 1252, Path("west.dbf"), &error));
  EXPECT_EQ(error, "The text \"\uAE40 Kim\" of row 1 has characters the dBASE file's code page (1252) cannot write.");
  EXPECT_EQ(ReadBytes(Path("west.dbf")), "old");
  // An empty sheet has nothing to save.
  Book empty;
  EXPECT_FALSE(WriteDbfFile(empty.AddSheet(u"e"), DbfLevel::kDbase4, 949, Path("empty.dbf"), &error));
  EXPECT_FALSE(std::filesystem::exists(Path("empty.dbf")));
}

// The program saves the sheet it is asked on in the format named by its
// number, given as a number or as text as the grid's wrapper gives it.
TEST_F(Dbf, TheProgramSavesDbfFormatsBySaveAs) {
  com::testing::StaThread sta;
  ASSERT_EQ(S_OK, RegisterAutomationClasses());
  ComPtr<IDispatch> app;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ExcelApplication, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                   reinterpret_cast<void**>(app.put())));
  auto call = [](IDispatch* object, std::u16string_view name, WORD kind, std::vector<Variant> args = {}) {
    com::DispArgs arguments(std::move(args));
    if (kind == DISPATCH_PROPERTYPUT) arguments.AsPut();
    Variant out;
    EXPECT_EQ(S_OK, com::InvokeByName(object, name, kind, arguments, &out)) << core::Utf16ToUtf8(name);
    return out;
  };
  Variant books = call(app.get(), u"Workbooks", DISPATCH_PROPERTYGET);
  Variant book = call(books.pdispVal, u"Add", DISPATCH_METHOD);
  Variant sheet = call(book.pdispVal, u"Worksheets", DISPATCH_PROPERTYGET, {Variant(1)});
  const std::pair<const char16_t*, const char16_t*> cells[] = {
      {u"A1", u"Name"}, {u"B1", u"Qty"}, {u"A2", u"Pen"}, {u"B2", u"3"}, {u"A3", u"Ink"}, {u"B3", u"40"}};
  for (const auto& [address, value] : cells) {
    Variant range = call(sheet.pdispVal, u"Range", DISPATCH_PROPERTYGET, {Variant(address)});
    call(range.pdispVal, u"Value", DISPATCH_PROPERTYPUT, {Variant(value)});
  }
  call(sheet.pdispVal, u"SaveAs", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(Path("by_text.dbf"))), Variant(u"8")});
  call(book.pdispVal, u"SaveAs", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(Path("by_number.dbf"))), Variant(11)});
  EXPECT_EQ(DbfListing("cp949", {Path("by_text.dbf"), Path("by_number.dbf")}),
            "dbf by_text.dbf version 0x03 records 2\nfield NAME C 3 0\nfield QTY N 2 0\n"
            "record NAME=Pen|QTY=3\nrecord NAME=Ink|QTY=40\n"
            "dbf by_number.dbf version 0x03 records 2\nfield NAME C 3 0\nfield QTY N 2 0\n"
            "record NAME=Pen|QTY=3\nrecord NAME=Ink|QTY=40\n");
  EXPECT_EQ(ReadBytes(Path("by_text.dbf"))[29], 0);
  EXPECT_EQ(static_cast<unsigned char>(ReadBytes(Path("by_number.dbf"))[29]), 0x79);
  // The book itself is still unsaved and keeps its name; it closes without
  // a question.
  EXPECT_EQ(VARIANT_FALSE, call(book.pdispVal, u"Saved", DISPATCH_PROPERTYGET).boolVal);
  call(app.get(), u"DisplayAlerts", DISPATCH_PROPERTYPUT, {Variant(false)});
  call(books.pdispVal, u"Close", DISPATCH_METHOD);
  call(app.get(), u"Quit", DISPATCH_METHOD);
}

}  // namespace
}  // namespace folio::office
