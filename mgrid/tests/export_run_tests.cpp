// GridToHtml's run: the path rules (length, extension, folders, the
// question before a file is replaced, the Save As dialog), the progress
// dialog on the virtual clock, whole runs with a data set that fails any
// call off the page's thread, Cancel between records and the browser.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "com/message_queue.h"
#include "core/clock.h"
#include "fake_dataset.h"
#include "fake_dataset_base.h"
#include "export_fixture.h"
#include "file_size_limit.h"
#include "mgrid/export/html_export_run.h"
#include "mgrid/mgrid_resource.h"
#include "moving_clock.h"
#include "rows_fixture.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::mgrid::testing {
namespace {

using common::testing::FakeDataSet;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ItemText(HWND dialog, int id) {
  char16_t text[64] = {};
  GetDlgItemTextW(dialog, id, text, 64);
  return core::Utf16ToUtf8(text);
}

class HtmlRunTest : public ::testing::Test {
 protected:
  void SetUp() override { win::SetResponder(responder); }
  void TearDown() override { win::SetResponder(nullptr); }
  std::u16string Path(const std::string& name) const { return core::Utf8ToUtf16(home.dir() + "/" + name); }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

TEST_F(HtmlRunTest, PathRules) {
  std::ofstream(home.dir() + "/old.htm") << "old";
  std::filesystem::create_directory(home.dir() + "/there");
  struct Case {
    const char* name;
    std::u16string path;
    bool ask;
    std::vector<int> answers;
    bool go;
    std::u16string settled;
    std::vector<std::string> asked;  // caption: text
  };
  const std::u16string longPath = Path(std::string(250, 'a') + ".htm");
  const Case cases[] = {
      {"260 characters or more", longPath, false, {}, false, longPath, {}},
      {"the same when asked", longPath, true, {}, false, longPath, {}},
      {"not an HTML name", Path("made/x.txt"), false, {}, false, Path("made/x.txt"), {}},
      {"folders made", Path("a/b/x.HTML"), false, {}, true, Path("a/b/x.HTML"), {}},
      {"existing file, Cancel", Path("old.htm"), false, {IDCANCEL}, false, Path("old.htm"),
       {"Save As: " + home.dir() + "/old.htm already exists.   \nDo you want to replace it?"}},
      {"existing file, OK", Path("old.htm"), false, {IDOK}, true, Path("old.htm"), {"Save As: *"}},
      {"asked: the whole path when its folder exists", Path("there/new.txt"), true, {IDOK}, true,
       Path("there/new.txt"), {"Save As: " + home.dir() + "/there/new.txt"}},
      {"asked: only the name when it does not", Path("nowhere/new.htm"), true, {IDOK}, true, u"new.htm",
       {"Save As: new.htm"}},
      {"asked over an existing file: the dialog's own question only", Path("old.htm"), true, {IDOK, IDOK}, true,
       Path("old.htm"), {"Save As: *", "Confirm Save As: *"}},
      {"asked, cancelled", Path("there/new.htm"), true, {IDCANCEL}, false, Path("there/new.htm"), {"Save As: *"}},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int answer : c.answers) responder->Push(answer);
    CExportState state;
    state.exportPath = c.path;
    EXPECT_EQ(ResolveHtmlPath(state, c.ask, nullptr), c.go);
    EXPECT_EQ(core::Utf16ToUtf8(state.exportPath), core::Utf16ToUtf8(c.settled));
    const std::vector<win::Question> asked = responder->Asked();
    ASSERT_EQ(asked.size() - seen, c.asked.size());
    for (size_t i = 0; i < c.asked.size(); ++i) {
      const win::Question& q = asked[seen + i];
      const std::string text = core::Utf16ToUtf8(q.caption) + ": " + core::Utf16ToUtf8(q.text);
      if (c.asked[i].back() == '*') EXPECT_EQ(text.rfind(c.asked[i].substr(0, c.asked[i].size() - 1), 0), 0u) << text;
      else EXPECT_EQ(text, c.asked[i]);
    }
    seen = asked.size();
  }
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/made"));
  EXPECT_TRUE(std::filesystem::is_directory(home.dir() + "/a/b"));
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/nowhere"));
  EXPECT_FALSE(EnsureFolder(u"name-only.htm"));
}

// The dialog over a run whose worker stops at once (a refused name): the
// steps count, the bar follows, the 200th step of 200 ends it; the tick
// after the worker ended ends it; Cancel raises the counter only below 100.
TEST_F(HtmlRunTest, ProgressDialogCountsEndsAndCancels) {
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  CExportState state;
  state.exportPath = u"refused.txt";
  RowTree tree;
  std::vector<CMColumn> none;
  CHtmlExportGrid grid;
  grid.columns = &none;
  grid.tree = &tree;
  auto waitWorker = [](CHtmlProgressDlg& dialog) {
    // The worker asks this thread to settle the path.
    while (WaitForSingleObject(dialog.Worker(), 0) != WAIT_OBJECT_0) com::PumpMessages();
  };
  {
    CHtmlExportRun run(state, grid, 0, true);
    CHtmlProgressDlg dialog(200);
    HWND hwnd = dialog.Create(nullptr, &run);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(state.progressWindow.load(), hwnd);
    EXPECT_EQ(ItemText(hwnd, IDC_MGRID_HTML_PERCENT), "0%");
    waitWorker(dialog);
    for (int step = 1; step < 200; ++step) {
      SendMessageW(hwnd, kMsgHtmlProgress, 0, 0);
      ASSERT_EQ(ItemText(hwnd, IDC_MGRID_HTML_PERCENT), std::to_string(step / 2) + "%");
      ASSERT_EQ(SendDlgItemMessageW(hwnd, IDC_MGRID_HTML_PROGRESS, PBM_GETPOS, 0, 0), step / 2);
    }
    EXPECT_FALSE(dialog.Ended());
    SendMessageW(hwnd, kMsgHtmlProgress, 0, 0);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_EQ(dialog.Percent(), 100);
    // Cancel at 100 percent raises nothing.
    SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(state.exportCancel.load(), 0);
  }
  {
    // No records: 0 percent; the first tick after the worker ended closes.
    CHtmlExportRun run(state, grid, 0, true);
    CHtmlProgressDlg dialog(0);
    HWND hwnd = dialog.Create(nullptr, &run);
    waitWorker(dialog);
    SendMessageW(hwnd, kMsgHtmlProgress, 0, 0);
    EXPECT_EQ(ItemText(hwnd, IDC_MGRID_HTML_PERCENT), "0%");
    EXPECT_FALSE(dialog.Ended());
    clock->Advance(std::chrono::milliseconds(999));
    com::PumpMessages();
    EXPECT_FALSE(dialog.Ended());
    clock->Advance(std::chrono::milliseconds(1));
    com::PumpMessages();
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), 0);
  }
  {
    CHtmlExportRun run(state, grid, 0, true);
    CHtmlProgressDlg dialog(10);
    HWND hwnd = dialog.Create(nullptr, &run);
    waitWorker(dialog);
    SendMessageW(hwnd, kMsgHtmlProgress, 0, 0);
    SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), IDCANCEL);
    EXPECT_EQ(state.exportCancel.load(), 1);
  }
}

