// The data-set XML document: the export byte for byte, and the reading of
// documents for import with its rules and its errors.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "com/apartment.h"
#include "core/codepage.h"
#include "dataset/xml_exchange.h"
#include "store_fixture.h"
#include "xml/xml.h"

namespace folio::dataset::testing {
namespace {

namespace fs = std::filesystem;

class XmlExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(xml::RegisterClasses(), S_OK);
    std::string pattern = (fs::temp_directory_path() / "folio-xmlx-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    fs::remove_all(dir);
    CoUninitialize();
  }

  std::u16string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return core::Utf8ToUtf16((dir / name).string());
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // What reading a document gives, as text: "error 54004 <Columns>",
  // "column id type property size decimals", "row v1|v2|...|,".
  struct Read {
    std::vector<std::string> lines;
    bool complete = false;
  };
  Read ReadDocument(std::u16string_view url, std::u16string_view xsl = u"", size_t batch = 100) {
    Read read;
    std::atomic<int> running{1};
    XmlImportOutput output;
    output.failed = [&](int error, std::u16string detail) {
      read.lines.push_back("error " + std::to_string(error) + " " + U8(detail.substr(0, detail.find(u'\n'))));
    };
    output.columns = [&](std::vector<XmlColumn> columns) {
      for (const XmlColumn& c : columns)
        read.lines.push_back("column " + U8(c.id) + " " + std::to_string(c.type) + " " + std::to_string(c.property) +
                             " " + std::to_string(c.size) + " " + std::to_string(c.decimals));
    };
    output.rows = [&](std::vector<XmlRow> rows) {
      EXPECT_LE(rows.size(), batch);
      for (const XmlRow& r : rows) {
        std::string line = "row ";
        for (size_t i = 0; i < r.values.size(); ++i) line += (i ? "|" : "") + U8(r.values[i]);
        read.lines.push_back(line + (r.trailingComma ? "|," : ""));
      }
    };
    read.complete = ReadXmlImport(url, xsl, running, batch, output);
    return read;
  }
  Read ReadText(const std::string& text) { return ReadDocument(Write("in.xml", text)); }

  fs::path dir;
};

void AddExportTable(CPaxelRecord& store) {
  store.AddKey(u"id", 1);
  store.AddColumn(u"id", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 20, 0);
  store.AddColumn(u"amt", kTypeDecimal, kPropNotNull, 12, 2);
  store.AddColumn(u"dt", kTypeDate, kPropNormal, 8, 0);
  store.AddColumn(u"memo", kTypeString, kPropNormal, 20, 0);
  store.AppendRowTextW(u"\"k1\",5,12.5,20240131,\"a<b&c 가\"", kRowNormal, 0);
  store.AppendRowTextW(u"\"k2\",-3,0.25,20240201,", kRowInserted, 0);
}

HRESULT Export(CPaxelRecord& store, std::u16string_view encoding, const std::u16string& path) {
  com::ComPtr<IXMLDOMDocument> document;
  HRESULT hr = CreateXmlDocument(document.put());
  if (FAILED(hr)) return hr;
  if (FAILED(hr = BuildXmlExport(store, document.get(), encoding))) return hr;
  return document->save(core::Variant(path));
}

TEST_F(XmlExchangeTest, ExportWritesTheDocumentByteForByteAndReadsBack) {
  CPaxelRecord store;
  AddExportTable(store);
  const std::u16string body =
      u"<Dataset><Columns>"
      u"<Column Name=\"id\" Type=\"string\" Size=\"10\" Property=\"2\"/>"
      u"<Column Name=\"n\" Type=\"int\" Size=\"20\"/>"
      u"<Column Name=\"amt\" Type=\"dec\" Size=\"12\" Property=\"4\" Decimal=\"2\"/>"
      u"<Column Name=\"dt\" Type=\"date\" Size=\"8\"/>"
      u"<Column Name=\"memo\" Type=\"string\" Size=\"20\"/>"
      u"</Columns><Rows>"
      u"<Row><Data>k1</Data><Data>5</Data><Data>12.5</Data><Data>20240131</Data><Data>a&lt;b&amp;c 가</Data></Row>"
      u"<Row><Data>k2</Data><Data>-3</Data><Data>0.25</Data><Data>20240201</Data><Data/></Row>"
      u"</Rows></Dataset>\r\n";
  struct Case {
    const char16_t* encoding;
    const char16_t* declared;
    UINT codePage;
  } cases[] = {{u"", u"utf-8", CP_UTF8}, {u"euc-kr", u"euc-kr", 949}};
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.declared));
    const std::u16string path = core::Utf8ToUtf16((dir / "out.xml").string());
    ASSERT_EQ(Export(store, c.encoding, path), S_OK);
    EXPECT_EQ(ReadFile(dir / "out.xml"),
              core::ToNarrow(u"<?xml version=\"1.0\" encoding=\"" + std::u16string(c.declared) + u"\"?>\r\n" + body,
                             c.codePage));
    // Read back: the properties, written as numbers, read as what they stand for.
    Read read = ReadDocument(path);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"column id 1 2 10 0", "column n 2 0 20 0", "column amt 3 4 12 2",
                                                    "column dt 4 0 8 0", "column memo 1 0 20 0",
                                                    "row k1|5|12.5|20240131|a<b&c 가", "row k2|-3|0.25|20240201|"}));
  }
}

