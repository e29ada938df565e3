// The .xlsx writer: its packages as python3's own zipfile and XML parser
// see them, texts and numbers that must come back exactly (through our
// reader and openpyxl), and merged ranges whose covered cells carry the
// first cell's format.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "book_check.h"
#include "office/book_reader.h"
#include "office/book_writer.h"
#include "temp_dir.h"
#include "zip_package.h"

namespace folio::office {
namespace {

using testing::CommandOutput;
using testing::FixturePath;

class XlsxWriter : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return m_folder.Path(name).string(); }
  std::string Write(const Book& book, const std::string& name) const {
    std::string error;
    EXPECT_TRUE(WriteBook(book, Path(name), &error)) << error;
    return Path(name);
  }
  static std::string Part(const std::string& path, const std::string& name) {
    std::string error, bytes;
    auto package = ZipPackage::OpenFile(path, &error);
    EXPECT_TRUE(package) << error;
    if (package)
      EXPECT_TRUE(package->Read(name, [&](const char* b, size_t n) { return bytes.append(b, n), true; }, &error))
          << error;
    return bytes;
  }

 private:
  xml::testing::TempDir m_folder;
};

// Texts with everything that needs escaping, in the cells' own escape or
// XML's, and characters beyond the first plane.
const std::u16string kTexts[] = {
    u"plain",
    u"&<>\"' and ]]>",
    u"a_x0041_b (an escape's look-alike, kept as typed)",
    u"_x00",
    u"line\r\nends\rand\ttabs",
    std::u16string(u"control \x01\x1f chars", 17),
    u"  blanks at both ends  ",
    u"\nline feed first",
    u"한국어 and 東京 and \U0001F600",
    u"",
    std::u16string(32767, u'w'),  // the most a cell takes
};

