// The install-information document: options, items, their refusals, and
// the evaluation of every item against what is installed.
#include "installer/install_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/registry.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "installer/security.h"
#include "net/scripted_source.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "test_signer.h"
#include "test_support.h"
#include "xml/xml.h"

namespace folio::installer {
namespace {

using com::testing::StaThread;
using com::testing::TempHome;

class Host final : public IInstallInfoHost {
 public:
  std::vector<std::pair<int, std::string>> reports;
  std::vector<int> closed;
  std::vector<std::string> steps;
  int begins = 0;
  int knownRemovals = 0;
  void ReportError(int code, const std::string& detail) override { reports.emplace_back(code, detail); }
  void CloseInstaller(int code) override { closed.push_back(code); }
  void SetStepText(const std::string& text) override { steps.push_back(text); }
  void PostBegin() override { ++begins; }
  void RemoveKnownComponents() override { ++knownRemovals; }
};

class Document : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(xml::RegisterClasses(), S_OK);
    m_reader.place.address = u"http://example.test/app/info.xml";
    m_reader.place.source = m_reader.place.address;
  }
  com::ComPtr<IXMLDOMDocument> Parse(const std::u16string& text) {
    com::ComPtr<IXMLDOMDocument> document;
    CoCreateInstance(CLSID_DOMDocument26, nullptr, CLSCTX_INPROC_SERVER, IXMLDOMDocument::iid,
                     reinterpret_cast<void**>(document.put()));
    core::Bstr xml(text);
    VARIANT_BOOL ok = VARIANT_FALSE;
    document->loadXML(xml, &ok);
    EXPECT_EQ(ok, VARIANT_TRUE);
    return document;
  }
  // Reads only the options or only the items of a document.
  void Options(const std::u16string& options) {
    m_options = CInstallOptions{};
    m_reader.ReadOptions(Parse(u"<DeltaLoad><Options>" + options + u"</Options></DeltaLoad>").get());
  }
  HRESULT Items(const std::u16string& update, const std::u16string& options = u"") {
    m_items.RemoveAll();
    m_host = Host{};
    m_options = CInstallOptions{};
    auto document = Parse(u"<DeltaLoad><Options>" + options + u"</Options><Update>" + update + u"</Update></DeltaLoad>");
    m_reader.ReadOptions(document.get());
    return m_reader.ReadUpdateItems(document.get());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < m_items.GetSize(); ++i) names.push_back(core::Utf16ToUtf8(m_items[i]->Name.view()));
    return names;
  }

  TempHome m_home;
  StaThread m_sta;
  Host m_host;
  CInstallOptions m_options;
  CInfoPtrArray<CUpdateInfo> m_items;
  CUserSettings m_user;
  CInstallInfoReader m_reader{m_host, m_options, m_items, m_user};
};

