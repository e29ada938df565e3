// The long exports' progress dialogs and the frame their workers run in:
// the dialog driven event by event on the virtual clock with a worker that
// waits for the test; whole runs over a grid with a worker of the test on
// its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "com/message_queue.h"
#include "core/clock.h"
#include "grid/export/export_progress.h"
#include "fake_dataset.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "grid/export/export_run.h"
#include "grid_resource.h"
#include "grid_window_fixture.h"
#include "spreadsheet_export_fixture.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/responder.h"

namespace folio::grid::testing {
namespace {

constexpr COLORREF kGreen = RGB(10, 120, 10);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::string ItemText(HWND dialog, int id) {
  char16_t text[128] = {};
  GetDlgItemTextW(dialog, id, text, 128);
  return U8(text);
}

// How the dialog has a static control drawn: its text colour and brush.
struct Look {
  COLORREF text = 0;
  LRESULT brush = 0;
  bool operator==(const Look&) const = default;
};
Look LookOf(HWND dialog, int id) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetTextColor(dc, RGB(1, 2, 3));
  Look look;
  look.brush = SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  look.text = GetTextColor(dc);
  DeleteDC(dc);
  return look;
}

class ExportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.worker = [gate = gate](ExportRun&) {
      gate.wait();
      return 1;
    };
  }
  void TearDown() override { Release(); }
  void Release() {
    if (!released) release.set_value();
    released = true;
  }
  // Lets the worker end and waits for its thread.
  void EndWorker(CExportProgressDlg& dialog) {
    Release();
    ASSERT_EQ(WaitForSingleObject(dialog.Worker(), INFINITE), WAIT_OBJECT_0);
  }
  void Event(HWND dialog, int event, int done = 0, int total = 0) {
    int counts[2] = {done, total};
    SendMessageW(dialog, WM_EXPORT_PROGRESS, static_cast<WPARAM>(event), reinterpret_cast<LPARAM>(counts));
  }
  void Tick() {
    clock->Advance(std::chrono::seconds(1));
    com::PumpMessages();
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scopedClock{clock};
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  bool released = false;
  ExportRun run;
};

