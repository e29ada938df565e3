// The installer program: its dialog driven in-process on the virtual clock
// with a manager window of the test, and the program file started as the
// manager starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "com/message_queue.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "desktop/inherited_display.h"
#include "gdi/imagelist.h"
#include "installer_desktop.h"
#include "main_dlg.h"
#include "net/scripted_source.h"
#include "shell/process.h"
#include "test_support.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/timer.h"
#include "win/window.h"

namespace folio::installer {
namespace {

// The update manager's wait window: what the installer sends and posts it.
struct ManagerLog {
  std::vector<UINT> messages;
  std::vector<std::pair<ULONG_PTR, std::string>> reports;  // WM_COPYDATA tag 1139
  HWND started = nullptr;
};
ManagerLog* g_manager = nullptr;

LRESULT CALLBACK ManagerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_manager && message >= WM_INSTALLER_REQUEST_INFO && message <= WM_INSTALLER_ABORT)
    g_manager->messages.push_back(message);
  if (g_manager && message == WM_INSTALLER_STARTED) g_manager->started = reinterpret_cast<HWND>(wParam);
  if (g_manager && message == WM_COPYDATA && wParam == COPYDATA_INSTALL_RESULT) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    g_manager->reports.emplace_back(data->dwData,
                                    std::string(static_cast<const char*>(data->lpData), data->cbData - 1));
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class InstallerDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    g_manager = &log;
    win::SetResponder(responder);
    WNDCLASSW cls{};
    cls.lpfnWndProc = ManagerProc;
    cls.lpszClassName = u"DL4TestManager";
    RegisterClassW(&cls);
    manager = CreateWindowExW(0, u"DL4TestManager", u"wait", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    dialog = std::make_unique<CMainDlg>();
    dialog->ManagerWindow = manager;
    ASSERT_TRUE(dialog->Create());
    // The document is not read in these tests: the items are given.
    KillTimer(dialog->Window(), 5);
    com::PumpMessages();
  }
  void TearDown() override {
    dialog.reset();
    if (IsWindow(manager)) DestroyWindow(manager);
    com::PumpMessages();
    win::SetResponder(nullptr);
    g_manager = nullptr;
  }
  // Moves the clock a second at a time, serving the queue after each.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      clock->Advance(std::chrono::seconds(1));
      com::PumpMessages();
    }
  }
  std::string ItemText(int id) {
    char16_t text[256] = {};
    if (dialog->Window()) GetDlgItemTextW(dialog->Window(), id, text, 256);
    return core::Utf16ToUtf8(text);
  }
  CUpdateInfo& AddItem(const char16_t* name, int done, int errorCode, const char16_t* errorText) {
    auto item = std::make_unique<CUpdateInfo>();
    item->Name = core::Bstr(name);
    item->Version = core::Bstr(u"1,0,0,1");
    item->ItemClass = 2;
    item->ItemKind = 2;
    item->Done = done;
    item->ErrorCode = errorCode;
    item->ErrorText = core::Bstr(errorText);
    CUpdateInfo& added = *item;
    dialog->Items.Add(std::move(item));
    return added;
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scopedClock{clock};
  std::shared_ptr<win::ScriptedResponder> responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  ManagerLog log;
  HWND manager = nullptr;
  std::unique_ptr<CMainDlg> dialog;
};

TEST_F(InstallerDialog, TellsTheManagerItStarted) {
  EXPECT_EQ(log.started, dialog->Window());
  EXPECT_EQ(log.messages, std::vector<UINT>{WM_INSTALLER_STARTED});
}

TEST_F(InstallerDialog, FailedItemsAreReportedThenTheCountdownCloses) {
  AddItem(u"good.txt", 1, 0, u"");
  AddItem(u"bad.cab", 1, 2013, u"gone");
  dialog->Options().FinishTimeout = 5;
  dialog->FillItemList();
  dialog->RunNextStep();
  ASSERT_EQ(log.reports.size(), 1u);
  EXPECT_EQ(log.reports[0].first, 2015u);
  EXPECT_EQ(log.reports[0].second,
            "일부 모듈을 설치 하지 못했습니다.\n자세한 오류는 아래를 참조 하세요.\n"
            "Name : bad.cab, Error Code : 2013, Error Msg : gone\n");
  EXPECT_EQ(ItemText(1005), "Install Done with Some Error!");
  EXPECT_EQ(ItemText(1000), "Close");
  for (int left : {4, 3, 2, 1}) {
    Seconds(1);
    EXPECT_EQ(ItemText(1006), "     This will disappear in " + std::to_string(left) + " seconds...");
    EXPECT_FALSE(dialog->Closed());
  }
  Seconds(1);
  EXPECT_TRUE(dialog->Closed());
  EXPECT_EQ(dialog->ExitCode(), 0);
  EXPECT_EQ(log.messages.back(), WM_INSTALLER_FINISHED);
}

