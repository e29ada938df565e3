// The manager's reading of the install information against a loopback
// server: the page's own host only, the errors, the options, the items'
// decision, and the fetched bytes kept for the installer.
#include "updatemanager/xml_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "com/registry.h"
#include "core/wtext.h"
#include "installer/deploy_utils.h"
#include "installer/security.h"
#include "net_testserver/test_server.h"
#include "net/url_moniker.h"
#include "shell/folders.h"
#include "test_signer.h"
#include "test_site.h"
#include "test_support.h"
#include "win/responder.h"
#include "xml/xml.h"

namespace folio::updatemanager {
namespace {

using com::testing::StaThread;
using com::testing::TempHome;
using net::testing::Reply;
using net::testing::TestServer;
using net::testing::TestSigner;

// Registered with a module of version 1,2,1,69.
constexpr char kClsid[] = "{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}";

std::string Document(const std::string& options, const std::string& items) {
  return "<?xml version=\"1.0\"?>\n<DeltaLoad><Options>" + options + "</Options><Update>" + items +
         "</Update></DeltaLoad>";
}
std::string Component(const std::string& clsid, const std::string& version, const std::string& extra = "") {
  return "<Component CLSID=\"" + clsid + "\" Version=\"" + version + "\"" + extra + "/>";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Reader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(xml::RegisterClasses(), S_OK);
    m_signer.Trust(m_home.dir() + "/trusted.pem");
    const std::string module = m_home.dir() + "/QvReport.so";
    std::filesystem::copy_file(FOLIO_VERSIONED_MODULE, module);
    com::RegSetString(HKEY_CLASSES_ROOT, u"CLSID\\" + core::Utf8ToUtf16(kClsid) + u"\\InprocServer32", u"",
                      core::Utf8ToUtf16(module));
    m_site = com::Make<com::testing::Site>(nullptr, u"manager", core::Variant(), true);
    m_site->pageUrl = m_server.WUrl("/setup/page.html");
    m_site->makeMoniker = [](LPCWSTR url, IMoniker** moniker) { return CreateURLMoniker(nullptr, url, moniker); };
    m_responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(m_responder);
  }
  void TearDown() override { win::SetResponder(nullptr); }

  // Serves the bytes, signed by the trusted publisher, at a new path.
  std::u16string Serve(const std::string& bytes, bool signedByTrusted = true) {
    const std::string path = "/setup/" + std::to_string(++m_served) + "/info.xml";
    m_server.Answer(path, Reply::Text(bytes, "text/xml"));
    if (signedByTrusted) m_server.Answer(path + ".p7s", Reply::Text(m_signer.Sign(bytes), "application/pkcs7-signature"));
    return m_server.WUrl(path);
  }
  int Read(CXMLParser& parser, const std::string& document, bool keep = false) {
    return parser.Load(Serve(document), keep, m_site.get());
  }

