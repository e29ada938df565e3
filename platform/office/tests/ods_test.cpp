// OpenDocument spreadsheets: number formats as data styles and back, books
// written and read again by our reader (values, formats, merges, texts as
// they were), told from .xlsx packages by their content, and hostile
// packages refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "book_listing.h"
#include "office/book_reader.h"
#include "office/book_writer.h"
#include "ods_number_format.h"
#include "zip_package.h"
#include "zip_writer.h"

namespace folio::office {
namespace {

class OdsBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/office_ods_XXXXXX";
    m_folder = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::string Path(const std::string& name) const { return m_folder + "/" + name; }

  // A package of the given content part, the media type first.
  std::string Package(const std::string& name, const std::string& content,
                      const std::string& type = std::string(kOdsMediaType)) {
    std::string error;
    auto zip = ZipWriter::Create(Path(name), &error);
    EXPECT_TRUE(zip) << error;
    EXPECT_TRUE(zip->Add("mimetype", type, true)) << zip->Failure();
    EXPECT_TRUE(zip->Add("content.xml", content)) << zip->Failure();
    EXPECT_TRUE(zip->Close(&error)) << error;
    return Path(name);
  }
  // A row of one text cell made of a run of `count` blanks, and one of a
  // number.
  static std::string Blanks(const std::string& count) {
    return "<table:table-row><table:table-cell office:value-type=\"string\"><text:p><text:s text:c=\"" + count +
           "\"/></text:p></table:table-cell></table:table-row>";
  }
  static std::string Value(const std::string& number) {
    return "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" + number +
           "\"/></table:table-row>";
  }
  static std::string Content(const std::string& table) {
    return "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
           "<table:table table:name=\"S\">" + table + "</table:table></office:spreadsheet></office:body>"
           "</office:document-content>";
  }