TEST_F(XmlExchangeTest, AnEmptyStoreExportsEmptyColumnsAndRows) {
  CPaxelRecord store;
  const std::u16string path = core::Utf8ToUtf16((dir / "empty.xml").string());
  ASSERT_EQ(Export(store, u"", path), S_OK);
  EXPECT_EQ(ReadFile(dir / "empty.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Dataset><Columns/><Rows/></Dataset>\r\n");
}

TEST_F(XmlExchangeTest, ColumnsAndRowsAreReadByTheirRules) {
  struct Case {
    const char* name;
    std::string document;
    std::vector<std::string> read;
  } cases[] = {
      {"names are case-sensitive, type words are not, property words are; numbers 2 to 5 are properties",
       "<root><x><Columns>\n <column Name=\"skipped\"/>\n <!-- c -->\n"
       " <Column Name=\"a\" Type=\"STRING\" Size=\"12abc\" Property=\"keyvalue\"/>\n"
       " <Column Name=\"b\" Type=\"Dec\" Decimal=\"3x\" Property=\"Const\"/>\n"
       " <Column Name=\"c\" Type=\"int\" Size=\"\" Decimal=\"4\" Property=\"2\"/>\n"
       " <Column Name=\"c1\" Property=\"1\"/><Column Name=\"c5\" Property=\"5\"/><Column Name=\"c9\" Property=\"12\"/>\n"
       " <Column Type=\"varchar\" Size=\"x\" Property=\"sequence\"/>\n"
       " <Column Name=\"d\" Property=\"const\"/><Column Name=\"e\" Type=\"url\" Property=\"ref\"/>"
       "<Column Name=\"f\" Type=\"char\" Property=\"notnull\"/><Column Name=\"g\" Type=\"bigint\"/>"
       "<Column Name=\"h\" Type=\"date\"/>\n</Columns></x></root>",
       {"column a 1 2 12 0", "column b 3 0 20 3", "column c 2 2 20 0", "column c1 1 0 255 0", "column c5 1 5 255 0",
        "column c9 1 0 255 0", "column Column 1 3 0 0", "column d 1 2 255 0",
        "column e 5 5 2047 0", "column f 8 4 255 0", "column g 9 0 20 0", "column h 4 0 8 0"}},
      {"rows: values by Data, white space after the last leaves a comma, a Row without Data adds none",
       "<D><Columns><Column Name=\"a\"/><Column Name=\"b\"/></Columns><Rows>\n"
       "<Row><Data>1</Data><Data> x <b>y</b></Data></Row>\n"
       "<Row>\n  <Data>2</Data>\n  <data>no</data><Data/>\n</Row>\n"
       "<Row><Other/></Row><Row/><row><Data>no</Data></row>\n</Rows></D>",
       {"column a 1 0 255 0", "column b 1 0 255 0", "row 1| x y", "row 2||,"}},
      {"no Rows: the columns only", "<D><Columns><Column Name=\"a\"/></Columns></D>", {"column a 1 0 255 0"}},
      {"Columns without Column", "<D><Columns>\n</Columns><Rows><Row><Data>1</Data></Row></Rows></D>", {"row 1"}},
      {"no Columns", "<D><Rows/></D>", {"error 54004 <Columns>"}},
      {"not XML", "<D><Columns></D>", {"error 54000 XML Error Code : 0xC00CE04C "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadText(c.document).lines, c.read);
  }
  // A missing document.
  Read missing = ReadDocument(core::Utf8ToUtf16((dir / "missing.xml").string()));
  ASSERT_EQ(missing.lines.size(), 1u);
  EXPECT_TRUE(missing.lines[0].starts_with("error 54000 XML Error Code : 0x")) << missing.lines[0];
  EXPECT_FALSE(missing.complete);
}

TEST_F(XmlExchangeTest, RowsComeInBatches) {
  std::string document = "<D><Columns><Column Name=\"a\" Type=\"int\"/></Columns><Rows>";
  for (int i = 1; i <= 25; ++i) document += "<Row><Data>" + std::to_string(i) + "</Data></Row>";
  Read read = ReadDocument(Write("rows.xml", document + "</Rows></D>"), u"", 10);
  ASSERT_EQ(read.lines.size(), 26u);
  EXPECT_EQ(read.lines.back(), "row 25");
  EXPECT_TRUE(read.complete);
}

TEST_F(XmlExchangeTest, StyleSheetsTransformAndTheirFaultsHaveTheirCodes) {
  const std::u16string source = Write("src.xml", "<list><item code=\"A\"/><item code=\"B\"/></list>");
  const std::string sheetHead =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\">";
  const std::u16string good = Write(
      "good.xsl", sheetHead +
                      "<Dataset><Columns><Column Name=\"code\" Size=\"4\"/></Columns><Rows><xsl:for-each "
                      "select=\"list/item\"><Row><Data><xsl:value-of select=\"@code\"/></Data></Row></xsl:for-each>"
                      "</Rows></Dataset></xsl:template></xsl:stylesheet>");
  EXPECT_EQ(ReadDocument(source, good).lines, (std::vector<std::string>{"column code 1 0 4 0", "row A", "row B"}));
  // Output that is not a document: the transformed text does not parse.
  const std::u16string text = Write("text.xsl", sheetHead + "just text</xsl:template></xsl:stylesheet>");
  Read transformed = ReadDocument(source, text);
  ASSERT_EQ(transformed.lines.size(), 1u);
  EXPECT_TRUE(transformed.lines[0].starts_with("error 54001 ")) << transformed.lines[0];
  const std::u16string broken = Write("broken.xsl", sheetHead + "</xsl:stylesheet>");
  Read sheet = ReadDocument(source, broken);
  ASSERT_EQ(sheet.lines.size(), 1u);
  EXPECT_TRUE(sheet.lines[0].starts_with("error 54002 ")) << sheet.lines[0];
}

TEST_F(XmlExchangeTest, ReadingStopsWhenAskedTo) {
  std::atomic<int> running{0};
  int columns = 0, rows = 0;
  XmlImportOutput output;
  output.failed = [](int, std::u16string) { ADD_FAILURE(); };
  output.columns = [&](std::vector<XmlColumn> c) { columns += static_cast<int>(c.size()); };
  output.rows = [&](std::vector<XmlRow> r) { rows += static_cast<int>(r.size()); };
  const std::u16string url =
      Write("s.xml", "<D><Columns><Column Name=\"a\"/></Columns><Rows><Row><Data>1</Data></Row></Rows></D>");
  EXPECT_FALSE(ReadXmlImport(url, u"", running, 10, output));
  EXPECT_EQ(columns, 0);
  EXPECT_EQ(rows, 0);
}

TEST_F(XmlExchangeTest, ParseErrorsAreFormattedAndCut) {
  com::ComPtr<IXMLDOMDocument> document;
  ASSERT_EQ(CreateXmlDocument(document.put()), S_OK);
  VARIANT_BOOL ok = VARIANT_FALSE;
  document->loadXML(core::Bstr(u"<a>\n  <b></a>").get(), &ok);
  com::ComPtr<IXMLDOMParseError> error;
  document->get_parseError(error.put());
  const std::u16string text = FormatXmlParseError(error.get());
  EXPECT_TRUE(text.starts_with(u"XML Error Code : 0xC00CE04C \nURL :  \nLine : 2 \nLinePosition : 10 \nFilePosition : 13\nReason : ")) << U8(text);
  EXPECT_NE(text.find(u" \nSrcText:  <b></a>"), std::u16string::npos) << U8(text);
  document->loadXML(core::Bstr(u"<a>\n<b " + std::u16string(2000, u'x') + u"</a>").get(), &ok);
  document->get_parseError(error.put());
  EXPECT_EQ(FormatXmlParseError(error.get()).size(), 1024u);
}

TEST_F(XmlExchangeTest, RowTextsQuoteTextsAndCutThemInBytes) {
  CPaxelRecord store;
  store.AddColumn(u"s", kTypeString, kPropNormal, 5, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 20, 0);
  store.AddColumn(u"u", kTypeUrl, kPropNormal, 0, 0);
  store.AddColumn(u"c", kTypeChar, kPropNormal, 3, 0);
  struct Case {
    XmlRow row;
    const char16_t* text;
  } cases[] = {
      {{{u"ab\"c", u"12", u"x\\y", u"ok"}, false}, u"\"ab\\\"c\",12,\"x\\\\y\",\"ok\""},
      // Korean takes two bytes a character in 949: a third would not fit.
      {{{u"가나다", u"1,5", u"", u"abcd"}, false}, u"\"가나\",1,5,\"\",\"abc\""},
      {{{u"a", u"", u"", u"", u"extra"}, true}, u"\"a\",,\"\",\"\",extra,"},
      {{{}, false}, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildXmlRowText(store, c.row, 949), c.text);
}

}  // namespace
}  // namespace folio::dataset::testing
