#include "com/errorinfo.h"
#include "com/stream.h"
#include "net_testserver/test_server.h"
#include "xml_test_util.h"

namespace folio::xml::testing {
namespace {

class SelectTransformTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    ASSERT_TRUE(LoadXml(
        u"<?xml version='1.0'?><DeltaLoad><Options><UpdateMode>ALWAYS</UpdateMode><OpenPage Mode='ALWAYS'/>"
        u"</Options><Update><COMPONENT CLSID='{1}'/><file Name='a.dll'/><FILE Name='b.dll'/></Update></DeltaLoad>"));
  }
  std::u16string Names(const ComPtr<IXMLDOMNodeList>& list) {
    std::u16string names;
    for (ComPtr<IXMLDOMNode> n; list->nextNode(&n) == S_OK;) names += NameOf(n) + u" ";
    return names;
  }
  ComPtr<IXMLDOMDocument2> Stylesheet(std::u16string_view text) {
    ComPtr<IXMLDOMDocument2> style;
    EXPECT_EQ(S_OK, CreateDocument(std::addressof(style)));
    EXPECT_TRUE(LoadXmlInto(style, text));
    return style;
  }
};

TEST_F(SelectTransformTest, SelectsWithXPath) {
  ComPtr<IXMLDOMNodeList> items;
  ASSERT_EQ(S_OK, doc->selectNodes(Bstr(u"DeltaLoad/Update/*"), &items));
  LONG length = 0;
  items->get_length(&length);
  EXPECT_EQ(3, length);
  EXPECT_EQ(u"COMPONENT file FILE ", Names(items));
  ComPtr<IXMLDOMNode> options = Select(u"DeltaLoad/Options");
  ASSERT_TRUE(options);
  EXPECT_EQ(u"ALWAYS", TextOf(Select(u"UpdateMode", options.get())));
  EXPECT_EQ(u"ALWAYS", TextOf(Select(u"OpenPage/@Mode", options.get())));
  EXPECT_FALSE(Select(u"Missing", options.get()));
  ComPtr<IXMLDOMNode> none;
  EXPECT_EQ(S_FALSE, doc->selectSingleNode(Bstr(u"//Nothing"), &none));
  // The declaration is not part of what XPath sees.
  ComPtr<IXMLDOMNodeList> top;
  doc->selectNodes(Bstr(u"/node()"), &top);
  EXPECT_EQ(u"DeltaLoad ", Names(top));
}

TEST_F(SelectTransformTest, BadExpressionsFailWithADescription) {
  ComPtr<IXMLDOMNodeList> list;
  for (const char16_t* query : {u"DeltaLoad/[", u"count(//FILE)", u"x:y"}) {
    SCOPED_TRACE(Narrow(query));
    EXPECT_TRUE(FAILED(doc->selectNodes(Bstr(query), &list)));
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(S_OK, GetErrorInfo(0, &info));
    Bstr description;
    info->GetDescription(&description);
    EXPECT_FALSE(description.empty());
  }
}

TEST_F(SelectTransformTest, SelectsWithTheSelectionNamespaces) {
  ASSERT_TRUE(LoadXml(u"<r xmlns='urn:data' xmlns:q='urn:q'><item>1</item><q:item>2</q:item></r>"));
  ASSERT_EQ(S_OK, doc->setProperty(Bstr(u"SelectionNamespaces"), Variant(u"xmlns:d='urn:data' xmlns:z='urn:q'")));
  EXPECT_EQ(u"1", TextOf(Select(u"/d:r/d:item")));
  EXPECT_EQ(u"2", TextOf(Select(u"/d:r/z:item")));
  EXPECT_FALSE(Select(u"/r/item"));
}

TEST_F(SelectTransformTest, SelectionListsFollowChanges) {
  ComPtr<IXMLDOMNodeList> files;
  doc->selectNodes(Bstr(u"//FILE"), &files);
  LONG length = 0;
  files->get_length(&length);
  EXPECT_EQ(1, length);
  ComPtr<IXMLDOMElement> added;
  doc->createElement(Bstr(u"FILE"), &added);
  Select(u"//Update")->appendChild(added.get(), nullptr);
  files->get_length(&length);
  EXPECT_EQ(2, length);
}

TEST_F(SelectTransformTest, TransformsWithAStylesheet) {
  auto style = Stylesheet(
      u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
      u"<xsl:output method='xml' encoding='euc-kr'/>"
      u"<xsl:template match='/'><Dataset><Columns><Column Name='NAME' Type='string'/></Columns><Rows>"
      u"<xsl:for-each select='//Update/*'><Row><Data><xsl:value-of select='@Name|@CLSID'/></Data></Row>"
      u"</xsl:for-each></Rows></Dataset></xsl:template></xsl:stylesheet>");
  Bstr output;
  ASSERT_EQ(S_OK, doc->transformNode(style.get(), &output));
  std::u16string text(output.view());
  EXPECT_EQ(0u, text.find(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
  EXPECT_NE(std::u16string::npos,
            text.find(u"<Rows><Row><Data>{1}</Data></Row><Row><Data>a.dll</Data></Row><Row><Data>b.dll</Data></Row>"));
  // The result loads as a document in its turn.
  ComPtr<IXMLDOMDocument2> result;
  ASSERT_EQ(S_OK, CreateDocument(std::addressof(result)));
  ASSERT_TRUE(LoadXmlInto(result, text));
  // And straight into a document object, or into a stream in the output encoding.
  ASSERT_EQ(S_OK, doc->transformNodeToObject(style.get(), Variant(static_cast<IUnknown*>(result.get()))));
  ComPtr<IXMLDOMNodeList> rows;
  result->selectNodes(Bstr(u"/Dataset/Rows/Row"), &rows);
  LONG count = 0;
  rows->get_length(&count);
  EXPECT_EQ(3, count);
  ComPtr<IStream> stream = folio::com::CreateMemoryStream();
  ASSERT_EQ(S_OK, doc->transformNodeToObject(style.get(), Variant(static_cast<IUnknown*>(stream.get()))));
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  EXPECT_GT(stat.cbSize.QuadPart, 0u);
}

TEST_F(SelectTransformTest, StylesheetFaultsAreReported) {
  Bstr output;
  auto notXsl = Stylesheet(u"<plain/>");
  EXPECT_TRUE(FAILED(doc->transformNode(notXsl.get(), &output)));
  auto badCall = Stylesheet(
      u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
      u"<xsl:template match='/'><xsl:value-of select='no-such-function()'/></xsl:template></xsl:stylesheet>");
  EXPECT_TRUE(FAILED(doc->transformNode(badCall.get(), &output)));
}

TEST_F(SelectTransformTest, StylesheetsCannotReachOutside) {
  folio::net::testing::TestServer server;
  server.Answer("/part.xsl", folio::net::testing::Reply::Text(
                                 "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'/>"));
  server.Answer("/data.xml", folio::net::testing::Reply::Text("<secret>S</secret>"));
  Bstr output;
  auto importing = Stylesheet(u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                              u"<xsl:import href='" + server.WUrl("/part.xsl") + u"'/></xsl:stylesheet>");
  EXPECT_TRUE(FAILED(doc->transformNode(importing.get(), &output)));
  auto reading = Stylesheet(u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                            u"<xsl:template match='/'><out><xsl:value-of select=\"document('" +
                            server.WUrl("/data.xml") + u"')\"/></out></xsl:template></xsl:stylesheet>");
  HRESULT hr = doc->transformNode(reading.get(), &output);
  EXPECT_TRUE(FAILED(hr) || output.view().find(u"S</out>") == std::u16string_view::npos);
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace folio::xml::testing