  std::string m_folder;
};

// Every cell of a book as "sheet!REF type value fmt", and its merges.
std::vector<std::string> Cells(const Book& book) {
  std::vector<std::string> out;
  for (int s = 0; s < book.SheetCount(); ++s) {
    const Sheet& sheet = *book.SheetAt(s);
    const std::string name = core::Utf16ToUtf8(sheet.Name());
    for (const MergedRange& m : sheet.Merges())
      out.push_back(name + " merge " + std::to_string(m.firstRow) + "," + std::to_string(m.firstColumn) + ":" +
                    std::to_string(m.lastRow) + "," + std::to_string(m.lastColumn));
    for (const Sheet::Row& row : sheet.Rows())
      for (const Cell& cell : row.cells) {
        std::string line = name + "!" + core::Utf16ToUtf8(ColumnName(cell.column)) + std::to_string(row.index + 1);
        switch (cell.type) {
          case CellType::kEmpty: continue;
          case CellType::kNumber: line += " number " + testing::PythonNumber(cell.number); break;
          case CellType::kBoolean: line += cell.number != 0 ? " bool 1" : " bool 0"; break;
          default: line += " text " + testing::Escaped(book.TextOf(cell)); break;
        }
        out.push_back(line + " fmt=" + core::Utf16ToUtf8(book.Style(cell.style).numberFormat));
      }
  }
  return out;
}

TEST(OdsNumberFormats, CodesBecomeDataStylesAndComeBack) {
  using P = OdsNumberPart;
  struct Case {
    const char16_t* code;
    OdsNumberStyle::Family family;
    const char16_t* back;  // the code read back from the style
  } cases[] = {
      {u"General", OdsNumberStyle::kNone, u"General"},
      {u"0", OdsNumberStyle::kNumber, u"0"},
      {u"#,##0.00", OdsNumberStyle::kNumber, u"#,##0.00"},
      {u"#,###", OdsNumberStyle::kNumber, u"#,###"},
      {u"0.0%", OdsNumberStyle::kPercentage, u"0.0%"},
      {u"\"US$\"#,##0.00", OdsNumberStyle::kNumber, u"\"US$\"#,##0.00"},
      {u"\\$#,##0", OdsNumberStyle::kNumber, u"$#,##0"},
      {u"[$\u20ac-407] #,##0.00;[Red]-#,##0.00", OdsNumberStyle::kCurrency, u"[$\u20ac] #,##0.00"},
      {u"0.00E+00", OdsNumberStyle::kNumber, u"0.00E+00"},
      {u"yyyy-mm-dd", OdsNumberStyle::kDate, u"yyyy-mm-dd"},
      {u"d-mmm-yy", OdsNumberStyle::kDate, u"d-mmm-yy"},
      {u"yyyy/mm/dd hh:mm:ss", OdsNumberStyle::kDate, u"yyyy/mm/dd hh:mm:ss"},
      {u"h:mm AM/PM", OdsNumberStyle::kTime, u"h:mm AM/PM"},
      {u"[h]:mm:ss", OdsNumberStyle::kTime, u"[h]:mm:ss"},
      {u"@", OdsNumberStyle::kText, u"@"},
      {u"\"Total: \"@", OdsNumberStyle::kText, u"\"Total: \"@"},
      {u"# ?/?", OdsNumberStyle::kNone, u"General"},  // a fraction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.code));
    const OdsNumberStyle style = ReadFormatCode(c.code);
    EXPECT_EQ(style.family, c.family);
    EXPECT_EQ(core::Utf16ToUtf8(FormatCodeOf(style)), core::Utf16ToUtf8(c.back));
  }
  // "m" is minutes beside hours and seconds, else months.
  const OdsNumberStyle times = ReadFormatCode(u"m/d h:m:s");
  std::vector<P::Kind> kinds;
  for (const P& p : times.parts)
    if (p.kind != P::kText) kinds.push_back(p.kind);
  EXPECT_EQ(kinds, (std::vector<P::Kind>{P::kMonth, P::kDay, P::kHours, P::kMinutes, P::kSeconds}));
}

// A book of every kind of cell written as .ods and read again: the values,
// number formats, merges and texts as they were, in the same places.
TEST_F(OdsBooks, WhatIsWrittenReadsBack) {
  Book book(BookFormat::kOds);
  Sheet& data = book.AddSheet(u"Data");
  data.SetText(0, 0, u"서울 東京");
  data.SetText(0, 1, u"  two  blanks\tand a tab  ");
  data.SetText(0, 2, u"line one\nline two\r\nline three");
  data.SetText(0, 3, u"<&\"'>");
  data.SetNumber(1, 0, 1234.5678, book.AddStyle(CellStyle::Numbers(u"#,##0.00")));
  data.SetNumber(1, 1, 0.125, book.AddStyle(CellStyle::Numbers(u"0.0%")));
  data.SetNumber(1, 2, 45322, book.AddStyle(CellStyle::Numbers(u"yyyy-mm-dd")));
  data.SetNumber(1, 3, 45322.75, book.AddStyle(CellStyle::Numbers(u"yyyy-mm-dd hh:mm:ss")));
  data.SetNumber(1, 4, 0.5625, book.AddStyle(CellStyle::Numbers(u"hh:mm:ss")));
  data.SetNumber(1, 5, -3e-7);
  data.SetNumber(1, 6, 42, book.AddStyle(CellStyle::Numbers(u"@")));
  data.SetBoolean(2, 0, true);
  data.SetBoolean(2, 1, false);
  data.SetError(2, 2, u"#DIV/0!");
  // A merge over a cell that still holds a value, and one far down.
  data.SetText(4, 0, u"merged");
  data.SetText(4, 1, u"covered");
  data.AddMerge({4, 5, 0, 2});
  data.SetNumber(70, 1000, 7);
  CellStyle look;
  look.bold = true;
  look.fill = 0xFFFF00;
  data.SetText(6, 3, u"", book.AddStyle(look));
  Sheet& second = book.AddSheet(u"Empty");
  (void)second;

  const std::string path = Path("book.ods");
  std::string error;
  ASSERT_TRUE(WriteBook(book, path, &error)) << error;
  std::string head(kBookHeadSize, '\0');
  std::ifstream(path, std::ios::binary).read(head.data(), kBookHeadSize);
  EXPECT_EQ(DetectBookFormat(head), BookFormat::kOds);

  std::unique_ptr<Book> read = ReadBook(path, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Format(), BookFormat::kOds);
  ASSERT_EQ(read->SheetCount(), 2);
  EXPECT_EQ(core::Utf16ToUtf8(read->SheetAt(1)->Name()), "Empty");
  EXPECT_TRUE(read->SheetAt(1)->Empty());
  std::vector<std::string> expected = Cells(book);
  // The CR before a line break is not kept; an error is written as its text.
  for (std::string& line : expected) {
    if (line.find("line one") != std::string::npos) line = "Data!C1 text line one\\nline two\\nline three fmt=General";
  }
  EXPECT_EQ(Cells(*read), expected);

  // In the 1904 date system too.
  Book old(BookFormat::kOds);
  old.SetDates(DateSystem::k1904);
  old.AddSheet(u"S").SetNumber(0, 0, 100.5, old.AddStyle(CellStyle::Numbers(u"yyyy-mm-dd hh:mm")));
  ASSERT_TRUE(WriteBook(old, Path("1904.ods"), &error)) << error;
  read = ReadBook(Path("1904.ods"), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Dates(), DateSystem::k1904);
  EXPECT_EQ(Cells(*read), Cells(old));
}

// What other programs write: cells repeated across columns and rows, the
// default cell styles of columns, a million empty rows at the end; and
// packages that are no .ods book or would make more cells than a book holds.
TEST_F(OdsBooks, RepeatedCellsPlaceEachCopyAndBombsAreRefused) {
  const std::string styled =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:automatic-styles>"
      "<number:percentage-style style:name=\"N1\"><number:number number:decimal-places=\"1\" "
      "number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>"
      "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
      "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"S\">"
      "<table:table-column table:number-columns-repeated=\"2\"/>"
      "<table:table-column table:default-cell-style-name=\"ce1\"/>"
      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-repeated=\"2\" "
      "office:value-type=\"string\"><text:p>x<office:annotation><text:p>a note</text:p></office:annotation>"
      "</text:p></table:table-cell><table:table-cell office:value-type=\"percentage\" office:value=\"0.5\"/>"
      "</table:table-row><table:table-row table:number-rows-repeated=\"1048574\"><table:table-cell "
      "table:number-columns-repeated=\"16384\"/></table:table-row></table:table></office:spreadsheet>"
      "</office:body></office:document-content>";
  std::string error;
  std::unique_ptr<Book> read = ReadBook(Package("repeated.ods", styled), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(Cells(*read), (std::vector<std::string>{"S!A1 text x fmt=General", "S!B1 text x fmt=General",
                                                    "S!C1 number 0.5 fmt=0.0%", "S!A2 text x fmt=General",
                                                    "S!B2 text x fmt=General", "S!C2 number 0.5 fmt=0.0%"}));

  struct Case {
    const char* what;
    std::string path;
    const char* error;
  } cases[] = {
      {"a row of values repeated past the last row",
       Package("rows.ods", Content("<table:table-row table:number-rows-repeated=\"70000\"><table:table-cell "
                                   "office:value-type=\"float\" office:value=\"1\"/></table:table-row>")),
       "a cell lies past row 65536 or column 1024"},
      {"more cells than a book holds",
       Package("bomb.ods", Content("<table:table-row table:number-rows-repeated=\"65536\"><table:table-cell "
                                   "table:number-columns-repeated=\"1024\" office:value-type=\"float\" "
                                   "office:value=\"1\"/></table:table-row>")),
       "it repeats more cells than a book holds"},
      {"another kind of document", Package("text.odt", Content(""), "application/vnd.oasis.opendocument.text"),
       "The file is not a spreadsheet book (.xls, .xlsx or .ods)."},
      {"an entity", Package("entity.ods", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + Content("")),
       "it declares a document type"},
      // A few bytes that ask for gigabytes, or for counts past any number.
      {"a run of three billion blanks", Package("blanks.ods", Content(Blanks("1610612736"))),
       "a cell's text runs past 32767 characters"},
      {"a run of blanks past the largest count", Package("count.ods", Content(Blanks("99999999999999999999"))),
       "a cell's text runs past 32767 characters"},
      {"runs of blanks that add up past a book",
       Package("runs.ods", Content([] {
                 std::string rows;
                 for (int i = 0; i < 600; ++i) rows += Blanks("30000");
                 return rows;
               }())),
       "its runs of blanks make more text than a book holds"},
      {"rows repeated near the largest count, then a value",
       Package("rows_max.ods", Content("<table:table-row table:number-rows-repeated=\"9223372036854775807\">"
                                       "<table:table-cell/></table:table-row>"
                                       "<table:table-row table:number-rows-repeated=\"9223372036854775807\">"
                                       "<table:table-cell/></table:table-row>" +
                                       Value("1"))),
       "a cell lies past row 65536 or column 1024"},
      {"cells repeated near the largest count, then a value",
       Package("columns_max.ods", Content("<table:table-row><table:table-cell "
                                          "table:number-columns-repeated=\"9223372036854775807\"/><table:table-cell "
                                          "table:number-columns-repeated=\"9223372036854775807\"/><table:table-cell "
                                          "office:value-type=\"float\" office:value=\"1\"/></table:table-row>")),
       "a cell lies past row 65536 or column 1024"},
      {"a number style of two billion decimals",
       Package("decimals.ods",
               "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"><office:automatic-styles>"
               "<number:number-style style:name=\"N1\"><number:number number:decimal-places=\"2000000000\"/>"
               "</number:number-style></office:automatic-styles></office:document-content>"),
       "a number style asks for more digits than a number format holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ReadBook(c.path, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace folio::office