using common::testing::MovingClock;

class HtmlWholeRunTest : public HtmlRunTest {
 protected:
  HtmlWholeRunTest() {
    ds->rows->AddColumn(u"A", 1);
    ds->rows->AddColumn(u"B", 2);
    for (int row = 1; row <= 200; ++row)
      ds->rows->AppendRow({core::Variant(u"r" + core::Utf8ToUtf16(std::to_string(row))), row});
    CMColumn a, b;
    a.id = a.referencecolumnid = u"A";
    b.id = b.referencecolumnid = u"B";
    a.right = a.view.right = b.left = b.view.left = 50;
    b.right = b.view.right = 100;
    a.bottom = a.view.bottom = b.bottom = b.view.bottom = 20;
    a.SetText(u"A");
    b.SetText(u"B");
    columns = {a, b};
    for (long row = 1; row <= 200; ++row) tree.Insert(RowTree::kLastChild, tree.Root(), row);
    grid.columns = &columns;
    grid.tree = &tree;
    grid.dataSet = ds.get();
    grid.codePage = 949;
    grid.rowHeight = 20;
    previousLauncher = shell::SetShellLauncher([this](const shell::ShellRequest& request) {
      launched.push_back(core::Utf16ToUtf8(request.verb + u" " + request.file + u" " + request.parameters));
      return 42;
    });
  }
  ~HtmlWholeRunTest() override { shell::SetShellLauncher(previousLauncher); }

  com::ComPtr<PageThreadDataSet> ds = com::Make<PageThreadDataSet>();
  std::vector<CMColumn> columns;
  RowTree tree;
  CHtmlExportGrid grid;
  CExportState state;
  shell::ShellLauncher previousLauncher;
  std::vector<std::string> launched;
};

