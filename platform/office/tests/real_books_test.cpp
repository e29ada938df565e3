// What real books hold that the readers once read otherwise than the
// spreadsheet programs do, each case a small book made here (by hand with
// the zip writer, or record by record): number formats written GENERAL,
// cells damaged one at a time in books that are otherwise sound, compound
// files whose mini stream's sizes disagree, packages holding a part twice,
// formula records of the older type, and numbers that are none. A book is
// read whole, its bad cell empty or as its text, unless its structure
// cannot be trusted.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "biff_builder.h"
#include "book_listing.h"
#include "office/book_reader.h"
#include "office/yexcel.h"
#include "package_writer.h"

namespace folio::office {
namespace {

using namespace std::string_view_literals;
using namespace testing::biff;
using testing::Listing;
using testing::MinimalBook;
using testing::Parts;
using testing::AddWorkbookPart;
using testing::Zipped;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A package's styles part whose cell formats (xf 1, 2, ...) take these
// number formats.
Parts WithFormats(Parts parts, const std::vector<std::string>& formats) {
  std::string numFmts, xfs = "<xf numFmtId=\"0\"/>";
  for (size_t i = 0; i < formats.size(); ++i) {
    numFmts += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"" + formats[i] + "\"/>";
    xfs += "<xf numFmtId=\"" + std::to_string(164 + i) + "\"/>";
  }
  AddWorkbookPart(parts, "styles", "styles.xml",
                  "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>" + numFmts +
                      "</numFmts><cellXfs>" + xfs + "</cellXfs></styleSheet>");
  return parts;
}

Parts WithSharedStrings(Parts parts, const std::string& items) {
  AddWorkbookPart(parts, "sharedStrings", "sharedStrings.xml",
                  "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items + "</sst>");
  return parts;
}

// A package with a second entry of the sheet's part: a part of a name as
// long is added, then renamed in its local header and the directory.
std::string SheetTwice() {
  Parts parts = MinimalBook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  parts["xl/worksheets/sheet9.xml"] = MinimalBook("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>")["xl/worksheets/sheet1.xml"];
  std::string bytes = Zipped(parts);
  for (size_t at = bytes.find("xl/worksheets/sheet9.xml"); at != std::string::npos;
       at = bytes.find("xl/worksheets/sheet9.xml", at + 1))
    bytes[at + 19] = '1';
  return bytes;
}

// The stream in a compound file's mini stream with a header field or the
// root's size changed: `offset` of the file gets `value`.
std::string MiniPatched(const std::string& stream, size_t offset, std::uint32_t value) {
  std::string bytes = MiniCompound(stream);
  bytes.replace(offset, 4, U32(value));
  return bytes;
}

// An .ods package of one table "S" whose rows are given.
std::string OdsBook(const std::string& rows) {
  return Zipped({{"mimetype", std::string(kOdsMediaType)},
                 {"content.xml",
                  "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                  "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                  "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                  "<table:table table:name=\"S\">" + rows + "</table:table></office:spreadsheet></office:body>"
                  "</office:document-content>"}});
}

// The workbook stream of a sheet "S" with these cell records, and number
// formats (FORMAT records) beside the four cell formats of Stream.
std::string XlsStream(const std::string& cells, const std::string& formats = "") {
  Stream stream;
  stream.globals = formats;
  stream.cells = cells;
  return stream.Bytes();
}

// A cell format (XF) naming number format `format`.
std::string Xf(unsigned format) { return Record(0x00E0, U16(0) + U16(format) + std::string(16, '\0')); }

struct Case {
  const char* what;
  BookFormat format;
  std::string bytes;
  std::string_view listing;   // what our reader sees (Listing with formats)
  const char* error;          // or why it refuses the book
  std::u16string kitA1 = {};  // when given, the text the reader kit gives for A1
};

std::unique_ptr<Book> Read(const Case& c, std::string* error) {
  switch (c.format) {
    case BookFormat::kXls: return ReadXlsBytes(c.bytes, error);
    case BookFormat::kXlsx: return ReadXlsxBytes(c.bytes, error);
    case BookFormat::kOds: return ReadOdsBytes(c.bytes, error);
  }
  return nullptr;
}

TEST(RealBooks, ReadAsTheSpreadsheetProgramsReadThem) {
  // Stream's cell formats 0 to 3 come before these: 4 names GENERAL, 5
  // names a format whose text runs past its record.
  const std::string generalXls = Record(0x041E, U16(165) + U16(7) + U8(0) + "GENERAL") + Xf(165);
  const std::string damagedXls = Record(0x041E, U16(166) + U16(40) + U8(0) + "yyyy") + Xf(166);
  const Case cases[] = {
      {"numbers under GENERAL in any case (.xlsx)", BookFormat::kXlsx,
       Zipped(WithFormats(MinimalBook("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>100</v></c><c r=\"B1\" s=\"2\"><v>-5</v></c>"
                                      "<c r=\"C1\" s=\"3\"><v>40238</v></c><c r=\"D1\" s=\"4\"><v>7</v></c></row>"),
                          {"GENERAL", "General;[Red]-GENERAL", "yyyy-mm-dd", "0.0&quot;d&quot;"})),
       "sheet S\nA1 number 100 fmt=GENERAL\nB1 number -5 fmt=General;[Red]-GENERAL\n"
       "C1 date 2010-03-01 fmt=yyyy-mm-dd\nD1 number 7 fmt=0.0\"d\"\n",
       nullptr},
      {"numbers under GENERAL (.xls)", BookFormat::kXls,
       Compound(XlsStream(Record(0x0203, CellHead(0, 0, 4) + F64(100)), generalXls)), "sheet S\nA1 number 100\n",
       nullptr},
      {"a text cell without its shared string's index", BookFormat::kXlsx,
       Zipped(WithSharedStrings(MinimalBook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v/></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
                                            "</row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"),
                                "<si><t>one</t></si>")),
       "sheet S\nB1 text one\nA2 number 2\n", nullptr},
      {"a time alone in a date cell", BookFormat::kXlsx,
       Zipped(WithFormats(MinimalBook("<row r=\"1\"><c r=\"A1\" t=\"d\" s=\"1\"><v>10:10:10</v></c>"
                                      "<c r=\"B1\" t=\"d\" s=\"2\"><v>2010-03-01T12:30:00.25Z</v></c></row>"),
                          {"hh:mm:ss", "yyyy-mm-dd hh:mm"})),
       "sheet S\nA1 date 10:10:10 fmt=hh:mm:ss\nB1 date 2010-03-01T12:30:00 fmt=yyyy-mm-dd hh:mm\n", nullptr},
      {"a date and a number that are none", BookFormat::kXlsx,
       Zipped(MinimalBook("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>yesterday</v></c><c r=\"B1\"><v>12x</v></c>"
                          "<c r=\"C1\"><v>3</v></c></row>")),
       "sheet S\nA1 text yesterday\nB1 text 12x\nC1 number 3\n", nullptr},
      {"a number format whose length is damaged", BookFormat::kXls,
       Compound(XlsStream(Record(0x0203, CellHead(0, 0, 4) + F64(40238)) + Record(0x0203, CellHead(0, 1, 1) + F64(40238)),
                          damagedXls)),
       "sheet S\nA1 number 40238\nB1 date 2010-03-01 fmt=yyyy-mm-dd\n", nullptr},
      {"a mini FAT the header counts short", BookFormat::kXls,
       MiniPatched(XlsStream(Record(0x0203, CellHead(0, 0, 0) + F64(1.5))), 64, 0), "sheet S\nA1 number 1.5\n",
       nullptr},
      {"a mini FAT the header counts long", BookFormat::kXls,
       MiniPatched(XlsStream(Record(0x0203, CellHead(0, 0, 0) + F64(1.5))), 64, 3), "sheet S\nA1 number 1.5\n",
       nullptr},
      {"a mini stream the root counts long", BookFormat::kXls,
       MiniPatched(XlsStream(Record(0x0203, CellHead(0, 0, 0) + F64(1.5))), 512 * 2 + 120, 65536),
       "sheet S\nA1 number 1.5\n", nullptr},
      {"a part held twice", BookFormat::kXlsx, SheetTwice(), {},
       "The .xlsx book cannot be read: it holds the part xl/worksheets/sheet1.xml twice."},
      {"an escaped NUL in a text", BookFormat::kXlsx,
       Zipped(MinimalBook("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>before_x0000_after</t></is></c></row>")),
       "sheet S\nA1 text before\0after\n"sv, nullptr, u"beforeafter"},
      {"formula records of the older types in a BIFF8 sheet", BookFormat::kXls,
       Compound(XlsStream(Record(0x0203, CellHead(0, 0, 0) + F64(1)) +
                          Record(0x0206, CellHead(1, 0, 0) + F64(2.5) + U16(0) + U16(0)) +
                          Record(0x0406, CellHead(2, 0, 0) + U8(1) + U8(0) + U8(1) + U8(0) + U16(0) + U16(0xFFFF) +
                                             U16(0) + U16(0)))),
       "sheet S\nA1 number 1\nA2 number 2.5\nA3 bool 1\n", nullptr},
      {"a NaN stored as a number (.xls)", BookFormat::kXls,
       Compound(XlsStream(Record(0x0203, CellHead(0, 0, 0) + F64(kNaN)) + Record(0x0203, CellHead(0, 1, 0) + F64(2)) +
                          Record(0x0006, CellHead(1, 0, 0) + F64(kNaN) + U16(0) + U32(0) + U16(0)))),
       "sheet S\nB1 number 2\n", nullptr},
      {"a NaN stored as a number (.xlsx)", BookFormat::kXlsx,
       Zipped(MinimalBook("<row r=\"1\"><c r=\"A1\"><v>NaN</v></c><c r=\"B1\"><v>2</v></c><c r=\"C1\"><v>-INF</v></c>"
                          "</row>")),
       "sheet S\nB1 number 2\n", nullptr},
      {"a NaN stored as a number (.ods)", BookFormat::kOds,
       OdsBook("<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"NaN\"/>"
               "<table:table-cell office:value-type=\"float\" office:value=\"2\"/></table:table-row>"),
       "sheet S\nB1 number 2\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::unique_ptr<Book> book = Read(c, &error);
    if (c.error) {
      EXPECT_FALSE(book);
      EXPECT_EQ(error, c.error);
      continue;
    }
    if (!book) {
      ADD_FAILURE() << "refused: " << error;
      continue;
    }
    EXPECT_EQ(Listing(*book, true), c.listing);
    if (!c.kitA1.empty()) {
      const std::unique_ptr<YExcel::ExcelSheet> sheet = YExcel::SheetOf(*book->SheetAt(0));
      const YExcel::ExcelCell* cell = sheet->Cell(0, 0);
      const std::u16string kit = !cell                ? std::u16string()
                                 : cell->GetWString() ? std::u16string(cell->GetWString())
                                 : cell->GetString()  ? core::Utf8ToUtf16(cell->GetString())
                                                      : std::u16string();
      EXPECT_EQ(core::Utf16ToUtf8(kit), core::Utf16ToUtf8(c.kitA1));
    }
  }
}

}  // namespace
}  // namespace folio::office
