// The run of one long export (GridToExcel and GridToExcel97, GridToViroza
// and GridToVirozaEx, GridToOffice): the worker runs on a thread of its own
// while the grid's thread shows the export's progress dialog.
//
// What the worker may touch: the run's arguments, the copy of the column
// model taken before the dialog opened (changes the run makes to it stay out
// of the grid), the cancel counter, and the grid's cells as records that the
// grid's thread builds, a block of rows per call (FetchRows). Everything that
// reads the data set or calls into the page (expressions, OnUserColor,
// lookup data sets) so runs on the grid's thread, which serves the call from
// its modal loop.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/export_progress.h"
#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid/export/export_run_host.h"
#include "grid/grid_model.h"

namespace folio::com {
class MessageQueue;
}

namespace folio::grid {

enum class ExportFamily { Excel, Viroza, Office };

// The message the worker sends its progress dialog, and its events (wParam).
inline constexpr UINT WM_EXPORT_PROGRESS = 0x0400 + 110;
inline constexpr int kExportStarted = 0;        // the columns are chosen
inline constexpr int kExportProgramReady = 1;   // the program runs, the sheet is prepared
inline constexpr int kExportHeaderWritten = 3;  // the header is written
inline constexpr int kExportRows = 4;           // lParam: int[2], rows done and rows in total
inline constexpr int kExportRowsWritten = 5;    // every row is written
inline constexpr int kExportEnded = 6;          // the end, or an error box follows

// Option bits of the run that the progress dialog reads.
inline constexpr int kExportTopmost = 0x0400;
inline constexpr int kExportCentred = 0x0800;
// The office run opens its book in mode 2 with this bit, else 0.
inline constexpr int kExportOfficeOpenMode2 = 0x0020;

// What the calling method writes before the dialog opens.
struct ExportRunArgs {
  std::u16string sheetName;
  std::u16string path;
  int options = 0;
  int openMode = 0;
  int openType = 0;  // the office export's lOpenType
};

// What the worker leaves for the calling method, which reports it once the
// dialog is gone.
struct ExportRunResult {
  LONG error = 0;                   // the grid error of the step that failed, 0 for none
  std::u16string errorReason;       // why it failed, shown below the error's text
  std::u16string busyPath;          // a target file another program holds
  std::u16string tempWorkbookPath;  // the work book of option 0x0020 without a path
  bool cargoSet = false;            // the book was saved: Cargo becomes `cargo`
  std::u16string cargo;
  std::u16string resultPath;     // the office book's, when the run chose its name
  std::u16string savedFileName;  // the office book's file, for GetVURSaveFileName
};

// A body cell as the grid shows it, built on the grid's thread.
struct ExportCellRecord {
  core::Variant value;
  std::u16string text;  // the display text (combo, lookup, check-box texts, masks)
  COLORREF back = 0;
  COLORREF fore = 0;
  int align = 1;      // 1 left, 2 centre, 3 right
  int decimals = -1;  // -1 without a decimal setting
};

struct ExportRowRecord {
  int row = 0;
  LONG level = 0;                       // above 0 for subtotal rows
  std::vector<ExportCellRecord> cells;  // one per column of the run's model
};

// The column model as it was when the run began.
struct ExportColumns {
  ColumnArray columns;
  GroupArray topGroups;
  GroupArray groups;
  int fixedColumnCount = 0;
};

class ExportRun final : public common::ExportProgressRun {
 public:
  // The worker: runs on the worker thread; nonzero for success.
  using Worker = std::function<int(ExportRun&)>;

  ExportRunArgs args;
  ExportColumns model;
  Worker worker;
  ExportFamily family = ExportFamily::Excel;
  ExportRunResult result;  // the worker's

  // Rows a FetchRows call may ask for at most.
  static constexpr int kBlockRows = 500;

  // The worker's side. Whether the user cancelled.
  bool Cancelled() const;
  // Sends an event to the progress dialog (while it is there); `done` and
  // `total` travel with kExportRows.
  void Report(int event, int done = 0, int total = 0);
  // The records of rows [first, first + count) (count at most kBlockRows),
  // built by the grid's thread in one call; rows past the grid's end are
  // left out. False when the grid's thread is gone.
  bool FetchRows(int first, int count, std::vector<ExportRowRecord>* rows);
  // Runs `work` on the grid's thread and waits for it: what reads the grid,
  // its data set or the page goes through here. False when the grid's
  // thread is gone (the work was not done).
  bool OnGridThread(const std::function<void()>& work);
  // How many calls the worker has sent the grid's thread.
  int SentCalls() const { return m_sentCalls.load(); }

  // The open mode the worker runs with: the office run's comes from option
  // 0x0020, the others' from the arguments.
  int WorkerOpenMode() const;

  // The dialog's side.
  void SetProgressWindow(HWND window) override { m_progressWindow.store(window); }
  HWND ProgressWindow() const { return m_progressWindow.load(); }
  void Cancel() override;
  LONG volatile* CancelCounter() { return &m_cancel; }
  LONG CancelCount() const;
  // Starts the worker thread (from the dialog); null when it could not.
  HANDLE StartWorker() override;
  bool WorkerEnded() const { return m_workerEnded.load(); }

 private:
  friend ExportOutcome RunExportBehindDialog(ExportRunHost& host, HWND owner, ExportFamily family,
                                             const ExportRunArgs& args, const CGridModel& model, Worker worker);
  static DWORD ThreadRoutine(LPVOID run);

  ExportRunHost* m_grid = nullptr;
  std::shared_ptr<com::MessageQueue> m_gridQueue;
  std::atomic<HWND> m_progressWindow{nullptr};
  LONG volatile m_cancel = 0;
  std::atomic<int> m_sentCalls{0};
  std::atomic<bool> m_workerEnded{false};
  DWORD m_workerThreadId = 0;
};

// What the calling method reads after the run.
struct ExportOutcome {
  INT_PTR dialogResult = 0;  // 0 when the dialog ended by itself, IDCANCEL (2) for Cancel or OK
  DWORD workerExitCode = 0;  // 1 when the worker succeeded
  bool cancelled = false;    // the cancel counter was raised
  ExportRunResult result;    // what the worker left
};

// Runs the worker behind the progress dialog of its family, owned by
// `owner`, over a copy of the grid's column model (`model`'s columns and
// header groups); waits for the worker after
// the dialog (serving what it still sends the grid's thread) and answers what
// the calling method reports. The page's sinks are marshalled for the worker
// by the caller, before, and freed by it after.
ExportOutcome RunExportBehindDialog(ExportRunHost& host, HWND owner, ExportFamily family, const ExportRunArgs& args,
                                    const CGridModel& model, ExportRun::Worker worker);

}  // namespace folio::grid
