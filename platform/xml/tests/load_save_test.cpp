#include "core/codepage.h"
#include "net_testserver/test_server.h"
#include "temp_dir.h"
#include "xml_test_util.h"

namespace folio::xml::testing {
namespace {

using folio::net::testing::Reply;
using folio::net::testing::TestServer;

class LoadSaveTest : public XmlTest {
 protected:
  bool Load(std::u16string_view source) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    doc->load(Variant(source), &ok);
    return ok == VARIANT_TRUE;
  }
  static std::u16string Wide(const std::filesystem::path& path) { return folio::core::Utf8ToUtf16(path.string()); }
  TempDir dir;
};

TEST_F(LoadSaveTest, LoadsFromAPathAndAFileUrl) {
  auto path = dir.Write("data.xml", "<?xml version=\"1.0\"?>\n<r><v>1</v></r>");
  ASSERT_TRUE(Load(Wide(path)));
  EXPECT_EQ(u"1", TextOf(Select(u"/r/v")));
  EXPECT_EQ(Wide(path), Get(&IXMLDOMDocument::get_url, doc));
  ASSERT_TRUE(Load(u"file://" + Wide(path)));
  EXPECT_EQ(u"1", TextOf(Select(u"/r/v")));
  EXPECT_FALSE(Load(Wide(dir.Path("missing.xml"))));
  EXPECT_EQ(INET_E_OBJECT_NOT_FOUND, ErrorCode());
}

TEST_F(LoadSaveTest, LoadsFromTheServer) {
  TestServer server;
  server.Answer("/data.xml", Reply::Text("<r><v>served</v></r>", "text/xml"));
  server.Answer("/broken.xml", Reply::Text("<r><v>served</r>", "text/xml"));
  ASSERT_TRUE(Load(server.WUrl("/data.xml")));
  EXPECT_EQ(u"served", TextOf(Select(u"/r/v")));
  EXPECT_FALSE(Load(server.WUrl("/missing.xml")));
  EXPECT_EQ(INET_E_OBJECT_NOT_FOUND, ErrorCode());
  EXPECT_FALSE(Load(server.WUrl("/broken.xml")));
  LONG line = 0;
  ParseError()->get_line(&line);
  EXPECT_EQ(1, line);
  EXPECT_EQ(server.WUrl("/broken.xml"), Get(&IXMLDOMParseError::get_url, ParseError()));
}

TEST_F(LoadSaveTest, ReadsTheEncodingsDocumentsDeclare) {
  struct Case {
    const char* declared;
    UINT codePage;
    const char16_t* text;
  };
  const Case cases[] = {
      {"euc-kr", 949, u"한글 자료"},          {"ks_c_5601-1987", 949, u"값"},
      {"shift_jis", 932, u"日本語テキスト"}, {"windows-1252", 1252, u"café €"},
      {"utf-8", CP_UTF8, u"mixed 한 日 é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    std::string bytes = std::string("<?xml version=\"1.0\" encoding=\"") + c.declared + "\"?><r>" +
                        folio::core::ToNarrow(c.text, c.codePage) + "</r>";
    ASSERT_TRUE(Load(Wide(dir.Write("enc.xml", bytes))));
    EXPECT_EQ(c.text, TextOf(ComPtr<IXMLDOMNode>(Root().get())));
  }
  // UTF-16 by its byte-order mark.
  std::string utf16("\xFF\xFE", 2);
  for (char16_t ch : std::u16string(u"<?xml version=\"1.0\" encoding=\"utf-16\"?><r>둘</r>")) {
    utf16.push_back(static_cast<char>(ch & 0xFF));
    utf16.push_back(static_cast<char>(ch >> 8));
  }
  ASSERT_TRUE(Load(Wide(dir.Write("u16.xml", utf16))));
  EXPECT_EQ(u"둘", TextOf(ComPtr<IXMLDOMNode>(Root().get())));
  // A name nobody knows is refused, not guessed.
  EXPECT_FALSE(Load(Wide(dir.Write("bad.xml", "<?xml version=\"1.0\" encoding=\"x-unknown\"?><r/>"))));
  EXPECT_NE(0, ErrorCode());
}

TEST_F(LoadSaveTest, SaveWritesTheDeclaredEncodingAndReadsBack) {
  struct Case {
    const char16_t* encoding;
    UINT codePage;
  };
  for (const Case& c : {Case{u"utf-8", CP_UTF8}, Case{u"euc-kr", 949}}) {
    SCOPED_TRACE(Narrow(c.encoding));
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"" + std::u16string(c.encoding) +
                          u"\"?><Dataset><Row><Data>가나다 &amp; abc</Data><Data/></Row></Dataset>";
    ASSERT_TRUE(LoadXml(text));
    auto path = dir.Path("saved.xml");
    ASSERT_EQ(S_OK, doc->save(Variant(Wide(path))));
    std::u16string expected = u"<?xml version=\"1.0\" encoding=\"" + std::u16string(c.encoding) +
                              u"\"?>\r\n<Dataset><Row><Data>가나다 &amp; abc</Data><Data/></Row></Dataset>\r\n";
    EXPECT_EQ(folio::core::ToNarrow(expected, c.codePage), TempDir::Read(path));
    ASSERT_TRUE(Load(Wide(path)));
    EXPECT_EQ(u"가나다 & abc", TextOf(Select(u"/Dataset/Row/Data[1]")));
  }
}

TEST_F(LoadSaveTest, SavesUtf16WithItsByteOrderMark) {
  ASSERT_TRUE(LoadXml(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>셋</r>"));
  auto path = dir.Path("u16.xml");
  ASSERT_EQ(S_OK, doc->save(Variant(Wide(path))));
  std::string bytes = TempDir::Read(path);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::string("\xFF\xFE<\0", 4), bytes.substr(0, 4));
  ASSERT_TRUE(Load(Wide(path)));
  EXPECT_EQ(u"셋", TextOf(ComPtr<IXMLDOMNode>(Root().get())));
}

TEST_F(LoadSaveTest, CharactersTheEncodingLacksAreSavedAsReferences) {
  ASSERT_TRUE(LoadXml(u"<?xml version=\"1.0\" encoding=\"euc-kr\"?><r>한 日 😀</r>"));
  auto path = dir.Path("refs.xml");
  ASSERT_EQ(S_OK, doc->save(Variant(Wide(path))));
  ASSERT_TRUE(Load(Wide(path)));
  EXPECT_EQ(u"한 日 😀", TextOf(ComPtr<IXMLDOMNode>(Root().get())));
}

TEST_F(LoadSaveTest, SaveFailuresAreReportedAndWriteNothing) {
  ASSERT_TRUE(LoadXml(u"<?xml version=\"1.0\" encoding=\"x-unknown\"?><r/>"));
  auto path = dir.Path("never.xml");
  EXPECT_TRUE(FAILED(doc->save(Variant(Wide(path)))));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(LoadXml(u"<r/>"));
  EXPECT_TRUE(FAILED(doc->save(Variant(Wide(dir.Path("no/such/folder/x.xml"))))));
  EXPECT_TRUE(FAILED(doc->save(Variant(42))));
}

TEST_F(LoadSaveTest, ExternalEntitiesAndDtdsAreNeverFetched) {
  TestServer server;
  server.Answer("/evil", Reply::Text("EVIL"));
  auto secret = dir.Write("secret.txt", "SECRET");
  std::u16string text = u"<!DOCTYPE r SYSTEM \"" + server.WUrl("/evil") + u"\" [\n" +
                        u"<!ENTITY file SYSTEM \"file://" + Wide(secret) + u"\">\n" +
                        u"<!ENTITY net SYSTEM \"" + server.WUrl("/evil") + u"\">\n" +
                        u"<!ENTITY % param SYSTEM \"" + server.WUrl("/evil") + u"\">\n%param;\n" +
                        u"<!ENTITY inner \"inside\">\n]>\n<r>&file;&net;&inner;</r>";
  doc->put_resolveExternals(VARIANT_TRUE);  // remembered, and changes nothing
  ASSERT_TRUE(LoadXml(text));
  std::u16string content = TextOf(doc);
  EXPECT_EQ(std::u16string::npos, content.find(u"SECRET"));
  EXPECT_EQ(std::u16string::npos, content.find(u"EVIL"));
  EXPECT_NE(std::u16string::npos, content.find(u"inside"));
  EXPECT_TRUE(server.Requests().empty());
  // The same from a file.
  ASSERT_TRUE(Load(Wide(dir.Write("entities.xml", Narrow(text)))));
  EXPECT_EQ(std::u16string::npos, TextOf(doc).find(u"SECRET"));
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace folio::xml::testing
