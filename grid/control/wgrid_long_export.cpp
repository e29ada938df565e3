// The grid's side of the long exports: the page's first event sink
// marshalled for the worker around the run, and the rows' records the worker
// asks for, built on the grid's thread.
#include <utility>

#include "grid/cells/cell_export_values.h"
#include "grid/export/export_run.h"
#include "wgrid.h"

namespace folio::grid {

ExportOutcome CPaxelWGrid::RunLongExport(ExportFamily family, const ExportRunArgs& args, ExportRun::Worker worker) {
  MarshalSinksForWorker(0);
  ExportOutcome outcome = RunExportBehindDialog(*this, Window(), family, args, m_model, std::move(worker));
  FreeMarshalledSinks();
  return outcome;
}

void CPaxelWGrid::WorkerStarted(DWORD threadId) { m_exportWorkerThread = threadId; }
void CPaxelWGrid::WorkerBegins() { UnmarshalSinks(); }
void CPaxelWGrid::WorkerEnds() { ReleaseWorkerSink(); }

void CPaxelWGrid::FillExportRows(const ExportRun& run, int first, int count, std::vector<ExportRowRecord>* rows) {
  m_cellExports->FillExportRows(run.model.columns.GetCount(), first, count, rows);
}

}  // namespace folio::grid