TEST_F(Document, OptionsHaveTheirDefaultsAndTheirRules) {
  Options(u"");
  CInstallOptions d;
  EXPECT_TRUE(d.UpdateConfirm && d.KillIEConfirm && d.ShowMore && d.AutoStart);
  EXPECT_FALSE(d.RegisterAfterEachDownload || d.OpenPageAlways || d.ShowAllItems || d.Remove || d.Korean ||
               d.RemoveReport);
  EXPECT_EQ(d.FinishTimeout, 0);
  EXPECT_EQ(d.UpdateMode, 2);
  EXPECT_EQ(d.CompletedMessageTitle, "Update Completed !");
  EXPECT_EQ(d.InstallMode, 0);
  EXPECT_EQ(d.DeleteMode, 0);
  EXPECT_EQ(m_options.UpdateConfirm, d.UpdateConfirm);

  struct Case {
    std::u16string xml;
    std::function<bool(const CInstallOptions&)> check;
  } cases[] = {
      {u"<UpdateConfirm>no</UpdateConfirm>", [](auto& o) { return o.UpdateConfirm; }},  // case-sensitive: still on
      {u"<UpdateConfirm>No</UpdateConfirm>", [](auto& o) { return !o.UpdateConfirm; }},
      {u"<UpdateConfirm>FALSE</UpdateConfirm>", [](auto& o) { return !o.UpdateConfirm; }},
      {u"<UpdateConfirm>False</UpdateConfirm>", [](auto& o) { return o.UpdateConfirm; }},
      {u"<KillIEConfirm>0</KillIEConfirm>", [](auto& o) { return !o.KillIEConfirm; }},
      {u"<FinishTimeout>5s</FinishTimeout>", [](auto& o) { return o.FinishTimeout == 5; }},
      {u"<FinishTimeout>-1</FinishTimeout>", [](auto& o) { return o.FinishTimeout == -1; }},
      {u"<Registration>AFTERONEDOWNLOAD</Registration>", [](auto& o) { return o.RegisterAfterEachDownload; }},
      {u"<Registration>afteronedownload</Registration>", [](auto& o) { return !o.RegisterAfterEachDownload; }},
      {u"<UpdateMode>ALWAYS</UpdateMode>", [](auto& o) { return o.UpdateMode == 1; }},
      {u"<UpdateMode>NOTEXIST</UpdateMode>", [](auto& o) { return o.UpdateMode == 3; }},
      {u"<UpdateMode>NOTSAME</UpdateMode>", [](auto& o) { return o.UpdateMode == 4; }},
      {u"<UpdateMode>always</UpdateMode>", [](auto& o) { return o.UpdateMode == 2; }},
      {u"<OpenPage Mode=\"ALWAYS\"><OnCompleted>http://x/done</OnCompleted></OpenPage>",
       [](auto& o) { return o.OpenPageAlways && o.OpenPageOnCompleted == "http://x/done"; }},
      {u"<CompletedMessage Title=\"T\">Done</CompletedMessage>",
       [](auto& o) { return o.CompletedMessage == "Done" && o.CompletedMessageTitle == "T"; }},
      {u"<DisplayMoreInfo ShowMore=\"NO\">ALL</DisplayMoreInfo>", [](auto& o) { return !o.ShowMore && o.ShowAllItems; }},
      {u"<AutoStart>No</AutoStart>", [](auto& o) { return !o.AutoStart; }},
      {u"<Remove/>", [](auto& o) { return o.Remove; }},
      {u"<Display Lang=\"KOR\"/>", [](auto& o) { return o.Korean; }},
      {u"<Display Lang=\"kor\"/>", [](auto& o) { return !o.Korean; }},
      {u"<UpdateConfirmMessage Title=\"A\">B</UpdateConfirmMessage>",
       [](auto& o) { return o.UpdateConfirmMessageTitle == "A" && o.UpdateConfirmMessage == "B"; }},
      {u"<CloseBrowserMessage Title=\"C\">D</CloseBrowserMessage>",
       [](auto& o) { return o.CloseBrowserMessageTitle == "C" && o.CloseBrowserMessage == "D"; }},
      {u"<ConfirmCancelMessage Title=\"E\">F</ConfirmCancelMessage>",
       [](auto& o) { return o.ConfirmCancelMessageTitle == "E" && o.ConfirmCancelMessage == "F"; }},
      {u"<RemoveReport>anything</RemoveReport>", [](auto& o) { return o.RemoveReport; }},
      {u"<FileFolder>%TEMP%x</FileFolder>", [](auto& o) { return o.FileFolder == "%TEMP%x"; }},
      {u"<InstallMode>AFTERCAB</InstallMode><DeleteMode>DLL</DeleteMode>",
       [](auto& o) { return o.InstallMode == 2 && o.DeleteMode == 3; }},
      {u"<InstallMode>ALL</InstallMode><DeleteMode>ALL</DeleteMode>",
       [](auto& o) { return o.InstallMode == 4 && o.DeleteMode == 1; }},
      {u"<InstallMode>dll</InstallMode><DeleteMode>cab</DeleteMode>",
       [](auto& o) { return o.InstallMode == 0 && o.DeleteMode == 0; }},
      {u"<TrustZone>x</TrustZone>", [](auto& o) { return o.UpdateConfirm; }},
  };
  for (const auto& c : cases) {
    Options(c.xml);
    EXPECT_TRUE(c.check(m_options)) << core::Utf16ToUtf8(c.xml);
  }
}

