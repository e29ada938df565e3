// The wait dialog against a stand-in installer that the tests sign: what
// the installer is started with and answered, how its results and its
// silence end the dialog (on a virtual clock), which installer is started
// at all, and that no other process is listened to.
#include "updatemanager/wait_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "com/message_queue.h"
#include "com/registry.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "gdi/objects.h"
#include "gdi/picture.h"
#include "net/url_moniker.h"
#include "net/url_zone.h"
#include "net_testserver/test_server.h"
#include "shell/code_download.h"
#include "shell/folders.h"
#include "shell/handles.h"
#include "shell/process.h"
#include "test_signer.h"
#include "test_site.h"
#include "test_support.h"
#include "updatemanager/manager_rules.h"
#include "updatemanager/title_image.h"
#include "win/position.h"
#include "win/responder.h"
#include "win/window.h"
#include "xml/xml.h"

namespace folio::updatemanager {
namespace {

// One home for the whole program (its processes see each other's windows).
using com::testing::ProgramHome;
[[maybe_unused]] ::testing::Environment* const kProgramHome = ::testing::AddGlobalTestEnvironment(new ProgramHome);

using com::testing::StaThread;
using net::testing::Reply;
using net::testing::TestServer;
using net::testing::TestSigner;

// The stand-in's version, the release's.
constexpr char kManagerVersion[] = "4,0,0,1";
// Registered with a module of another version than listed: needs the installer.
constexpr char kClsid[] = "{5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7B01}";

constexpr char16_t kNoSignature[] =
    u"DL4.exe 파일로부터 인증정보를 가져올 수 없습니다.\r\n\r\n"
    u"파일의 인증상태나 파일이 존재하는지 확인하시기 바랍니다.";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Document(const std::string& options) {
  return "<?xml version=\"1.0\"?>\n<DeltaLoad><Options>" + options + "</Options><Update><Component CLSID=\"" +
         std::string(kClsid) + "\" Version=\"9,9,9,9\"/></Update></DeltaLoad>";
}

void EndProcess(DWORD id) {
  if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
    TerminateProcess(process, 9);
    CloseHandle(process);
  }
}

void WaitForProcess(DWORD id) {
  if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id)) {
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
  }
}

class WaitDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(xml::RegisterClasses(), S_OK);
    m_folder = ProgramHome::Dir() + "/run" + std::to_string(++s_runs);
    std::filesystem::create_directories(m_folder + "/manager");
    m_signer.Trust(m_folder + "/trusted.pem");
    // A module of the class, of a version older than listed.
    const std::string module = m_folder + "/QvReport.so";
    std::filesystem::copy_file(FOLIO_FAKE_INSTALLER, module);
    com::RegSetString(HKEY_CLASSES_ROOT, u"CLSID\\" + core::Utf8ToUtf16(kClsid) + u"\\InprocServer32", u"",
                      core::Utf8ToUtf16(module));
    m_installer = m_folder + "/manager/DL4.exe";
    std::filesystem::copy_file(FOLIO_FAKE_INSTALLER, m_installer);
    ::chmod(m_installer.c_str(), 0755);
    m_signer.SignFile(m_installer);
    m_out = m_folder + "/heard.txt";
    ::setenv("FAKE_INSTALLER_OUT", m_out.c_str(), 1);
    Mode("finish");
    m_site = com::Make<com::testing::Site>(nullptr, u"manager", core::Variant(), true);
    m_site->pageUrl = m_server.WUrl("/setup/page.html");
    m_site->makeMoniker = [](LPCWSTR url, IMoniker** moniker) { return CreateURLMoniker(nullptr, url, moniker); };
    m_responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(m_responder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    if (m_launchedProcess) EndProcess(m_launchedProcess);
  }

  static void Mode(const char* mode) { ::setenv("FAKE_INSTALLER_MODE", mode, 1); }

  std::u16string Serve(const std::string& bytes) {
    const std::string path = "/setup/" + std::to_string(++m_served) + "/info.xml";
    m_server.Answer(path, Reply::Text(bytes, "text/xml"));
    m_server.Answer(path + ".p7s", Reply::Text(m_signer.Sign(bytes), "application/pkcs7-signature"));
    return m_server.WUrl(path);
  }

  InstallerRun Run(const std::string& options = "") {
    InstallerRun run;
    run.installerPath = m_installer;
    run.managerVersion = kManagerVersion;
    run.documentAddress = Serve(Document(options));
    run.installInfoText = "<DeltaLoad/>";
    run.baseAddress = m_server.WUrl("/setup/");
    run.site = m_site.get();
    run.pageAddress = m_server.WUrl("/setup/page.html");
    run.launched = [this](HWND dialog, DWORD process) {
      m_dialog = dialog;
      m_launchedProcess = process;
      if (m_onLaunch) m_onLaunch(dialog, process);
    };
    return run;
  }

  bool InstallerRan() const { return std::filesystem::exists(m_out); }
  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> texts;
    for (const win::Question& q : m_responder->Asked())
      if (q.kind == win::QuestionKind::MessageBox) texts.push_back(q.text);
    return texts;
  }

  static inline int s_runs = 0;
  StaThread m_sta;
  std::string m_folder;
  TestServer m_server;
  TestSigner m_signer{kInstallerPublisher};
  std::string m_installer;
  std::string m_out;
  com::ComPtr<com::testing::Site> m_site;
  std::shared_ptr<win::ScriptedResponder> m_responder;
  int m_served = 0;
  HWND m_dialog = nullptr;
  DWORD m_launchedProcess = 0;
  std::function<void(HWND, DWORD)> m_onLaunch;
};

