// DL4.exe end to end: a manager window of the test starts the built program
// against the loopback server with a signed document, a signed cabinet of a
// test server and a plain file; it hears the start and the end, and the
// component is registered afterwards. An altered cabinet is reported and
// leaves the earlier state.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cabinet_tools.h"
#include "com/message_queue.h"
#include "com/registry.h"
#include "core/wtext.h"
#include "installer/known_components.h"
#include "shell/code_download.h"
#include "main_dlg.h"
#include "net_testserver/test_server.h"
#include "shell/process.h"
#include "test_signer.h"
#include "test_support.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::installer {
namespace {

using net::testing::Reply;
using net::testing::TestServer;

constexpr char kProbeClsid[] = "{5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A10}";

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
  // One home for the program: its windows are seen by others under the home
  // it first made a window in. Each test starts without the component.
  static void SetUpTestSuite() { s_home = new com::testing::TempHome(); }
  static void TearDownTestSuite() {
    delete s_home;
    s_home = nullptr;
  }
  void SetUp() override {
    DeleteKeyTree(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kProbeClsid);
    DeleteKeyTree(HKEY_LOCAL_MACHINE,
                  std::string("SOFTWARE\\Microsoft\\Code Store Database\\Distribution Units\\") + kProbeClsid);
    std::filesystem::remove_all(shell::DownloadedProgramFilesFolder());
    std::filesystem::remove_all(s_home->dir() + "/src");
    g_heard = &heard;
    signer.Trust(s_home->dir() + "/trusted.pem");
    src = s_home->dir() + "/src";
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
  // messages until it has ended.
  DWORD RunInstaller() {
    const std::string document = server.Url("/inst/info.xml");
    std::string line = std::string("\"") + FOLIO_DL4_PROGRAM + "\" " + document + " " + document + " " +
                       std::to_string(reinterpret_cast<intptr_t>(wait));
    STARTUPINFOA startup{};
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
      return 0xDEAD;
    DWORD code = STILL_ACTIVE;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (std::chrono::steady_clock::now() < until) {
      com::PumpMessages();
      if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    com::PumpMessages();
    if (WaitForSingleObject(info.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return code;
  }
  bool Registered() {
    std::u16string path;
    return com::RegGetString(HKEY_CLASSES_ROOT,
                             u"CLSID\\" + core::Utf8ToUtf16(kProbeClsid) + u"\\InprocServer32", u"", &path) ==
           ERROR_SUCCESS;
  }

  static com::testing::TempHome* s_home;
  com::testing::StaThread sta;
  net::testing::TestSigner signer;
  TestServer server;
  Heard heard;
  HWND wait = nullptr;
  std::string src;
};

com::testing::TempHome* InstallerRun::s_home = nullptr;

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

}  // namespace
}  // namespace folio::installer
