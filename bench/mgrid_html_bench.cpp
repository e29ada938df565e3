// The multi-row grid's HTML file of 100,000 records of 10 columns (five
// texts, five numbers) over the real data set: the page thread's reading of
// every record and the writers' formatting, into a file as the export
// writes it (64 KiB at a time). Beside it,
// bench/pandas_html.py times pandas' DataFrame.to_html on the same table.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_process.h"
#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "mgrid/export/html_export.h"
#include "shell/files.h"
#include "shell/handles.h"

namespace {

using namespace folio;

constexpr long kRows = 100000;
constexpr int kColumns = 10;

struct Table {
  Table() {
    if (!bench::StartProcess(home, "mgrid-html", {QVDATASET_LIBRARY}) ||
        FAILED(com::CreateInstance(CLSID_QvDataSet, &ds)))
      return;
    std::u16string header;
    for (int c = 0; c < kColumns; ++c) {
      if (c) header += u',';
      header += u"C" + core::Utf8ToUtf16(std::to_string(c)) + (c < 5 ? u":str(20)" : u":int");
    }
    ds->SetDataHeader(core::Bstr(header).get());
    for (long row = 1; row <= kRows; ++row) {
      ds->InsertRow(row);
      for (int c = 0; c < kColumns; ++c) {
        const std::string text = c < 5 ? "text " + std::to_string(row % 977) + "-" + std::to_string(c)
                                       : std::to_string(row * (c + 1));
        ds->put_ColumnString(row, c + 1, core::Bstr(core::Utf8ToUtf16(text)).get());
      }
    }
    for (int c = 0; c < kColumns; ++c) {
      mgrid::CMColumn column;
      const std::u16string id = u"C" + core::Utf8ToUtf16(std::to_string(c));
      column.id = id.c_str();
      column.referencecolumnid = id.c_str();
      column.left = column.view.left = c * 80;
      column.right = column.view.right = c * 80 + 80;
      column.bottom = column.view.bottom = 20;
      column.SetText(column.id);
      column.view.SetFontName("Dotum", 949);
      column.view.SetFontSize(9);
      columns.push_back(column);
    }
    for (long row = 1; row <= kRows; ++row) tree.Insert(mgrid::RowTree::kLastChild, tree.Root(), row);
    grid.columns = &columns;
    grid.tree = &tree;
    grid.dataSet = ds.get();
    grid.codePage = 949;
    grid.rowHeight = 20;
  }
  std::string home;
  com::ComPtr<IDataSet> ds;
  std::vector<mgrid::CMColumn> columns;
  mgrid::RowTree tree;
  mgrid::CHtmlExportGrid grid;
};

class Records : public mgrid::CHtmlRecordSource {
 public:
  Records(const mgrid::CHtmlExportGrid& grid, mgrid::CExportContext& context) : m_grid(grid), m_context(context) {}
  bool Cancelled() override { return false; }
  void Step() override {}
  bool NextRecord(std::vector<mgrid::CHtmlCell>* cells) override { return ReadHtmlRecord(m_grid, m_context, cells); }

 private:
  const mgrid::CHtmlExportGrid& m_grid;
  mgrid::CExportContext& m_context;
};

void BM_GridToHtml100kRows10Columns(benchmark::State& state) {
  static Table table;
  if (!table.ds) {
    state.SkipWithError("no data set");
    return;
  }
  const std::u16string path = core::Utf8ToUtf16(table.home + "/export.htm");
  size_t bytes = 0;
  for (auto _ : state) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return state.SkipWithError("no file");
    bool written = false;
    {
      mgrid::CExportContext context;
      mgrid::CHtmlDocument document = mgrid::ReadHtmlDocument(table.grid, context);
      Records records(table.grid, context);
      mgrid::CHtmlOutput out(file);
      written = mgrid::WriteHtmlFile(out, document, records);
    }
    if (!CloseHandle(file) || !written) return state.SkipWithError("not written");
    bytes = static_cast<size_t>(std::filesystem::file_size(table.home + "/export.htm"));
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GridToHtml100kRows10Columns)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
