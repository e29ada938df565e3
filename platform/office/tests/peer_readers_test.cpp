// Our readers against other programs' readers on the same files: every
// cell of books written by python3-xlwt, python3-openpyxl and libxlsxwriter
// as python3-xlrd and python3-openpyxl read it.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <filesystem>

#include "book_listing.h"
#include "office/book_reader.h"

namespace folio::office {
namespace {

using testing::FixturePath;
using testing::Listing;
using testing::PeerListing;

std::unique_ptr<Book> Read(const std::string& path) {
  std::string error;
  std::unique_ptr<Book> book = ReadBook(path, &error);
  EXPECT_TRUE(book) << path << ": " << error;
  return book;
}

TEST(PeerReaders, XlsBooksOfXlwtReadAsXlrdReadsThem) {
  for (const char* name : {"peers.xls", "peers_1904.xls"}) {
    SCOPED_TRACE(name);
    const std::string path = FixturePath(name);
    std::unique_ptr<Book> book = Read(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(BookFormat::kXls, book->Format());
    EXPECT_EQ(std::string(name) == "peers_1904.xls" ? DateSystem::k1904 : DateSystem::k1900, book->Dates());
    // Formula F2's result is the empty text xlwt stored.
    EXPECT_EQ(PeerListing("xlrd", path), Listing(*book, false));
    const Cell* three = book->SheetAt(0)->Find(2, 1);
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->StoredAsInteger());
    const Cell* formula = book->SheetAt(0)->Find(1, 5);
    ASSERT_TRUE(formula);
    EXPECT_TRUE(formula->HasFormula());
  }
}

TEST(PeerReaders, XlsxBooksOfOpenpyxlReadAsBothPeersReadThem) {
  for (const char* name : {"peers_openpyxl.xlsx", "peers_openpyxl_1904.xlsx"}) {
    SCOPED_TRACE(name);
    const std::string path = FixturePath(name);
    std::unique_ptr<Book> book = Read(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(BookFormat::kXlsx, book->Format());
    EXPECT_EQ(std::string(name) == "peers_openpyxl_1904.xlsx" ? DateSystem::k1904 : DateSystem::k1900, book->Dates());
    EXPECT_EQ(PeerListing("openpyxl", path), Listing(*book, true));
    EXPECT_EQ(PeerListing("xlrd", path), Listing(*book, false));
    // openpyxl wrote the formula without a cached value.
    const Sheet& data = *book->SheetAt(0);
    ASSERT_TRUE(data.Find(1, 5));
    EXPECT_EQ(CellType::kEmpty, data.Find(1, 5)->type);
    EXPECT_EQ(u"B2*2", data.Formula(1, 5));
  }
}

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/office_test_XXXXXX";
    m_path = ::mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// The fixture's cells written through libxlsxwriter, which keeps texts in
// a shared-string table and formulas with their results.
void WriteWithLibxlsxwriter(const std::string& path) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  lxw_worksheet* data = workbook_add_worksheet(workbook, "Data");
  lxw_format* day = workbook_add_format(workbook);
  format_set_num_format(day, "yyyy-mm-dd");
  lxw_format* moment = workbook_add_format(workbook);
  format_set_num_format(moment, "yyyy-mm-dd hh:mm:ss");
  lxw_format* money = workbook_add_format(workbook);
  format_set_num_format_index(money, 4);  // built-in "#,##0.00"
  const char* header[] = {"name", "qty", "day", "note"};
  for (int c = 0; c < 4; ++c) worksheet_write_string(data, 0, static_cast<lxw_col_t>(c), header[c], nullptr);
  worksheet_write_string(data, 1, 0, "서울", nullptr);
  worksheet_write_number(data, 1, 1, 12.5, nullptr);
  lxw_datetime march{2010, 3, 1, 0, 0, 0};
  worksheet_write_datetime(data, 1, 2, &march, day);
  worksheet_write_string(data, 1, 3, "東京都のカタカナ", nullptr);
  worksheet_write_formula_num(data, 1, 5, "=B2*2", nullptr, 25);
  worksheet_write_string(data, 2, 0, "plain", nullptr);
  worksheet_write_number(data, 2, 1, 3, nullptr);
  lxw_datetime eve{1999, 12, 31, 0, 0, 0};
  worksheet_write_datetime(data, 2, 2, &eve, day);
  worksheet_write_boolean(data, 2, 3, 1, nullptr);
  worksheet_write_string(data, 5, 0, "after gap", nullptr);
  worksheet_write_number(data, 5, 1, 5000000000.0, nullptr);
  lxw_datetime leap{2024, 2, 29, 13, 45, 30};
  worksheet_write_datetime(data, 5, 2, &leap, moment);
  worksheet_write_boolean(data, 5, 3, 0, nullptr);
  worksheet_write_string(data, 6, 0, "line\nbreak", nullptr);
  worksheet_write_number(data, 6, 1, -0.000025, nullptr);
  worksheet_write_number(data, 6, 4, 1234.5, money);
  lxw_worksheet* sales = workbook_add_worksheet(workbook, "매출");
  worksheet_write_string(sales, 0, 0, "품목", nullptr);
  worksheet_write_string(sales, 0, 1, "金額", nullptr);
  worksheet_write_string(sales, 1, 0, "사과", nullptr);
  worksheet_write_number(sales, 1, 1, 1200, nullptr);
  worksheet_write_string(sales, 2, 0, "みかん", nullptr);
  worksheet_write_number(sales, 2, 1, 980.75, nullptr);
  ASSERT_EQ(LXW_NO_ERROR, workbook_close(workbook));
}

TEST(PeerReaders, XlsxBooksOfLibxlsxwriterReadAsBothPeersReadThem) {
  TempFolder folder;
  const std::string path = folder / "written.xlsx";
  WriteWithLibxlsxwriter(path);
  std::unique_ptr<Book> book = Read(path);
  ASSERT_TRUE(book);
  EXPECT_EQ(PeerListing("openpyxl", path), Listing(*book, true));
  EXPECT_EQ(PeerListing("xlrd", path), Listing(*book, false));
  const Sheet& data = *book->SheetAt(0);
  ASSERT_TRUE(data.Find(1, 5));
  EXPECT_EQ(25, data.Find(1, 5)->number);
  EXPECT_EQ(u"B2*2", data.Formula(1, 5));
  EXPECT_EQ(7, data.RowCount());
  EXPECT_EQ(6, data.ColumnCount());
}

TEST(PeerReaders, TheFormatIsToldByContentNotByName) {
  TempFolder folder;
  const std::string xlsxNamedXls = folder / "really_xlsx.xls";
  std::filesystem::copy_file(FixturePath("peers_openpyxl.xlsx"), xlsxNamedXls);
  const std::string xlsNamedXlsx = folder / "really_xls.xlsx";
  std::filesystem::copy_file(FixturePath("peers.xls"), xlsNamedXlsx);
  std::unique_ptr<Book> a = Read(xlsxNamedXls);
  std::unique_ptr<Book> b = Read(xlsNamedXlsx);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(BookFormat::kXlsx, a->Format());
  EXPECT_EQ(BookFormat::kXls, b->Format());
}

}  // namespace
}  // namespace folio::office