TEST_F(WaitDialog, TheInstallerIsStartedWithItsCommandLineAndAnswered) {
  InstallerRun run = Run("<Title>Setup \"4\" #AllSite=YES\x7F</Title>");
  run.keepDocument = true;
  std::u16string text;
  EXPECT_EQ(RunInstallerDialog(run, text), 0);
  EXPECT_TRUE(text.empty());
  ASSERT_TRUE(InstallerRan());
  const std::string heard = ReadAll(m_out);
  const std::string window = std::to_string(reinterpret_cast<std::uintptr_t>(m_dialog));
  const std::string address = core::Utf16ToUtf8(run.documentAddress);
  const std::string base = core::Utf16ToUtf8(run.baseAddress);
  const size_t firstLineEnd = heard.find('\n');
  const std::string commandLine = heard.substr(0, firstLineEnd);
  // "DL4.exe" ADDRESS SAVED WINDOW -Caption 0x7F TITLE 0x7F
  const std::string prefix = "\"" + m_installer + "\" " + address + " ";
  ASSERT_EQ(commandLine.rfind(prefix, 0), 0u) << commandLine;
  const std::string rest = commandLine.substr(prefix.size());
  const std::string savedPath = rest.substr(0, rest.find(' '));
  EXPECT_NE(savedPath.find("DL3TempInstaller.enc"), std::string::npos);
  EXPECT_EQ(rest.substr(savedPath.size()), " " + window + " -Caption\x7FSetup 4 YES\x7F");
  // The kept document is gone once the installer has finished.
  EXPECT_FALSE(std::filesystem::exists(shell::FileSystemPathA(savedPath)));
  EXPECT_EQ(heard.substr(firstLineEnd + 1), "1135 12 13 <DeltaLoad/>\n1141 " + std::to_string(base.size()) + " " +
                                                  std::to_string(base.size() + 1) + " " + base + "\n");
}

TEST_F(WaitDialog, WithoutADocumentAddressTheParametersBeginWithTheWindow) {
  // An inline document fails the reading, so the command line is built by
  // itself here.
  InstallerStart start;
  start.waitWindow = reinterpret_cast<HWND>(std::uintptr_t{4242});
  EXPECT_EQ(InstallerParameters(start), " 4242");
}

TEST_F(WaitDialog, TheInstallersResultAndAnAbortEndTheWait) {
  struct Case {
    const char* mode;
    int result;
    std::u16string text;
  } cases[] = {
      {"result", 2005, u"설치 실패: the installer's own words"},
      // Nothing recorded: an abort counts as success.
      {"abort", 0, u""},
  };
  for (const Case& c : cases) {
    Mode(c.mode);
    std::u16string text = u"left over";
    EXPECT_EQ(RunInstallerDialog(Run(), text), c.result) << c.mode;
    EXPECT_EQ(text, c.text) << c.mode;
  }
}

