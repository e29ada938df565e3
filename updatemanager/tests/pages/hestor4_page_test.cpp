// Hestor4 on pages run by `folio run`: the check result and the events a
// page gets, the page hosts it refuses, the trusted sites it offers, the
// browser settings, the automatic update of the XMLUrl PARAM, and the
// installer path DebugMode shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "com/registry.h"
#include "core/wtext.h"
#include "folio_process.h"
#include "net/signature.h"
#include "net/url_zone.h"
#include "net_testserver/test_server.h"
#include "test_signer.h"
#include "updatemanager/manager_rules.h"

namespace folio::updatemanager::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;
using folio::net::testing::TestSigner;

constexpr const char* kClsid = "7A868592-7D06-44CF-ADF1-EF7517BD8F3A";
// A class whose module carries version 1,2,1,69.
constexpr const char* kComponent = "{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}";

constexpr const char* kOtherHostText =
    "설치 페이지와 설치 정보 파일의 위치가 다릅니다.|설치페이지와 같은 HOST의 정보 파일을 사용 하여야 합니다.";

// The program, the Hestor4 server and the libraries of the build they load,
// copied into `folder`: another user may not reach the build itself (a clone
// under a folder only its owner enters). Answers the server's copy.
std::string CopyProgramAndServer(const std::string& folder) {
  const std::filesystem::path program = std::filesystem::canonical(FOLIO_PROGRAM);
  const std::string build = program.parent_path().parent_path().string() + "/";
  std::filesystem::create_directories(folder);
  const std::string copies[] = {program.string(), std::filesystem::canonical(FOLIO_SERVER_Hestor4).string()};
  for (const std::string& file : copies) {
    std::filesystem::copy_file(file, folder + "/" + std::filesystem::path(file).filename().string(),
                               std::filesystem::copy_options::overwrite_existing);
    // "name => path (address)": the libraries of the build among those it loads.
    const Finished listed = RunProgram("/usr/bin/ldd", {file}, folder);
    for (const std::string& line : Lines(listed.out)) {
      const size_t arrow = line.find(" => "), end = line.rfind(" (");
      if (arrow == std::string::npos || end == std::string::npos || end < arrow) continue;
      const std::string library = line.substr(arrow + 4, end - arrow - 4);
      if (library.compare(0, build.size(), build) != 0) continue;
      std::filesystem::copy_file(library, folder + "/" + std::filesystem::path(library).filename().string(),
                                 std::filesystem::copy_options::skip_existing);
    }
  }
  return folder + "/" + std::filesystem::path(copies[1]).filename().string();
}

class Hestor4PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_Hestor4}, home.dir());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    signer.Trust(home.dir() + "/trusted.pem");
    const std::string module = home.dir() + "/QvReport.so";
    std::filesystem::copy_file(FOLIO_VERSIONED_MODULE, module);
    com::RegSetString(HKEY_CLASSES_ROOT, u"CLSID\\" + core::Utf8ToUtf16(kComponent) + u"\\InprocServer32", u"",
                      core::Utf8ToUtf16(module));
  }

  // Serves a signed install-information document listing the component at
  // `version`.
  void ServeDocument(const std::string& path, const std::string& version, const std::string& options = "") {
    const std::string document = "<?xml version=\"1.0\"?>\n<DeltaLoad><Options>" + options +
                                 "</Options><Update><Component CLSID=\"" + kComponent + "\" Version=\"" + version +
                                 "\"/></Update></DeltaLoad>";
    server.Answer(path, Reply::Text(document, "text/xml"));
    server.Answer(path + ".p7s", Reply::Text(signer.Sign(document), "application/pkcs7-signature"));
  }

  // A page with the control (its PARAMs given) and the script; `say(x)`
  // alerts "[x]", and the events alert what they carry.
  static std::string Page(const std::string& params, const std::string& script) {
    return "<html><body>\n" + folio::host::testing::ObjectTag("h", kClsid, params) +
           "<script for=\"h\" event=\"OnUpdateCompleted()\">say('completed');</script>\n"
           "<script for=\"h\" event=\"OnUpdateError(code, text)\">say('error ' + code + ' ' + "
           "text.replace(/\\n/g, '|'));</script>\n"
           "<script>\nfunction say(x) { alert('[' + x + ']'); }\n" +
           script + "</script></body></html>\n";
  }

  Finished RunServed(const std::string& page, const std::vector<std::string>& extra = {}) {
    server.Answer("/app/page.html", Reply::Text(page, "text/html"));
    std::vector<std::string> args = {"run", server.Url("/app/page.html"), "--timeout", "60"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(FOLIO_PROGRAM, args, home.dir());
  }

  TempHome home;
  TestServer server;
  TestSigner signer{kInstallerPublisher};
};

