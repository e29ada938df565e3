// GridToHtml's run: the progress dialog on the grid's thread starts a
// worker thread that settles the path, creates the file and writes it;
// everything that reads the grid, its rows, its data set or runs its
// expressions is sent back to the grid's thread, which serves those calls
// from the dialog's loop and, after the dialog, until the worker has ended.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "common/export_progress.h"
#include "core/windef.h"
#include "mgrid/export/html_export.h"

namespace folio::com {
class MessageQueue;
}

namespace folio::mgrid {

// Option bits of GridToHtml.
inline constexpr long kHtmlDoNotOpen = 1;
inline constexpr long kHtmlAskName = 4;
// The longest path, in characters, is one shorter than this.
inline constexpr size_t kHtmlMaxPath = 260;
// The worker's progress step to the dialog.
inline constexpr UINT kMsgHtmlProgress = 0x0400 + 5;

// What the grid keeps for its exports.
struct CExportState {
  std::u16string exportPath;
  long exportOption = 0;
  std::atomic<LONG> exportCancel{0};
  std::atomic<HWND> progressWindow{nullptr};
  std::vector<std::u16string> titleItems, footerItems;
  // Set while a run is on: the page's loop runs under the dialog, and a
  // second export waits for none.
  bool running = false;
  // Why the last run's file could not be written (the old file stays);
  // empty when it was, or was not to be.
  std::u16string writeError;
};

// ExportTitle and ExportFooter: option 0 empties the list, 1 appends the
// text; other options change nothing.
void SetExportItems(std::vector<std::u16string>& items, long option, std::u16string_view text);

// Makes the missing folders of a file's path ("\" or "/" separate); false
// for a path without a folder or a folder that cannot be made. The current
// folder is the same afterwards.
bool EnsureFolder(std::u16string_view path);

// Settles state.exportPath: the Save As dialog when asked (owner: the grid
// window), else the folders made and the question before an existing file
// is replaced. A name the page's script gave must end in ".htm" or
// ".html". False to stop.
bool ResolveHtmlPath(CExportState& state, bool ask, HWND owner);

// GridToHtml on the grid's thread, the dialog counting `total` records
// (the data set's CountRow): the path and the option kept, the run, the
// wait for its worker. 1 when the file was written; 0 at once while another
// run is on.
int RunGridToHtml(CExportState& state, const CHtmlExportGrid& grid, std::u16string_view path, long option,
                  long viewSummary, bool pageMayNameFiles, LONG total);

// What the exports' runs share: a worker thread (COM initialised for it)
// whose result is its exit code, the grid's thread serving what the worker
// sends it until the worker has ended, the calls sent there, and the side
// of the grid's export state its progress dialog drives.
class CExportWorkerRun : public common::ExportProgressRun {
 public:
  CExportWorkerRun(const CExportWorkerRun&) = delete;
  CExportWorkerRun& operator=(const CExportWorkerRun&) = delete;

  // Starts the worker; null when it could not be.
  HANDLE StartWorker() override;
  // The dialog's window goes to the state; Cancel raises its counter.
  void SetProgressWindow(HWND window) override { m_state.progressWindow = window; }
  void Cancel() override { m_state.exportCancel.fetch_add(1); }
  // Runs `work` on the grid's thread and waits for it; false when that
  // thread is gone.
  bool OnGridThread(const std::function<void()>& work);

 protected:
  // Made on the grid's thread.
  explicit CExportWorkerRun(CExportState& state);
  virtual ~CExportWorkerRun() = default;
  // The worker's work; its result becomes the thread's exit code.
  virtual int Work() = 0;
  // Serves the worker's calls until it has ended; its exit code (0 for no
  // thread). The handle is closed.
  DWORD WaitWorker(HANDLE thread);

  CExportState& m_state;

 private:
  static DWORD ThreadRoutine(LPVOID run);

  std::shared_ptr<com::MessageQueue> m_gridQueue;
  std::atomic<bool> m_workerEnded{false};
};

class CHtmlExportRun final : public CExportWorkerRun {
 public:
  // The grid's thread: the request's grid is read there only.
  CHtmlExportRun(CExportState& state, const CHtmlExportGrid& grid, long viewSummary, bool pageMayNameFiles);
  ~CHtmlExportRun() override;

  // The dialog, modal over the owner with `total` steps, then the wait for
  // the worker. The worker's result: 1 when the file was written.
  int Run(HWND owner, LONG total);

  // ---- The dialog's side ----------------------------------------------------
  CExportState& State() { return m_state; }

  // ---- The worker's side ----------------------------------------------------
  int ExportHtmlWorker();

 private:
  int Work() override { return ExportHtmlWorker(); }

  CHtmlExportGrid m_grid;
  long m_viewSummary = 0;
  long m_option = 0;
  bool m_pageMayNameFiles = true;
  CExportContext m_context;  // read and changed on the grid's thread only
};

// The dialog of the run: a percentage of the records written, Cancel.
class CHtmlProgressDlg final : public common::CExportProgressDialog {
 public:
  explicit CHtmlProgressDlg(LONG total);

  int Percent() const { return percent; }

  LONG total = 0;
  LONG done = 0;
  int percent = 0;

 private:
  void OnOpen() override;
  void OnProgress(WPARAM, LPARAM) override;
  bool Complete() const override { return percent == 100; }
};

}  // namespace folio::mgrid