TEST_F(Document, ItemsGetTheirClassesAndAddresses) {
  ASSERT_EQ(Items(u"<component Name=\"Grid\" CLSID=\"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}\" CabFile=\"cab/grid.cab\" "
                  u"Version=\"1,2,3,4\"><Dependency FileName=\"QvGrid.dll\" CLSID=\"{A}\"/>"
                  u"<Dependency filename=\"QvGrid.inf\"/></component>"
                  u"<FILE Name=\"bin/QvModule.dll\" CLSID=\"{B}\" Version=\"1,0,0,1\"/>"
                  u"<File name=\"data/a.txt\" version=\"2,0,0,0\"/>"
                  u"<file Name=\"b.txt\" modifydate=\"2000-04-19 15:33:42\"/><Other Name=\"x\"/>",
                  u"<InstallMode>ALL</InstallMode>"),
            0);
  ASSERT_EQ(m_items.GetSize(), 4);
  struct Expected {
    int itemClass, itemKind;
    const char16_t* folder;
    const char16_t* file;
  } expected[] = {{1, 1, u"http://example.test/app/cab/", u"grid.cab"},
                  {1, 3, u"http://example.test/app/bin/", u"QvModule.dll"},
                  {2, 4, u"http://example.test/app/data/", u"a.txt"},
                  {2, 2, u"http://example.test/app/", u"b.txt"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m_items[i]->ItemClass, expected[i].itemClass) << i;
    EXPECT_EQ(m_items[i]->ItemKind, expected[i].itemKind) << i;
    EXPECT_EQ(m_items[i]->SourceFolder.view(), expected[i].folder) << i;
    EXPECT_EQ(m_items[i]->FileName.view(), expected[i].file) << i;
  }
  EXPECT_EQ(m_items[1]->Name.view(), u"QvModule.dll");  // a FILE's name becomes its file's
  ASSERT_EQ(m_items[0]->Dependencies.GetSize(), 2);
  EXPECT_EQ(m_items[0]->Dependencies[0]->Kind, 1);
  EXPECT_EQ(m_items[0]->Dependencies[1]->Kind, 2);
  EXPECT_EQ(m_items[3]->ModifyDate.view(), u"2000-04-19 15:33:42");
}

TEST_F(Document, ModesChooseTheItemsTaken) {
  const std::u16string items =
      u"<COMPONENT Name=\"C\" CLSID=\"{C}\" CabFile=\"c.cab\"/><FILE Name=\"f.dll\" CLSID=\"{F}\"/>"
      u"<FILE Name=\"d.txt\" modifydate=\"2000-01-01 00:00:00\"/>";
  struct Case {
    std::u16string options;
    std::vector<std::string> names;
  } cases[] = {
      {u"", {"C", "d.txt"}},  // a FILE without a date is left out
      {u"<InstallMode>DLL</InstallMode>", {"f.dll", "d.txt"}},
      {u"<InstallMode>AFTERDLL</InstallMode>", {"f.dll", "d.txt"}},
      {u"<InstallMode>AFTERCAB</InstallMode>", {"C", "d.txt"}},
      {u"<InstallMode>ALL</InstallMode>", {"C", "f.dll", "d.txt"}},
      {u"<DeleteMode>CAB</DeleteMode>", {"C"}},
      {u"<DeleteMode>DLL</DeleteMode>", {"f.dll", "d.txt"}},
      {u"<DeleteMode>ALL</DeleteMode><InstallMode>DLL</InstallMode>", {"C", "f.dll", "d.txt"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Items(items, c.options), 0) << core::Utf16ToUtf8(c.options);
    EXPECT_EQ(Names(), c.names) << core::Utf16ToUtf8(c.options);
  }
  // The update manager's own class, written without braces, is dropped.
  ASSERT_EQ(Items(u"<COMPONENT Name=\"M\" CLSID=\"7A868592-7D06-44CF-ADF1-EF7517BD8F3A\" CabFile=\"m.cab\"/>"
                  u"<COMPONENT Name=\"N\" CLSID=\"{7A868592-7D06-44CF-ADF1-EF7517BD8F3A}\" CabFile=\"n.cab\"/>"),
            0);
  EXPECT_EQ(Names(), std::vector<std::string>{"N"});
  // No Update items: the list stays as it was.
  auto document = Parse(u"<DeltaLoad><Update/></DeltaLoad>");
  EXPECT_EQ(m_reader.ReadUpdateItems(document.get()), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"N"});
}