TEST_F(WaitDialog, AnInstallerThatNeverSpeaksIsGivenEightSeconds) {
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped(clock);
  Mode("silent");
  bool openAt7999 = false;
  m_onLaunch = [&](HWND dialog, DWORD) {
    clock->Advance(std::chrono::milliseconds(kStartTimeout - 1));
    com::MessageQueue::Current()->PostWork([&, dialog] {
      openAt7999 = IsWindow(dialog) != FALSE;
      clock->Advance(std::chrono::milliseconds(1));
    });
  };
  std::u16string text;
  EXPECT_EQ(RunInstallerDialog(Run(), text), kEndNoStartMessage);
  EXPECT_TRUE(openAt7999);
}

TEST_F(WaitDialog, AnInstallerThatDisappearsIsNoticedWithinFiveSeconds) {
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped(clock);
  Mode("crash");
  std::thread watcher;
  m_onLaunch = [&](HWND, DWORD process) {
    watcher = std::thread([&, process] {
      // It said it started (the watchdog runs) and then ended.
      WaitForProcess(process);
      clock->Advance(std::chrono::milliseconds(kWatchPeriod));
    });
  };
  std::u16string text;
  EXPECT_EQ(RunInstallerDialog(Run(), text), kEndInstallerGone);
  watcher.join();
}

TEST_F(WaitDialog, AnotherProcessIsNotListenedTo) {
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped(clock);
  Mode("silent");
  std::thread forger;
  m_onLaunch = [&](HWND dialog, DWORD) {
    forger = std::thread([&, dialog] {
      // The stand-in again, started by the test, not by the dialog.
      const std::string line = "\"" + std::string(FOLIO_FAKE_INSTALLER) + "\" " +
                               std::to_string(reinterpret_cast<std::uintptr_t>(dialog));
      ::setenv("FAKE_INSTALLER_MODE", "forge", 1);
      std::u16string wide = core::Utf8ToUtf16(line);
      PROCESS_INFORMATION info{};
      if (CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
        WaitForSingleObject(info.hProcess, INFINITE);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
      }
      clock->Advance(std::chrono::milliseconds(kStartTimeout));
    });
  };
  std::u16string text;
  // Neither the forged result, nor its abort, nor its end: the real
  // installer's silence ends the wait.
  EXPECT_EQ(RunInstallerDialog(Run(), text), kEndNoStartMessage);
  EXPECT_TRUE(text.empty());
  forger.join();
}

TEST_F(WaitDialog, OnlyATrustedSignedInstallerIsStarted) {
  struct Case {
    const char* what;
    std::function<void()> sign;
  } cases[] = {
      {"unsigned", [&] { std::filesystem::remove(m_installer + ".p7s"); }},
      {"signed by another company", [&] { TestSigner("Another Company").SignFile(m_installer); }},
      {"signed by an untrusted publisher", [&] {
         TestSigner stranger(kInstallerPublisher);
         stranger.SignFile(m_installer);
       }},
      {"altered after signing", [&] {
         m_signer.SignFile(m_installer);
         std::ofstream(m_installer, std::ios::app | std::ios::binary) << "x";
       }},
  };
  for (const Case& c : cases) {
    c.sign();
    std::filesystem::remove(m_out);
    const size_t boxes = BoxTexts().size();
    std::u16string text;
    EXPECT_EQ(RunInstallerDialog(Run(), text), kEndFailed) << c.what;
    EXPECT_FALSE(InstallerRan()) << c.what;
    ASSERT_EQ(BoxTexts().size(), boxes + 1) << c.what;
    EXPECT_EQ(BoxTexts().back(), kNoSignature) << c.what;
  }
}

TEST_F(WaitDialog, TheInstallerOfTheManagersVersionIsTakenWhereverItIs) {
  // Beside the manager: another version. In the downloaded programs: the
  // manager's own.
  const std::string downloaded = shell::DownloadedProgramFilesFolder() + "/DL4.exe";
  std::filesystem::create_directories(shell::FileSystemPathA(shell::DownloadedProgramFilesFolder()));
  std::filesystem::copy_file(m_installer, shell::FileSystemPathA(downloaded),
                             std::filesystem::copy_options::overwrite_existing);
  ::chmod(shell::FileSystemPathA(downloaded).c_str(), 0755);
  m_signer.SignFile(shell::FileSystemPathA(downloaded));
  std::filesystem::copy_file(FOLIO_VERSIONED_MODULE, m_installer,
                             std::filesystem::copy_options::overwrite_existing);
  std::u16string text;
  EXPECT_EQ(RunInstallerDialog(Run(), text), 0);
  EXPECT_EQ(ReadAll(m_out).rfind("\"" + shell::FileSystemPathA(downloaded) + "\"", 0), 0u) << ReadAll(m_out);
  std::filesystem::remove(shell::FileSystemPathA(downloaded));

  // Nowhere: a box, no event.
  std::filesystem::remove(m_out);
  EXPECT_EQ(RunInstallerDialog(Run(), text), kEndFailed);
  EXPECT_FALSE(InstallerRan());
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(core::Utf16ToUtf8(BoxTexts().back()).rfind("DL4.exe 파일이 존재 하지 않거나", 0), 0u);
}

