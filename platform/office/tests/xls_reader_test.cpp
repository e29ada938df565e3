// The .xls reader on Workbook streams made here record by record: what
// other programs write that ours does not (texts split across records,
// cells in runs, formulas' results, the mini stream of small files), and
// damaged streams and compound files, each refused with its reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "biff_builder.h"
#include "book_listing.h"
#include "compound_file.h"
#include "office/book_reader.h"

namespace folio::office {
namespace {

using namespace testing::biff;
using testing::Listing;

std::unique_ptr<Book> Read(const std::string& bytes, std::string* error) { return ReadXlsBytes(bytes, error); }

constexpr const char* kListing =
    "sheet S\n"
    "A1 text abcdé서울fgh\n"
    "B1 text 東京\n"
    "A2 number 7\n"
    "B2 number 12.34\n"
    "C2 number 1.25\n"
    "D2 date 2010-03-01 fmt=yyyy-mm-dd\n"
    "E2 date 00:00:00 fmt=hh:mm:ss\n"
    "A3 date 2010-03-01T12:00:00 fmt=yyyy-mm-dd hh:mm:ss\n"
    "B3 date 18:00:00 fmt=hh:mm:ss\n"
    "A4 bool 1\n"
    "B4 error #N/A\n"
    "A5 number 2.5\n"
    "B5 bool 1\n"
    "C5 error #DIV/0!\n"
    "D5 text \n"
    "E5 text abc한d\n"
    "A6 text 라벨\n";

TEST(XlsReader, ReadsEveryKindOfCellFromRegularAndMiniStreams) {
  const std::string stream = Stream().Bytes();
  ASSERT_LT(stream.size(), kMiniStreamCutoff);
  // The same book over two sectors (a record the reader passes over in
  // front), its sectors out of order.
  Stream longer;
  longer.globals = Record(0x0867, std::string(600, '\0'));
  ASSERT_LT(longer.Bytes().size(), kMiniStreamCutoff);
  for (const std::string& file : {Compound(stream), MiniCompound(stream), Scattered(Compound(longer.Bytes()))}) {
    std::string error;
    std::unique_ptr<Book> book = Read(file, &error);
    ASSERT_TRUE(book) << error;
    EXPECT_EQ(kListing, Listing(*book, true));
    EXPECT_EQ(DateSystem::k1900, book->Dates());
    const Sheet& sheet = *book->SheetAt(0);
    EXPECT_TRUE(sheet.Find(1, 0)->StoredAsInteger());
    EXPECT_FALSE(sheet.Find(1, 1)->StoredAsInteger());  // a hundredth
    EXPECT_FALSE(sheet.Find(1, 3)->StoredAsInteger());  // a date
    for (int column = 0; column < 5; ++column) EXPECT_TRUE(sheet.Find(4, column)->HasFormula()) << column;
    EXPECT_FALSE(sheet.Find(3, 0)->HasFormula());
  }
  Stream mac;
  mac.globals = Record(0x0022, U16(1));
  std::string error;
  std::unique_ptr<Book> book = Read(Compound(mac.Bytes()), &error);
  ASSERT_TRUE(book) << error;
  EXPECT_EQ(DateSystem::k1904, book->Dates());
}

TEST(XlsReader, OlderBooksHoldTextsInTheirCodePage) {
  const std::string sheetName = "\xBD\xC3\xC6\xAE";  // 시트 in code page 949
  const std::string globals = Record(0x0809, U16(0x0500) + U16(0x0005) + U32(0)) + Record(0x0042, U16(949)) +
                              Record(0x00E0, U16(0) + U16(0) + std::string(12, '\0')) +
                              Record(0x00E0, U16(0) + U16(14) + std::string(12, '\0'));
  const size_t sheetAt = globals.size() + 4 + 6 + 1 + sheetName.size() + 4;
  const std::string stream =
      globals + Record(0x0085, U32(static_cast<std::uint32_t>(sheetAt)) + U8(0) + U8(0) + U8(4) + sheetName) +
      Record(0x000A, "") + Record(0x0809, U16(0x0500) + U16(0x0010) + U32(0)) +
      Record(0x0200, U16(0) + U16(1) + U16(0) + U16(3) + U16(0)) +
      Record(0x0204, CellHead(0, 0, 0) + U16(4) + "\xBC\xAD\xBF\xEF") +  // 서울
      Record(0x0203, CellHead(0, 1, 0) + F64(2.5)) + Record(0x027E, CellHead(0, 2, 1) + U32(Rk(40238))) +
      Record(0x000A, "");
  std::string error;
  std::unique_ptr<Book> book = Read(Compound(stream, "Book"), &error);
  ASSERT_TRUE(book) << error;
  EXPECT_EQ("sheet 시트\nA1 text 서울\nB1 number 2.5\nC1 date 2010-03-01 fmt=yyyy-mm-dd\n", Listing(*book, true));
}

TEST(XlsReader, DamagedStreamsAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::function<void(Stream&)> change;
    const char* error;
  };
  const Case cases[] = {
      {"an older format", [](Stream& s) { s.version = 0x0400; }, "it is in an older .xls format, which is not read"},
      {"a password", [](Stream& s) { s.globals = Record(0x002F, U16(0) + U16(1) + U16(2)); },
       "it is protected by a password"},
      {"a shared text the table lacks", [](Stream& s) { s.cells = Record(0x00FD, CellHead(0, 0, 0) + U32(2)); },
       "a cell names text 2, which the book does not hold"},
      {"a text cut short in its table",
       [](Stream& s) { s.sst = Record(0x00FC, U32(1) + U32(1) + U16(10) + U8(0) + "abcd"); },
       "its table of texts is damaged"},
      {"a text longer than its record", [](Stream& s) { s.cells = Record(0x0204, CellHead(0, 0, 0) + U16(9) + U8(0) + "ab"); },
       "a cell of the sheet S is damaged"},
      {"a cell record too short", [](Stream& s) { s.cells = Record(0x0203, CellHead(0, 0, 0) + "1234"); },
       "a cell of the sheet S is damaged"},
      {"a column beyond the last", [](Stream& s) { s.cells = Record(0x0203, CellHead(0, 256, 0) + F64(1)); },
       "the sheet S has a cell beyond the last column"},
      {"an unknown error value", [](Stream& s) { s.cells = Record(0x0205, CellHead(0, 0, 0) + U8(3) + U8(1)); },
       "a cell holds an unknown error value"},
      {"a record longer than the stream", [](Stream& s) { s.sheetEnd = U16(0x000A) + U16(0xFFFF); },
       "a record runs past the end of the workbook"},
      {"two sheets in one place", [](Stream& s) { s.twoNamesOnePlace = true; }, "the sheet T overlaps another"},
      {"no end of the globals",
       [](Stream& s) { s.sst = Record(0x00FC, U32(0) + U32(0)) + U16(0x0085) + U16(0x7000); },
       "a record runs past the end of the workbook"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stream stream;
    c.change(stream);
    std::string error;
    EXPECT_FALSE(Read(Compound(stream.Bytes()), &error));
    EXPECT_EQ("The .xls book cannot be read: " + std::string(c.error) + ".", error);
  }
}

TEST(XlsReader, DamagedCompoundFilesAreRefusedWithTheirReason) {
  // Our writer's layout for a stream of 4,096 bytes: the stream in sectors
  // 0 to 7, the directory in 8, the FAT in 9.
  const std::string good = Compound(Stream().Bytes());
  ASSERT_EQ(512u * 11, good.size());
  auto at = [](size_t sector) { return 512 * (sector + 1); };
  auto patched = [&](size_t offset, std::uint32_t value) {
    std::string bytes = good;
    bytes.replace(offset, 4, U32(value));
    return bytes;
  };
  const size_t fat = at(9), directory = at(8);
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"a chain that loops", patched(fat + 4 * 3, 1), "its compound file's sector table is damaged"},
      {"a chain past the table", patched(fat + 4 * 3, 0x7FFFFFF0), "its compound file's sector table is damaged"},
      {"a chain past the file", patched(fat + 4 * 3, 100), "it ends before its contents do"},
      {"a FAT larger than the file", patched(44, 0xFFFFFFFF), "its compound file's sector table is damaged"},
      {"a FAT sector outside the file", patched(76, 5000), "its compound file's sector table is damaged"},
      {"more DIFAT sectors than the file has", patched(72, 0x40000000), "its compound file's sector table is damaged"},
      {"a stream larger than the file", patched(directory + 128 + 120, 0x7FFFFFFF), "it ends before its contents do"},
      {"a directory chain outside the file", patched(48, 0xFFFFFFF0), "its compound file's sector table is damaged"},
      {"sectors of 1 KiB", [&] { std::string b = good; b.replace(30, 2, U16(10)); return b; }(),
       "its compound file header is damaged"},
      {"no workbook stream", Compound(Stream().Bytes(), "Other"), "it holds no workbook"},
      {"a header cut short", good.substr(0, 300), "it ends before its contents do"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Read(c.bytes, &error));
    EXPECT_EQ("The .xls book cannot be read: " + std::string(c.error) + ".", error);
  }
}

}  // namespace
}  // namespace folio::office
