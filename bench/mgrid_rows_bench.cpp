// The multi-row grid's row trees over the real data set: the level and
// subtotal builds of 1,000,000 rows beside the data set's own ResetSubsum on
// the same rows, and a data-set row move followed by the grid's rows (the
// node of the row, its ancestors opened, the page brought round it and the
// top row counted) at 100 and 1,000,000 rows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_process.h"
#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "mgrid/view/grid_rows.h"

namespace {

using namespace folio;
using mgrid::CGridRows;
using mgrid::CTreeSettings;

class Host : public mgrid::CGridRowsHost {
 public:
  Host() {
    mgrid::CMColumn column;
    column.id = u"G";
    column.tree = 1;
    columns.push_back(column);
  }
  void FireError(int code) override { errors += code; }
  std::vector<mgrid::CMColumn>& RowColumns() override { return columns; }
  void OwnRowPositionChanged(long) override {}
  std::vector<mgrid::CMColumn> columns;
  int errors = 0;
};

struct Process {
  Process() { ok = bench::StartProcess(home, "mgrid", {QVDATASET_LIBRARY}); }
  std::string home;
  bool ok = false;
  std::map<long long, com::ComPtr<IDataSet>> dataSets;
};

Process& TheProcess() {
  static Process process;
  return process;
}

// Rows in groups of 1,000 by G and of 100 by H; every tenth row opens a
// level-1 row of the level column, the others are its level-2 rows. With
// subtotals the data set groups by G and H.
IDataSet* DataOf(int rows, bool subtotals = false) {
  Process& p = TheProcess();
  if (!p.ok) return nullptr;
  com::ComPtr<IDataSet>& slot = p.dataSets[rows * 2LL + (subtotals ? 1 : 0)];
  if (slot) return slot.get();
  if (FAILED(com::CreateInstance(CLSID_QvDataSet, &slot))) return nullptr;
  slot->SetDataHeader(core::Bstr(u"G:str(8),H:str(8),LV:int,AMT:int").get());
  std::string csv;
  csv.reserve(static_cast<size_t>(rows) * 24);
  for (int i = 0; i < rows; ++i)
    csv += "\"g" + std::to_string(i / 1000) + "\",\"h" + std::to_string(i / 100) + "\"," + (i % 10 ? "2" : "1") + "," +
           std::to_string(i % 97) + "\r\n";
  slot->ImportData(core::Bstr(core::Utf8ToUtf16(csv)).get());
  if (subtotals) slot->put_SubsumExpr(core::Bstr(u"2:G,1:H").get());
  return slot.get();
}

void BM_DataSetResetSubsum(benchmark::State& state) {
  IDataSet* ds = DataOf(static_cast<int>(state.range(0)), true);
  if (!ds) return state.SkipWithError("no data set");
  for (auto _ : state) ds->ResetSubsum();
  LONG count = 0;
  ds->get_CountRow(&count);
  state.counters["rows"] = count;
}

void BM_SubtotalTreeBuild(benchmark::State& state) {
  IDataSet* ds = DataOf(static_cast<int>(state.range(0)), true);
  if (!ds) return state.SkipWithError("no data set");
  ds->ResetSubsum();
  Host host;
  CGridRows rows(host);
  rows.Tree().Settings().type = CTreeSettings::kSubtotal;
  rows.SetDataSet(ds);
  for (auto _ : state) benchmark::DoNotOptimize(rows.BuildSubtotalTree());
  state.counters["nodes"] = static_cast<double>(rows.Tree().NodeCount());
  if (host.errors) state.SkipWithError("build failed");
}

void BM_LevelTreeBuild(benchmark::State& state) {
  IDataSet* ds = DataOf(static_cast<int>(state.range(0)));
  if (!ds) return state.SkipWithError("no data set");
  Host host;
  CGridRows rows(host);
  rows.Tree().Settings().type = CTreeSettings::kLevel;
  rows.Tree().Settings().levelcolumn = u"LV";
  rows.SetDataSet(ds);
  for (auto _ : state) benchmark::DoNotOptimize(rows.SetupLevelRows());
  state.counters["nodes"] = static_cast<double>(rows.Tree().NodeCount());
  if (host.errors) state.SkipWithError("build failed");
}

// The data set moves its current row between far apart rows; the grid's
// rows follow each move as its row-position handler does.
void BM_RowMoveFollowed(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  IDataSet* ds = DataOf(count);
  if (!ds) return state.SkipWithError("no data set");
  Host host;
  CGridRows rows(host);
  rows.SetDataSet(ds);
  rows.SetupPlainRows();
  rows.FillFrom(rows.FirstRow(), 20);
  const long targets[] = {count / 2, 3, count - 2, count / 3};
  size_t next = 0;
  long top = 0;
  for (auto _ : state) {
    const long row = targets[next++ % 4];
    ds->put_RowPosition(row);
    LONG position = 0;
    ds->get_RowPosition(&position);
    mgrid::RowNode* node = rows.NodeOfRow(position);
    rows.Tree().ExpandAncestors(node);
    rows.BringIntoPage(node, 20);
    top = rows.DisplayPositionOf(rows.visibleRows.front());
    benchmark::DoNotOptimize(top);
  }
}

BENCHMARK(BM_DataSetResetSubsum)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubtotalTreeBuild)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelTreeBuild)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowMoveFollowed)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