TEST_F(WaitDialog, ChecksReadingErrorsAndNothingToDoStartNothing) {
  struct Case {
    const char* what;
    std::function<void(InstallerRun&)> change;
    int result;
  } cases[] = {
      {"check only", [](InstallerRun& r) { r.checkOnly = true; }, 0},
      {"everything current", [&](InstallerRun& r) { r.documentAddress = Serve(Document("<UpdateMode>NotExist</UpdateMode>")); }, kEndNothingToDo},
      {"check only, everything current",
       [&](InstallerRun& r) {
         r.checkOnly = true;
         r.documentAddress = Serve(Document("<UpdateMode>NotExist</UpdateMode>"));
       },
       kEndNothingToDo},
      // Already elevated: no question, the normal road.
      {"elevation asked of an elevated browser",
       [&](InstallerRun& r) {
         r.checkOnly = true;
         r.documentAddress =
             Serve(Document("<Elevation Mode=\"YES\"><ElevationMessage>YES</ElevationMessage></Elevation>"));
       },
       0},
      {"an inline document", [](InstallerRun& r) { r.documentAddress.clear(); }, kErrorOtherHost},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(m_out);
    InstallerRun run = Run();
    c.change(run);
    std::u16string text = u"left over";
    EXPECT_EQ(RunInstallerDialog(run, text), c.result) << c.what;
    EXPECT_FALSE(InstallerRan()) << c.what;
    if (c.result == kErrorOtherHost) EXPECT_TRUE(text.empty()) << c.what;
  }
  if (::geteuid() == 0) EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(WaitDialog, AHiddenDialogStillTalksAndAWideMessageWidensIt) {
  RECT seen{};
  m_onLaunch = [&](HWND dialog, DWORD) { GetWindowRect(dialog, &seen); };
  InstallerRun hidden = Run();
  hidden.showDialog = false;
  std::u16string text;
  EXPECT_EQ(RunInstallerDialog(hidden, text), 0);
  EXPECT_EQ(seen.right - seen.left, 0);
  EXPECT_EQ(seen.bottom - seen.top, 0);

  InstallerRun plain = Run();
  EXPECT_EQ(RunInstallerDialog(plain, text), 0);
  const RECT small = seen;
  InstallerRun wide = Run();
  wide.waitMessage = std::u16string(120, u'W');
  EXPECT_EQ(RunInstallerDialog(wide, text), 0);
  const int grown = (seen.right - seen.left) - (small.right - small.left);
  EXPECT_GT(grown, 20);
  // Both sides by the same amount.
  EXPECT_EQ((small.left - seen.left), (seen.right - small.right));
}

// A bitmap of one white pixel.
std::string OnePixelBmp() {
  std::string bmp = "BM";
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](std::uint16_t v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>(v >> 8);
  };
  put32(58);
  put32(0);
  put32(54);
  put32(40);
  put32(1);
  put32(1);
  put16(1);
  put16(24);
  put32(0);
  put32(4);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  bmp += std::string("\xFF\xFF\xFF\0", 4);
  return bmp;
}

