// The data set's import of a book through the reader kit ("LoadExcelData")
// where one shared text of 32,767 characters is held by every cell of a
// column (65,535 rows make a .xlsx of about 339 KB): the book read and its
// rows imported into a record store whose text column holds 6,143
// characters. Every cell refers to the book's one text until the store
// keeps its part of it, so the import is linear in cells:
// BM_ImportSharedText at 16,384, 32,768 and 65,535 rows shows the time per
// cell holding still (counter ns/cell). BM_ImportSharedTextOverOpenpyxl
// sets the whole of 65,535 rows beside python3-openpyxl reading the same
// cells in read-only mode (bench/office_peers.py, its own time inside the
// interpreter), pair after pair on the processor's time (paired.h).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "dataset/excel_import.h"
#include "dataset/record_store.h"
#include "office/yexcel.h"
#include "office_bench_book.h"
#include "paired.h"

using namespace folio::dataset;

namespace {

constexpr int kMostRows = 65535;
constexpr size_t kSharedText = 32767;

// A book of `rows` cells in column A, each the one shared text (written by
// libxlsxwriter, which keeps equal texts once in its shared-string table).
const std::string& SharedTextBook(int rows) {
  static std::map<int, std::string> books;
  auto found = books.find(rows);
  if (found != books.end()) return found->second;
  const std::string path = BenchFolder() + "/shared_" + std::to_string(rows) + ".xlsx";
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "S");
  const std::string text(kSharedText, 'x');
  for (int r = 0; r < rows; ++r) worksheet_write_string(sheet, static_cast<lxw_row_t>(r), 0, text.c_str(), nullptr);
  workbook_close(book);
  return books.emplace(rows, path).first->second;
}

// The import "LoadExcelData" makes: the book read, every row appended.
int Import(const std::string& path) {
  std::string error;
  std::unique_ptr<YExcel::ExcelBook> book = YExcel::ReadExcelBook(path.c_str(), &error);
  if (!book || !book->GetWorksheet(size_t{0})) return -1;
  YExcel::ExcelSheet& sheet = *book->GetWorksheet(size_t{0});
  CPaxelRecord store;
  store.AddColumn(u"text", kTypeString, kPropNormal, 6143, 0);
  int rows = 0;
  for (size_t r = 0; r < sheet.GetTotalRows(); ++r)
    if (AppendExcelRow(store, sheet, static_cast<int>(r), 0, kRowInserted, 0, 0) >= 0) ++rows;
  return rows;
}

void BM_ImportSharedText(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string& path = SharedTextBook(rows);
  for (auto _ : state) {
    if (Import(path) != rows) {
      state.SkipWithError("the book was not imported");
      return;
    }
  }
  state.counters["cells"] = rows;
  state.counters["ns/cell"] = benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                 benchmark::Counter::kIs1000);
}

// One read of the book by openpyxl: its processor seconds, negative when
// it did not answer.
double OpenpyxlRead(const std::string& path) {
  const std::string command = "/usr/bin/python3 " OFFICE_PEERS " read-openpyxl '" + path + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  double wall = -1, cpu = -1;
  size_t cells = 0;
  if (!pipe || std::fscanf(pipe, "%lf %zu %lf", &wall, &cells, &cpu) != 3) cpu = -1;
  if (pipe) ::pclose(pipe);
  return cpu;
}

void BM_ImportSharedTextOverOpenpyxl(benchmark::State& state) {
  using folio::bench::Clock;
  const std::string& path = SharedTextBook(kMostRows);
  folio::bench::Alternate(
      state,
      [&] {
        int rows = 0;
        const double seconds = folio::bench::TimeOf(Clock::Process, [&] { rows = Import(path); });
        return rows == kMostRows ? seconds : -1;
      },
      [&] { return OpenpyxlRead(path); }, {"ours_ms", "peer_ms", "ratio"});
}

BENCHMARK(BM_ImportSharedText)->Arg(16384)->Arg(32768)->Arg(kMostRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSharedTextOverOpenpyxl)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
