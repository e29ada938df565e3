#include <cstdlib>

#include "com/activation.h"
#include "com/stream.h"
#include "net_testserver/test_server.h"
#include "temp_dir.h"
#include "xml_test_util.h"

namespace folio::xml::testing {
namespace {

using folio::net::testing::Reply;
using folio::net::testing::TestServer;

// Registration writes the registry of a FOLIO_HOME of the test's own.
class ActivationTest : public XmlTest {
 protected:
  void SetUp() override {
    const char* home = std::getenv("FOLIO_HOME");
    m_previousHome = home ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("FOLIO_HOME", m_home.path().c_str(), 1);
    XmlTest::SetUp();
    ASSERT_EQ(S_OK, RegisterClasses());
  }
  void TearDown() override {
    XmlTest::TearDown();
    if (m_previousHome) ::setenv("FOLIO_HOME", m_previousHome->c_str(), 1);
    else ::unsetenv("FOLIO_HOME");
  }

  TempDir m_home;
  std::optional<std::string> m_previousHome;
};

TEST_F(ActivationTest, DocumentsAreCreatedByTheProgIdsAndClassesComponentsName) {
  struct Case {
    const char16_t* progId;
    CLSID clsid;
  };
  for (const Case& c : {Case{u"Msxml2.DOMDocument", CLSID_DOMDocument26}, Case{u"MSXML.DOMDocument", CLSID_DOMDocument},
                        Case{u"Microsoft.XMLDOM", CLSID_DOMDocument}}) {
    SCOPED_TRACE(Narrow(c.progId));
    CLSID clsid{};
    ASSERT_EQ(S_OK, CLSIDFromProgID(c.progId, &clsid));
    EXPECT_EQ(c.clsid, clsid);
    ComPtr<IXMLDOMDocument> created;
    ASSERT_EQ(S_OK, folio::com::CreateInstance(clsid, &created));
    VARIANT_BOOL ok = VARIANT_FALSE;
    created->loadXML(Bstr(u"<r/>"), &ok);
    EXPECT_EQ(VARIANT_TRUE, ok);
  }
  EXPECT_EQ(u"Both", folio::com::ClassThreadingModel(CLSID_DOMDocument26));
  // Registering again changes nothing; unregistering removes the names.
  EXPECT_EQ(S_OK, RegisterClasses());
  EXPECT_EQ(S_OK, UnregisterClasses());
  CLSID clsid{};
  EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromProgID(u"Msxml2.DOMDocument", &clsid));
}

TEST_F(ActivationTest, HttpRequestGetsSynchronously) {
  TestServer server;
  server.Answer("/res.txt", Reply::Text("\xEF\xBB\xBFkey=\"\xEA\xB0\x92\"", "text/plain"));
  server.Answer("/doc.xml", Reply::Text("<r>x</r>", "text/xml"));
  CLSID clsid{};
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"Msxml2.XMLHTTP", &clsid));
  EXPECT_EQ(CLSID_XMLHTTP26, clsid);
  ComPtr<IXMLHTTPRequest> http;
  ASSERT_EQ(S_OK, folio::com::CreateInstance(CLSID_XMLHTTP26, &http));
  LONG state = -1;
  http->get_readyState(&state);
  EXPECT_EQ(0, state);
  LONG status = 0;
  EXPECT_TRUE(FAILED(http->get_status(&status)));  // nothing sent yet

  ASSERT_EQ(S_OK, http->open(Bstr(u"GET"), Bstr(server.WUrl("/res.txt")), Variant(false), Variant::Missing(),
                             Variant::Missing()));
  ASSERT_EQ(S_OK, http->setRequestHeader(Bstr(u"X-Test"), Bstr(u"1")));
  ASSERT_EQ(S_OK, http->send(Variant::Missing()));
  http->get_readyState(&state);
  EXPECT_EQ(4, state);
  http->get_status(&status);
  EXPECT_EQ(200, status);
  EXPECT_EQ(u"값", Get(&IXMLHTTPRequest::get_responseText, http).substr(5, 1));
  Bstr length;
  http->getResponseHeader(Bstr(u"content-length"), &length);
  EXPECT_EQ(u"12", length.view());
  EXPECT_EQ("1", server.Requests().at(0).HeaderValue("X-Test").value_or(""));
  Variant stream;
  ASSERT_EQ(S_OK, http->get_responseStream(&stream));
  ComPtr<IStream> bytes;
  ASSERT_EQ(S_OK, stream.punkVal->QueryInterface(IStream::iid, bytes.put_void()));
  char buffer[32] = {};
  ULONG read = 0;
  bytes->Read(buffer, sizeof buffer, &read);
  EXPECT_EQ(12u, read);

  ASSERT_EQ(S_OK, http->open(Bstr(u"GET"), Bstr(server.WUrl("/doc.xml")), Variant(false), Variant::Missing(),
                             Variant::Missing()));
  ASSERT_EQ(S_OK, http->send(Variant::Missing()));
  ComPtr<IDispatch> xml;
  ASSERT_EQ(S_OK, http->get_responseXML(&xml));
  ComPtr<IXMLDOMNode> node = xml.As<IXMLDOMNode>();
  EXPECT_EQ(u"x", TextOf(node));

  // An error status is an answer like any other.
  http->open(Bstr(u"GET"), Bstr(server.WUrl("/missing")), Variant(false), Variant::Missing(), Variant::Missing());
  ASSERT_EQ(S_OK, http->send(Variant::Missing()));
  http->get_status(&status);
  EXPECT_EQ(404, status);
}

TEST_F(ActivationTest, HttpRequestRefusesWhatItCannotDo) {
  ComPtr<IXMLHTTPRequest> http;
  ASSERT_EQ(S_OK, folio::com::CreateInstance(CLSID_XMLHTTP26, &http));
  EXPECT_EQ(E_NOTIMPL, http->open(Bstr(u"GET"), Bstr(u"http://127.0.0.1:1/"), Variant::Missing(), Variant::Missing(),
                                  Variant::Missing()));  // asynchronous by default
  EXPECT_EQ(E_NOTIMPL, http->open(Bstr(u"PUT"), Bstr(u"http://127.0.0.1:1/"), Variant(false), Variant::Missing(),
                                  Variant::Missing()));
  EXPECT_TRUE(FAILED(http->send(Variant::Missing())));  // not open
  ASSERT_EQ(S_OK, http->open(Bstr(u"GET"), Bstr(u"http://127.0.0.1:1/"), Variant(false), Variant::Missing(),
                             Variant::Missing()));
  EXPECT_TRUE(FAILED(http->setRequestHeader(Bstr(u"X-A"), Bstr(u"v\r\nInjected: 1"))));
  EXPECT_TRUE(FAILED(http->send(Variant(u"body"))));
}

}  // namespace
}  // namespace folio::xml::testing