TEST_F(WaitDialog, TheTitlePictureAndAnOldReportControl) {
  // The picture, relative to the document, reaches the installer as a
  // bitmap in the temporary folder.
  m_server.Answer("/setup/pictures/title.bmp", Reply::Text(OnePixelBmp(), "image/bmp"));
  InstallerRun run = Run("<Image src=\"../pictures/title.bmp\"/>");
  std::u16string text;
  EXPECT_EQ(RunInstallerDialog(run, text), 0);
  const std::string heard = ReadAll(m_out);
  const std::string line = heard.substr(0, heard.find('\n'));
  const size_t image = line.find(" -Image\"");
  ASSERT_NE(image, std::string::npos) << line;
  const std::string path = line.substr(image + 8, line.find('"', image + 8) - image - 8);
  EXPECT_EQ(path.substr(path.size() - 13), "/DL3Title.bmp");
  EXPECT_EQ(ReadAll(shell::FileSystemPathA(path)).substr(0, 2), "BM");
  // A picture that is not there: no " -Image" at all.
  std::filesystem::remove(m_out);
  EXPECT_EQ(RunInstallerDialog(Run("<Image src=\"gone.bmp\"/>"), text), 0);
  EXPECT_EQ(ReadAll(m_out).find(" -Image"), std::string::npos);
  // A picture named by a path of this machine, in another format: the
  // installer gets it as a bitmap all the same.
  const BYTE white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  HBITMAP pixel = CreateBitmap(1, 1, 1, 32, white);
  std::vector<BYTE> png;
  ASSERT_EQ(gdi::EncodePng(pixel, png), S_OK);
  DeleteObject(pixel);
  std::filesystem::create_directories(com::FolioHome() + "/drive_c/setup");
  std::ofstream(com::FolioHome() + "/drive_c/setup/title.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::filesystem::remove(m_out);
  EXPECT_EQ(RunInstallerDialog(Run("<Image src=\"C:\\setup\\title.png\"/>"), text), 0);
  const std::string local = ReadAll(m_out);
  const size_t named = local.find(" -Image\"");
  ASSERT_NE(named, std::string::npos) << local;
  const std::string written = local.substr(named + 8, local.find('"', named + 8) - named - 8);
  EXPECT_EQ(ReadAll(shell::FileSystemPathA(written)).substr(0, 2), "BM");

  // Nothing listed needs the installer, but RemoveReport finds an old
  // report control: the installer runs.
  com::RegSetString(HKEY_CLASSES_ROOT, u"CLSID\\{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}\\InprocServer32", u"",
                    core::Utf8ToUtf16(FOLIO_VERSIONED_MODULE));
  std::filesystem::remove(m_out);
  EXPECT_EQ(RunInstallerDialog(Run("<UpdateMode>NOTEXIST</UpdateMode>"), text), kEndNothingToDo);
  EXPECT_FALSE(InstallerRan());
  EXPECT_EQ(RunInstallerDialog(Run("<UpdateMode>NOTEXIST</UpdateMode><RemoveReport/>"), text), 0);
  EXPECT_TRUE(InstallerRan());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID\\{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}");
}

// The title picture is the page's fetch: a page of the internet has it
// from its own origin only, not from another port, not by a redirection to
// one, and not from this machine's files; the other site hears nothing.
TEST_F(WaitDialog, TheTitlePictureComesOnlyFromWhereThePageMayReach) {
  TestServer other;
  other.Answer("/title.bmp", Reply::Text(OnePixelBmp(), "image/bmp"));
  m_server.Answer("/setup/pictures/title.bmp", Reply::Text(OnePixelBmp(), "image/bmp"));
  m_server.Answer("/setup/pictures/away.bmp", Reply::Redirect(302, other.Url("/title.bmp")));
  std::filesystem::create_directories(com::FolioHome() + "/drive_c/setup");
  std::ofstream(com::FolioHome() + "/drive_c/setup/title.bmp", std::ios::binary) << OnePixelBmp();
  ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_CREATE), S_OK);
  com::ComPtr<IBindHost> page = net::CreatePageBindHost(m_server.WUrl("/setup/page.html"));
  const std::u16string document = m_server.WUrl("/setup/info.xml");
  const struct {
    std::u16string image;
    bool saved;
  } cases[] = {
      {u"pictures/title.bmp", true},
      {core::Utf8ToUtf16(other.Url("/title.bmp")), false},
      {u"pictures/away.bmp", false},
      {u"C:\\setup\\title.bmp", false},
      {u"file://" + core::Utf8ToUtf16(com::FolioHome()) + u"/drive_c/setup/title.bmp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.image));
    EXPECT_EQ(!SaveTitleImage(document, c.image, page.get()).empty(), c.saved);
  }
  EXPECT_TRUE(other.Requests().empty());
  ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_DELETE), S_OK);
}

}  // namespace
}  // namespace folio::updatemanager
