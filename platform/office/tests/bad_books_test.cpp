// Files that are not books, or damaged or hostile books: each fails with a
// sentence that says why, and nothing else happens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "book_listing.h"
#include "office/book_reader.h"
#include "package_writer.h"

namespace folio::office {
namespace {

using testing::FixturePath;
using testing::MinimalBook;
using testing::Parts;
using testing::Zipped;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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

}  // namespace
}  // namespace folio::office