TEST_F(Document, RefusedItemsReportAndEndTheRun) {
  struct Case {
    const char* what;
    std::u16string items;
    int code;
    std::string detail;
  } cases[] = {
      {"a capitalised CABFILE is not found", u"<COMPONENT Name=\"G\" CLSID=\"{G}\" CABFILE=\"g.cab\"/>", 2005,
       "Component : G\n설치할 파일이 지정되지 않았습니다."},
      {"no class identifier", u"<COMPONENT Name=\"G\" CabFile=\"g.cab\"/>", 2005,
       "Component : G\nFile Name : \nCSLID항목이 지정되지 않았습니다."},
      {"two FILEs with one identifier", u"<FILE Name=\"a.dll\" CLSID=\"{X}\"/><FILE Name=\"b.dll\" CLSID=\"{X}\"/>",
       2016, "Component : b.dll\nFile Name : \n"},
      {"a COMPONENT after a FILE with its identifier",
       u"<FILE Name=\"a.dll\" CLSID=\"{X}\"/><COMPONENT Name=\"G\" CLSID=\"{X}\" CabFile=\"g.cab\"/>", 2016,
       "Component : G\nFile Name : \n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Items(c.items, u"<InstallMode>ALL</InstallMode>"), E_FAIL) << c.what;
    ASSERT_EQ(m_host.reports.size(), 1u) << c.what;
    EXPECT_EQ(m_host.reports[0].first, c.code) << c.what;
    EXPECT_EQ(m_host.reports[0].second, c.detail) << c.what;
    EXPECT_EQ(m_host.closed, std::vector<int>{-1}) << c.what;
  }
  // The other order is accepted: the FILE's check also compares the kind.
  EXPECT_EQ(Items(u"<COMPONENT Name=\"G\" CLSID=\"{X}\" CabFile=\"g.cab\"/><FILE Name=\"a.dll\" CLSID=\"{X}\"/>",
                  u"<InstallMode>ALL</InstallMode>"),
            0);
  EXPECT_EQ(m_items.GetSize(), 2);
}

TEST_F(Document, LoadingReportsParseErrorsAndNeedsADomain) {
  net::testing::TestSigner signer;
  signer.Trust(m_home.dir() + "/trusted.pem");
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped(clock);
  auto source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed(source);
  const std::string broken = "<DeltaLoad>\n  <Options>\n</DeltaLoad>";
  source->On(u"http://example.test/app/info.xml", net::Script::Ok(WriteEnvelope(broken, false, "example.test", false)));
  source->On(u"http://example.test/app/info.xml.p7s",
             net::Script::Ok(signer.Sign(WriteEnvelope(broken, false, "example.test", false))));
  EXPECT_EQ(m_reader.LoadInstallInformation(), E_FAIL);
  ASSERT_EQ(m_host.reports.size(), 1u);
  EXPECT_EQ(m_host.reports[0].first, 2005);
  EXPECT_NE(m_host.reports[0].second.find("\nLine : 3 \n"), std::string::npos) << m_host.reports[0].second;
  EXPECT_NE(m_host.reports[0].second.find("XML Error Code : 0x"), std::string::npos);
  EXPECT_EQ(m_host.begins, 0);
  EXPECT_EQ(m_host.steps, std::vector<std::string>{"Loading XML "});

  // A good document posts the begin message.
  const std::string good = "<DeltaLoad><Options><Remove/></Options><Update/></DeltaLoad>";
  source->On(u"http://example.test/ok/info.xml", net::Script::Ok(good));
  source->On(u"http://example.test/ok/info.xml.p7s", net::Script::Ok(signer.Sign(good)));
  m_reader.place.address = m_reader.place.source = u"http://example.test/ok/info.xml";
  EXPECT_EQ(m_reader.LoadInstallInformation(), 0);
  EXPECT_EQ(m_host.begins, 1);
  EXPECT_EQ(m_host.knownRemovals, 1);

  // A local path has no domain: the run ends without a message.
  Host quiet;
  CInstallInfoReader local(quiet, m_options, m_items, m_user);
  local.place.address = local.place.source = core::Utf8ToUtf16(m_home.dir() + "/info.xml");
  EXPECT_NE(local.LoadInstallInformation(), 0);
  EXPECT_TRUE(quiet.reports.empty());
  EXPECT_EQ(quiet.begins, 0);

  // Without the parser's class: 2004 with an empty detail.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Msxml2.DOMDocument");
  Host noParser;
  CInstallInfoReader without(noParser, m_options, m_items, m_user);
  without.place = m_reader.place;
  EXPECT_NE(without.LoadInstallInformation(), 0);
  ASSERT_EQ(noParser.reports.size(), 1u);
  EXPECT_EQ(noParser.reports[0], std::make_pair(2004, std::string()));
}

TEST(InstallInfoText, VersionsAndAddresses) {
  int n[4];
  ParseVersionText("1,2,3,4", n);
  EXPECT_EQ(std::vector<int>(n, n + 4), (std::vector<int>{1, 2, 3, 4}));
  ParseVersionText("11,5", n);
  EXPECT_EQ(std::vector<int>(n, n + 4), (std::vector<int>{11, 5, 0, 0}));
  ParseVersionText("1,2,3,4,5", n);
  EXPECT_EQ(n[3], 4);  // the fourth is the rest, read as by atoi
  EXPECT_EQ(CombineUrl(u"http://h/a/b/", u"../c.cab"), u"http://h/a/c.cab");
  EXPECT_EQ(CombineUrl(u"not a url", u"x"), u"");
  EXPECT_TRUE(IsMessageResourceFile("ResKoreaMsgU.dll"));
  EXPECT_FALSE(IsMessageResourceFile("reskoreamsgu.dll"));
}

}  // namespace
}  // namespace folio::installer
