// The grid's side of the long exports: the page's first event sink
// marshalled for the worker around the run, and the rows' records the worker
// asks for, built on the grid's thread.
#include <algorithm>
#include <utility>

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
  const int end = std::min<long long>(static_cast<long long>(first) + count, GetRowCount());
  const int columns = run.model.columns.GetCount();
  for (int row = first; row < end; ++row) {
    ExportRowRecord record;
    record.row = row;
    record.level = GetRowLevel(row);
    record.cells.resize(static_cast<size_t>(columns));
    for (int column = 0; column < columns; ++column) {
      // The page may have changed the Format meanwhile: columns it no
      // longer has give empty cells.
      if (!m_model.columns.GetAt(column)) continue;
      ExportCellRecord& cell = record.cells[static_cast<size_t>(column)];
      m_model.GetCellValue(record.level, row, column, &cell.value);
      cell.text = CellDisplayText(record.level, row, column, cell.value);
      GetCellColors(record.level, row, column, cell.value, &cell.back, &cell.fore);
      cell.align = CellAlignment(row, column, cell.value);
      cell.decimals = GetColumnDecimals(row, column);
    }
    rows->push_back(std::move(record));
  }
}

}  // namespace folio::grid
