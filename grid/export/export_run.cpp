// The frame every long export runs in: the run's arguments and a copy of the
// column model, the progress dialog of the export's family (which starts the
// worker), and, after the dialog, the wait for the worker before the outcome
// is read.
#include <algorithm>
#include <memory>

#include "com/apartment.h"
#include "com/message_queue.h"
#include "grid/export/export_progress.h"
#include "grid/export/export_run.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/send.h"

namespace folio::grid {

bool ExportRun::Cancelled() const { return CancelCount() != 0; }

void ExportRun::Cancel() { InterlockedIncrement(&m_cancel); }

LONG ExportRun::CancelCount() const {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(&m_cancel)).load();
}

void ExportRun::Report(int event, int done, int total) {
  HWND window = m_progressWindow.load();
  if (!window) return;
  int counts[2] = {done, total};
  SendMessageW(window, WM_EXPORT_PROGRESS, static_cast<WPARAM>(event),
               event == kExportRows ? reinterpret_cast<LPARAM>(counts) : 0);
}

bool ExportRun::FetchRows(int first, int count, std::vector<ExportRowRecord>* rows) {
  rows->clear();
  if (!m_grid || !m_gridQueue || first < 0 || count <= 0) return m_grid && m_gridQueue;
  count = std::min(count, kBlockRows);
  ++m_sentCalls;
  return m_gridQueue->Send([&] { m_grid->FillExportRows(*this, first, count, rows); });
}

bool ExportRun::OnGridThread(const std::function<void()>& work) {
  if (!m_grid || !m_gridQueue) return false;
  ++m_sentCalls;
  return m_gridQueue->Send(work);
}

int ExportRun::WorkerOpenMode() const {
  if (family == ExportFamily::Office) return (args.options & kExportOfficeOpenMode2) ? 2 : 0;
  return args.openMode;
}

HANDLE ExportRun::StartWorker() {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ThreadRoutine, this, 0, &id);
  if (!thread) {
    m_workerEnded = true;
    return nullptr;
  }
  m_workerThreadId = id;
  if (m_grid) m_grid->WorkerStarted(id);
  return thread;
}

DWORD ExportRun::ThreadRoutine(LPVOID parameter) {
  auto& run = *static_cast<ExportRun*>(parameter);
  CoInitialize(nullptr);
  if (run.m_grid) run.m_grid->WorkerBegins();
  const int result = run.worker ? run.worker(run) : 0;
  if (run.m_grid) run.m_grid->WorkerEnds();
  CoUninitialize();
  // The grid's thread may wait for this, serving the calls sent to it; the
  // run may be gone as soon as it is said.
  std::shared_ptr<com::MessageQueue> queue = run.m_gridQueue;
  run.m_workerEnded = true;
  if (queue) queue->Wake();
  return result ? 1 : 0;
}

ExportOutcome RunExportBehindDialog(ExportRunHost& host, HWND owner, ExportFamily family, const ExportRunArgs& args,
                                    const CGridModel& model, ExportRun::Worker worker) {
  auto run = std::make_unique<ExportRun>();
  run->family = family;
  run->args = args;
  run->worker = std::move(worker);
  run->m_grid = &host;
  run->m_gridQueue = com::MessageQueue::Current();
  for (int i = 0; i < model.columns.GetCount(); ++i)
    if (const CGridColumn* column = model.columns.GetAt(i)) run->model.columns.Add(*column);
  for (int i = 0; i < model.topGroups.GetCount(); ++i)
    if (const CGridHeaderGroup* group = model.topGroups.GetAt(i)) run->model.topGroups.Add(*group);
  for (int i = 0; i < model.groups.GetCount(); ++i)
    if (const CGridHeaderGroup* group = model.groups.GetAt(i)) run->model.groups.Add(*group);
  run->model.fixedColumnCount = model.fixedColumnCount;

  std::unique_ptr<CExportProgressDlg> dialog;
  switch (family) {
    case ExportFamily::Excel: dialog = std::make_unique<CExcelProgressDlg>(); break;
    case ExportFamily::Viroza: dialog = std::make_unique<CVirozaProgressDlg>(); break;
    case ExportFamily::Office: dialog = std::make_unique<COfficeProgressDlg>(); break;
  }
  ExportOutcome outcome;
  outcome.dialogResult = dialog->DoModal(owner, run.get());
  HANDLE thread = dialog->TakeWorker();
  dialog.reset();
  // Cancel ends the dialog while the worker may still be inside a call: it
  // ends at its next look at the counter. Until then what it sends here is
  // served, and nothing of the run is read or freed.
  if (thread) {
    if (!run->WorkerEnded()) run->m_gridQueue->WaitServingSentCalls([&] { return run->WorkerEnded(); });
    WaitForSingleObject(thread, INFINITE);
    GetExitCodeThread(thread, &outcome.workerExitCode);
    CloseHandle(thread);
  }
  outcome.cancelled = run->Cancelled();
  outcome.result = std::move(run->result);
  return outcome;
}

}  // namespace folio::grid