// Each event of the worker: the four step texts, the step drawn green and
// the one drawn black, the percent text and the bar, the button.
TEST_F(ExportDialogTest, EventsShowTheStepsColoursAndPercent) {
  CExcelProgressDlg dialog;
  HWND hwnd = dialog.Create(nullptr, &run);
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(run.ProgressWindow(), hwnd);
  EXPECT_EQ(ItemText(hwnd, IDC_EXPORT_PERCENT), "0%");
  EXPECT_EQ(ItemText(hwnd, IDC_EXPORT_STEP_PROGRAM), "-  Loading Excel");
  // What the dialog leaves to the default handling, as the percent text
  // has it.
  const Look plain = LookOf(hwnd, IDC_EXPORT_PERCENT);

  struct Case {
    int event, done, total;
    const char* steps[4];
    int green, black;
    const char* percent;
    bool cancelEnabled;
    const char* button;
  } cases[] = {
      {0, 0, 0, {"->  Loading Excel", "-  Loading Header", "-  Loading Rows", "-  Completing"},
       IDC_EXPORT_STEP_PROGRAM, 0, "0%", true, "Cancel"},
      {1, 0, 0, {"v  Loading Excel (Complete)", "->  Loading Header", "-  Loading Rows", "-  Completing"},
       IDC_EXPORT_STEP_HEADER, IDC_EXPORT_STEP_PROGRAM, "1%", true, "Cancel"},
      {3, 0, 0,
       {"v  Loading Excel (Complete)", "v  Loading Header (Complete)", "->  Loading Rows", "-  Completing"},
       IDC_EXPORT_STEP_ROWS, IDC_EXPORT_STEP_HEADER, "2%", true, "Cancel"},
      {4, 500, 1000,
       {"v  Loading Excel (Complete)", "v  Loading Header (Complete)", "->  Loading Rows", "-  Completing"},
       IDC_EXPORT_STEP_ROWS, IDC_EXPORT_STEP_HEADER, "50%", true, "Cancel"},
      // Every row written is still not the end.
      {4, 1000, 1000,
       {"v  Loading Excel (Complete)", "v  Loading Header (Complete)", "->  Loading Rows", "-  Completing"},
       IDC_EXPORT_STEP_ROWS, IDC_EXPORT_STEP_HEADER, "99%", true, "Cancel"},
      // Other events change nothing but the display.
      {2, 0, 0,
       {"v  Loading Excel (Complete)", "v  Loading Header (Complete)", "->  Loading Rows", "-  Completing"},
       IDC_EXPORT_STEP_ROWS, IDC_EXPORT_STEP_HEADER, "99%", true, "Cancel"},
      {5, 0, 0,
       {"v  Loading Excel (Complete)", "v  Loading Header (Complete)", "v  Loading Rows (Complete)",
        "->  Completing"},
       IDC_EXPORT_STEP_COMPLETING, IDC_EXPORT_STEP_ROWS, "99%", false, "Cancel"},
      {6, 0, 0,
       {"v  Loading Excel (Complete)", "v  Loading Header (Complete)", "v  Loading Rows (Complete)",
        "v  Completed"},
       0, IDC_EXPORT_STEP_COMPLETING, "100%", true, "OK"},
  };
  const int steps[] = {IDC_EXPORT_STEP_PROGRAM, IDC_EXPORT_STEP_HEADER, IDC_EXPORT_STEP_ROWS,
                       IDC_EXPORT_STEP_COMPLETING};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "event " << c.event << " " << c.done << "/" << c.total);
    Event(hwnd, c.event, c.done, c.total);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ItemText(hwnd, steps[i]), c.steps[i]);
      const Look look = LookOf(hwnd, steps[i]);
      if (steps[i] == c.green || steps[i] == c.black) {
        EXPECT_EQ(look.text, steps[i] == c.green ? kGreen : kBlack) << steps[i];
        EXPECT_NE(look.brush, plain.brush) << steps[i];  // the dialog's own, on the button face
      } else {
        EXPECT_EQ(look, plain) << steps[i];
      }
    }
    EXPECT_EQ(LookOf(hwnd, IDC_EXPORT_PERCENT), plain);
    EXPECT_EQ(ItemText(hwnd, IDC_EXPORT_PERCENT), c.percent);
    EXPECT_EQ(std::to_string(SendDlgItemMessageW(hwnd, IDC_EXPORT_PROGRESS, PBM_GETPOS, 0, 0)) + "%", c.percent);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(hwnd, IDCANCEL)) != 0, c.cancelEnabled);
    EXPECT_EQ(ItemText(hwnd, IDCANCEL), c.button);
  }
  EndWorker(dialog);
}

// The three families: template, caption, the first step's control and word.
TEST_F(ExportDialogTest, EachFamilyNamesItsProgram) {
  struct Case {
    std::unique_ptr<CExportProgressDlg> dialog;
    const char* caption;
    int first;
    const char* word;
  };
  Case cases[3] = {{std::make_unique<CExcelProgressDlg>(), "Grid to Excel", IDC_EXPORT_STEP_PROGRAM, "Excel"},
                   {std::make_unique<CVirozaProgressDlg>(), "Grid to Viroza", IDC_EXPORT_STEP_PROGRAM, "Viroza"},
                   {std::make_unique<COfficeProgressDlg>(), "Grid to Office", IDC_EXPORT_STEP_OFFICE, "Office"}};
  Release();  // the workers end at once
  for (Case& c : cases) {
    ExportRun own;
    HWND hwnd = c.dialog->Create(nullptr, &own);
    ASSERT_TRUE(hwnd);
    char16_t caption[64] = {};
    GetWindowTextW(hwnd, caption, 64);
    EXPECT_EQ(U8(caption), c.caption);
    EXPECT_EQ(ItemText(hwnd, c.first), std::string("-  Loading ") + c.word);
    Event(hwnd, kExportStarted);
    EXPECT_EQ(ItemText(hwnd, c.first), std::string("->  Loading ") + c.word);
    EXPECT_EQ(LookOf(hwnd, c.first).text, kGreen);
    Event(hwnd, kExportProgramReady);
    EXPECT_EQ(ItemText(hwnd, c.first), std::string("v  Loading ") + c.word + " (Complete)");
    ASSERT_EQ(WaitForSingleObject(c.dialog->Worker(), INFINITE), WAIT_OBJECT_0);
    c.dialog.reset();
  }
}

