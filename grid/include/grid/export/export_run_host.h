// What a long export's run (ExportRun) asks of the grid it exports; the
// control implements it.
#pragma once

#include <functional>
#include <vector>

#include "core/types.h"
#include "core/windef.h"

namespace folio::grid {

class ExportRun;
struct ExportOutcome;
struct ExportRowRecord;
struct ExportRunArgs;
enum class ExportFamily;

// What a run needs of the grid it exports; the grid implements it. Every
// call but WorkerBegins and WorkerEnds comes on the grid's thread.
class ExportRunHost {
 public:
  // The records of rows [first, first + count) as the grid shows them now,
  // one cell per column of the run's model.
  virtual void FillExportRows(const ExportRun& run, int first, int count, std::vector<ExportRowRecord>* rows) = 0;
  // The worker thread runs: events the grid fires on it go to the page's
  // sink marshalled for it.
  virtual void WorkerStarted(DWORD threadId) = 0;
  // On the worker thread, first and last: it takes the sink marshalled for
  // it, and lets it go.
  virtual void WorkerBegins() = 0;
  virtual void WorkerEnds() = 0;
  // Runs `worker` behind the family's progress dialog (RunExportBehindDialog
  // over the grid's window and column model) with the page's sinks
  // marshalled for it; returns once the worker has ended.
  virtual ExportOutcome RunLongExport(ExportFamily family, const ExportRunArgs& args,
                                      std::function<int(ExportRun&)> worker) = 0;

 protected:
  ~ExportRunHost() = default;
};

}  // namespace folio::grid