  TempHome m_home;
  StaThread m_sta;
  TestServer m_server;
  TestSigner m_signer;
  com::ComPtr<com::testing::Site> m_site;
  std::shared_ptr<win::ScriptedResponder> m_responder;
  int m_served = 0;
};

TEST_F(Reader, OnlyTheDocumentOfThePagesOwnHostIsFetched) {
  const std::string document = Document("", Component(kClsid, "9,9,9,9"));
  const std::u16string here = Serve(document);
  // The same server under another host name; an inline document; no page.
  std::u16string elsewhere = here;
  elsewhere.replace(elsewhere.find(u"127.0.0.1"), 9, u"localhost");
  const std::u16string inlineDocument = core::Utf8ToUtf16(document);
  struct Case {
    const char* what;
    std::u16string source;
    IOleClientSite* site;
  } cases[] = {
      {"another host", elsewhere, m_site.get()},
      {"an inline document", inlineDocument, m_site.get()},
      {"no page", here, nullptr},
  };
  for (const Case& c : cases) {
    CXMLParser parser;
    EXPECT_EQ(parser.Load(c.source, false, c.site), -1) << c.what;
    EXPECT_EQ(parser.errorCode, kErrorOtherHost) << c.what;
    EXPECT_TRUE(parser.errorText.empty()) << c.what;
  }
  EXPECT_TRUE(m_server.Requests().empty());
  CXMLParser parser;
  EXPECT_EQ(parser.Load(here, false, m_site.get()), 0);
}

TEST_F(Reader, WhatCannotBeReadSaysWhy) {
  {
    CXMLParser parser;
    EXPECT_EQ(Read(parser, "<DeltaLoad><Options></DeltaLoad>"), -1);
    EXPECT_EQ(parser.errorCode, kErrorNotXml);
    EXPECT_EQ(core::Utf16ToUtf8(parser.errorText).rfind("XML Error Code : 0x", 0), 0u)
        << core::Utf16ToUtf8(parser.errorText);
    EXPECT_NE(parser.errorText.find(u"\nLine : 1 \n"), std::u16string::npos);
  }
  {
    // Unsigned, signed by someone not trusted, missing.
    CXMLParser unsignedDoc, untrusted, missing;
    EXPECT_EQ(unsignedDoc.Load(Serve(Document("", ""), false), false, m_site.get()), -1);
    EXPECT_EQ(unsignedDoc.errorCode, kErrorNoDocument);
    EXPECT_NE(unsignedDoc.errorText.find(u"signature"), std::u16string::npos);
    const std::string bytes = Document("", "");
    const std::u16string url = Serve(bytes, false);
    m_server.Answer("/setup/" + std::to_string(m_served) + "/info.xml.p7s", Reply::Text(TestSigner().Sign(bytes)));
    EXPECT_EQ(untrusted.Load(url, false, m_site.get()), -1);
    EXPECT_EQ(untrusted.errorCode, kErrorNoDocument);
    EXPECT_NE(untrusted.errorText.find(u"trusted publisher"), std::u16string::npos);
    EXPECT_EQ(missing.Load(m_server.WUrl("/setup/none.xml"), false, m_site.get()), -1);
    EXPECT_EQ(missing.errorCode, kErrorNoDocument);
    EXPECT_FALSE(missing.errorText.empty());
  }
}

TEST_F(Reader, TheOptionsTheManagerUses) {
  CXMLParser defaults;
  EXPECT_EQ(Read(defaults, Document("", "")), -2);
  EXPECT_EQ(defaults.updateMode, 2);
  EXPECT_EQ(defaults.deleteMode, 0);
  EXPECT_FALSE(defaults.elevation || defaults.elevationQuestion || defaults.elevationUsesPage || defaults.removeReport ||
               defaults.cleanup);
  EXPECT_EQ(defaults.elevationTitle, u"웹 페이지의 메시지");
  EXPECT_EQ(defaults.allSiteNote, -1);
  EXPECT_TRUE(defaults.savedPath.empty());

  CXMLParser parser;
  EXPECT_EQ(Read(parser, Document("<UpdateMode>notSame</UpdateMode><Title>Orders</Title><Image src=\"title.bmp\"/>"
                                  "<RemoveReport>NO</RemoveReport><FileFolder>%TEMP%/items</FileFolder>"
                                  "<Elevation Mode=\"yes\"><ElevationMessage>TRUE</ElevationMessage>"
                                  "<ElevationURL>https://example.test/up</ElevationURL><TitleMessage>T</TitleMessage>"
                                  "<BodyMessage>B</BodyMessage><ActivityURL>on</ActivityURL></Elevation>"
                                  "<DeleteMode>cab</DeleteMode>",
                                  "")),
            -2);
  EXPECT_EQ(parser.updateMode, 4);
  EXPECT_EQ(parser.title, "Orders");
  EXPECT_EQ(parser.imageAddress, "title.bmp");
  EXPECT_TRUE(parser.removeReport);  // present, whatever it says
  EXPECT_EQ(parser.fileFolder, "%TEMP%/items");
  EXPECT_TRUE(parser.elevation);
  EXPECT_TRUE(parser.elevationQuestion);
  EXPECT_EQ(parser.elevationAddress, "https://example.test/up");
  EXPECT_EQ(parser.elevationTitle, u"T");
  EXPECT_EQ(parser.elevationText, u"B");
  EXPECT_FALSE(parser.elevationUsesPage);  // only YES, TRUE or 1
  EXPECT_EQ(parser.deleteMode, 2);
}

// Each document lists items against the class registered at 1,2,1,69.
TEST_F(Reader, TheItemsDecideWhetherTheInstallerRuns) {
  const std::string own = "7A868592-7D06-44CF-ADF1-EF7517BD8F3A";
  struct Case {
    const char* what;
    std::string options;
    std::string items;
    int expected;
  } cases[] = {
      {"the same version", "", Component(kClsid, "1,2,1,69"), -2},
      {"a blank after each comma", "", Component(kClsid, "1, 2, 1, 69"), -2},
      {"a newer version listed", "", Component(kClsid, "1,2,1,70"), 0},
      {"an older version listed", "", Component(kClsid, "1,2,1,68"), -2},
      {"an older one, NOTSAME", "<UpdateMode>NOTSAME</UpdateMode>", Component(kClsid, "1,2,1,68"), 0},
      {"any version, notexist in any case", "<UpdateMode>notExist</UpdateMode>", Component(kClsid, "9,9,9,9"), -2},
      {"ALWAYS", "<UpdateMode>ALWAYS</UpdateMode>", Component(kClsid, "1,2,1,69"), 0},
      {"a delete mode", "<DeleteMode>DLL</DeleteMode>", Component(kClsid, "1,2,1,69"), 0},
      {"three parts against four", "", Component(kClsid, "1,2,1"), 0},
      {"the manager itself", "", Component(own, "1,0,0,0"), -2},
      {"the manager itself in lower case", "", Component("7a868592-7d06-44cf-adf1-ef7517bd8f3a", "1,0,0,0"), -2},
      {"the manager with braces", "", Component("{" + own + "}", "1,0,0,0"), 0},
      {"Remove TRUE", "", Component(kClsid, "1,2,1,69", " Remove=\"TRUE\""), -2},
      {"Remove true", "", Component(kClsid, "1,2,1,69", " Remove=\"true\""), 0},
      {"a class not registered", "", Component("{11111111-2222-3333-4444-555555555555}", "1,0,0,0"), 0},
      {"no class", "", "<Component Version=\"1,0,0,0\"/>", 0},
      {"not a class", "", Component("not a class", "1,0,0,0"), 0},
      {"one current, one not", "", Component(kClsid, "1,2,1,69") + Component(kClsid, "2,0,0,0"), 0},
      {"a file of a class", "", "<File Name=\"x/c.cab\" CLSID=\"" + std::string(kClsid) + "\" Version=\"1,2,1,69\"/>",
       -2},
      {"other elements", "", "<Note CLSID=\"{11111111-2222-3333-4444-555555555555}\"/>", -2},
  };
  for (const Case& c : cases) {
    CXMLParser parser;
    EXPECT_EQ(Read(parser, Document(c.options, c.items)), c.expected) << c.what;
  }
  EXPECT_TRUE(m_responder->Asked().empty());
}

TEST_F(Reader, FilesAreLookedForWhereTheInstallerPutsThem) {
  // The message-resource libraries go to the system folder (by their exact
  // name); other files to the document's folder, its macros resolved.
  char buffer[1024];
  const std::string system(buffer, GetSystemDirectoryA(buffer, sizeof buffer));
  const std::string temp(buffer, GetTempPathA(sizeof buffer, buffer));
  const std::string items = shell::FileSystemPathA(temp + "/items");
  std::filesystem::create_directories(shell::FileSystemPathA(system));
  std::filesystem::create_directories(items);
  std::ofstream(shell::FileSystemPathA(system + "/ResKoreaMsgU.dll")) << "k";
  std::ofstream(items + "/grid.dll") << "g";
  std::string korea, grid;
  ASSERT_EQ(installer::GetFileTimeText(system + "/ResKoreaMsgU.dll", korea), 1);
  ASSERT_EQ(installer::GetFileTimeText(temp + "/items/grid.dll", grid), 1);

  auto file = [](const std::string& name, const std::string& date) {
    return "<File Name=\"http://host/files/" + name + "\" modifydate=\"" + date + "\"/>";
  };
  const std::string folder = "<FileFolder>%TEMP%/items</FileFolder>";
  struct Case {
    const char* what;
    std::string options;
    std::string items;
    int expected;
  } cases[] = {
      {"in the system folder", "", file("ResKoreaMsgU.dll", korea), -2},
      {"another case is another file", folder, file("reskoreamsgu.dll", korea), 0},
      {"in the file folder", folder, file("grid.dll", grid), -2},
      {"listed later than the file", folder, file("grid.dll", "2099-01-01 00:00:00"), 0},
      {"listed earlier than the file", folder, file("grid.dll", "2001-01-01 00:00:00"), -2},
      {"missing", folder, file("none.dll", grid), 0},
      {"missing, NOTEXIST", folder + "<UpdateMode>NOTEXIST</UpdateMode>", file("grid.dll", "2099-01-01 00:00:00"),
       -2},
  };
  for (const Case& c : cases) {
    CXMLParser parser;
    EXPECT_EQ(Read(parser, Document(c.options, c.items)), c.expected) << c.what;
  }
  EXPECT_TRUE(m_responder->Asked().empty());

  // A file with nothing to judge it by is shown to the user and counts as
  // current.
  CXMLParser parser;
  EXPECT_EQ(Read(parser, Document(folder, "<File Name=\"http://host/files/grid.dll\"/>")), -2);
  ASSERT_EQ(m_responder->Asked().size(), 1u);
  EXPECT_EQ(m_responder->Asked()[0].caption, u"업데이트 항목을 확인할수 없습니다.");
  EXPECT_NE(m_responder->Asked()[0].text.find(u"File : " + core::Utf8ToUtf16(temp) + u"/items/grid.dll"),
            std::u16string::npos)
      << core::Utf16ToUtf8(m_responder->Asked()[0].text);
}

TEST_F(Reader, TheFetchedBytesAreKeptAsTheyCame) {
  // Enciphered under the page's host; the browser's all-site setting is
  // read, never written.
  com::RegSetString(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Internet Explorer", u"Version", u"11.0.9600.0");
  const std::string plain = Document("", Component(kClsid, "2,0,0,0"));
  const std::string envelope = installer::WriteEnvelope(plain, false, "127.0.0.1", false);
  CXMLParser parser;
  EXPECT_EQ(Read(parser, envelope, /*keep=*/true), 0);
  ASSERT_FALSE(parser.savedPath.empty());
  EXPECT_EQ(parser.savedPath.substr(parser.savedPath.size() - 21), "/DL3TempInstaller.enc");
  EXPECT_EQ(ReadAll(shell::FileSystemPathA(parser.savedPath)), envelope);
  EXPECT_EQ(parser.allSiteNote, -1);
  EXPECT_EQ(installer::GetInstallerOption("ApplyAllSite"), -1);

  // A plain document is kept as it is; nothing to install or a failed
  // reading keeps nothing (the installer will not run).
  const std::string outdated = Document("", Component(kClsid, "1,2,1,70"));
  CXMLParser plainDocument;
  EXPECT_EQ(Read(plainDocument, outdated, true), 0);
  EXPECT_EQ(ReadAll(shell::FileSystemPathA(plainDocument.savedPath)), outdated);
  std::filesystem::remove(shell::FileSystemPathA(plainDocument.savedPath));
  CXMLParser current, failed;
  EXPECT_EQ(Read(current, Document("", Component(kClsid, "1,2,1,69")), true), -2);
  EXPECT_EQ(Read(failed, "<DeltaLoad>", true), -1);
  EXPECT_TRUE(current.savedPath.empty());
  EXPECT_TRUE(failed.savedPath.empty());
  EXPECT_FALSE(std::filesystem::exists(shell::FileSystemPathA(plainDocument.savedPath)));
}

}  // namespace
}  // namespace folio::updatemanager
