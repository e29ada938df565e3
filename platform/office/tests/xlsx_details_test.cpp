// The .xlsx reader on what books written by other programs may hold:
// rich and phonetic texts, escaped characters, cells without references,
// errors, strict dates, relative and absolute part names.
#include <gtest/gtest.h>

#include "office/book_reader.h"
#include "package_writer.h"

namespace folio::office {
namespace {

using testing::MinimalBook;
using testing::Parts;
using testing::Zipped;

std::unique_ptr<Book> ReadParts(const Parts& parts) {
  std::string error;
  const std::string bytes = Zipped(parts);
  std::unique_ptr<Book> book = ReadXlsxBytes(bytes, &error);
  EXPECT_TRUE(book) << error;
  return book;
}

TEST(XlsxDetails, SharedStringsKeepRunsAndLeaveOutReadingGuides) {
  Parts parts = MinimalBook(
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
      "</row>");
  parts["xl/sharedStrings.xml"] =
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><t>plain</t></si>"
      "<si><r><rPr><b/></rPr><t>bold </t></r><r><t xml:space=\"preserve\">and  plain</t></r></si>"
      "<si><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh><phoneticPr fontId=\"1\"/></si></sst>";
  parts["xl/_rels/workbook.xml.rels"].insert(
      parts["xl/_rels/workbook.xml.rels"].find("</Relationships>"),
      "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>");
  std::unique_ptr<Book> book = ReadParts(parts);
  ASSERT_TRUE(book);
  const Sheet& sheet = *book->SheetAt(0);
  EXPECT_EQ(u"plain", book->TextOf(*sheet.Find(0, 0)));
  EXPECT_EQ(u"bold and  plain", book->TextOf(*sheet.Find(0, 1)));
  EXPECT_EQ(u"東京", book->TextOf(*sheet.Find(0, 2)));
}

TEST(XlsxDetails, CellKindsEscapesAndPlacesWithoutReferences) {
  std::unique_ptr<Book> book = ReadParts(MinimalBook(
      "<row><c t=\"inlineStr\"><is><t>a_x000D__x000A_b_x005F_x0041_</t></is></c>"
      "<c t=\"e\"><v>#DIV/0!</v></c><c t=\"b\"><v>true</v></c><c t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c>"
      "<c s=\"0\"/><c t=\"d\"><v>2010-03-01T12:00:00</v></c></row>"
      "<row><c><v> 1.5E3 </v></c><c r=\"C2\"><v>+7</v></c><c><v></v></c></row>"
      "<row r=\"10\"><c r=\"B10\" t=\"inlineStr\"><is><r><t>rich </t></r><r><t>inline</t></r></is></c></row>"));
  ASSERT_TRUE(book);
  const Sheet& sheet = *book->SheetAt(0);
  EXPECT_EQ(u"a\r\nb_x0041_", book->TextOf(*sheet.Find(0, 0)));
  EXPECT_EQ(CellType::kError, sheet.Find(0, 1)->type);
  EXPECT_EQ(u"#DIV/0!", book->TextOf(*sheet.Find(0, 1)));
  EXPECT_EQ(CellType::kBoolean, sheet.Find(0, 2)->type);
  EXPECT_EQ(1, sheet.Find(0, 2)->number);
  EXPECT_EQ(u"xy", book->TextOf(*sheet.Find(0, 3)));
  EXPECT_EQ(u"\"x\"&\"y\"", sheet.Formula(0, 3));
  EXPECT_FALSE(sheet.Find(0, 4));  // a cell of a format alone is not kept
  EXPECT_DOUBLE_EQ(40238.5, sheet.Find(0, 5)->number);
  EXPECT_EQ(1500, sheet.Find(1, 0)->number);
  EXPECT_EQ(7, sheet.Find(1, 2)->number);
  EXPECT_FALSE(sheet.Find(1, 3));
  EXPECT_EQ(u"rich inline", book->TextOf(*sheet.Find(9, 1)));
  EXPECT_EQ(10, sheet.RowCount());
  EXPECT_EQ(6, sheet.ColumnCount());
}

TEST(XlsxDetails, NumberFormatsAndTheDateSystem) {
  Parts parts = MinimalBook(
      "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"2\"><v>2</v></c><c r=\"C1\" s=\"3\"><v>3</v></c>"
      "<c r=\"D1\" s=\"9\"><v>4</v></c></row>");
  parts["xl/styles.xml"] =
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;년&quot; m&quot;월&quot;\"/></numFmts>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"49\"/></cellStyleXfs>"
      "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"10\"/><xf numFmtId=\"7\"/></cellXfs>"
      "</styleSheet>";
  parts["xl/_rels/workbook.xml.rels"].insert(
      parts["xl/_rels/workbook.xml.rels"].find("</Relationships>"),
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"./styles.xml\"/>");
  parts["xl/workbook.xml"].insert(parts["xl/workbook.xml"].find("<sheets>"), "<workbookPr date1904=\"true\"/>");
  std::unique_ptr<Book> book = ReadParts(parts);
  ASSERT_TRUE(book);
  EXPECT_EQ(DateSystem::k1904, book->Dates());
  const Sheet& sheet = *book->SheetAt(0);
  EXPECT_EQ(u"yyyy\"년\" m\"월\"", book->Style(sheet.Find(0, 0)->style).numberFormat);
  EXPECT_EQ(u"0.00%", book->Style(sheet.Find(0, 1)->style).numberFormat);
  // A format the machine's language decides, and a style the book lacks.
  EXPECT_EQ(u"General", book->Style(sheet.Find(0, 2)->style).numberFormat);
  EXPECT_EQ(u"General", book->Style(sheet.Find(0, 3)->style).numberFormat);
}

TEST(XlsxDetails, PartNamesResolveAndChartSheetsAreNoWorksheets) {
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  Parts parts = {
      {"_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"" + ns +
                          "/officeDocument\" Target=\"/book/main%20part.xml\"/></Relationships>"},
      {"book/main part.xml",
       "<workbook xmlns:r=\"" + ns + "\"><sheets><sheet name=\"Chart\" r:id=\"c\"/><sheet name=\"Up\" r:id=\"a\"/>"
       "<sheet name=\"Down\" r:id=\"b\"/></sheets></workbook>"},
      {"book/_rels/main part.xml.rels",
       "<Relationships><Relationship Id=\"a\" Type=\"" + ns + "/worksheet\" Target=\"../sheets/one.xml\"/>"
       "<Relationship Id=\"b\" Type=\"" + ns + "/worksheet\" Target=\"deeper/./two.xml\"/>"
       "<Relationship Id=\"c\" Type=\"" + ns + "/chartsheet\" Target=\"chart.xml\"/>"
       "<Relationship Id=\"x\" Type=\"" + ns + "/hyperlink\" Target=\"http://example.invalid/\" "
       "TargetMode=\"External\"/></Relationships>"},
      {"SHEETS/ONE.XML", "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>"},
      {"book/deeper/two.xml", "<worksheet><sheetData><row><c><v>2</v></c></row></sheetData></worksheet>"},
  };
  std::unique_ptr<Book> book = ReadParts(parts);
  ASSERT_TRUE(book);
  ASSERT_EQ(2, book->SheetCount());
  EXPECT_EQ(u"Up", book->SheetAt(0)->Name());
  EXPECT_EQ(1, book->SheetAt(0)->Find(0, 0)->number);
  EXPECT_EQ(u"Down", book->SheetAt(1)->Name());
  EXPECT_EQ(2, book->SheetAt(1)->Find(0, 0)->number);
}

}  // namespace
}  // namespace folio::office
