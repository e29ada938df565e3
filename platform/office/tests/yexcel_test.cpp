// The reader kit of the data set's Excel import over both formats.
#include <gtest/gtest.h>

#include "book_listing.h"
#include "office/office_module.h"
#include "office/yexcel.h"

namespace folio::office {
namespace {

using testing::FixturePath;

class Kit : public ::testing::TestWithParam<const char*> {};

TEST_P(Kit, SheetsByIndexAndByNameAndCellsByKind) {
  std::string error;
  const std::unique_ptr<YExcel::ExcelBook> loaded = YExcel::LoadExcelBook(FixturePath(GetParam()).c_str(), &error);
  ASSERT_TRUE(loaded) << error;
  YExcel::ExcelBook& book = *loaded;
  ASSERT_EQ(2u, book.GetTotalWorkSheets());
  YExcel::ExcelSheet* data = book.GetWorksheet(size_t{0});
  ASSERT_TRUE(data);
  EXPECT_FALSE(book.GetWorksheet(size_t{2}));
  // "Data" is stored as 8-bit text, "매출" as UTF-16: each lookup sees its own.
  EXPECT_EQ(data, book.GetWorksheet("Data"));
  EXPECT_FALSE(book.GetWorksheet(u"Data"));
  EXPECT_FALSE(book.GetWorksheet("data"));
  EXPECT_EQ(book.GetWorksheet(size_t{1}), book.GetWorksheet(u"매출"));
  EXPECT_FALSE(book.GetWorksheet(static_cast<const char*>(nullptr)));

  EXPECT_EQ(8u, data->GetTotalRows());
  EXPECT_EQ(6u, data->GetTotalCols());  // to the formula in F2

  const YExcel::ExcelCell* cell = data->Cell(0, 0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(YExcel::STRING, cell->Type());
  EXPECT_STREQ("name", cell->GetString());
  EXPECT_FALSE(cell->GetWString());

  cell = data->Cell(1, 0);
  EXPECT_EQ(YExcel::WSTRING, cell->Type());
  EXPECT_EQ(std::u16string(u"서울"), cell->GetWString());
  EXPECT_FALSE(cell->GetString());

  cell = data->Cell(1, 1);
  EXPECT_EQ(YExcel::DOUBLE, cell->Type());
  EXPECT_EQ(12.5, cell->GetDouble());

  cell = data->Cell(1, 2);  // a date: its serial
  EXPECT_EQ(YExcel::DOUBLE, cell->Type());
  EXPECT_EQ(40238, cell->GetDouble());

  // xlwt stores 3 as an integer; .xlsx books have doubles alone.
  cell = data->Cell(2, 1);
  EXPECT_EQ(std::string(GetParam()).ends_with(".xls") ? YExcel::INT : YExcel::DOUBLE, cell->Type());
  EXPECT_EQ(3, cell->GetInteger());
  EXPECT_EQ(3, cell->GetDouble());

  cell = data->Cell(5, 1);
  EXPECT_EQ(YExcel::DOUBLE, cell->Type());
  EXPECT_EQ(5000000000.0, cell->GetDouble());

  EXPECT_EQ(YExcel::UNDEFINED, data->Cell(3, 0)->Type());  // an empty row
  EXPECT_EQ(YExcel::UNDEFINED, data->Cell(65535, 255)->Type());
  EXPECT_FALSE(data->Cell(0, 16384));
  EXPECT_FALSE(data->Cell(1048576, 0));
}

TEST_P(Kit, BooleansReadAsIntegersAndFormulasAsTheirKind) {
  const std::unique_ptr<YExcel::ExcelBook> book = YExcel::LoadExcelBook(FixturePath(GetParam()).c_str(), nullptr);
  ASSERT_TRUE(book);
  YExcel::ExcelSheet* data = book->GetWorksheet(size_t{0});
  const YExcel::ExcelCell* cell = data->Cell(2, 3);
  EXPECT_EQ(YExcel::INT, cell->Type());
  EXPECT_EQ(1, cell->GetInteger());
  EXPECT_EQ(YExcel::FORMULA, data->Cell(1, 5)->Type());
  EXPECT_EQ(YExcel::UNDEFINED, data->Cell(7, 0)->Type());  // #DIV/0!
}

INSTANTIATE_TEST_SUITE_P(BothFormats, Kit, ::testing::Values("peers.xls", "peers_openpyxl.xlsx"));

TEST(KitOnXls, CellsBeyondTheFormatsSheetAreNone) {
  const std::unique_ptr<YExcel::ExcelBook> book = YExcel::LoadExcelBook(FixturePath("peers.xls").c_str(), nullptr);
  ASSERT_TRUE(book);
  YExcel::ExcelSheet* data = book->GetWorksheet(size_t{0});
  EXPECT_TRUE(data->Cell(65535, 255));
  EXPECT_FALSE(data->Cell(65536, 0));
  EXPECT_FALSE(data->Cell(0, 256));
}

TEST(KitLoad, AFailedLoadSaysWhy) {
  struct Case {
    const char* path;
    const char* why;
  };
  const std::string notABook = FixturePath("make_fixtures.py");
  const Case cases[] = {
      {notABook.c_str(), "The file is not a spreadsheet book (.xls, .xlsx or .ods)."},
      {"", "No file was named."},
      {nullptr, "No file was named."},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(YExcel::LoadExcelBook(c.path, &error)) << (c.path ? c.path : "null");
    EXPECT_EQ(c.why, error);
  }
}

// A module that cannot be loaded is named, with the loader's reason.
TEST(OfficeModule, AMissingModuleIsTold) {
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadOfficeModule("libfolio_office_missing.so"));
  EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find(
                                   "folio: cannot load libfolio_office_missing.so: "));
  // The module is linked into this program: it answers, already loaded.
  ASSERT_TRUE(LoadedOfficeModule());
  EXPECT_EQ(LoadedOfficeModule(), OfficeModule());
}

}  // namespace
}  // namespace folio::office