TEST_F(XlsxWriter, PackagesAreWellFormedForAnIndependentReader) {
  Book rich;
  rich.SetDates(DateSystem::k1904);
  rich.SetReservationPassword(u"secret");
  Sheet& first = rich.AddSheet(u"R&D <1>");
  CellStyle framed;
  framed.border = Border::kMedium;
  framed.fill = 0xFFFF99;
  framed.numberFormat = u"\"US$\"#,##0.00";
  framed.fontName = u"Arial \"Black\"";
  const std::uint32_t style = rich.AddStyle(framed);
  for (int r = 0; r < 12; ++r)
    first.SetText(r, 0, kTexts[static_cast<size_t>(r) % std::size(kTexts)], style);
  first.SetNumber(3, 2, 1.5, style);
  first.AddMerge({3, 5, 2, 4});
  first.SetColumnWidth(1, 0.5);
  first.SetRowHeight(20, 30);
  rich.AddSheet(u"매출").SetBoolean(0, 0, true);
  rich.AddSheet(u"Empty");

  Book numbersOnly;
  numbersOnly.AddSheet(u"N").SetNumber(0, 0, 2);
  Book noSheets;

  const std::string paths[] = {Write(rich, "rich.xlsx"), Write(numbersOnly, "numbers.xlsx"),
                               Write(noSheets, "none.xlsx")};
  std::string command = "/usr/bin/python3 '" + FixturePath("../package_check.py") + "'";
  for (const std::string& p : paths) command += " '" + p + "'";
  EXPECT_EQ("ok " + paths[0] + "\nok " + paths[1] + "\nok " + paths[2] + "\n", CommandOutput(command));

  std::string error;
  auto back = ReadBook(paths[0], &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(DateSystem::k1904, back->Dates());
  ASSERT_EQ(3, back->SheetCount());
  EXPECT_EQ(u"R&D <1>", back->SheetAt(0)->Name());
  EXPECT_EQ(u"\"US$\"#,##0.00", back->Style(back->SheetAt(0)->Find(3, 2)->style).numberFormat);
  auto none = ReadBook(paths[2], &error);
  ASSERT_TRUE(none) << error;
  EXPECT_EQ(1, none->SheetCount());
}

TEST_F(XlsxWriter, TextsAndNumbersComeBackExactly) {
  const double numbers[] = {0.1,
                            -1234.5678,
                            1e-300,
                            1.7976931348623157e308,
                            5e-324,
                            123456789012345678.0,
                            1.0 / 3,
                            1e6,
                            -42,
                            999999999999999.0,
                            1e15,
                            40238.5};
  Book book;
  Sheet& sheet = book.AddSheet(u"S");
  for (size_t i = 0; i < std::size(kTexts); ++i) sheet.SetText(static_cast<int>(i), 0, kTexts[i]);
  for (size_t i = 0; i < std::size(numbers); ++i) sheet.SetNumber(static_cast<int>(i), 1, numbers[i]);
  sheet.SetText(0, 2, u"\xD800 half a pair");
  // No number a cell of the file can hold: the error the program shows.
  sheet.SetNumber(1, 2, std::numeric_limits<double>::quiet_NaN());
  const std::string path = Write(book, "values.xlsx");

  std::string error;
  auto back = ReadBook(path, &error);
  ASSERT_TRUE(back) << error;
  const Sheet& read = *back->SheetAt(0);
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    SCOPED_TRACE(i);
    const auto* cell = read.Find(static_cast<int>(i), 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(kTexts[i], back->TextOf(*cell));
  }
  for (size_t i = 0; i < std::size(numbers); ++i) {
    SCOPED_TRACE(numbers[i]);
    const auto* cell = read.Find(static_cast<int>(i), 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(CellType::kNumber, cell->type);
    EXPECT_EQ(numbers[i], cell->number);
  }
  EXPECT_EQ(u"\xFFFD half a pair", back->TextOf(*read.Find(0, 2)));
  EXPECT_EQ(CellType::kError, read.Find(1, 2)->type);
  EXPECT_EQ(u"#NUM!", back->TextOf(*read.Find(1, 2)));
  // openpyxl reads the same cells (its escapes aside: it keeps "_xHHHH_"
  // as typed, so the texts that have one are left out here).
  Book plain;
  Sheet& plainSheet = plain.AddSheet(u"S");
  for (size_t i = 0; i < std::size(kTexts); ++i)
    if (kTexts[i].find(u'_') == std::u16string::npos && kTexts[i].find_first_of(u"\r\x01") == std::u16string::npos)
      plainSheet.SetText(static_cast<int>(i), 0, kTexts[i]);
  for (size_t i = 0; i < std::size(numbers); ++i) plainSheet.SetNumber(static_cast<int>(i), 1, numbers[i]);
  const std::string plainPath = Write(plain, "plain.xlsx");
  EXPECT_TRUE(testing::SameListing(testing::Listing(plain, false), testing::PeerListing("openpyxl", plainPath)));
}

// A text past what the program takes in a cell fails the save, which
// leaves no file.
TEST_F(XlsxWriter, ATextPastTheProgramsLimitFailsTheSave) {
  Book book;
  book.AddSheet(u"S").SetText(0, 0, std::u16string(32768, u'x'));
  std::string error;
  EXPECT_FALSE(WriteBook(book, Path("long.xlsx"), &error));
  EXPECT_EQ("The .xlsx book cannot be written: a cell's text passes the limit of 32,767 characters.", error);
  EXPECT_FALSE(std::filesystem::exists(Path("long.xlsx")));
}

using BookWriters = XlsxWriter;

// Each distinct style the cells use takes one cell format, and the .xls
// format holds 4034 of the book's own: styles no cell uses take none, and
// one more used style fails the save with the reason.
TEST_F(BookWriters, AnXlsBookHoldsTheFormatsOfTheStylesItsCellsUse) {
  auto make = [](int used, int unused) {
    auto book = std::make_unique<Book>(BookFormat::kXls);
    Sheet& sheet = book->AddSheet(u"S");
    for (int i = 0; i < used + unused; ++i) {
      CellStyle style;
      style.fontSize = 8 + i * 0.05;  // whole twentieths of a point
      // Each used style twice, in slots of their own.
      const std::uint32_t first = book->AddStyleSlot(style), second = book->AddStyleSlot(style);
      if (i >= used) continue;
      sheet.SetNumber(i, 0, i, first);
      sheet.SetNumber(i, 1, i, second);
    }
    return book;
  };
  std::string error;
  const std::unique_ptr<Book> full = make(4034, 5);
  ASSERT_TRUE(WriteBook(*full, Path("full.xls"), &error)) << error;
  // Every cell in its own font size, as another program's reader sees it.
  EXPECT_TRUE(testing::SameListing(testing::ExpectedListing(*full, "full.xls", testing::Reader::kXlrd),
                                   testing::CheckedListing(testing::Reader::kXlrd, {Path("full.xls")})));
  EXPECT_FALSE(WriteBook(*make(4035, 0), Path("over.xls"), &error));
  EXPECT_EQ("The .xls book cannot be written: it uses more than 4034 cell formats, the most the format holds.", error);
  EXPECT_FALSE(std::filesystem::exists(Path("over.xls")));
}

// The covered cells of a merged range take its first cell's format (its
// borders and fill then span the range), also in rows that hold nothing
// else; a cell of their own keeps its value.
TEST_F(XlsxWriter, MergedRangesSpreadTheirFirstCellsFormat) {
  Book book;
  Sheet& sheet = book.AddSheet(u"S");
  CellStyle framed;
  framed.border = Border::kThin;
  sheet.SetText(1, 1, u"title", book.AddStyle(framed));
  sheet.SetNumber(2, 2, 7);
  sheet.SetNumber(9, 0, 1);
  sheet.AddMerge({1, 3, 1, 2});
  const std::string xml = Part(Write(book, "merged.xlsx"), "xl/worksheets/sheet1.xml");
  EXPECT_NE(std::string::npos,
            xml.find("<sheetData><row r=\"2\"><c r=\"B2\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"C2\" s=\"1\"/></row>"
                     "<row r=\"3\"><c r=\"B3\" s=\"1\"/><c r=\"C3\"><v>7</v></c></row>"
                     "<row r=\"4\"><c r=\"B4\" s=\"1\"/><c r=\"C4\" s=\"1\"/></row>"
                     "<row r=\"10\"><c r=\"A10\"><v>1</v></c></row></sheetData><mergeCells count=\"1\">"
                     "<mergeCell ref=\"B2:C4\"/></mergeCells>"))
      << xml;
}

}  // namespace
}  // namespace folio::office