TEST_F(Hestor4PageTest, AFilePageCannotUpdateFromAnotherHost) {
  ServeDocument("/app/info.xml", "9,9,9,9");
  const std::string page =
      Page("", "say(h.GetUpdateCheck());\nh.DebugMode('installerpath', 'true');\nh.UpdateCheck = true;\n"
               "h.Update('" + server.Url("/app/info.xml") + "');\nsay(h.GetUpdateCheck());\n");
  const std::string file = WriteFile(home.dir(), "page.html", page);
  Finished done = RunProgram(FOLIO_PROGRAM, {"run", file, "--timeout", "60"}, home.dir());
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out),
            (std::vector<std::string>{"[-1]", "[error 1010 " + std::string(kOtherHostText) + "]", "[-1]"}));
  // Nothing was fetched, and DebugMode before any update shows nothing.
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(done.err.find("Execute Path"), std::string::npos) << done.err;
}

TEST_F(Hestor4PageTest, ACheckTellsCurrentFromOutdated) {
  ServeDocument("/app/current.xml", "1,2,1,69");
  ServeDocument("/app/outdated.xml", "1,2,1,70");
  Finished done = RunServed(Page(folio::host::testing::ParamTag("UpdateCheck", "1"),
                                 "h.Update('current.xml');\nsay(h.GetUpdateCheck());\n"
                                 "h.Update('outdated.xml');\nsay(h.GetUpdateCheck());\n"
                                 "h.DebugMode('installerpath', 'true');\n"));
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"[completed]", "[0]", "[completed]", "[1]"}));
  // The installer's place is beside the library, as the file system names it.
  const std::string library = FOLIO_SERVER_Hestor4;
  const std::string beside = library.substr(0, library.find_last_of('/') + 1) + "DL4.exe";
  EXPECT_NE(done.err.find(beside), std::string::npos) << done.err;
  EXPECT_NE(done.err.find("Execute Path : DL4.exe"), std::string::npos) << done.err;
}

TEST_F(Hestor4PageTest, PageHostsTheSettingDoesNotListAreRefused) {
  ServeDocument("/app/info.xml", "1,2,1,69");
  com::RegSetString(HKEY_LOCAL_MACHINE, kManagerSettingsKey, kAllowedHostsValue, u"intranet.example; other.example");
  Finished done = RunServed(Page(folio::host::testing::ParamTag("UpdateCheck", "1"), "h.Update('info.xml');\n"));
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"[error 1010 " + std::string(kOtherHostText) + "]"}));

  com::RegSetString(HKEY_LOCAL_MACHINE, kManagerSettingsKey, kAllowedHostsValue, u"other.example;127.0.0.1");
  done = RunServed(Page(folio::host::testing::ParamTag("UpdateCheck", "1"), "h.Update('info.xml');\n"));
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"[completed]"}));
}

TEST_F(Hestor4PageTest, TrustedSitesAreOfferedOnceAndOnlyThePagesOwn) {
  ServeDocument("/app/info.xml", "1,2,1,69");
  const std::string params = folio::host::testing::ParamTag("UpdateCheck", "1") +
                             folio::host::testing::ParamTag("TrustZone", "http://127.0.0.1;;http://evil.example;") +
                             folio::host::testing::ParamTag("TrustZoneMessage", "For the shop.");
  Finished done = RunServed(Page(params, "h.Update('info.xml');\n"), {"--answer", "Yes"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"[completed]"}));
  EXPECT_NE(done.err.find("아래 URL을 신뢰할 수 있는 사이트로 등록하시겠습니까?"), std::string::npos) << done.err;
  EXPECT_NE(done.err.find("For the shop."), std::string::npos) << done.err;
  EXPECT_NE(done.err.find("not the page's own host"), std::string::npos) << done.err;
  EXPECT_EQ(net::ZoneMappings(URLZONE_TRUSTED), (std::vector<std::u16string>{u"http://127.0.0.1"}));

  // Registered now: no question the second time.
  done = RunServed(Page(params, "h.Update('info.xml');\n"));
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(done.err.find("아래 URL을"), std::string::npos) << done.err;
}

