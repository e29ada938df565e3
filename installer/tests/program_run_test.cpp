// DL4.exe end to end: a manager window of the test starts the built program
// against the loopback server with a signed document, a signed cabinet of a
// test server, a signed module and a plain file; it hears the start and the
// end, and the components are registered afterwards. An altered cabinet is
// reported and leaves the earlier state; a running page that holds the old
// module is closed before the module is replaced. And the dialog closing
// browser windows of other processes that hold a module.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "cabinet_tools.h"
#include "child_process.h"
#include "installer/deploy_utils.h"
#include "installer/process_api.h"
#include "com/activation.h"
#include "com/message_queue.h"
#include "com/registry.h"
#include "desktop/inherited_display.h"
#include "core/wtext.h"
#include "installer/known_components.h"
#include "shell/code_download.h"
#include "main_dlg.h"
#include "net_testserver/test_server.h"
#include "shell/process.h"
#include "test_signer.h"
#include "test_support.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/metrics.h"
#include "win/window.h"
#include "desktop/x_display.h"
#include "eventually.h"
// Last: they bring the system's file-control names.
#include "desktop/virtual_display.h"
#include "folio_process.h"

namespace folio::installer {
namespace {

// One home for the whole program (its processes see each other's windows).
using com::testing::ProgramHome;
[[maybe_unused]] ::testing::Environment* const kProgramHome = ::testing::AddGlobalTestEnvironment(new ProgramHome);

using net::testing::Reply;
using net::testing::TestServer;

constexpr char kProbeClsid[] = "{5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A10}";
constexpr char kModuleClsid[] = "{5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A13}";

// A page that creates the classes, then runs the script.
std::string PageCreating(const std::vector<std::string>& classes, const std::string& script) {
  std::string page = "<html><body>\n";
  for (size_t i = 0; i < classes.size(); ++i)
    page += host::testing::ObjectTag("c" + std::to_string(i), classes[i].substr(1, classes[i].size() - 2));
  return page + "<script>" + script + "</script></body></html>\n";
}

struct Heard {
  bool started = false;
  bool finished = false;
  std::vector<std::pair<ULONG_PTR, std::string>> reports;
};
Heard* g_heard = nullptr;

LRESULT CALLBACK WaitProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_heard && message == WM_INSTALLER_STARTED) g_heard->started = true;
  if (g_heard && message == WM_INSTALLER_FINISHED) g_heard->finished = true;
  if (g_heard && message == WM_COPYDATA && wParam == COPYDATA_INSTALL_RESULT) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    g_heard->reports.emplace_back(data->dwData,
                                  std::string(static_cast<const char*>(data->lpData), data->cbData - 1));
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class InstallerRun : public ::testing::Test {
 protected:
  // Each test starts without the component.
  void SetUp() override {
    DeleteKeyTree(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kProbeClsid);
    DeleteKeyTree(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kModuleClsid);
    DeleteKeyTree(HKEY_LOCAL_MACHINE,
                  std::string("SOFTWARE\\Microsoft\\Code Store Database\\Distribution Units\\") + kProbeClsid);
    std::filesystem::remove_all(shell::DownloadedProgramFilesFolder());
    std::filesystem::remove_all(ProgramHome::Dir() + "/src");
    g_heard = &heard;
    signer.Trust(ProgramHome::Dir() + "/trusted.pem");
    src = ProgramHome::Dir() + "/src";
    std::filesystem::create_directories(src);
    std::filesystem::copy_file(FOLIO_DOWNLOAD_PROBE, src + "/libDownloadProbe.so");
    WNDCLASSW cls{};
    cls.lpfnWndProc = WaitProc;
    cls.lpszClassName = u"DL4TestWait";
    RegisterClassW(&cls);
    wait = CreateWindowExW(0, u"DL4TestWait", u"wait", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    if (IsWindow(wait)) DestroyWindow(wait);
    g_heard = nullptr;
  }

  void Serve(const std::string& path, const std::string& bytes, bool sign) {
    server.Answer(path, Reply::Text(bytes, "application/octet-stream"));
    if (sign) server.Answer(path + ".p7s", Reply::Text(signer.Sign(bytes), "application/octet-stream"));
  }
  std::string Cabinet() {
    std::ofstream(src + "/probe.inf", std::ios::binary)
        << "[version]\r\nsignature=\"$CHICAGO$\"\r\nAdvancedINF=2.0\r\n"
           "[Add.Code]\r\nlibDownloadProbe.so=libDownloadProbe.so\r\nprobe.inf=probe.inf\r\n"
           "[libDownloadProbe.so]\r\nfile-win32-x86=thiscab\r\nclsid="
        << kProbeClsid << "\r\nFileVersion=1,2,3,4\r\nRegisterServer=yes\r\n";
    return shell::testing::ReadWhole(
        shell::testing::MakeCabinet(src, "probe.cab", {"libDownloadProbe.so", "probe.inf"}, true));
  }
  std::string Document() {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeltaLoad><Options>"
                       "<UpdateConfirm>NO</UpdateConfirm><FinishTimeout>0</FinishTimeout>"
                       "<KillIEConfirm>NO</KillIEConfirm></Options><Update>"
                       "<COMPONENT Name=\"Probe\" CLSID=\"") +
           kProbeClsid +
           "\" CabFile=\"cab/probe.cab\" Version=\"1,2,3,4\"/>"
           "<FILE Name=\"data/words.txt\" modifydate=\"2024-05-02 09:30:00\"/>"
           "</Update></DeltaLoad>";
  }
  // Starts the program as the manager does and serves this thread's
  // messages until it has ended, doing `meanwhile` between messages.
  DWORD RunInstaller(const std::function<void()>& meanwhile = {}) {
    const std::string document = server.Url("/inst/info.xml");
    std::string line = std::string("\"") + FOLIO_DL4_PROGRAM + "\" " + document + " " + document + " " +
                       std::to_string(reinterpret_cast<intptr_t>(wait));
    STARTUPINFOA startup{};
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
      return 0xDEAD;
    DWORD code = STILL_ACTIVE;
    core::testing::Eventually(
        [&] {
          com::PumpMessages();
          if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) return true;
          if (meanwhile) meanwhile();
          return false;
        },
        std::chrono::minutes(5));
    com::PumpMessages();
    if (WaitForSingleObject(info.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return code;
  }
  bool Registered() { return !RegisteredPath(kProbeClsid).empty(); }
  static std::string RegisteredPath(const char* clsid) {
    std::u16string path;
    if (com::RegGetString(HKEY_CLASSES_ROOT, u"CLSID\\" + core::Utf8ToUtf16(clsid) + u"\\InprocServer32", u"",
                          &path) != ERROR_SUCCESS)
      return {};
    return core::Utf16ToUtf8(path);
  }

  com::testing::StaThread sta;
  net::testing::TestSigner signer;
  TestServer server;
  Heard heard;
  HWND wait = nullptr;
  std::string src;
};


TEST_F(InstallerRun, InstallsASignedCabinetAndAFileAndSaysItFinished) {
  Serve("/inst/info.xml", Document(), true);
  Serve("/inst/cab/probe.cab", Cabinet(), true);
  Serve("/inst/data/words.txt", "alpha\nbeta\n", false);
  EXPECT_EQ(RunInstaller(), 0u);
  EXPECT_TRUE(heard.started);
  EXPECT_TRUE(heard.finished);
  EXPECT_TRUE(heard.reports.empty()) << (heard.reports.empty() ? "" : heard.reports[0].second);
  EXPECT_TRUE(Registered());
}

// A drive path's ".." never climbs above its drive (as Windows takes
// "C:\.." for "C:\"): the file goes to the drive's folder, nothing is
// written beside the home folder, and no part of a download stays behind.
TEST_F(InstallerRun, AFileFolderOfDotsStaysInsideItsDrive) {
  const std::filesystem::path home(ProgramHome::Dir());
  const std::string name = "outside-" + home.filename().string();
  const std::string beside = (home.parent_path() / name).string();
  Serve("/inst/info.xml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeltaLoad><Options><UpdateConfirm>NO</UpdateConfirm>"
        "<FinishTimeout>0</FinishTimeout><KillIEConfirm>NO</KillIEConfirm><FileFolder>C:\\..\\..\\" + name +
            "</FileFolder></Options><Update><FILE Name=\"data/words.txt\" modifydate=\"2024-05-02 09:30:00\"/>"
            "</Update></DeltaLoad>",
        true);
  Serve("/inst/data/words.txt", "alpha\nbeta\n", false);
  const DWORD code = RunInstaller();
  const bool escaped = std::filesystem::exists(beside);
  std::filesystem::remove_all(beside);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(heard.reports.empty()) << (heard.reports.empty() ? "" : heard.reports[0].second);
  EXPECT_FALSE(escaped);
  const std::string folder = ProgramHome::Dir() + "/drive_c/" + name;
  EXPECT_EQ(shell::testing::ReadWhole(folder + "/words.txt"), "alpha\nbeta\n");
  std::vector<std::string> files;
  if (std::filesystem::is_directory(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"words.txt"});
}

TEST_F(InstallerRun, AnAlteredCabinetIsReportedAndNothingIsRegistered) {
  std::string cabinet = Cabinet();
  const std::string signature = signer.Sign(cabinet);
  cabinet[cabinet.size() / 2] ^= 0x01;
  Serve("/inst/info.xml", Document(), true);
  server.Answer("/inst/cab/probe.cab", Reply::Text(cabinet, "application/octet-stream"));
  server.Answer("/inst/cab/probe.cab.p7s", Reply::Text(signature, "application/octet-stream"));
  Serve("/inst/data/words.txt", "alpha\nbeta\n", false);
  EXPECT_EQ(RunInstaller() & 0xFF, 0xFFu);  // -1
  EXPECT_TRUE(heard.started);
  ASSERT_EQ(heard.reports.size(), 1u);
  EXPECT_EQ(heard.reports[0].first, 2015u);
  EXPECT_NE(heard.reports[0].second.find("Name : Probe,"), std::string::npos) << heard.reports[0].second;
  EXPECT_FALSE(Registered());
}

TEST_F(InstallerRun, AnUnsignedDocumentEndsTheRun) {
  Serve("/inst/info.xml", Document(), false);
  EXPECT_EQ(RunInstaller() & 0xFF, 0xFFu);
  EXPECT_TRUE(heard.started);
  EXPECT_FALSE(heard.finished);
  EXPECT_FALSE(Registered());
}

// Started from a page whose windows are on a display, the installer shows
// its dialog there and the user answers its confirmation: "No", where a
// headless run takes "Yes" and installs.
TEST_F(InstallerRun, OnItsStartersDisplayTheUserAnswersTheConfirmation) {
  if (!host::testing::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  std::string error;
  const auto screen = host::testing::VirtualDisplay::Start(ProgramHome::Dir(), error);
  ASSERT_TRUE(screen) << error;
  const auto x = host::testing::XDisplay::Open(screen->Name());
  ASSERT_TRUE(x);
  Serve("/inst/info.xml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeltaLoad><Options><FinishTimeout>0</FinishTimeout>"
        "</Options><Update><FILE Name=\"data/words.txt\" modifydate=\"2024-05-02 09:30:00\"/></Update></DeltaLoad>",
        true);
  Serve("/inst/data/words.txt", "alpha\nbeta\n", false);
  const std::string installed = ResolveInstallFolder("", false, false) + "/words.txt";
  std::filesystem::remove(installed);

  // The box is up once its caption band shows below the dialog's own.
  const std::uint32_t band = [] {
    const COLORREF c = GetSysColor(COLOR_ACTIVECAPTION);
    return std::uint32_t{GetRValue(c)} << 16 | std::uint32_t{GetGValue(c)} << 8 | GetBValue(c);
  }();
  bool answered = false;
  desktop::ShowStartedProgramsOn(screen->Name());
  const DWORD code = RunInstaller([&] {
    if (answered) return;
    const unsigned long window = x->FindWindow("Delta Load 4.0");
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    if (!window || !x->Capture(window, width, height, pixels) || height < 40) return;
    if (std::find(pixels.begin() + 40 * width, pixels.end(), band) == pixels.end()) return;
    ASSERT_TRUE(x->Focus(window, std::chrono::seconds(60)));
    EXPECT_EQ(screen->Xdotool({"key", "Tab", "Return"}).exitCode, 0);
    answered = true;
  });
  desktop::ShowStartedProgramsOn(std::nullopt);
  EXPECT_TRUE(answered);
  EXPECT_EQ(code & 0xFF, 0xFFu);  // -1
  EXPECT_TRUE(heard.started);
  ASSERT_EQ(heard.reports.size(), 1u);
  EXPECT_EQ(heard.reports[0].first, 2010u);  // declined
  EXPECT_FALSE(std::filesystem::exists(installed));
}

// The component folder holds the old module, registered, and a running page
// holds it. The run downloads the signed cabinet, module and file; it closes
// the page before it removes the old module and puts the new one in its
// place. Afterwards a page creates both components.
TEST_F(InstallerRun, ASignedModuleReplacesTheOneARunningPageHolds) {
  const std::string folder = ProgramHome::Dir() + "/components";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string module = folder + "/libInstallerModuleProbe.so";
  std::filesystem::copy_file(FOLIO_MODULE_PROBE, module);
  ASSERT_EQ(com::RegisterServerLibrary(module), S_OK);
  struct stat old {};
  ASSERT_EQ(::stat(module.c_str(), &old), 0);
  // The old module's unregistration runs the page host.
  ASSERT_EQ(com::RegSetString(HKEY_LOCAL_MACHINE, kInstallerSettingsKey, u"PageHost",
                              core::Utf8ToUtf16(FOLIO_PROGRAM)),
            ERROR_SUCCESS);

  server.Answer("/held.html", Reply::Text(PageCreating({kModuleClsid}, "setTimeout(\"alert('never')\", 600000);"
                                                                        "alert('built');"),
                                          "text/html"));
  testing::ChildProcess page(FOLIO_PROGRAM, {"run", server.Url("/held.html"), "--timeout", "120"});
  ASSERT_EQ(page.ReadLine(), "built");  // the module is loaded in the page's process

  const std::string moduleBytes = shell::testing::ReadWhole(FOLIO_MODULE_PROBE);
  Serve("/inst/info.xml",
        std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeltaLoad><Options>"
                    "<UpdateConfirm>NO</UpdateConfirm><FinishTimeout>0</FinishTimeout><UpdateMode>ALWAYS</UpdateMode><InstallMode>ALL</InstallMode>"
                    "<KillIEConfirm>NO</KillIEConfirm><FileFolder>") +
            folder + "</FileFolder></Options><Update><COMPONENT Name=\"Probe\" CLSID=\"" + kProbeClsid +
            "\" CabFile=\"cab/probe.cab\" Version=\"1,2,3,4\"/><FILE Name=\"bin/libInstallerModuleProbe.so\" CLSID=\"" +
            kModuleClsid + "\" Version=\"1,2,3,4\"/><FILE Name=\"data/words.txt\" modifydate=\"2024-05-02 09:30:00\"/></Update></DeltaLoad>",
        true);
  Serve("/inst/cab/probe.cab", Cabinet(), true);
  Serve("/inst/bin/libInstallerModuleProbe.so", moduleBytes, true);
  Serve("/inst/data/words.txt", "alpha\nbeta\n", false);
  EXPECT_EQ(RunInstaller(), 0u);
  EXPECT_TRUE(heard.finished);
  EXPECT_TRUE(heard.reports.empty()) << (heard.reports.empty() ? "" : heard.reports[0].second);
  EXPECT_EQ(page.End(), 0);  // closed, not timed out

  struct stat now {};
  ASSERT_EQ(::stat(module.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, old.st_ino);  // the download, not the old file
  EXPECT_EQ(shell::testing::ReadWhole(module), moduleBytes);
  EXPECT_EQ(RegisteredPath(kModuleClsid), module);
  EXPECT_TRUE(Registered());
  EXPECT_EQ(shell::testing::ReadWhole(folder + "/words.txt"), "alpha\nbeta\n");

  server.Answer("/both.html", Reply::Text(PageCreating({kProbeClsid, kModuleClsid}, "alert('made');"), "text/html"));
  const host::testing::Finished run =
      host::testing::RunProgram(FOLIO_PROGRAM, {"run", server.Url("/both.html")}, ProgramHome::Dir());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "made\n");
  EXPECT_EQ(run.err.find("could not be created"), std::string::npos) << run.err;
}

// Browser windows of other processes: two hold the module, one of them
// around the manager's wait window; a third does not hold it.
class BrowserClosing : public ::testing::Test {
 protected:
  static constexpr UINT kStillHere = 0x0400 + 500;
  struct Browser {
    std::unique_ptr<testing::ChildProcess> process;
    HWND frame = nullptr, wait = nullptr;
  };
  static Browser Start(const char* library, bool withWait) {
    Browser b;
    b.process = std::make_unique<testing::ChildProcess>(
        FOLIO_BROWSER_CHILD, std::vector<std::string>{library, withWait ? "manager" : "none"});
    unsigned long long frame = 0, wait = 0;
    std::sscanf(b.process->ReadLine().c_str(), "%llu %llu", &frame, &wait);
    b.frame = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(frame));
    b.wait = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(wait));
    return b;
  }

