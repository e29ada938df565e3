// Files that are not books, or damaged or hostile books: each fails with a
// sentence that says why, and nothing else happens; and books as other
// programs leave them, which read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "biff_builder.h"
#include "book_listing.h"
#include "office/book_reader.h"
#include "office/display_text.h"
#include "package_writer.h"

namespace folio::office {
namespace {

using namespace testing::biff;
using testing::FixturePath;
using testing::Listing;
using testing::MinimalBook;
using testing::Parts;
using testing::Zipped;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// As a recent save writes a workbook's properties: the date system in
// workbookPr, and after the sheets an extension's own workbookPr, which
// says nothing of dates.
const std::string kExtension =
    "<extLst><ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:workbookPr chartTrackingRefBase=\"1\"/></ext></extLst>";

// An .xlsx book whose sheet S holds the serial 1 under yyyy-mm-dd, with
// `properties` before the workbook's sheets and `extensions` after them.
std::string DatedBook(const std::string& properties, const std::string& extensions) {
  Parts parts = MinimalBook("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>");
  testing::AddWorkbookPart(parts, "styles", "styles.xml",
                           "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                           "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
                           "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>");
  std::string& workbook = parts["xl/workbook.xml"];
  workbook.insert(workbook.find("<sheets>"), properties);
  workbook.insert(workbook.find("</workbook>"), extensions);
  return Zipped(parts);
}

// A BIFF5 book (a Book stream) in code page `codePage`: a sheet whose name
// and one text cell are bytes of that code page, beside a number.
std::string Biff5Book(unsigned codePage, const std::string& sheetName, const std::string& text) {
  const std::string globals = Record(0x0809, U16(0x0500) + U16(0x0005) + U32(0)) + Record(0x0042, U16(codePage)) +
                              Record(0x00E0, U16(0) + U16(0) + std::string(12, '\0'));
  const size_t sheetAt = globals.size() + 4 + 6 + 1 + sheetName.size() + 4;
  const std::string stream = globals +
                             Record(0x0085, U32(static_cast<std::uint32_t>(sheetAt)) + U8(0) + U8(0) +
                                                U8(static_cast<unsigned>(sheetName.size())) + sheetName) +
                             Record(0x000A, "") + Record(0x0809, U16(0x0500) + U16(0x0010) + U32(0)) +
                             Record(0x0204, CellHead(0, 0, 0) + U16(static_cast<unsigned>(text.size())) + text) +
                             Record(0x0203, CellHead(0, 1, 0) + F64(2.5)) + Record(0x000A, "");
  return Compound(stream, "Book");
}

// An .ods package of one table "T" holding a text and a number; its parts
// in name order, so that content.xml comes before the media type (or the
// media type is left out).
std::string OdsWithoutLeadingMediaType(bool withMediaType) {
  Parts parts = {
      {"content.xml",
       "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
       "<table:table table:name=\"T\"><table:table-row>"
       "<table:table-cell office:value-type=\"string\"><text:p>ods</text:p></table:table-cell>"
       "<table:table-cell office:value-type=\"float\" office:value=\"7\"/>"
       "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>"},
      {"META-INF/manifest.xml",
       "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>"},
  };
  if (withMediaType) parts["mimetype"] = std::string(kOdsMediaType);
  return Zipped(parts);
}

// Two sheets, "Kept" and "Lost", the second without its part: its
// relationship names a part the package does not hold, or there is none.
std::string OneSheetWithoutItsPart(bool relationship) {
  Parts parts = MinimalBook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  std::string& workbook = parts["xl/workbook.xml"];
  workbook.replace(workbook.find("name=\"S\""), 8, "name=\"Kept\"");
  workbook.insert(workbook.find("</sheets>"), "<sheet name=\"Lost\" sheetId=\"2\" r:id=\"rId2\"/>");
  if (relationship) {
    std::string& rels = parts["xl/_rels/workbook.xml.rels"];
    rels.insert(rels.find("</Relationships>"),
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>");
  }
  return Zipped(parts);
}

// The workbook names its styles and shared texts, which the package lacks.
std::string WithoutStylesAndTexts() {
  Parts parts = MinimalBook("<row r=\"1\"><c r=\"A1\" s=\"3\"><v>4</v></c></row>");
  testing::AddWorkbookPart(parts, "styles", "styles.xml", "");
  testing::AddWorkbookPart(parts, "sharedStrings", "sharedStrings.xml", "");
  parts.erase("xl/styles.xml");
  parts.erase("xl/sharedStrings.xml");
  return Zipped(parts);
}

// A compound file without its last `missing` bytes.
std::string CutShort(const std::string& file, size_t missing) { return file.substr(0, file.size() - missing); }

class BadBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/office_bad_XXXXXX";
    m_folder = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = m_folder + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The reader's error for a file; fails the test when the file was read.
  std::string ErrorOf(const std::string& path, const ReadLimits& limits = {}) {
    std::string error;
    std::unique_ptr<Book> book = ReadBook(path, &error, limits);
    EXPECT_FALSE(book) << path;
    EXPECT_FALSE(error.empty());
    return error;
  }

  std::string m_folder;
};

TEST_F(BadBooks, FilesThatAreNoBooksAreRefusedByTheirContent) {
  EXPECT_EQ("The file is not a spreadsheet book (.xls, .xlsx or .ods).", ErrorOf(Write("text.xls", "name,qty\nA,1\n")));
  EXPECT_EQ("The file is not a spreadsheet book (.xls, .xlsx or .ods).", ErrorOf(Write("empty.xlsx", "")));
  EXPECT_EQ("The file cannot be opened: No such file or directory.", ErrorOf(m_folder + "/missing.xls"));
  EXPECT_EQ("The file cannot be opened: Is a directory.", ErrorOf(m_folder));
}

TEST_F(BadBooks, TruncatedBooksFail) {
  const std::string xlsx = Slurp(FixturePath("peers_openpyxl.xlsx"));
  const std::string xls = Slurp(FixturePath("peers.xls"));
  for (size_t cut : {size_t{8}, size_t{100}, xlsx.size() / 2, xlsx.size() - 30}) {
    SCOPED_TRACE(cut);
    EXPECT_NE(std::string::npos, ErrorOf(Write("cut.xlsx", xlsx.substr(0, cut))).find("The .xlsx book cannot be read"));
  }
  for (size_t cut : {size_t{8}, size_t{600}, xls.size() / 2, xls.size() - 512}) {
    SCOPED_TRACE(cut);
    EXPECT_NE(std::string::npos, ErrorOf(Write("cut.xls", xls.substr(0, cut))).find("The .xls book cannot be read"));
  }
}

TEST_F(BadBooks, AnObfuscatedXlsIsRefused) {
  EXPECT_EQ("The .xls book cannot be read: it is protected by a password.", ErrorOf(FixturePath("obfuscated.xls")));
}

TEST_F(BadBooks, APartLargerThanTheLimitIsNotInflated) {
  Parts parts = MinimalBook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  // Two megabytes of blanks after the sheet zip down to a few kilobytes.
  parts["xl/worksheets/sheet1.xml"] += std::string(2 << 20, ' ');
  const std::string path = Write("bomb.xlsx", Zipped(parts));
  ReadLimits limits;
  limits.partBytes = 1 << 20;
  EXPECT_EQ("The .xlsx book cannot be read: the part xl/worksheets/sheet1.xml declares " +
                std::to_string(parts["xl/worksheets/sheet1.xml"].size()) + " bytes, more than the limit of 1048576.",
            ErrorOf(path, limits));
  std::string error;
  EXPECT_TRUE(ReadBook(path, &error)) << error;  // within the usual limit
}

TEST_F(BadBooks, APartThatInflatesBeyondWhatItDeclaresIsRefused) {
  Parts parts = MinimalBook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + std::string(100000, ' '));
  std::string bytes = Zipped(parts);
  // Declare the sheet smaller than it is, in its local header and in the
  // central directory: the uncompressed size follows the compressed one.
  const std::string name = "xl/worksheets/sheet1.xml";
  int patched = 0;
  for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    const size_t header = at - (bytes.compare(at - 46, 4, "PK\x01\x02") == 0 ? 46 : 30);
    const size_t sizeField = header + (bytes.compare(header, 4, "PK\x01\x02") == 0 ? 24 : 22);
    bytes[sizeField] = '\x10';
    bytes[sizeField + 1] = bytes[sizeField + 2] = bytes[sizeField + 3] = '\0';
    ++patched;
  }
  ASSERT_EQ(2, patched);
  const std::string error = ErrorOf(Write("liar.xlsx", bytes));
  EXPECT_NE(std::string::npos, error.find("xl/worksheets/sheet1.xml")) << error;
}

