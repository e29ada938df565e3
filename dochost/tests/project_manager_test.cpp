// The project manager against the loopback test server: request parameters
// from a document's query, manager files run in the VBScript engine with
// the manager's members as globals, resources they import, and a manager
// file's resources filling a translated page.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/class_factory.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/resource/project_manager.h"
#include "dochost/store/page_tree.h"
#include "dochost/translate/translate_buffer.h"
#include "map_table_test.h"
#include "net_testserver/test_server.h"
#include "script/vbscript.h"
#include "test_support.h"
#include "win/msgbox.h"
#include "win/responder.h"
#include "xml/xml.h"

using namespace folio::dochost;
using folio::core::Bstr;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

// The message boxes shown, as "caption|text".
std::vector<std::string> Told(const folio::win::ScriptedResponder& responder) {
  std::vector<std::string> texts;
  for (const auto& q : responder.Asked()) texts.push_back(folio::core::Utf16ToUtf8(q.caption + u"|" + q.text));
  return texts;
}

HRESULT GetProjectManagerFactory(REFIID riid, void** ppv) {
  auto factory = folio::com::Make<folio::com::ClassFactory<CProjectManager>>();
  return factory ? factory->QueryInterface(riid, ppv) : E_OUTOFMEMORY;
}

struct ProjectManagerTest : ::testing::Test {
  void SetUp() override {
    folio::core::SetSystemAnsiCodePage(949);
    folio::xml::RegisterClasses();
    ASSERT_EQ(folio::script::RegisterVBScript(), S_OK);
    recorder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
    folio::win::SetResponder(recorder);
  }
  void TearDown() override { folio::win::SetResponder(nullptr); }

  // A manager whose base is the document /app/doc.fol of the server.
  folio::com::ComPtr<CProjectManager> Manager() {
    auto manager = folio::com::Make<CProjectManager>();
    manager->SetBaseURL(Bstr(server.WUrl("/app/doc.fol")));
    return manager;
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& request : server.Requests()) paths.push_back(request.path);
    return paths;
  }
  static std::string Params(CProjectManager& manager) {
    std::string text;
    for (const auto& [name, value] : manager.Parameters())
      text += (text.empty() ? "" : " ") + folio::core::Utf16ToUtf8(name + u"=" + value);
    return text;
  }

  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  TestServer server;
  std::shared_ptr<folio::win::ScriptedResponder> recorder;
};

}  // namespace

TEST_F(ProjectManagerTest, TheQueryGivesParametersAndItsManagerFileRunsOnce) {
  server.Answer("/app/proj.vbs", Reply::Text("AddRParam \"seen\", RParam(\"mode\")\r\nalert \"hello \" & RParam(\"mgrfile\")\r\n"));
  auto manager = Manager();
  EXPECT_EQ(manager->SetUrlSearchParameter(Bstr(server.WUrl("/app/doc.fol?mgrfile=proj.vbs&mode=2"))), S_OK);
  EXPECT_EQ(Paths(), std::vector<std::string>{"/app/proj.vbs"});
  EXPECT_EQ(Params(*manager), "mgrfile=proj.vbs mode=2 seen=2");
  EXPECT_EQ(Told(*recorder), std::vector<std::string>{"Project Manager Script|hello proj.vbs"});
  EXPECT_TRUE(manager->ParamLoad());
  // Loaded from the query already: another manager file is not fetched.
  EXPECT_EQ(manager->LoadManager(Bstr(u"other.vbs")), S_OK);
  EXPECT_EQ(Paths().size(), 1u);

  const struct {
    const char16_t* url;
    HRESULT result;
    const char* params;
  } queries[] = {
      {u"doc.fol?a&b=1", S_OK, "b=1"},
      {u"doc.fol?a=x=y", S_OK, "a=y"},
      {u"doc.fol?x=1&y=2&x=3&=4&z=", S_OK, "x=3 y=2"},
      {u"doc.fol?n=%41+b", S_OK, "n=%41+b"},  // nothing is decoded
      {u"doc.fol", S_FALSE, ""},
  };
  for (const auto& q : queries) {
    auto other = Manager();
    EXPECT_EQ(other->SetUrlSearchParameter(Bstr(q.url)), q.result) << folio::core::Utf16ToUtf8(q.url);
    EXPECT_EQ(Params(*other), q.params) << folio::core::Utf16ToUtf8(q.url);
    EXPECT_FALSE(other->ParamLoad());
  }
}