  com::testing::StaThread sta;
};

TEST_F(BrowserClosing, ClosesEveryBrowserHoldingTheModuleWithOneMessageWhenAsked) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "KillIEConfirm on" : "KillIEConfirm off");
    auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(responder);
    Browser managers = Start(FOLIO_TEST_MODULE, true);
    Browser other = Start(FOLIO_TEST_MODULE, false);
    Browser without = Start("-", false);
    ASSERT_TRUE(managers.frame && managers.wait && other.frame && without.frame);
    ASSERT_EQ(GetParent(managers.wait), managers.frame);

    CMainDlg dialog;
    dialog.ManagerWindow = managers.wait;
    dialog.Options().KillIEConfirm = confirm;
    dialog.CloseBrowsersUsing("QvTestModule.dll");

    if (confirm) EXPECT_EQ(managers.process->ReadLine(), "abort");
    EXPECT_EQ(managers.process->ReadLine(), "closed");
    EXPECT_EQ(other.process->ReadLine(), "closed");
    // Posted after whatever the installer posted: the third is still open.
    EXPECT_TRUE(PostMessageW(without.frame, kStillHere, 0, 0));
    EXPECT_EQ(without.process->ReadLine(), "here");
    if (confirm) {
      ASSERT_EQ(responder->Asked().size(), 1u);
      EXPECT_EQ(responder->Asked()[0].caption, u"IE Unload Confirm");
      EXPECT_EQ(responder->Asked()[0].text,
                u"DeltaLoad4.0 has detected that broser using this module.\nDeltaLoad3.0 will attempt to unload the "
                u"web browser.");
    } else {
      EXPECT_TRUE(responder->Asked().empty());
    }
    EXPECT_EQ(managers.process->End(), 0);
    EXPECT_EQ(other.process->End(), 0);
    win::SetResponder(nullptr);
  }
}

}  // namespace
}  // namespace folio::installer