TEST_F(InstallerDialog, FinishTimeoutZeroEndsAtOnceAndMinusOneWaitsForClose) {
  AddItem(u"bad.cab", 1, 2013, u"gone");
  dialog->Options().FinishTimeout = 0;
  dialog->RunNextStep();
  EXPECT_TRUE(dialog->Closed());
  EXPECT_EQ(dialog->ExitCode(), -1);

  dialog = std::make_unique<CMainDlg>();
  dialog->ManagerWindow = manager;
  ASSERT_TRUE(dialog->Create());
  KillTimer(dialog->Window(), 5);
  AddItem(u"bad.cab", 1, 2013, u"gone");
  dialog->Options().FinishTimeout = -1;
  dialog->RunNextStep();
  Seconds(60);
  EXPECT_FALSE(dialog->Closed());
  EXPECT_EQ(ItemText(1000), "Close");
  // The close box while the button reads "Close" ends without a question.
  log.messages.clear();
  SendMessageW(dialog->Window(), WM_CLOSE, 0, 0);
  com::PumpMessages();
  EXPECT_TRUE(dialog->Closed());
  EXPECT_EQ(dialog->ExitCode(), 0);
  EXPECT_TRUE(responder->Asked().empty());
  EXPECT_EQ(log.messages, std::vector<UINT>{WM_INSTALLER_FINISHED});
}

TEST_F(InstallerDialog, AWaitingStartShowsInstallAndTheButtonThenAsksToCancel) {
  AddItem(u"new.txt", 0, 0, u"");
  dialog->Options().AutoStart = false;
  dialog->Reader().InstallNeeded = true;
  dialog->BeginWork();
  EXPECT_EQ(ItemText(1000), "Install");
  EXPECT_TRUE(responder->Asked().empty());  // no update confirmation
  // The close box asks to cancel whatever the start mode; "No" goes on.
  responder->Push(u"No");
  SendMessageW(dialog->Window(), WM_CLOSE, 0, 0);
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].text, u"Are you sure you want to Cancel?");
  EXPECT_FALSE(dialog->Closed());
  // "Yes" cancels: 2010 to the manager, exit -1.
  responder->Push(u"Yes");
  SendMessageW(dialog->Window(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(dialog->Closed());
  EXPECT_EQ(dialog->ExitCode(), -1);
  ASSERT_EQ(log.reports.size(), 1u);
  EXPECT_EQ(log.reports[0].first, 2010u);
  EXPECT_EQ(log.reports[0].second, "사용자에 의해 설치가 취소 되었습니다.");
}

TEST_F(InstallerDialog, DeclinedUpdateReportsCancel) {
  AddItem(u"new.txt", 0, 0, u"");
  dialog->Reader().InstallNeeded = true;
  responder->Push(u"No");
  dialog->BeginWork();
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].caption, u"Update Confirm");
  EXPECT_TRUE(dialog->Closed());
  EXPECT_EQ(dialog->ExitCode(), -1);
  ASSERT_EQ(log.reports.size(), 1u);
  EXPECT_EQ(log.reports[0].first, 2010u);
}

// Where the dialog goes: to the desktop only when the program that started
// the installer shows its own windows on a display that opens. Otherwise
// the run stays headless: its questions go to the responder in place.
TEST_F(InstallerDialog, StaysHeadlessUnlessItsStarterIsOnADisplay) {
  // A display of this machine that no server answers for.
  int unserved = 4711;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unserved))) ++unserved;
  const std::optional<std::string> starters[] = {std::nullopt, std::string(), ":" + std::to_string(unserved)};
  for (const std::optional<std::string>& starter : starters) {
    SCOPED_TRACE(starter ? "the starter's display \"" + *starter + "\"" : "a headless starter");
    desktop::ShowStartedProgramsOn(starter);
    CInstallerDesktop installerDesktop(desktop::InheritedDisplay());
    EXPECT_FALSE(installerDesktop.OnDesktop());
    EXPECT_EQ(win::GetResponder(), responder);
  }
  desktop::ShowStartedProgramsOn(std::nullopt);
}

// The list's small icons: finished, waiting, downloading, working, failed;
// a row's image tells its item's state.
TEST_F(InstallerDialog, TheItemListShowsEachItemsStateAsAnImage) {
  AddItem(u"done.txt", 1, 0, u"");
  AddItem(u"new.txt", 0, 0, u"");
  dialog->Options().ShowAllItems = true;
  dialog->FillItemList();
  HWND list = GetDlgItem(dialog->Window(), 1001);
  auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(images), 5);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(images, &cx, &cy);
  EXPECT_EQ(cx, GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(cy, GetSystemMetrics(SM_CYSMICON));
  auto image = [&](int row) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
  };
  EXPECT_EQ(image(0), 0);
  EXPECT_EQ(image(1), 1);
  dialog->SetListCell(1, 0, 4, "");
  EXPECT_EQ(image(1), 4);
  // Filled again, the list keeps its one image list.
  dialog->FillItemList();
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), images);
}

