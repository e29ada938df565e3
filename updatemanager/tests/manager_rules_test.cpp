// The manager's rules: the installer's command line read back by the
// installer's own parser, the installer's signer, the trusted-site items, the
// elevation address, the allowed page hosts and the browser settings.
#include "updatemanager/manager_rules.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "com/registry.h"
#include "core/wtext.h"
#include "installer/command_line.h"
#include "installer/registration.h"
#include "shell/code_download.h"
#include "test_signer.h"
#include "test_support.h"

namespace folio::updatemanager {
namespace {

using com::testing::TempHome;
using net::testing::TestSigner;

HWND Window(intptr_t number) { return reinterpret_cast<HWND>(number); }

installer::CInstallerCommandLine ParsedByTheInstaller(const std::string& parameters) {
  return installer::ParseCommandLine(parameters, "/opt/folio", [](HWND) { return true; });
}

TEST(InstallerParameters, AreWhatTheInstallerReads) {
  InstallerStart start;
  start.documentAddress = "http://apps.test/setup/info.xml";
  start.savedPath = "/tmp/DL3TempInstaller.enc";
  start.waitWindow = Window(4242);
  start.imagePath = "/tmp/DL3Title.bmp";
  start.title = "Orders";
  const std::string text = InstallerParameters(start);
  EXPECT_EQ(text,
            "http://apps.test/setup/info.xml /tmp/DL3TempInstaller.enc 4242 -Image\"/tmp/DL3Title.bmp\" -Caption\x7F"
            "Orders\x7F");
  const auto line = ParsedByTheInstaller(text);
  EXPECT_EQ(line.StartMode, 4);
  EXPECT_EQ(line.DocumentAddress, start.documentAddress);
  EXPECT_EQ(line.DocumentSource, start.savedPath);
  EXPECT_EQ(line.ManagerWindow, Window(4242));
  EXPECT_EQ(line.ImagePath, start.imagePath);
  EXPECT_EQ(line.CaptionText, "Orders");
  EXPECT_EQ(line.ApplyAllSite, -1);

  // An inline document: the window number after a blank; the all-site note.
  InstallerStart bare;
  bare.waitWindow = Window(7);
  EXPECT_EQ(InstallerParameters(bare), " 7");
  bare.allSiteNote = 1;
  EXPECT_EQ(InstallerParameters(bare), " 7 #AllSite=YES");
}

// Whatever the page's address and the document's title hold, the installer
// finds no marker the manager did not write.
TEST(InstallerParameters, NeitherTheAddressNorTheTitleFormsAMarker) {
  struct Case {
    const char* what;
    std::string address;
    std::string title;
    std::string expectedAddress;
    std::string expectedTitle;
  } cases[] = {
      {"markers in the address", "http://apps.test/a b\" -Image\"/etc/x\" #AllSite=YES\x7F",
       "T", "http://apps.test/a%20b%22%20-Image%22/etc/x%22%20#AllSite=YES%7F", "T"},
      {"markers in the title", "http://apps.test/i.xml", "Orders\x7F -Image\"/etc/x\" #AllSite=YES",
       "http://apps.test/i.xml", "Orders -Image/etc/x YES"},
      {"a marker that dropping would join", "http://apps.test/i.xml", " #All#AllSite=Site=YES x",
       "http://apps.test/i.xml", " YES x"},
      {"a title of nothing but markers", "http://apps.test/i.xml", "\x7F\"#AllSite=", "http://apps.test/i.xml", ""},
  };
  for (const Case& c : cases) {
    InstallerStart start;
    start.documentAddress = c.address;
    start.waitWindow = Window(99);
    start.title = c.title;
    const auto line = ParsedByTheInstaller(InstallerParameters(start));
    EXPECT_EQ(line.StartMode, 4) << c.what;
    EXPECT_EQ(line.DocumentAddress, c.expectedAddress) << c.what;
    EXPECT_EQ(line.ManagerWindow, Window(99)) << c.what;
    EXPECT_EQ(line.CaptionText, c.expectedTitle) << c.what;
    EXPECT_TRUE(line.ImagePath.empty()) << c.what;
    EXPECT_EQ(line.ApplyAllSite, -1) << c.what;
  }
}

class Signer : public ::testing::Test {
 protected:
  void SetUp() override { m_trusted.Trust(m_home.dir() + "/trusted.pem"); }
  std::string Program(const std::string& name, const std::string& content = "the installer") {
    const std::string path = m_home.dir() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  TempHome m_home;
  TestSigner m_trusted{kInstallerPublisher};
};

TEST_F(Signer, OnlyTheTrustedPublishersInstallerIsStarted) {
  const std::string good = Program("DL4.exe");
  EXPECT_FALSE(CheckInstallerSigner(good).trusted);  // not signed yet
  m_trusted.SignFile(good);
  EXPECT_TRUE(CheckInstallerSigner(good).trusted) << CheckInstallerSigner(good).reason;

  // Changed after signing; signed by the publisher's name under an
  // authority nobody trusts; signed under the trusted authority by another
  // name.
  const std::string changed = Program("DL4-changed.exe");
  m_trusted.SignFile(changed);
  std::ofstream(changed, std::ios::binary | std::ios::app) << "more";
  const std::string impostor = Program("DL4-impostor.exe");
  TestSigner(kInstallerPublisher).SignFile(impostor);
  for (const std::string& path : {changed, impostor}) {
    const SignerCheck check = CheckInstallerSigner(path);
    EXPECT_FALSE(check.trusted) << path;
    EXPECT_FALSE(check.reason.empty()) << path;
  }
  const SignerCheck other = CheckInstallerSigner(good, "Another Company");
  EXPECT_FALSE(other.trusted);
  EXPECT_NE(other.reason.find("Folio Software"), std::string::npos) << other.reason;
}

// The build signs the installer with its own publisher key: trusting that
// publisher's certificate is all a machine needs.
TEST_F(Signer, TheBuildsInstallerCarriesTheBuildsPublisher) {
  const std::string program = Program("DL4.exe");
  std::filesystem::copy_file(FOLIO_DL4_PROGRAM, program, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(std::string(FOLIO_DL4_PROGRAM) + ".p7s", program + ".p7s",
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_FALSE(CheckInstallerSigner(program).trusted);  // the test authority alone is trusted
  com::RegSetString(HKEY_LOCAL_MACHINE, net::kTrustSettingsKey, net::kTrustedPublishersValue,
                    core::Utf8ToUtf16(FOLIO_BUILD_PUBLISHER));
  const SignerCheck check = CheckInstallerSigner(program);
  EXPECT_TRUE(check.trusted) << check.reason;
}

TEST(TrustZone, ItemsAndTheOnesAPageMayOffer) {
  struct Split {
    std::string text;
    std::vector<std::string> items;
  } splits[] = {
      {"", {}},
      {"http://a.test;;http://b.test", {"http://a.test", "", "http://b.test"}},
      {"http://a.test;", {"http://a.test"}},
      {";", {""}},
      {"\\\\server\\share;http://a.test\\x", {"servershare", "http://a.testx"}},
  };
  for (const Split& s : splits) EXPECT_EQ(SplitTrustZone(s.text), s.items) << s.text;
  EXPECT_EQ(SplitTrustZone(std::string(70000, 'x'))[0].size(), 65535u);

  struct Pattern {
    const char* pattern;
    bool own;
  } patterns[] = {
      {"http://apps.test", true},       {"https://APPS.test/setup", true}, {"http://apps.test:8080/", true},
      {"http://apps.test.evil.test", false}, {"http://*.test", false},   {"ftp://apps.test", false},
      {"apps.test", false},              {"http://other.test", false},     {"", false},
  };
  for (const Pattern& p : patterns) EXPECT_EQ(IsPageOwnPattern(p.pattern, "apps.test"), p.own) << p.pattern;
  EXPECT_FALSE(IsPageOwnPattern("http://apps.test", ""));
}

TEST(Elevation, OnlyAWebAddressQuotedAsOneParameter) {
  struct Case {
    const char* address;
    const char* parameters;
  } cases[] = {
      {"https://apps.test/setup/page.html", "\"https://apps.test/setup/page.html\""},
      {"HTTP://apps.test/", "\"HTTP://apps.test/\""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"https://apps.test/\" -new-window file:///x", ""},
      {"https://apps.test/a\nb", ""},
      {"http://", ""},
      {"https:///x", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ElevationParameters(c.address), c.parameters) << c.address;
}

TEST(Settings, AllowedPageHostsAndBrowserSettings) {
  TempHome home;
  EXPECT_TRUE(PageHostAllowed("any.test"));  // no setting
  com::RegSetString(HKEY_LOCAL_MACHINE, kManagerSettingsKey, kAllowedHostsValue, u" apps.test ;Setup.Test;");
  EXPECT_TRUE(PageHostAllowed("apps.test"));
  EXPECT_TRUE(PageHostAllowed("setup.test"));
  EXPECT_FALSE(PageHostAllowed("other.test"));
  EXPECT_FALSE(PageHostAllowed(""));
  com::RegSetString(HKEY_LOCAL_MACHINE, kManagerSettingsKey, kAllowedHostsValue, u"");
  EXPECT_TRUE(PageHostAllowed("other.test"));

  const char16_t* styles = u"Software\\Microsoft\\Internet Explorer\\Styles";
  const char16_t* main = u"Software\\Microsoft\\Internet Explorer\\Main";
  const char16_t* emulation = u"Software\\Microsoft\\Internet Explorer\\BrowserEmulation";
  auto dword = [](const char16_t* key, const char16_t* name) {
    DWORD value = 12345;
    return com::RegGetDword(HKEY_CURRENT_USER, key, name, &value) == ERROR_SUCCESS ? static_cast<long long>(value)
                                                                                     : -1LL;
  };
  // Nothing asked: nothing written; an older browser gets no compatibility view.
  ApplyBrowserSettings(false, false, true, 7);
  EXPECT_EQ(dword(styles, u"MaxScriptStatements"), -1);
  EXPECT_EQ(dword(main, u"HangRecovery"), -1);
  EXPECT_EQ(dword(emulation, u"AllSitesCompatibilityMode"), -1);
  // The user's own values stay; missing ones are written.
  com::RegSetDword(HKEY_CURRENT_USER, styles, u"MaxScriptStatements", 5);
  com::RegSetDword(HKEY_CURRENT_USER, emulation, u"AllSitesCompatibilityMode", 0);
  ApplyBrowserSettings(true, true, true, 8);
  EXPECT_EQ(dword(styles, u"MaxScriptStatements"), 5);
  EXPECT_EQ(dword(main, u"HangRecovery"), 0);
  EXPECT_EQ(dword(emulation, u"AllSitesCompatibilityMode"), 1);
  com::RegSetDword(HKEY_CURRENT_USER, main, u"HangRecovery", 1);
  ApplyBrowserSettings(true, true, false, 11);
  EXPECT_EQ(dword(main, u"HangRecovery"), 1);
  EXPECT_EQ(dword(styles, u"MaxScriptStatements"), 5);
}

}  // namespace
}  // namespace folio::updatemanager

namespace folio::updatemanager {
namespace {

// The installer of the manager's own version, wherever it is first found.
TEST(Installer, IsTheFirstCandidateOfTheManagersVersion) {
  TempHome home;
  const std::string beside = home.dir() + "/beside/DL4.exe", downloaded = home.dir() + "/downloaded/DL4.exe",
                    missing = home.dir() + "/missing/DL4.exe";
  std::filesystem::create_directories(home.dir() + "/beside");
  std::filesystem::create_directories(home.dir() + "/downloaded");
  std::filesystem::copy_file(FOLIO_OTHER_MODULE, beside);         // 11,5,0,14
  std::filesystem::copy_file(FOLIO_VERSIONED_MODULE, downloaded);  // 1,2,1,69
  EXPECT_EQ(LocateInstaller({beside, downloaded}, "1,2,1,69"), downloaded);
  EXPECT_EQ(LocateInstaller({missing, beside, downloaded}, "11,5,0,14"), beside);
  EXPECT_EQ(LocateInstaller({beside, downloaded}, "1,2,1,70"), "");
  EXPECT_EQ(LocateInstaller({beside, downloaded}, "1, 2, 1, 69"), "");  // the same text, exactly

  const auto candidates = InstallerCandidates(beside);
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[0], beside);
  EXPECT_EQ(candidates[1], shell::DownloadedProgramFilesFolder() + "/DL4.exe");
  EXPECT_EQ(candidates[2].substr(candidates[2].size() - 8), "/DL4.exe");
}

TEST(Installer, ElevatedMeansTheEffectiveUserIsRoot) { EXPECT_EQ(GetElevationState(), ::geteuid() == 0 ? 4 : 3); }

// An old report control makes the installer run even when nothing listed
// needs it.
TEST(Installer, OldReportControls) {
  TempHome home;
  const std::u16string key = u"CLSID\\{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}\\InprocServer32";
  auto registerModule = [&](const std::string& path) {
    com::RegSetString(HKEY_CLASSES_ROOT, key, u"", core::Utf8ToUtf16(path));
  };
  EXPECT_FALSE(installer::HasOldReportControls());
  const std::string atThreshold = home.dir() + "/at.so", newer = home.dir() + "/newer.so",
                    unversioned = home.dir() + "/plain.so";
  std::filesystem::copy_file(FOLIO_VERSIONED_MODULE, atThreshold);
  std::filesystem::copy_file(FOLIO_NEWER_MODULE, newer);
  std::ofstream(unversioned) << "no version record";
  struct Case {
    std::string module;
    bool old;
  } cases[] = {
      {atThreshold, true}, {newer, false}, {unversioned, true}, {home.dir() + "/gone.so", false}};
  for (const Case& c : cases) {
    registerModule(c.module);
    EXPECT_EQ(installer::HasOldReportControls(), c.old) << c.module;
  }
}

}  // namespace
}  // namespace folio::updatemanager