TEST_F(BadBooks, HostilePackagesFailWithTheirReason) {
  struct Case {
    const char* what;
    Parts parts;
    const char* error;
  };
  Parts missingSheet = MinimalBook("");
  missingSheet.erase("xl/worksheets/sheet1.xml");
  Parts noWorkbook = MinimalBook("");
  noWorkbook.erase("xl/workbook.xml");
  noWorkbook.erase("_rels/.rels");
  Parts entity = MinimalBook("");
  entity["xl/worksheets/sheet1.xml"] =
      "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
      "<c r=\"A1\" t=\"inlineStr\"><is><t>&secret;</t></is></c></row></sheetData></worksheet>";
  Parts laughs = MinimalBook("");
  laughs["xl/workbook.xml"] =
      "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><workbook>&b;</workbook>";
  Parts escape = MinimalBook("");
  escape["xl/_rels/workbook.xml.rels"] =
      "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/worksheet\" Target=\"../../../etc/passwd\"/></Relationships>";
  const Case cases[] = {
      {"a missing sheet part", missingSheet, "the part xl/worksheets/sheet1.xml is missing"},
      {"no workbook", noWorkbook, "it holds no workbook"},
      {"an external entity", entity, "xl/worksheets/sheet1.xml: it declares a document type, which office parts never do"},
      {"nested entities", laughs, "xl/workbook.xml: it declares a document type, which office parts never do"},
      {"a target outside the package", escape, "the sheet S has no part"},
      {"a shared string the book lacks", MinimalBook("<row><c t=\"s\"><v>3</v></c></row>"),
       "xl/worksheets/sheet1.xml: a cell names shared string 3, which the book does not hold"},
      {"a place beyond the last column", MinimalBook("<row><c r=\"XFE1\"><v>1</v></c></row>"),
       "xl/worksheets/sheet1.xml: the cell reference XFE1 is not valid"},
      {"a row beyond the last", MinimalBook("<row r=\"1048577\"/>"),
       "xl/worksheets/sheet1.xml: row 1048577 is out of range"},
      {"XML that is not well-formed", MinimalBook("<row><c><v>1</c></row>"), "xl/worksheets/sheet1.xml: line 1: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = ErrorOf(Write("hostile.xlsx", Zipped(c.parts)));
    EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    EXPECT_EQ(0u, error.find("The .xlsx book cannot be read: ")) << error;
  }
}

// Books as the programs that write them leave them, which are no bad books
// at all: each reads as its writer meant it (the listing, and the first
// cell's text as the spreadsheet program shows it). The 1904 date system
// stated beside the extension recent saves add; older books' texts in the
// code page they state; an .ods whose media type is not its first entry; a
// book that lacks one sheet's part, or its styles; a compound file a few
// bytes short of its last sector.
TEST_F(BadBooks, BooksAsTheirWritersLeaveThemRead) {
  // A BIFF8 book of one sheet, under 4,096 bytes, in a compound file as our
  // writer lays it out (its sector table last) and with the stream in the
  // mini stream (the mini stream last); read whole, it lists so.
  const std::string stream = Stream().Bytes();
  std::string error;
  const std::unique_ptr<Book> whole = ReadXlsBytes(Compound(stream), &error);
  ASSERT_TRUE(whole) << error;
  const std::string biff8Listing = Listing(*whole, true);
  const struct {
    const char* what;
    const char* name;  // the file's name: never what tells its format
    std::string bytes;
    std::string listing;
    const char16_t* shownA1;  // the spreadsheet program's text of the first sheet's A1
  } cases[] = {
      {"the 1904 date system beside the extension's workbookPr", "dates.xlsx",
       DatedBook("<workbookPr date1904=\"1\" defaultThemeVersion=\"166925\"/>", kExtension),
       "sheet S\nA1 date 1904-01-02 fmt=yyyy-mm-dd\n", u"1904-01-02"},
      {"the 1904 date system as true", "true.xlsx", DatedBook("<workbookPr date1904=\"true\"/>", ""),
       "sheet S\nA1 date 1904-01-02 fmt=yyyy-mm-dd\n", u"1904-01-02"},
      {"the 1900 date system beside the extension", "dates1900.xlsx", DatedBook("<workbookPr/>", kExtension),
       "sheet S\nA1 date 1900-01-01 fmt=yyyy-mm-dd\n", u"1900-01-01"},
      {"BIFF5 in code page 1251", "russian.xls", Biff5Book(1251, "\xCB\xE8\xF1\xF2", "1 \xF0."),
       "sheet Лист\nA1 text 1 р.\nB1 number 2.5\n", u"1 р."},
      {"BIFF5 in code page 1253", "greek.xls", Biff5Book(1253, "\xD6\xFD\xEB\xEB\xEF", "\xD9\xEC\xDD\xE3\xE1"),
       "sheet Φύλλο\nA1 text Ωμέγα\nB1 number 2.5\n", u"Ωμέγα"},
      {"BIFF5 in code page 10029", "mac.xls",
       Biff5Book(10029, "Arkusz",
                 "\xFC"
                 "adowno\xE6\x8D"),
       "sheet Arkusz\nA1 text Ładowność\nB1 number 2.5\n", u"Ładowność"},
      {"BIFF5 in code page 949", "korean.xls", Biff5Book(949, "\xBD\xC3\xC6\xAE", "\xBC\xAD\xBF\xEF"),
       "sheet 시트\nA1 text 서울\nB1 number 2.5\n", u"서울"},
      {"BIFF5 in the Macintosh's Roman, as 0x8000", "roman.xls", Biff5Book(0x8000, "S", "\x80rger"),
       "sheet S\nA1 text Ärger\nB1 number 2.5\n", u"Ärger"},
      {"an .ods whose media type comes after its content", "late.xlsx", OdsWithoutLeadingMediaType(true),
       "sheet T\nA1 text ods\nB1 number 7\n", u"ods"},
      {"an .ods without its media type", "bare.zip", OdsWithoutLeadingMediaType(false),
       "sheet T\nA1 text ods\nB1 number 7\n", u"ods"},
      {"a sheet whose part the package lacks", "lost.xlsx", OneSheetWithoutItsPart(true), "sheet Kept\nA1 number 1\n",
       u"1"},
      {"a sheet without a relationship", "unrelated.xlsx", OneSheetWithoutItsPart(false), "sheet Kept\nA1 number 1\n",
       u"1"},
      {"no styles and no shared texts in the package", "plain.xlsx", WithoutStylesAndTexts(), "sheet S\nA1 number 4\n",
       u"4"},
      {"a compound file a few bytes short of its sector table", "short.xls", CutShort(Compound(stream), 3),
       biff8Listing, nullptr},
      {"a compound file a few bytes short of its mini stream", "mini.xls", CutShort(MiniCompound(stream), 5),
       biff8Listing, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::unique_ptr<Book> book = ReadBook(Write(c.name, c.bytes), &error);
    if (!book) {
      ADD_FAILURE() << error;
      continue;
    }
    EXPECT_EQ(Listing(*book, true), c.listing);
    if (c.shownA1) EXPECT_EQ(DisplayText(*book, book->SheetAt(0)->Find(0, 0)), c.shownA1);
  }
}

// What is missing stays refused where nothing is left to read, in the
// words of the book's own kind.
TEST_F(BadBooks, ABookWithNothingLeftToReadIsRefusedAsItsKind) {
  Parts lost = MinimalBook("");
  lost.erase("xl/worksheets/sheet1.xml");
  const std::string file = Compound(Stream().Bytes());
  const struct {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"the only sheet without its part", Zipped(lost),
       "The .xlsx book cannot be read: the part xl/worksheets/sheet1.xml is missing."},
      {"an .ods whose content is damaged", Zipped({{"content.xml", "<office:document-content>"}}),
       "The .ods book cannot be read: content.xml: "},
      // The file ends inside the stream: its sectors are not all there.
      {"a compound file cut inside its stream", file.substr(0, 512 + 2000), "The .xls book cannot be read: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(ReadBook(Write("refused.book", c.bytes), &error));
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
  }
}

}  // namespace
}  // namespace folio::office