TEST_F(Hestor4PageTest, TheBrowserSettingsAnUpdateAsksFor) {
  ServeDocument("/app/info.xml", "1,2,1,69");
  const std::u16string styles = u"Software\\Microsoft\\Internet Explorer\\Styles";
  com::RegSetDword(HKEY_CURRENT_USER, styles, u"MaxScriptStatements", 5000);
  const std::string params = folio::host::testing::ParamTag("UpdateCheck", "1") +
                             folio::host::testing::ParamTag("MaxScriptStatements", "1") +
                             folio::host::testing::ParamTag("HangRecovery", "-1") +
                             folio::host::testing::ParamTag("AllSitesCompatibilityMode", "1");
  Finished done = RunServed(Page(params, "h.Update('info.xml');\n"));
  ASSERT_EQ(done.exitCode, 0) << done.err;
  DWORD value = 0;
  ASSERT_EQ(com::RegGetDword(HKEY_CURRENT_USER, styles, u"MaxScriptStatements", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 5000u);  // the user's own stays
  ASSERT_EQ(com::RegGetDword(HKEY_CURRENT_USER, u"Software\\Microsoft\\Internet Explorer\\Main", u"HangRecovery",
                             &value),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 0u);
  ASSERT_EQ(com::RegGetDword(HKEY_CURRENT_USER, u"Software\\Microsoft\\Internet Explorer\\BrowserEmulation",
                             u"AllSitesCompatibilityMode", &value),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
}

TEST_F(Hestor4PageTest, TheXMLUrlParamUpdatesOnceUnlessThePageDidFirst) {
  ServeDocument("/app/current.xml", "1,2,1,69");
  ServeDocument("/app/outdated.xml", "1,2,1,70");
  const std::string params =
      folio::host::testing::ParamTag("UpdateCheck", "1") + folio::host::testing::ParamTag("XMLUrl", "outdated.xml");
  // Alone, the PARAM's document is checked when the control's window is made.
  Finished done = RunServed(Page(params, ""));
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"[completed]"}));
  // A scripted update first: only that one runs.
  done = RunServed(Page(params, "h.Update('current.xml');\nsay(h.GetUpdateCheck());\n"
                                "setTimeout(function () { say(h.GetUpdateCheck()); }, 0);\n"));
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"[completed]", "[0]", "[0]"}));
}

