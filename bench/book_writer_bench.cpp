// Writing 1,000,000 cells (62,500 rows of 16: numbers and texts, in four
// formats) through the spreadsheet library: to .xlsx beside libxlsxwriter
// writing the same cells itself (the library's cost over the writer it
// stands on), and to .xls beside python3-xlwt (bench/office_peers.py,
// timed inside the interpreter).
// Counters: cells per second. BM_WriteXlsx_LibraryOverLibxlsxwriter writes
// both .xlsx books in turn and prints their ratio, and the books' sizes.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "office/spreadsheet_library.h"
#include "office_bench_book.h"
#include "paired.h"

namespace {

constexpr int kRows = 62500;
constexpr int kColumns = 16;
constexpr double kCells = static_cast<double>(kRows) * kColumns;

void Rate(benchmark::State& state) {
  state.counters["cells/s"] = benchmark::Counter(kCells * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// The cells through the library into a book saved at `path`; its error
// message when the save failed, else empty.
std::string WriteThroughLibraryOnce(const std::string& path, bool xlsx) {
  using namespace folio::office::xl;
  Book* book = xlsx ? xlCreateXMLBookA() : xlCreateBookA();
  book->setRgbMode(true);
  Sheet* sheet = book->addSheet("Data");
  Format* formats[4] = {book->addFormat(), book->addFormat(), book->addFormat(), book->addFormat()};
  formats[1]->setNumFormat(book->addCustomNumFormat("#,##0.00"));
  Font* bold = book->addFont();
  bold->setBold(true);
  formats[2]->setFont(bold);
  formats[3]->setFillPattern(FILLPATTERN_SOLID);
  formats[3]->setPatternForegroundColor(book->colorPack(255, 255, 0));
  char text[32];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (c % 2 == 0) {
        sheet->writeNum(r, c, r * c + 0.5, formats[c % 4]);
      } else {
        std::snprintf(text, sizeof text, "t%d-%d", r % 1000, c);
        sheet->writeStr(r, c, text, formats[c % 4]);
      }
    }
  }
  std::string error = book->save(path.c_str()) ? "" : book->errorMessage();
  book->release();
  return error;
}

void WriteThroughLibrary(benchmark::State& state, bool xlsx) {
  const std::string path = BenchFolder() + (xlsx ? "/library.xlsx" : "/library.xls");
  for (auto _ : state)
    if (const std::string error = WriteThroughLibraryOnce(path, xlsx); !error.empty())
      return state.SkipWithError(error.c_str());
  Rate(state);
}

void BM_WriteXlsx_Library(benchmark::State& state) { WriteThroughLibrary(state, true); }
void BM_WriteXls_Library(benchmark::State& state) { WriteThroughLibrary(state, false); }

// The same cells written by libxlsxwriter itself; false when it failed.
bool WriteDirectlyOnce(const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
  lxw_format* formats[4] = {nullptr, workbook_add_format(book), workbook_add_format(book), workbook_add_format(book)};
  format_set_num_format(formats[1], "#,##0.00");
  format_set_bold(formats[2]);
  format_set_pattern(formats[3], LXW_PATTERN_SOLID);
  format_set_bg_color(formats[3], 0xFFFF00);
  char text[32];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (c % 2 == 0) {
        worksheet_write_number(sheet, r, static_cast<lxw_col_t>(c), r * c + 0.5, formats[c % 4]);
      } else {
        std::snprintf(text, sizeof text, "t%d-%d", r % 1000, c);
        worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c), text, formats[c % 4]);
      }
    }
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

void BM_WriteXlsx_Libxlsxwriter(benchmark::State& state) {
  const std::string path = BenchFolder() + "/direct.xlsx";
  for (auto _ : state)
    if (!WriteDirectlyOnce(path)) return state.SkipWithError("libxlsxwriter failed");
  Rate(state);
}

// The two .xlsx writes in turn, on the thread's processor time: the figure
// to watch.
void BM_WriteXlsx_LibraryOverLibxlsxwriter(benchmark::State& state) {
  const std::string library = BenchFolder() + "/paired-library.xlsx", direct = BenchFolder() + "/paired-direct.xlsx";
  using folio::bench::Clock;
  folio::bench::Alternate(
      state,
      [&] {
        std::string error;
        const double seconds = folio::bench::TimeOf(Clock::Thread, [&] { error = WriteThroughLibraryOnce(library, true); });
        return error.empty() ? seconds : -1;
      },
      [&] {
        bool ok = false;
        const double seconds = folio::bench::TimeOf(Clock::Thread, [&] { ok = WriteDirectlyOnce(direct); });
        return ok ? seconds : -1;
      },
      {"library_ms", "libxlsxwriter_ms", "ratio"});
  // The files' sizes: what the compression level gives for its time.
  std::error_code none;
  state.counters["library_MB"] = static_cast<double>(std::filesystem::file_size(library, none)) / 1e6;
  state.counters["libxlsxwriter_MB"] = static_cast<double>(std::filesystem::file_size(direct, none)) / 1e6;
}

void BM_WriteXls_Xlwt(benchmark::State& state) {
  const std::string path = BenchFolder() + "/xlwt.xls";
  for (auto _ : state) {
    const std::string command = "/usr/bin/python3 " OFFICE_PEERS " write-grid '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    double seconds = 0;
    if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) {
      if (pipe) ::pclose(pipe);
      state.SkipWithError("python3-xlwt did not answer");
      return;
    }
    ::pclose(pipe);
    state.SetIterationTime(seconds);
  }
  Rate(state);
}

BENCHMARK(BM_WriteXlsx_Library)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteXlsx_Libxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteXls_Library)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteXls_Xlwt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_WriteXlsx_LibraryOverLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