TEST_F(HtmlWholeRunTest, WorkerWritesWhatThePageThreadReads) {
  MovingClock moving;
  const std::u16string path = Path("out/grid.htm");
  state.footerItems = {u"value:end"};
  EXPECT_EQ(RunGridToHtml(state, grid, path, 0, 0, true, 200), 1);
  EXPECT_EQ(ds->offThread.load(), 0);
  const std::string file = Read(core::Utf16ToUtf8(path));
  EXPECT_EQ(file.rfind("<HTML>\r\n", 0), 0u);
  EXPECT_NE(file.find("      r200\r\n"), std::string::npos);
  EXPECT_NE(file.find("      end\r\n"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 9), "</HTML>\r\n");
  EXPECT_EQ(launched, (std::vector<std::string>{"open iexplore.exe \"" + core::Utf16ToUtf8(path) + "\""}));
  EXPECT_EQ(state.progressWindow.load(), nullptr);
  EXPECT_FALSE(state.running);

  // Option 1 opens nothing; the items stay for the next export.
  launched.clear();
  EXPECT_EQ(RunGridToHtml(state, grid, path, kHtmlDoNotOpen, 0, true, 200), 0 + 1);
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(state.footerItems.size(), 1u);
}

// A cancelled run writes nothing over the old file, and opens nothing.
TEST_F(HtmlWholeRunTest, CancelKeepsTheOldFileAndOpensNothing) {
  MovingClock moving;
  ds->onValue = [this](LONG row) {
    if (row == 50) PostMessageW(state.progressWindow.load(), WM_COMMAND, IDCANCEL, 0);
  };
  const std::u16string path = Path("cancel.htm");
  std::ofstream(core::Utf16ToUtf8(path), std::ios::binary) << "old";
  EXPECT_EQ(RunGridToHtml(state, grid, path, 0, 0, true, 200), 0);
  EXPECT_EQ(state.exportCancel.load(), 1);
  EXPECT_EQ(Read(core::Utf16ToUtf8(path)), "old");
  EXPECT_TRUE(state.writeError.empty());
  EXPECT_TRUE(launched.empty());
}

// A disk that fills up while the file is written: the old file stays byte
// for byte, nothing is opened, and the run says why.
TEST_F(HtmlWholeRunTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  MovingClock moving;
  const std::u16string path = Path("full.htm");
  const std::string old(3000, 'o');
  std::ofstream(core::Utf16ToUtf8(path), std::ios::binary) << old;
  state.footerItems = {u"value:" + std::u16string(70000, u'x')};  // past the first block the writer keeps
  {
    core::testing::FileSizeLimit full(8192);
    EXPECT_EQ(RunGridToHtml(state, grid, path, 0, 0, true, 200), 0);
  }
  EXPECT_EQ(Read(core::Utf16ToUtf8(path)), old);
  EXPECT_EQ(core::Utf16ToUtf8(state.writeError), core::Utf16ToUtf8(path) + ": File too large");
  EXPECT_TRUE(launched.empty());
}

TEST_F(HtmlWholeRunTest, RefusedNameCreatesNothing) {
  MovingClock moving;
  EXPECT_EQ(RunGridToHtml(state, grid, Path("sub/x.txt"), 0, 0, true, 200), 0);
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/sub"));
  EXPECT_TRUE(launched.empty());
}

// The layout built again while the dialog's loop runs: the records go on
// from the row last written with the new cells; a data set let go ends
// them, and the file is not opened.
TEST_F(HtmlWholeRunTest, RebuildGoesOnUnbindEnds) {
  MovingClock moving;
  bool rebuilt = false, unbound = false;
  grid.rebuilt = [&] { return std::exchange(rebuilt, false); };
  grid.unbound = [&] { return unbound; };
  const std::vector<CMColumn> original = columns;
  std::vector<CMColumn> others = {columns[1]};  // only B now
  // The page's own work between two records: the layout read again.
  ds->onValue = [&](LONG row) {
    if (row == 10 && !rebuilt && columns.size() == 2)
      com::MessageQueue::Current()->PostWork([&] {
        columns = others;
        rebuilt = true;
      });
  };
  const std::u16string path = Path("rebuilt.htm");
  EXPECT_EQ(RunGridToHtml(state, grid, path, 0, 0, true, 200), 1);
  const std::string file = Read(core::Utf16ToUtf8(path));
  EXPECT_NE(file.find("      r10\r\n"), std::string::npos);
  EXPECT_EQ(file.find("      r200\r\n"), std::string::npos);
  EXPECT_NE(file.find("      200\r\n"), std::string::npos);
  EXPECT_EQ(columns.size(), 1u);

  launched.clear();
  columns = original;
  ds->onValue = [&](LONG row) {
    if (row == 10) unbound = true;
  };
  EXPECT_EQ(RunGridToHtml(state, grid, path, 0, 0, true, 200), 0);
  // The records ended: the file of the run before stays as it was.
  EXPECT_EQ(Read(core::Utf16ToUtf8(path)), file);
  EXPECT_TRUE(launched.empty());
}

}  // namespace
}  // namespace folio::mgrid::testing