// The current step blinks every second; the dialog ends on the first tick
// after the worker thread has ended, even when the worker said the end
// before.
TEST_F(ExportDialogTest, BlinksAndEndsOnTheTickAfterTheWorkerEnded) {
  CVirozaProgressDlg dialog;
  HWND hwnd = dialog.Create(nullptr, &run);
  Event(hwnd, kExportStarted);
  Event(hwnd, kExportProgramReady);
  for (const char* expected : {"    Loading Header", "->  Loading Header", "    Loading Header"}) {
    Tick();
    EXPECT_EQ(ItemText(hwnd, IDC_EXPORT_STEP_HEADER), expected);
  }
  Event(hwnd, kExportEnded);
  Tick();
  EXPECT_FALSE(dialog.Ended());  // 100%, but the worker still runs
  EXPECT_EQ(ItemText(hwnd, IDC_EXPORT_STEP_COMPLETING), "v  Completed");
  EndWorker(dialog);
  EXPECT_FALSE(dialog.Ended());  // not before the tick
  Tick();
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Result(), 0);
  DWORD code = 0;
  GetExitCodeThread(dialog.Worker(), &code);
  EXPECT_EQ(code, 1u);
}

// Cancel raises the counter once and ends the dialog; OK after the end
// leaves it.
TEST_F(ExportDialogTest, CancelCountsOnceAndOkDoesNot) {
  for (bool afterEnd : {false, true}) {
    SCOPED_TRACE(afterEnd ? "OK" : "Cancel");
    ExportRun own;
    CExcelProgressDlg dialog;
    own.worker = run.worker;
    HWND hwnd = dialog.Create(nullptr, &own);
    Event(hwnd, kExportStarted);
    if (afterEnd) Event(hwnd, kExportEnded);
    SendMessageW(GetDlgItem(hwnd, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), IDCANCEL);
    EXPECT_EQ(own.CancelCount(), afterEnd ? 0 : 1);
    EXPECT_EQ(own.Cancelled(), !afterEnd);
    EndWorker(dialog);  // before its run goes
  }
}

