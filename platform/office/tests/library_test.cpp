// The spreadsheet library: books written in every format through its face
// and read back by python3-openpyxl, python3-xlrd and LibreOffice; limits,
// loads of other programs' books, failed saves, the write-reservation
// password.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "book_check.h"
#include "core/codepage.h"
#include "office/book_reader.h"
#include "office/book_writer.h"
#include "office/spreadsheet_library.h"
#include "shell/files.h"
#include "zip_package.h"

namespace folio::office {
namespace {

using namespace xl;
using testing::CheckedListing;
using testing::ExpectedListing;
using testing::FixturePath;
using testing::Reader;

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/office_library_XXXXXX";
    m_path = ::mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Texts in the ANSI code page the library takes (UTF-8 for these tests).
struct Utf8System : testing::SystemCodePage {
  Utf8System() : SystemCodePage(CP_UTF8) {}
};

// The fixture book: every kind of cell, format and layout the export uses
// (without merged ranges, the .xlsx book is written row by row).
void FillFixture(xl::Book* book, bool merges = true) {
  book->setRgbMode(true);
  xl::Sheet* sheet = book->addSheet("Data");
  ASSERT_TRUE(sheet) << book->errorMessage();

  Format* plain = book->addFormat();
  sheet->writeStr(0, 0, "서울", plain);
  sheet->writeStr(0, 1, "東京都のカタカナ", nullptr);
  sheet->writeNum(0, 2, 1234.5);
  sheet->writeNum(0, 3, -0.000025);
  sheet->writeStr(0, 4, std::string(9000, 'x').c_str());

  // Every built-in format the export uses, and several of its own.
  const int builtIns[] = {NUMFORMAT_GENERAL, NUMFORMAT_NUMBER, NUMFORMAT_NUMBER_SEP, NUMFORMAT_PERCENT, NUMFORMAT_TEXT};
  for (int i = 0; i < 5; ++i) {
    Format* f = book->addFormat();
    f->setNumFormat(builtIns[i]);
    sheet->writeNum(1, i, 1234.5678, f);
  }
  const char* customs[] = {"#,##0.00", "0.000", "\"US$\"#,##0.00", "yyyy-mm-dd", "0.0%"};
  for (int i = 0; i < 5; ++i) {
    Format* f = book->addFormat();
    f->setNumFormat(book->addCustomNumFormat(customs[i]));
    sheet->writeNum(2, i, i == 3 ? 40238 : 1234.5678, f);
  }
  EXPECT_EQ(book->addCustomNumFormat("0.000"), book->addCustomNumFormat("0.000"));

  // Fonts, fills, borders, alignment, wrap.
  Font* bold = book->addFont();
  bold->setBold(true);
  bold->setSize(14);
  bold->setName("Arial Black");
  bold->setColor(book->colorPack(0xC0, 0x10, 0x20));
  Format* title = book->addFormat();
  title->setFont(bold);
  title->setAlignH(ALIGNH_CENTER);
  title->setAlignV(ALIGNV_CENTER);
  title->setFillPattern(FILLPATTERN_SOLID);
  title->setPatternForegroundColor(book->colorPack(0xFF, 0xFF, 0x99));
  title->setBorder(BORDERSTYLE_MEDIUM);
  title->setBorderColor(book->colorPack(0, 0, 0x80));
  sheet->writeStr(4, 0, "merged across", title);
  if (merges) sheet->setMerge(4, 4, 0, 2);
  Font* slanted = book->addFont();
  slanted->setItalic(true);
  slanted->setUnderline(UNDERLINE_SINGLE);
  Format* note = book->addFormat();
  note->setFont(slanted);
  note->setWrap(true);
  note->setAlignH(ALIGNH_LEFT);
  note->setAlignV(ALIGNV_TOP);
  note->setBorder(BORDERSTYLE_THIN);
  sheet->writeStr(4, 3, "merged\ndown", note);
  if (merges) sheet->setMerge(4, 6, 3, 3);
  Format* right = book->addFormat(note);  // a copy, then changed
  right->setAlignH(ALIGNH_RIGHT);
  sheet->writeNum(5, 0, 7, right);

  sheet->setCol(0, 0, 20);
  sheet->setCol(1, 2, 12.5);
  sheet->setRow(4, 30);
  sheet->setRow(6, 8.25);
  PageSetup& page = sheet->Model().Page();
  page.left = 0.5;
  page.right = 0.4;
  page.top = 1.25;
  page.bottom = 1;
  page.landscape = true;

  xl::Sheet* second = book->addSheet("매출");
  ASSERT_TRUE(second);
  second->writeStr(0, 0, "두 번째", nullptr);
  second->writeNum(1, 0, 980.75, nullptr);
}

TEST(Library, TheFixtureBookReadsBackInThreeProgramsInEveryFormat) {
  Utf8System utf8;
  TempFolder folder;
  xl::Book* xls = xlCreateBookA();
  xl::Book* xlsx = xlCreateXMLBookA();
  xl::Book* ods = xlCreateOdsBookA();
  FillFixture(xls);
  FillFixture(xlsx);
  FillFixture(ods);
  const std::string xlsPath = folder / "fixture.xls", xlsxPath = folder / "fixture.xlsx", odsPath = folder / "fixture.ods";
  ASSERT_TRUE(xls->save(xlsPath.c_str())) << xls->errorMessage();
  ASSERT_TRUE(xlsx->save(xlsxPath.c_str())) << xlsx->errorMessage();
  ASSERT_TRUE(ods->save(odsPath.c_str())) << ods->errorMessage();
  EXPECT_STREQ("ok", xls->errorMessage());

  EXPECT_TRUE(testing::SameListing(ExpectedListing(xlsx->Model(), "fixture.xlsx", Reader::kOpenpyxl),
                                   CheckedListing(Reader::kOpenpyxl, {xlsxPath})));
  EXPECT_TRUE(testing::SameListing(ExpectedListing(xls->Model(), "fixture.xls", Reader::kXlrd),
                                   CheckedListing(Reader::kXlrd, {xlsPath})));
  EXPECT_TRUE(testing::SameListing(ExpectedListing(xls->Model(), "fixture.xls", Reader::kLibreOffice) +
                                       ExpectedListing(xlsx->Model(), "fixture.xlsx", Reader::kLibreOffice) +
                                       ExpectedListing(ods->Model(), "fixture.ods", Reader::kLibreOffice),
                                   CheckedListing(Reader::kLibreOffice, {xlsPath, xlsxPath, odsPath})));
  xls->release();
  xlsx->release();
  ods->release();
}

// Without merged ranges each row goes to the file as it is written, its
// height before its cells (also a row with a height and no cells), its
// texts in its cells: the book must read the same.
TEST(Library, AnXlsxBookWrittenRowByRowReadsBackTheSame) {
  Utf8System utf8;
  TempFolder folder;
  xl::Book* xlsx = xlCreateXMLBookA();
  FillFixture(xlsx, false);
  office::Sheet& data = *xlsx->Model().SheetAt(0);
  data.SetRowHeight(3, 21);    // a row without cells between rows with cells
  data.SetRowHeight(40, 12);   // and after the last
  data.SetText(2, 9, u"written late");  // a cell of an earlier row, written after later rows
  const std::string path = folder / "rows.xlsx";
  ASSERT_TRUE(xlsx->save(path.c_str())) << xlsx->errorMessage();
  EXPECT_TRUE(testing::SameListing(ExpectedListing(xlsx->Model(), "rows.xlsx", Reader::kOpenpyxl),
                                   CheckedListing(Reader::kOpenpyxl, {path})));
  EXPECT_TRUE(testing::SameListing(ExpectedListing(xlsx->Model(), "rows.xlsx", Reader::kLibreOffice),
                                   CheckedListing(Reader::kLibreOffice, {path})));
  xlsx->release();
}

TEST(Library, FiftySevenColoursInAnXlsBookMapTheLastToItsNearest) {
  TempFolder folder;
  xl::Book* book = xlCreateBookA();
  book->setRgbMode(true);
  xl::Sheet* sheet = book->addSheet("Colours");
  // 57 colours none of the standard palette has: the 57th, nearly the
  // first, takes the first's entry.
  for (int i = 0; i < 57; ++i) {
    Format* f = book->addFormat();
    f->setFillPattern(FILLPATTERN_SOLID);
    const int shade = i < 56 ? 1 + i * 4 : 2;
    f->setPatternForegroundColor(book->colorPack(shade, 0x11, 0x22));
    sheet->writeNum(i, 0, i, f);
  }
  const std::string path = folder / "colours.xls";
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
  const std::string listing = CheckedListing(Reader::kXlrd, {path});
  EXPECT_NE(std::string::npos, listing.find("A1 number 0 fill=011122\n")) << listing;
  EXPECT_NE(std::string::npos, listing.find("A56 number 55 fill=DD1122\n")) << listing;
  EXPECT_NE(std::string::npos, listing.find("A57 number 56 fill=011122\n")) << listing;
  book->release();
}

TEST(Library, WritesPastAFormatsLimitsFailAndSayWhy) {
  TempFolder folder;
  xl::Book* xls = xlCreateBookA();
  xl::Sheet* sheet = xls->addSheet("S");
  EXPECT_TRUE(sheet->writeNum(65535, 255, 1));
  EXPECT_FALSE(sheet->writeNum(65536, 0, 1));
  EXPECT_STREQ("the cell at row 65536, column 0 lies outside the sheet (65536 rows, 256 columns)", xls->errorMessage());
  EXPECT_FALSE(sheet->writeStr(0, 256, "x"));
  EXPECT_FALSE(sheet->writeStr(0, 0, std::string(32768, 'x').c_str()));
  EXPECT_STREQ("a cell holds at most 32767 characters", xls->errorMessage());
  EXPECT_FALSE(sheet->setMerge(2, 1, 0, 0));
  EXPECT_TRUE(sheet->setMerge(0, 1, 0, 1));
  EXPECT_FALSE(sheet->setMerge(1, 2, 1, 2));
  EXPECT_STREQ("the merged range overlaps another", xls->errorMessage());
  EXPECT_FALSE(sheet->setCol(0, 256, 10));
  EXPECT_FALSE(sheet->setRow(0, 500));
  for (int i = 0; i < 4000; ++i) ASSERT_TRUE(xls->addFormat()) << i;
  EXPECT_FALSE(xls->addFormat());
  EXPECT_STREQ("an .xls book holds at most 4000 formats", xls->errorMessage());
  EXPECT_EQ(0, xls->addCustomNumFormat(std::string(256, '0').c_str()));
  const std::string path = folder / "limits.xls";
  ASSERT_TRUE(xls->save(path.c_str())) << xls->errorMessage();
  std::string error;
  std::unique_ptr<office::Book> back = ReadBook(path, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(1, back->SheetAt(0)->Find(65535, 255)->number);
  xls->release();

  xl::Book* xlsx = xlCreateXMLBookA();
  sheet = xlsx->addSheet("S");
  EXPECT_TRUE(sheet->writeNum(1048575, 16383, 2));
  EXPECT_FALSE(sheet->writeNum(1048576, 0, 2));
  EXPECT_FALSE(sheet->writeNum(0, 16384, 2));
  const std::string xlsxPath = folder / "limits.xlsx";
  ASSERT_TRUE(xlsx->save(xlsxPath.c_str())) << xlsx->errorMessage();
  back = ReadBook(xlsxPath, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(2, back->SheetAt(0)->Find(1048575, 16383)->number);
  xlsx->release();
}

// Texts reach the book whole: short and long, plain ASCII or not (the
// narrow texts are in the ANSI code page, 1252 here).
TEST(Library, TextsReachTheBookWhole) {
  testing::SystemCodePage cp1252(1252);
  const std::string plain255(255, 'a'), plain256(256, 'b'), plain257(257, 'c');
  const struct {
    std::string narrow;
    std::u16string wide;
  } cases[] = {
      {"", u""},
      {"n42", u"n42"},
      {plain255, std::u16string(255, u'a')},
      {plain256, std::u16string(256, u'b')},
      {plain257, std::u16string(257, u'c')},
      {std::string(250, 'd') + "\xE9t\xE9", std::u16string(250, u'd') + u"\u00E9t\u00E9"},
      {"caf\xE9 " + plain256, u"caf\u00E9 " + std::u16string(256, u'b')},
      {std::string(32767, 'x'), std::u16string(32767, u'x')},
  };
  xl::Book* book = xlCreateXMLBookA();
  xl::Sheet* sheet = book->addSheet("S");
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(sheet->writeStr(static_cast<int>(i), 0, cases[i].narrow.c_str())) << i << book->errorMessage();
    const office::Cell* cell = sheet->Model().Find(static_cast<int>(i), 0);
    ASSERT_TRUE(cell) << i;
    EXPECT_EQ(cases[i].wide, book->Model().TextOf(*cell)) << i;
  }
  EXPECT_FALSE(sheet->writeStr(0, 1, std::string(32768, 'x').c_str()));
  // The wide forms keep what the system's code page cannot write.
  xl::Sheet* customers = book->addSheet(u"\uACE0\uAC1D");
  ASSERT_TRUE(customers) << book->errorMessage();
  EXPECT_EQ(customers->Model().Name(), u"\uACE0\uAC1D");
  ASSERT_TRUE(customers->writeStr(0, 0, u"\uAE40\uBBFC\uC218 caf\u00E9"));
  EXPECT_EQ(book->Model().TextOf(*customers->Model().Find(0, 0)), u"\uAE40\uBBFC\uC218 caf\u00E9");
  EXPECT_FALSE(customers->writeStr(0, 1, std::u16string(32768, u'x').c_str()));
  book->release();
}

TEST(Library, SheetNamesAreCheckedAsTheProgramsCheckThem) {
  xl::Book* book = xlCreateXMLBookA();
  EXPECT_TRUE(book->addSheet("data"));
  EXPECT_FALSE(book->addSheet("Data"));
  EXPECT_STREQ("the book has a sheet of that name", book->errorMessage());
  EXPECT_TRUE(book->addSheet("데이터"));
  for (const char* bad : {"", "a[1]", "a:b", "a*", "a?", "a/b", "a\\b", "0123456789012345678901234567890x"})
    EXPECT_FALSE(book->addSheet(bad)) << bad;
  EXPECT_TRUE(book->addSheet("0123456789012345678901234567890"));
  book->release();
}

TEST(Library, LoadedBooksOfOtherProgramsKeepTheirCellsWhenASheetIsAdded) {
  Utf8System utf8;
  TempFolder folder;
  struct Case {
    const char* fixture;
    xl::Book* (*create)();
  } cases[] = {{"peers_openpyxl.xlsx", &xlCreateXMLBookA}, {"peers.xls", &xlCreateBookA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = folder / c.fixture;
    std::filesystem::copy_file(FixturePath(c.fixture), path);
    std::string error;
    std::string before = testing::Listing(*ReadBook(path, &error), false);
    // libxlsxwriter writes no error values: an error comes back as its text.
    if (const size_t at = before.find("A8 error "); at != std::string::npos) before.replace(at, 9, "A8 text ");
    // The .xls writer writes an empty text (xlwt's result of the formula in
    // F2) as a blank cell, which holds nothing.
    if (const size_t at = before.find("F2 text \n"); c.create == &xlCreateBookA && at != std::string::npos)
      before.erase(at, 9);
    xl::Book* book = c.create();
    ASSERT_TRUE(book->load(path.c_str())) << book->errorMessage();
    EXPECT_FALSE(book->addSheet("data"));  // "Data" exists
    xl::Sheet* added = book->addSheet("Added");
    ASSERT_TRUE(added);
    added->writeStr(0, 0, "new");
    ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
    book->release();
    std::unique_ptr<office::Book> after = ReadBook(path, &error);
    ASSERT_TRUE(after) << error;
    EXPECT_EQ(before + "sheet Added\nA1 text new\n", testing::Listing(*after, false));
  }
}

TEST(Library, AFailedSaveLeavesNoFileAndKeepsTheOldOne) {
  TempFolder folder;
  xl::Book* book = xlCreateBookA();
  book->addSheet("S")->writeNum(0, 0, 1);
  EXPECT_FALSE(book->save((folder / "missing/book.xls").c_str()));
  EXPECT_EQ(0u, std::string(book->errorMessage()).find("The book cannot be written there: No such file or directory"))
      << book->errorMessage();
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

  // A book the format cannot hold fails whole; the file that was there stays.
  const std::string path = folder / "kept.xls";
  ASSERT_TRUE(book->save(path.c_str()));
  const std::string old = Slurp(path);
  book->Model().SheetAt(0)->SetNumber(70000, 0, 2);  // past .xls rows, behind the library's back
  EXPECT_FALSE(book->save(path.c_str()));
  EXPECT_NE(std::string::npos, std::string(book->errorMessage()).find("larger than 65536 rows"));
  EXPECT_EQ(old, Slurp(path));
  EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(folder.Path()), {}));
  struct stat info {};
  ASSERT_EQ(0, ::stat(path.c_str(), &info));
  EXPECT_NE(0u, info.st_mode & S_IRGRP);  // not the temporary file's private mode
  book->release();
}

// A file another program holds against writers is not saved over; a
// one-cell merge merges nothing and an empty text is a blank cell, in both
// formats, as every reader takes them.
TEST(Library, HeldFilesOneCellMergesAndEmptyTextsInBothFormats) {
  TempFolder folder;
  for (const char* name : {"book.xls", "book.xlsx"}) {
    SCOPED_TRACE(name);
    const std::string path = folder / name;
    xl::Book* book = std::string(name).ends_with("xlsx") ? xlCreateXMLBookA() : xlCreateBookA();
    xl::Sheet* sheet = book->addSheet("S");
    Format* format = book->addFormat();
    format->setFillPattern(FILLPATTERN_SOLID);
    book->setRgbMode(true);
    format->setPatternForegroundColor(book->colorPack(255, 255, 0));
    ASSERT_TRUE(sheet->writeStr(0, 0, "a", format));
    ASSERT_TRUE(sheet->writeStr(1, 0, "", format));
    EXPECT_TRUE(sheet->setMerge(0, 0, 0, 0));
    EXPECT_TRUE(book->Model().SheetAt(0)->Merges().empty());
    ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
    std::string error;
    auto read = ReadBook(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->TextOf(*read->SheetAt(0)->Find(0, 0)), u"a");
    const std::string listing = CheckedListing(std::string(name).ends_with("xlsx") ? Reader::kOpenpyxl : Reader::kXlrd, {path});
    EXPECT_EQ(listing.find("merge"), std::string::npos) << listing;
    EXPECT_NE(listing.find("A1 text a fill=FFFF00"), std::string::npos) << listing;

    const std::string old = Slurp(path);
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(sheet->writeStr(2, 0, "more", format));
    EXPECT_FALSE(book->save(path.c_str()));
    EXPECT_EQ(std::string(book->errorMessage()), "The file is in use by another program: " + path);
    CloseHandle(holder);
    EXPECT_EQ(old, Slurp(path));
    EXPECT_TRUE(book->save(path.c_str())) << book->errorMessage();
    book->release();
  }
}

TEST(Library, TheWriteReservationPasswordIsInBothFormats) {
  EXPECT_EQ(0xDAA7, PasswordHash(u"secret"));
  EXPECT_EQ(0xCE88, PasswordHash(u"a"));
  EXPECT_EQ(0x6CEF, PasswordHash(u"abcdefghijklmnopqrstuvwx"));
  TempFolder folder;
  for (xl::Book* book : {xlCreateBookA(), xlCreateXMLBookA()}) {
    book->addSheet("S")->writeNum(0, 0, 1);
    book->Model().SetReservationPassword(u"secret");
    const bool xls = book->Model().Format() == BookFormat::kXls;
    const std::string path = folder / (xls ? "shared.xls" : "shared.xlsx");
    ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
    book->release();
    if (xls) {
      // FILESHARING: read-only recommended, the hash, the user's name.
      const std::string record("\x5B\x00\x0C\x00\x01\x00\xA7\xDA\x05\x00\x00" "Folio", 16);
      EXPECT_NE(std::string::npos, Slurp(path).find(record));
    } else {
      std::string error;
      auto package = ZipPackage::OpenFile(path, &error);
      ASSERT_TRUE(package) << error;
      std::string workbook;
      ASSERT_TRUE(package->Read("xl/workbook.xml", [&](const char* b, size_t n) { return workbook.append(b, n), true; },
                                &error));
      EXPECT_NE(std::string::npos,
                workbook.find("<fileSharing userName=\"Folio\" reservationPassword=\"DAA7\"/><workbookPr"))
          << workbook;
    }
  }
}

}  // namespace
}  // namespace folio::office