TEST_F(InstallerDialog, TransferAmountsAndReportsWithoutAManager) {
  struct Case {
    ULONGLONG done, total;
    const char* text;
  } cases[] = {{0, 0, ""}, {10240, 10240, "10240Bytes / 10240Byes"}, {10241, 20480, "10KB / 20KB"}};
  for (const Case& c : cases) {
    dialog->SetTransferText(c.done, c.total, false);
    EXPECT_EQ(ItemText(1007), c.text);
  }
  // Throttled: a second change within 300 ms is not shown.
  dialog->SetTransferText(1, 2, true);
  dialog->SetTransferText(3, 4, true);
  EXPECT_EQ(ItemText(1007), "1Bytes / 2Byes");
  clock->Advance(std::chrono::milliseconds(300));
  dialog->SetTransferText(3, 4, true);
  EXPECT_EQ(ItemText(1007), "3Bytes / 4Byes");

  // With the manager gone, a report is a message box; an empty detail
  // gives exactly the table's text.
  DestroyWindow(manager);
  dialog->ReportError(2010, "");
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].caption, u"Installer Error");
  EXPECT_EQ(responder->Asked()[0].text, u"사용자에 의해 설치가 취소 되었습니다.");
  EXPECT_TRUE(log.reports.empty());
}

TEST_F(InstallerDialog, ACodeDownloadThatFailsAtOnceIsListedUnder2015) {
  CUpdateInfo& cabinet = AddItem(u"Grid", 0, 0, u"");
  cabinet.ItemClass = 1;
  cabinet.ItemKind = 1;
  cabinet.Downloaded = 1;
  cabinet.ClassId = core::Bstr(u"{not a class}");
  cabinet.LocalPath = core::Bstr(u"/nonexistent/grid.cab");
  dialog->Options().FinishTimeout = -1;
  dialog->RunNextStep();  // every download is done: the registrations follow
  com::PumpMessages();
  EXPECT_EQ(cabinet.Done, 1);
  EXPECT_EQ(cabinet.ErrorCode, 2013);
  ASSERT_EQ(log.reports.size(), 1u);
  EXPECT_EQ(log.reports[0].first, 2015u);
  EXPECT_NE(log.reports[0].second.find("Name : Grid, Error Code : 2013"), std::string::npos) << log.reports[0].second;
}

TEST_F(InstallerDialog, OnlyAWebAddressIsOpenedAtTheEnd) {
  std::vector<std::u16string> opened;
  shell::SetShellLauncher([&](const shell::ShellRequest& request) {
    opened.push_back(request.verb + u" " + request.file);
    return 42;
  });
  DestroyWindow(manager);  // no manager: the completion page is opened
  for (const char* page : {"file:///etc/passwd", "/usr/bin/xterm", "https://apps.test/done.html"}) {
    dialog->Options().OpenPageOnCompleted = page;
    dialog->Options().FinishTimeout = -1;
    dialog->CompleteRun();
  }
  shell::SetShellLauncher({});
  EXPECT_EQ(opened, std::vector<std::u16string>{u"open https://apps.test/done.html"});
}

// Two files: the first arrives, the second's download hangs. Registering
// after each download finishes the first item before the second download;
// by default every download comes first.
TEST_F(InstallerDialog, RegistrationAfterEachDownloadOrAfterAll) {
  for (bool afterEach : {true, false}) {
    dialog = std::make_unique<CMainDlg>();
    dialog->ManagerWindow = manager;
    ASSERT_TRUE(dialog->Create());
    KillTimer(dialog->Window(), 5);
    auto source = std::make_shared<net::ScriptedSource>(clock);
    net::ScopedSource installed(source);
    source->On(u"http://files.test/one.txt", net::Script::Ok("first"));
    source->On(u"http://files.test/two.txt", net::Script().Respond(200).TotalSize(6));
    const std::string folder = home.dir() + (afterEach ? "/each" : "/all");
    std::filesystem::create_directories(folder);
    CUpdateInfo* files[2] = {};
    for (int i = 0; i < 2; ++i) {
      CUpdateInfo& file = AddItem(i == 0 ? u"one.txt" : u"two.txt", 0, 0, u"");
      file.SourceFolder = core::Bstr(u"http://files.test/");
      file.FileName = file.Name;
      file.LocalPath = core::Bstr(core::Utf8ToUtf16(folder + "/") + std::u16string(file.Name.view()));
      files[i] = &file;
    }
    dialog->Options().UpdateConfirm = false;
    dialog->Options().RegisterAfterEachDownload = afterEach;
    dialog->BeginWork();
    for (int i = 0; i < 20; ++i) {
      clock->Advance(std::chrono::milliseconds(10));
      com::PumpMessages();
    }
    EXPECT_EQ(files[0]->Downloaded, 1) << afterEach;
    EXPECT_EQ(files[1]->Stage, 1) << afterEach;  // the second download waits
    EXPECT_EQ(files[0]->Done, afterEach ? 1 : 0) << afterEach;
    EXPECT_EQ(ReadWhole(folder + "/one.txt"), "first");
    dialog.reset();
  }
}

TEST(InstallerProgram, RefusesAStartWithoutTheManager) {
  com::testing::TempHome home;
  for (const char* arguments : {"", " http://a.test/i.xml 99999"}) {
    std::string line = std::string("\"") + FOLIO_DL4_PROGRAM + "\"" + arguments;
    STARTUPINFOA startup{};
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(code & 0xFF, 0xFFu) << arguments;  // -1
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
}

}  // namespace
}  // namespace folio::installer
