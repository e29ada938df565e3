#include <thread>
#include <vector>

#include "xml_test_util.h"

namespace folio::xml::testing {
namespace {

using DocumentTest = XmlTest;

TEST_F(DocumentTest, ParseErrorGivesLineColumnReasonAndSource) {
  EXPECT_FALSE(LoadXml(u"<a>\n  <b>x</b>\n  <c x='1' x='2'/>\n</a>"));
  auto error = ParseError();
  LONG code = 0, line = 0, linepos = 0, filepos = 0;
  error->get_errorCode(&code);
  error->get_line(&line);
  error->get_linepos(&linepos);
  error->get_filepos(&filepos);
  EXPECT_NE(0, code);
  EXPECT_EQ(3, line);
  EXPECT_EQ(17, linepos);  // just after the repeated attribute
  EXPECT_EQ(std::u16string(u"  <c x='1' x='2'/>"), Get(&IXMLDOMParseError::get_srcText, error));
  EXPECT_NE(std::u16string::npos, Get(&IXMLDOMParseError::get_reason, error).find(u"x"));
  EXPECT_EQ(4 + 11 + 16, filepos);  // characters before the line, plus the column
  // A failed load leaves an empty document.
  EXPECT_FALSE(Root());
}

TEST_F(DocumentTest, ColumnsCountCharactersNotBytes) {
  EXPECT_FALSE(LoadXml(u"<a>\n<b>한글 & </b></a>"));
  LONG line = 0, linepos = 0;
  ParseError()->get_line(&line);
  ParseError()->get_linepos(&linepos);
  EXPECT_EQ(2, line);
  EXPECT_EQ(8, linepos);
}

TEST_F(DocumentTest, MalformedTextsAreRefusedWithACode) {
  for (const char16_t* text : {u"", u"plain text", u"<a>", u"<a></b>", u"<a/><b/>", u"<?xml version='1.0'?>"}) {
    EXPECT_FALSE(LoadXml(text)) << Narrow(text);
    EXPECT_NE(0, ErrorCode()) << Narrow(text);
  }
  EXPECT_TRUE(LoadXml(u"<a/>"));
  EXPECT_EQ(0, ErrorCode());
}

TEST_F(DocumentTest, DeclarationIsTheFirstChildAndXmlDropsItsEncoding) {
  ASSERT_TRUE(LoadXml(u"<?xml version=\"1.0\" encoding=\"euc-kr\"?><root><item>값</item></root>"));
  ComPtr<IXMLDOMNode> first;
  doc->get_firstChild(&first);
  DOMNodeType type{};
  first->get_nodeType(&type);
  EXPECT_EQ(NODE_PROCESSING_INSTRUCTION, type);
  EXPECT_EQ(u"xml", NameOf(first));
  EXPECT_EQ(u"<?xml version=\"1.0\"?>\r\n<root><item>값</item></root>\r\n", XmlOf(doc));
  // The declared encoding does not matter to a text load.
  EXPECT_EQ(u"값", TextOf(Select(u"/root/item")));
}

TEST_F(DocumentTest, WhiteSpaceIsDroppedUnlessPreserved) {
  const char16_t* text = u"<r>\n  <a> x </a>\n  <b xml:space='preserve'>  </b>\n</r>";
  ASSERT_TRUE(LoadXml(text));
  LONG count = 0;
  ComPtr<IXMLDOMNodeList> children;
  Root()->get_childNodes(&children);
  children->get_length(&count);
  EXPECT_EQ(2, count);
  EXPECT_EQ(u"x", TextOf(Select(u"/r/a")));
  EXPECT_EQ(u"  ", Get(&IXMLDOMNode::get_xml, Select(u"/r/b/text()")));

  doc->put_preserveWhiteSpace(VARIANT_TRUE);
  ASSERT_TRUE(LoadXml(text));
  Root()->get_childNodes(&children);
  children->get_length(&count);
  EXPECT_EQ(5, count);
  EXPECT_EQ(u" x ", TextOf(Select(u"/r/a")));
}

TEST_F(DocumentTest, BuildsTheDocumentAnExportWrites) {
  ComPtr<IXMLDOMProcessingInstruction> pi;
  ASSERT_EQ(S_OK, doc->createProcessingInstruction(Bstr(u"xml"), Bstr(u"version=\"1.0\" encoding=\"utf-8\""), &pi));
  doc->put_preserveWhiteSpace(VARIANT_TRUE);
  ComPtr<IXMLDOMElement> dataset, columns, column, rows, row, data;
  doc->createElement(Bstr(u"Dataset"), &dataset);
  doc->createElement(Bstr(u"Columns"), &columns);
  doc->createElement(Bstr(u"Column"), &column);
  column->setAttribute(Bstr(u"Name"), Variant(u"ID"));
  column->setAttribute(Bstr(u"Size"), Variant(20));
  columns->appendChild(column.get(), nullptr);
  doc->createElement(Bstr(u"Rows"), &rows);
  doc->appendChild(pi.get(), nullptr);
  doc->appendChild(dataset.get(), nullptr);
  dataset->appendChild(columns.get(), nullptr);
  dataset->appendChild(rows.get(), nullptr);
  doc->createElement(Bstr(u"Row"), &row);
  doc->createElement(Bstr(u"Data"), &data);
  data->put_text(Bstr(u"a<b&c"));
  row->appendChild(data.get(), nullptr);
  doc->createElement(Bstr(u"Data"), &data);
  row->appendChild(data.get(), nullptr);
  rows->appendChild(row.get(), nullptr);
  EXPECT_EQ(
      u"<?xml version=\"1.0\"?>\r\n"
      u"<Dataset><Columns><Column Name=\"ID\" Size=\"20\"/></Columns><Rows><Row><Data>a&lt;b&amp;c</Data><Data/>"
      u"</Row></Rows></Dataset>\r\n",
      XmlOf(doc));
}

TEST_F(DocumentTest, PropertiesOfSelectionAreCheckedAndKept) {
  EXPECT_EQ(S_OK, doc->setProperty(Bstr(u"SelectionLanguage"), Variant(u"XPath")));
  EXPECT_TRUE(FAILED(doc->setProperty(Bstr(u"SelectionLanguage"), Variant(u"XSLPattern"))));
  EXPECT_EQ(S_OK, doc->setProperty(Bstr(u"SelectionNamespaces"), Variant(u"xmlns:a='urn:a'  xmlns:b=\"urn:b\"")));
  EXPECT_TRUE(FAILED(doc->setProperty(Bstr(u"SelectionNamespaces"), Variant(u"a='urn:a'"))));
  EXPECT_TRUE(FAILED(doc->setProperty(Bstr(u"NoSuchProperty"), Variant(u"x"))));
  Variant value;
  ASSERT_EQ(S_OK, doc->getProperty(Bstr(u"SelectionNamespaces"), &value));
  EXPECT_EQ(u"xmlns:a='urn:a'  xmlns:b=\"urn:b\"", folio::core::BstrView(value.bstrVal));
}

TEST_F(DocumentTest, FlagsAreRememberedAndLoadsCompleteAtOnce) {
  VARIANT_BOOL flag = VARIANT_FALSE;
  doc->get_async(&flag);
  EXPECT_EQ(VARIANT_TRUE, flag);
  doc->put_async(VARIANT_FALSE);
  doc->get_async(&flag);
  EXPECT_EQ(VARIANT_FALSE, flag);
  doc->put_resolveExternals(VARIANT_TRUE);
  doc->get_resolveExternals(&flag);
  EXPECT_EQ(VARIANT_TRUE, flag);
  ASSERT_TRUE(LoadXml(u"<a/>"));
  LONG state = 0;
  doc->get_readyState(&state);
  EXPECT_EQ(4, state);
}

TEST_F(DocumentTest, DocumentTypeIsALeafNodeThatStays) {
  ASSERT_TRUE(LoadXml(u"<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e 'x'>]><r>&e;</r>"));
  ComPtr<IXMLDOMNode> doctype;
  doc->get_firstChild(&doctype);
  DOMNodeType type{};
  doctype->get_nodeType(&type);
  EXPECT_EQ(NODE_DOCUMENT_TYPE, type);
  VARIANT_BOOL has = VARIANT_TRUE;
  doctype->hasChildNodes(&has);
  EXPECT_EQ(VARIANT_FALSE, has);
  EXPECT_EQ(u"x", TextOf(ComPtr<IXMLDOMNode>(Root().get())));
  // Its entities are referred to from the tree: it cannot go.
  EXPECT_TRUE(FAILED(doc->removeChild(doctype.get(), nullptr)));
  ComPtr<IXMLDOMElement> other;
  doc->createElement(Bstr(u"other"), &other);
  EXPECT_TRUE(FAILED(doc->replaceChild(other.get(), doctype.get(), nullptr)));
  EXPECT_EQ(u"<!DOCTYPE r [\n<!ELEMENT r ANY>\n<!ENTITY e \"x\">\n]>\r\n<r>&e;</r>\r\n", XmlOf(doc));
}

// A worker thread (an import) parses in its own apartment while the page's
// thread goes on: each sees its own documents and its own parse errors.
TEST_F(DocumentTest, ThreadsParseTheirOwnDocuments) {
  auto work = [](int seed, LONG* line) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
      ComPtr<IXMLDOMDocument2> own;
      CreateDocument(std::addressof(own));
      std::u16string text = u"<r>";
      for (int i = 0; i < seed; ++i) text += u"\n<item/>";
      text += u"\n<bad></r>";
      for (int round = 0; round < 50; ++round) {
        VARIANT_BOOL ok = VARIANT_TRUE;
        own->loadXML(Bstr(text), &ok);
        ComPtr<IXMLDOMParseError> error;
        own->get_parseError(&error);
        error->get_line(line);
        if (ok) *line = -1;
      }
    }
    CoUninitialize();
  };
  std::vector<LONG> lines(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work, 10 * (t + 1), &lines[static_cast<size_t>(t)]);
  for (auto& t : threads) t.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(10 * (t + 1) + 2, lines[static_cast<size_t>(t)]);
}

}  // namespace
}  // namespace folio::xml::testing