// 0x0400 makes the Excel and Office dialogs topmost where and as large as
// their template puts them; 0x0800 alone centres them; the Viroza dialog
// places itself by neither.
TEST_F(ExportDialogTest, PlacementOptions) {
  Release();
  auto open = [&](std::unique_ptr<CExportProgressDlg> dialog, int options) {
    ExportRun own;
    own.args.options = options;
    HWND hwnd = dialog->Create(nullptr, &own);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const bool topmost = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    WaitForSingleObject(dialog->Worker(), INFINITE);
    dialog.reset();  // before its run
    return std::make_pair(rect, topmost);
  };
  const auto [plain, plainTopmost] = open(std::make_unique<CExcelProgressDlg>(), 0);
  const int width = plain.right - plain.left, height = plain.bottom - plain.top;
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_FALSE(plainTopmost);
  const RECT centred{(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                     (GetSystemMetrics(SM_CXSCREEN) - width) / 2 + width,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2 + height};
  struct Case {
    int family;  // 0 Excel, 1 Viroza, 2 Office
    int options;
    RECT rect;
    bool topmost;
  } cases[] = {{0, kExportTopmost, plain, true},
               {2, kExportTopmost | kExportCentred, plain, true},
               {0, kExportCentred, centred, false},
               {2, kExportCentred, centred, false},
               {1, kExportTopmost | kExportCentred, plain, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "family " << c.family << " options " << c.options);
    std::unique_ptr<CExportProgressDlg> dialog;
    if (c.family == 0) dialog = std::make_unique<CExcelProgressDlg>();
    if (c.family == 1) dialog = std::make_unique<CVirozaProgressDlg>();
    if (c.family == 2) dialog = std::make_unique<COfficeProgressDlg>();
    const auto [rect, topmost] = open(std::move(dialog), c.options);
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
    EXPECT_EQ(topmost, c.topmost);
  }
}

// Without a placement option each family's dialog opens centred on the
// window that owns it (the grid), never at the screen's corner.
TEST_F(ExportDialogTest, ADialogOpensCentredOnItsOwner) {
  Release();
  HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 300, 200, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  for (int family = 0; family < 3; ++family) {
    SCOPED_TRACE(family);
    std::unique_ptr<CExportProgressDlg> dialog;
    if (family == 0) dialog = std::make_unique<CExcelProgressDlg>();
    if (family == 1) dialog = std::make_unique<CVirozaProgressDlg>();
    if (family == 2) dialog = std::make_unique<COfficeProgressDlg>();
    ExportRun own;
    HWND hwnd = dialog->Create(owner, &own);
    ASSERT_NE(hwnd, nullptr);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    EXPECT_LE(std::abs((rect.left + rect.right) / 2 - 500), 1) << rect.left << " " << rect.right;
    EXPECT_LE(std::abs((rect.top + rect.bottom) / 2 - 350), 1) << rect.top << " " << rect.bottom;
    WaitForSingleObject(dialog->Worker(), INFINITE);
    dialog.reset();
  }
  DestroyWindow(owner);
}

// The Excel and Office dialogs take the focus on every event; the Viroza
// dialog leaves it where it is.
TEST_F(ExportDialogTest, OnlyTheVirozaDialogLeavesTheFocus) {
  Release();
  HWND other = CreateWindowExW(0, u"Button", u"elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  for (bool viroza : {false, true}) {
    ExportRun own;
    std::unique_ptr<CExportProgressDlg> dialog;
    if (viroza) dialog = std::make_unique<CVirozaProgressDlg>();
    else dialog = std::make_unique<CExcelProgressDlg>();
    HWND hwnd = dialog->Create(nullptr, &own);
    SetFocus(other);
    Event(hwnd, kExportStarted);
    EXPECT_EQ(GetFocus() == other, viroza);
    WaitForSingleObject(dialog->Worker(), INFINITE);
  }
  DestroyWindow(other);
}

// Whole runs: a grid of 10,000 rows on the page, its export run under the
// modal dialog with a worker of the test. A helper thread moves the clock.
class ExportRunTest : public GridWindowWithDataTest {
 protected:
  void SetUp() override {
    GridWindowWithDataTest::SetUp();
    win::SetResponder(responder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    GridWindowWithDataTest::TearDown();
  }

  MovingClock moving;
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

// The worker reads the cells a block of rows per call; what reads the data
// set and asks the page runs on the page's thread. The page changes the
// Format while the run goes on: the run keeps the columns it began with.

TEST_F(ExportRunTest, TheWorkerReadsBlocksThatThePageThreadBuilds) {
  Rows(10000);
  auto grid = Show({0, 0, 300, 200}, {{u"DataID", Str(u"ds")}},
                   u"<C> id=A, width=100, bgcolor=@KEY </C><C> id=B, width=100 </C>");
  Connected page(grid.get(), "page", &log);
  page.sink->answers[event::kOnUserColor] = Variant(u"#0000ff");
  const ULONG references = page.sink->References();
  const DWORD pageThread = GetCurrentThreadId();
  auto pageQueue = com::MessageQueue::Current();
  std::atomic<bool> formatChanged{false};

  std::vector<ExportRowRecord> first, last;
  int rows = 0, sent = 0, columns = 0;
  DWORD workerThread = 0;
  ExportOutcome outcome =
      grid->RunLongExport(ExportFamily::Excel, {u"Sheet1", u"/tmp/out.xls", 0, 0, 0}, [&](ExportRun& run) {
        workerThread = GetCurrentThreadId();
        columns = run.model.columns.GetCount();
        run.Report(kExportStarted);
        run.Report(kExportProgramReady);
        run.Report(kExportHeaderWritten);
        std::vector<ExportRowRecord> block;
        for (int at = 0;; at += ExportRun::kBlockRows) {
          if (!run.FetchRows(at, ExportRun::kBlockRows, &block) || block.empty()) break;
          if (at == 0) {
            first = block;
            // The page's own work, halfway (a timer of its script).
            pageQueue->PostWork([&] {
              EXPECT_EQ(Put(grid.get(), u"Format", Str(u"<C> id=A, width=100 </C>")), S_OK);
              formatChanged = true;
            });
            while (!formatChanged) std::this_thread::yield();
          }
          last = block;
          rows += static_cast<int>(block.size());
          run.Report(kExportRows, rows, 10000);
        }
        run.Report(kExportRowsWritten);
        run.Report(kExportEnded);
        sent = run.SentCalls();
        return 1;
      });
  EXPECT_EQ(outcome.workerExitCode, 1u);
  EXPECT_EQ(outcome.dialogResult, 0);
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_NE(workerThread, pageThread);
  EXPECT_EQ(rows, 10000);
  EXPECT_EQ(columns, 2);
  // One call per block, and the one that found the end.
  EXPECT_LE(sent, 10000 / ExportRun::kBlockRows + 1);
  ASSERT_EQ(first.size(), static_cast<size_t>(ExportRun::kBlockRows));
  EXPECT_EQ(first[0].row, 0);
  EXPECT_EQ(U8(first[0].cells[0].text), "r1");
  EXPECT_EQ(first[0].cells[1].value.lVal, 10);
  EXPECT_EQ(first[0].cells[0].back, RGB(0, 0, 255));  // the page's answer
  // After the change the grid has one column; the run still two.
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back().row, 9999);
  ASSERT_EQ(last.back().cells.size(), 2u);
  EXPECT_EQ(U8(last.back().cells[0].text), "r1000");  // "r10000" in A's five characters
  EXPECT_EQ(last.back().cells[1].value.vt, VT_EMPTY);
  // The page was asked, always on its own thread.
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(page.sink->lastThread, pageThread);
  // The sink marshalled for the worker is given back.
  EXPECT_EQ(page.sink->References(), references);
}

// A data set of the page that notes every thread that calls it, over a
// table of rows.
class ThreadNotingDataSet final : public com::Object<common::testing::FakeDataSetBase> {
 public:
  ComPtr<common::testing::FakeDataSet> rows = com::Make<common::testing::FakeDataSet>();
  std::set<DWORD> Threads() {
    std::lock_guard lock(m_lock);
    return m_threads;
  }
  std::atomic<int> calls{0};

  HRESULT AddDataSink(IUnknown*, LONG) override { return Note(), S_OK; }
  HRESULT RemoveDataSink(IUnknown*) override { return Note(), S_OK; }
  HRESULT get_CountRow(LONG* v) override { return Note(), rows->get_CountRow(v); }
  HRESULT get_CountColumn(LONG* v) override { return Note(), rows->get_CountColumn(v); }
  HRESULT get_ColumnIndex(BSTR id, LONG* v) override { return Note(), rows->get_ColumnIndex(id, v); }
  HRESULT get_ColumnID(LONG c, BSTR* v) override { return Note(), rows->get_ColumnID(c, v); }
  HRESULT get_ColumnType(LONG c, LONG* v) override { return Note(), rows->get_ColumnType(c, v); }
  HRESULT get_ColumnValue(LONG r, LONG c, VARIANT* v) override { return Note(), rows->get_ColumnValue(r, c, v); }
  HRESULT get_ColumnString(LONG r, LONG c, BSTR* v) override { return Note(), rows->get_ColumnString(r, c, v); }
  HRESULT get_ColumnDec(LONG c, LONG* v) override { return Note(), rows->get_ColumnDec(c, v); }
  HRESULT get_NameValue(LONG r, BSTR id, VARIANT* v) override { return Note(), rows->get_NameValue(r, id, v); }
  HRESULT get_RowLevel(LONG r, LONG* v) override { return Note(), rows->get_RowLevel(r, v); }
  HRESULT get_RowStatus(LONG r, LONG* v) override { return Note(), rows->get_RowStatus(r, v); }
  HRESULT get_SysStatus(LONG r, LONG* v) override { return Note(), rows->get_SysStatus(r, v); }

 private:
  void Note() {
    ++calls;
    std::lock_guard lock(m_lock);
    m_threads.insert(GetCurrentThreadId());
  }
  std::mutex m_lock;
  std::set<DWORD> m_threads;
};

// The data set of a run is read on the page's thread alone, expressions
// over it included.
TEST_F(ExportRunTest, TheDataSetIsReadOnThePageThreadOnly) {
  auto ds = com::Make<ThreadNotingDataSet>();
  ds->rows->AddColumn(u"A", 1);
  ds->rows->AddColumn(u"B", 2);
  for (int i = 1; i <= 1200; ++i) ds->rows->AppendRow({Variant(u"x"), Variant(i)});
  page->Add(u"tds", ds.get());
  auto grid = Show({0, 0, 300, 200}, {{u"DataID", Str(u"tds")}},
                   u"<C> id=A, width=100 </C><C> id=B, width=100, value={B*2}, align={'right'} </C>");
  const int before = ds->calls;
  int rows = 0;
  LONG lastDoubled = 0;
  ExportOutcome outcome = grid->RunLongExport(ExportFamily::Excel, {}, [&](ExportRun& run) {
    std::vector<ExportRowRecord> block;
    for (int at = 0; run.FetchRows(at, ExportRun::kBlockRows, &block) && !block.empty(); at += ExportRun::kBlockRows) {
      rows += static_cast<int>(block.size());
      core::Variant doubled(block.back().cells[1].value);
      if (SUCCEEDED(doubled.ChangeType(VT_I4))) lastDoubled = doubled.lVal;
      EXPECT_EQ(block.back().cells[1].align, 3);
    }
    return 1;
  });
  EXPECT_EQ(outcome.workerExitCode, 1u);
  EXPECT_EQ(rows, 1200);
  EXPECT_EQ(lastDoubled, 2400);
  EXPECT_GT(ds->calls.load(), before);
  EXPECT_EQ(ds->Threads(), std::set<DWORD>{GetCurrentThreadId()});
}

// Cancel at a chosen step: the dialog ends at once; the method returns only
// once the worker has ended, and serves what the worker still asks for.
TEST_F(ExportRunTest, CancelWaitsForTheWorkerBeforeTheOutcome) {
  Rows(100);
  auto grid = Show({0, 0, 300, 200}, {{u"DataID", Str(u"ds")}});
  std::atomic<bool> finished{false};
  size_t fetched = 0;
  ExportOutcome outcome = grid->RunLongExport(ExportFamily::Viroza, {}, [&](ExportRun& run) {
    run.Report(kExportStarted);
    run.Report(kExportProgramReady);
    // The user presses Cancel now.
    PostMessageW(GetDlgItem(run.ProgressWindow(), IDCANCEL), BM_CLICK, 0, 0);
    while (!run.Cancelled()) std::this_thread::yield();
    while (run.ProgressWindow()) std::this_thread::yield();  // the dialog is gone
    std::vector<ExportRowRecord> block;
    EXPECT_TRUE(run.FetchRows(0, 10, &block));
    fetched = block.size();
    run.Report(kExportEnded);  // to nobody
    finished = true;
    return 0;
  });
  EXPECT_TRUE(finished);
  EXPECT_EQ(fetched, 10u);
  EXPECT_EQ(outcome.dialogResult, IDCANCEL);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(outcome.workerExitCode, 0u);
}

// An error box after the end: the dialog shows the end behind it, the box
// is answered, the worker ends, and the dialog closes on the next tick.
TEST_F(ExportRunTest, AnErrorBoxAfterTheEndIsAnsweredBeforeTheDialogCloses) {
  auto grid = Show({0, 0, 300, 200});
  std::string behind, button;
  ExportOutcome outcome = grid->RunLongExport(ExportFamily::Office, {}, [&](ExportRun& run) {
    run.Report(kExportStarted);
    run.Report(kExportEnded);
    behind = ItemText(run.ProgressWindow(), IDC_EXPORT_STEP_COMPLETING) + " " +
             ItemText(run.ProgressWindow(), IDC_EXPORT_PERCENT);
    button = ItemText(run.ProgressWindow(), IDCANCEL);
    MessageBoxW(nullptr, u"The book could not be saved.", u"GridToOffice", MB_OK | MB_ICONERROR);
    return 0;
  });
  EXPECT_EQ(behind, "v  Completed 100%");
  EXPECT_EQ(button, "OK");
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].text, u"The book could not be saved.");
  EXPECT_EQ(outcome.dialogResult, 0);  // closed by its tick, not by OK
  EXPECT_EQ(outcome.workerExitCode, 0u);
  EXPECT_FALSE(outcome.cancelled);
}

}  // namespace
}  // namespace folio::grid::testing