// The browser is reopened as administrator only for a user who is not one:
// the page runs as an unprivileged user here.
TEST_F(Hestor4PageTest, ElevationAnsweredYesReopensThePageAndClosesIt) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  ServeDocument("/app/info.xml", "1,2,1,70",
                "<Elevation Mode=\"YES\"><ElevationMessage>yes</ElevationMessage>"
                "<TitleMessage>Rights</TitleMessage><ActivityURL>1</ActivityURL></Elevation>");
  const std::string page = Page("", "h.Update('info.xml');\n");
  server.Answer("/app/page.html", Reply::Text(page, "text/html"));
  const std::string checking = Page(folio::host::testing::ParamTag("UpdateCheck", "1"),
                                    "h.Update('info.xml');\nsay(h.GetUpdateCheck());\n");
  server.Answer("/app/check.html", Reply::Text(checking, "text/html"));
  // The user runs copies in the home, registered from there.
  const std::string programs = home.dir() + "/programs";
  const std::string library = CopyProgramAndServer(programs);
  Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", library}, home.dir());
  ASSERT_EQ(registered.exitCode, 0) << registered.err;
  std::filesystem::create_directories(home.dir() + "/scratch");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.dir()))
    ::lchown(entry.path().c_str(), 65534, 65534);
  ::chown(home.dir().c_str(), 65534, 65534);
  const std::vector<std::string> asUser = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  auto runAsUser = [&](const std::string& url, const std::vector<std::string>& answers) {
    std::vector<std::string> args = asUser;
    args.insert(args.end(), {"/usr/bin/env", "LD_LIBRARY_PATH=" + programs, programs + "/folio", "run", url,
                             "--timeout", "60"});
    args.insert(args.end(), answers.begin(), answers.end());
    return RunProgram("/usr/bin/setpriv", args, home.dir() + "/scratch", home.dir());
  };
  // The home itself lies where the user cannot reach (a temporary folder
  // under one only its owner enters).
  std::vector<std::string> probe = asUser;
  probe.insert(probe.end(), {"/usr/bin/test", "-x", programs + "/folio"});
  if (RunProgram("/usr/bin/setpriv", probe, home.dir() + "/scratch").exitCode != 0)
    GTEST_SKIP() << "user 65534 cannot reach " << programs;

  Finished yes = runAsUser(server.Url("/app/page.html"), {"--answer", "Yes"});
  ASSERT_EQ(yes.exitCode, 0) << yes.err;
  EXPECT_TRUE(Lines(yes.out).empty()) << yes.out;  // no event
  EXPECT_NE(yes.err.find("message box: Rights:"), std::string::npos) << yes.err;
  EXPECT_NE(yes.err.find("runas \""), std::string::npos) << yes.err;
  EXPECT_NE(yes.err.find("open \"" + server.Url("/app/page.html") + "\""), std::string::npos) << yes.err;

  // No (the default): the normal road.
  Finished no = runAsUser(server.Url("/app/check.html"), {});
  ASSERT_EQ(no.exitCode, 0) << no.err;
  EXPECT_EQ(Lines(no.out), (std::vector<std::string>{"[completed]", "[1]"}));
  EXPECT_NE(no.err.find("message box: Rights:"), std::string::npos) << no.err;
  EXPECT_EQ(no.err.find("runas"), std::string::npos) << no.err;
}

// The whole road with an installer beside the library: the stand-in of the
// tests, signed by the trusted publisher, plays the installer's part. Its
// report's text reaches the page as the installer wrote it, whatever code
// page the system reads narrow text in.
TEST_F(Hestor4PageTest, TheInstallerBesideTheLibraryIsStartedAndHeard) {
  const std::string folder = home.dir() + "/manager";
  std::filesystem::create_directories(folder);
  const std::string library = folder + "/libHestor4.so";
  std::filesystem::copy_file(FOLIO_SERVER_Hestor4, library);
  std::filesystem::copy_file(FOLIO_FAKE_INSTALLER, folder + "/DL4.exe");
  signer.SignFile(folder + "/DL4.exe");
  Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", library}, home.dir());
  ASSERT_EQ(registered.exitCode, 0) << registered.err;
  ServeDocument("/app/info.xml", "1,2,1,70");
  struct Case {
    const char* mode;
    std::vector<std::string> said;
  } cases[] = {
      {"result", {"[error 2005 설치 실패: the installer's own words]"}},
      {"finish", {"[completed]"}},
      {"abort", {"[completed]"}},
  };
  const char* before = std::getenv("FOLIO_ACP");
  const std::string saved = before ? before : "";
  ::setenv("FOLIO_ACP", "1252", 1);
  for (const Case& c : cases) {
    ::setenv("FAKE_INSTALLER_MODE", c.mode, 1);
    ::setenv("FAKE_INSTALLER_OUT", (home.dir() + "/heard.txt").c_str(), 1);
    Finished done = RunServed(Page("", "h.Update('info.xml');\n"));
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(Lines(done.out), c.said) << c.mode << "\n" << done.err;
  }
  ::unsetenv("FAKE_INSTALLER_MODE");
  ::unsetenv("FAKE_INSTALLER_OUT");
  before ? ::setenv("FOLIO_ACP", saved.c_str(), 1) : ::unsetenv("FOLIO_ACP");
}

}  // namespace
}  // namespace folio::updatemanager::testing