TEST_F(ProjectManagerTest, ParametersByNameAndWithoutAHandler) {
  auto manager = Manager();
  Bstr value;
  EXPECT_EQ(manager->put_RParam(Bstr(u"k"), Bstr(u"v")), S_FALSE);
  EXPECT_EQ(manager->get_RParam(Bstr(u"k"), &value), S_FALSE);
  EXPECT_EQ(Params(*manager), "");
  EXPECT_EQ(manager->AddRParam(Bstr(u"k"), Bstr(u"v")), S_OK);
  EXPECT_EQ(manager->put_RParam(Bstr(u"k"), Bstr(u"w")), S_OK);
  EXPECT_EQ(manager->get_RParam(Bstr(u"K"), &value), S_FALSE);  // names are case-sensitive
  EXPECT_EQ(manager->get_RParam(Bstr(u"k"), &value), S_OK);
  EXPECT_EQ(value.view(), u"w");

  LONG count = -1;
  EXPECT_EQ(manager->GetResourceCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(manager->ImportResource(Bstr(u"res.txt"), VARIANT_TRUE), E_NOINTERFACE);
  EXPECT_EQ(manager->GetItemName(0, &value), E_FAIL);
  EXPECT_EQ(manager->GetItemValue(0, &value), E_FAIL);
  EXPECT_EQ(manager->CollectResource(), S_FALSE);
  VARIANT notATree;
  notATree.vt = VT_I4;
  notATree.lVal = 1;
  EXPECT_EQ(manager->Attach(notATree), S_FALSE);
}

TEST_F(ProjectManagerTest, ResourcesComeFromTheDocumentsSiteThroughTheScript) {
  server.Answer("/app/res.txt", Reply::Text("\"title\" = \"a <b>\""));
  auto manager = Manager();
  EXPECT_EQ(manager->LoadResource(Bstr(u"res.txt")), S_OK);
  EXPECT_EQ(Paths(), std::vector<std::string>{"/app/res.txt"});
  LONG count = 0;
  EXPECT_EQ(manager->GetResourceCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(manager->CollectResource(), S_OK);
  Bstr name, value;
  EXPECT_EQ(manager->GetItemName(0, &name), S_OK);
  EXPECT_EQ(manager->GetItemValue(0, &value), S_OK);
  EXPECT_EQ(name.view(), u"title");
  EXPECT_EQ(value.view(), u"a &lt;b&gt;");
}

TEST_F(ProjectManagerTest, ManagerFilesOfOtherSitesOrThatFailAreNotSuccesses) {
  TestServer other;
  other.Answer("/evil.vbs", Reply::Text("AddRParam \"owned\", \"1\""));
  server.Answer("/app/broken.vbs", Reply::Text("AddRParam \"before\", \"1\"\nNoSuchMember 2\nAddRParam \"after\", \"1\""));
  server.Answer("/app/syntax.vbs", Reply::Text("AddRParam \"a\" \"b\""));
  server.Answer("/app/missing.vbs", Reply::Status(404, "AddRParam \"errorpage\", \"1\""));

  // Another site's manager file, named by the document's query: never fetched.
  auto manager = Manager();
  const std::string evil = other.Url("/evil.vbs");
  EXPECT_EQ(manager->SetUrlSearchParameter(Bstr(server.WUrl("/app/doc.fol?mgrfile=" + evil))), S_OK);
  EXPECT_EQ(manager->SetParamLoad(0), S_OK);
  EXPECT_EQ(manager->LoadManager(Bstr(folio::core::Utf8ToUtf16(evil))), S_FALSE);
  EXPECT_EQ(manager->LoadResource(Bstr(folio::core::Utf8ToUtf16(other.Url("/res.txt")))), S_FALSE);
  EXPECT_EQ(manager->LoadManager(Bstr(u"file:///etc/passwd")), S_FALSE);
  EXPECT_TRUE(other.Requests().empty());
  // Without the document's address nothing is fetched at all.
  auto baseless = folio::com::Make<CProjectManager>();
  EXPECT_EQ(baseless->LoadManager(Bstr(server.WUrl("/app/proj.vbs"))), S_FALSE);
  EXPECT_TRUE(server.Requests().empty());

  // A script that fails stops there; one that does not parse runs nothing;
  // an error page is no manager file.
  EXPECT_EQ(manager->LoadManager(Bstr(u"broken.vbs")), S_FALSE);
  EXPECT_EQ(manager->LoadManager(Bstr(u"syntax.vbs")), S_FALSE);
  EXPECT_EQ(manager->LoadManager(Bstr(u"missing.vbs")), S_FALSE);
  EXPECT_EQ(Params(*manager), "mgrfile=" + evil + " before=1");
  // The same manager runs good files again afterwards, in a new engine each time.
  server.Answer("/app/good.vbs", Reply::Text("AddRParam \"good\", \"yes\""));
  for (int round = 0; round < 2; ++round) EXPECT_EQ(manager->LoadManager(Bstr(u"good.vbs")), S_OK);
  EXPECT_EQ(Params(*manager), "mgrfile=" + evil + " before=1 good=yes");
}

// A resource file is its document's own, as manager files are: one of
// another site or of this machine is never fetched, and the import answers 1.
TEST_F(ProjectManagerTest, ResourcesOfOtherSitesAndLocalFilesAreNeverFetched) {
  TestServer other;
  other.Answer("/res.txt", Reply::Text("\"stolen\" = \"other\""));
  std::ofstream(home.dir() + "/res.txt") << "\"stolen\" = \"local\"";
  server.Answer("/app/res.txt", Reply::Text("\"title\" = \"own\""));
  auto manager = Manager();
  ASSERT_EQ(manager->LoadResource(Bstr(u"res.txt")), S_OK);
  for (const std::string& url : {other.Url("/res.txt"), "file://" + home.dir() + "/res.txt"})
    EXPECT_EQ(manager->ImportResource(Bstr(folio::core::Utf8ToUtf16(url)), VARIANT_TRUE), S_FALSE) << url;
  EXPECT_TRUE(other.Requests().empty());
  LONG count = 0;
  EXPECT_EQ(manager->GetResourceCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(manager->ImportResource(Bstr(u"res.txt"), VARIANT_TRUE), S_OK);
}

TEST_F(ProjectManagerTest, AManagerFilesResourcesFillTheTranslatedPage) {
  folio::com::RegisterRuntimeClass(CLSID_ProjectManager, &GetProjectManagerFactory);
  server.Answer("/app/proj.vbs", Reply::Text("ImportResource \"res.txt\", \"true\""));
  server.Answer("/app/res.txt", Reply::Text("\"title\" = \"Orders & <more>\""));
  folio::dochost::testing::ParsedTable table;
  folio::dochost::testing::ParseTable(
      "define = ( FOLIO_PREFIX = \"<p>\"; FOLIO_SUFFIX = \"</p>\"; )\n"
      "description = ( box = ( ) )\n",
      table);
  ASSERT_FALSE(table.failed);
  CPTree pages;
  CTranslateBuffer buffer;
  ASSERT_EQ(buffer.Init(&table.tree(), &pages, server.WUrl("/app/doc.fol")), S_OK);
  ASSERT_NE(buffer.ProjectManager(), nullptr);
  const std::string document = "<folio mgrfile=\"proj.vbs\"><box>${title}!</box></folio>";
  ASSERT_EQ(buffer.Feed(document.data(), static_cast<int>(document.size())), 1);
  ASSERT_EQ(buffer.FeedFinal(), 1);
  std::string page(256, '\0');
  page.resize(static_cast<size_t>(buffer.ReadOutput(page.data(), static_cast<int>(page.size()))));
  EXPECT_EQ(buffer.Finish(), S_OK);
  EXPECT_EQ(page, "<p>Orders &amp; &lt;more&gt;!</p>");
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/app/proj.vbs", "/app/res.txt"}));
  EXPECT_TRUE(Told(*recorder).empty());
}

// Manager files as they were written: the whole language runs in them, with
// the manager's members as globals, and MsgBox asks through the platform's
// message boxes as alert does.
TEST_F(ProjectManagerTest, ManagerFilesRunTheWholeLanguage) {
  server.Answer("/app/full.vbs", Reply::Text(R"(Option Explicit
Dim mode, cols, d, re, i, key, list, g
On Error Resume Next
mode = CInt(RParam("mode"))
If Err.Number <> 0 Then AddRParam "bad", Err.Number & " " & Err.Description : mode = 0
On Error GoTo 0
Select Case mode
  Case 1, 2 : AddRParam "kind", "small"
  Case Else : AddRParam "kind", "other"
End Select
Set d = CreateObject("Scripting.Dictionary")
cols = Split(RParam("cols"), ",")
For i = UBound(cols) To 0 Step -1
  d(cols(i)) = i
Next
For Each key In d
  list = list & key & "=" & d(key) & ";"
Next
AddRParam "cols", list
Set re = New RegExp
re.Pattern = "^[A-Z]{2}\d{3}$"
AddRParam "valid", CStr(re.Test(RParam("code")))
AddRParam "bytes", LenB(ChrW(&HAC00) & RParam("code"))
Class Greeting
  Public Name
  Public Function Text()
    Text = "Hello, " & Name
  End Function
End Class
Set g = New Greeting
g.Name = RParam("user")
If MsgBox(g.Text(), vbYesNo + vbQuestion, "Project") = vbYes Then AddRParam "answer", "yes"
alert FormatNumber(1234.5, 1)
)"));
  const struct {
    const char* query;
    int answer;
    const char* params;
  } cases[] = {
      {"mode=2&cols=a,b,c&code=AB123&user=Kim", IDYES,
       "mgrfile=full.vbs mode=2 cols=c=2;b=1;a=0; code=AB123 user=Kim kind=small valid=True bytes=12 answer=yes"},
      {"mode=x&cols=z&code=ab12&user=Lee", IDNO,
       "mgrfile=full.vbs mode=x cols=z=0; code=ab12 user=Lee bad=13 Type mismatch kind=other valid=False bytes=10"},
  };
  for (const auto& c : cases) {
    recorder->Push(c.answer);
    auto manager = Manager();
    EXPECT_EQ(manager->SetUrlSearchParameter(Bstr(server.WUrl(std::string("/app/doc.fol?mgrfile=full.vbs&") + c.query))),
              S_OK);
    EXPECT_EQ(Params(*manager), c.params) << c.query;
  }
  const std::vector<std::string> told{"Project|Hello, Kim", "Project Manager Script|1,234.5", "Project|Hello, Lee",
                                      "Project Manager Script|1,234.5"};
  EXPECT_EQ(Told(*recorder), told);
}

// A manager file's error ends it and fails its load, told with its line.
TEST_F(ProjectManagerTest, AManagerFilesErrorIsToldWithItsLine) {
  server.Answer("/app/raise.vbs", Reply::Text("AddRParam \"before\", \"1\"\r\n\r\nErr.Raise 5\r\nAddRParam \"after\", \"1\"\r\n"));
  auto manager = Manager();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(manager->LoadManager(Bstr(u"raise.vbs")), S_FALSE);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Params(*manager), "before=1");
  EXPECT_NE(told.find("Project Manager Script: line 3, character 1:"), std::string::npos) << told;
  EXPECT_NE(told.find("Invalid procedure call or argument"), std::string::npos) << told;
}
