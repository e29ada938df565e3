// The data set's import through the spreadsheet program: a 20,000 x 10
// sheet (.xlsx written by libxlsxwriter) read cell by cell through
// "Excel.Application" into a record store, each cell a Range, its Text and
// its NumberFormat by late-bound calls; beside python3-openpyxl reading the
// same cells one by one by reference (bench/office_peers.py, its own time
// without the interpreter's start-up).
// Counters: cells per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "com/com.h"
#include "core/wtext.h"
#include "dataset/excel_application.h"
#include "dataset/excel_import.h"
#include "dataset/record_store.h"
#include "office/excel_automation.h"
#include "office_bench_book.h"

using namespace folio::dataset;

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 10;

// The book and the registry of the program's class live in a folder of
// their own, removed at the end.
struct Setting {
  Setting() {
    char pattern[] = "/tmp/office_automation_bench_XXXXXX";
    folder = ::mkdtemp(pattern);
    ::setenv("FOLIO_HOME", folder.c_str(), 1);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    folio::office::RegisterAutomationClasses();
    book = folder + "/sheet.xlsx";
    WriteBenchSheet(book, kRows, "#,##0.00");
  }
  ~Setting() {
    folio::office::UnregisterAutomationClasses();
    CoUninitialize();
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  std::string book;
};

const Setting& TheSetting() {
  static const Setting setting;
  return setting;
}

void BM_ImportThroughTheProgram(benchmark::State& state) {
  const Setting& setting = TheSetting();
  int rows = 0;
  for (auto _ : state) {
    CPaxelRecord store;
    store.AddColumn(u"code", kTypeString, kPropNormal, 20, 0);
    store.AddColumn(u"number", kTypeInt, kPropNormal, 0, 0);
    store.AddColumn(u"amount", kTypeString, kPropNormal, 20, 0);
    store.AddColumn(u"day", kTypeDate, kPropNormal, 8, 0);
    store.AddColumn(u"name", kTypeString, kPropNormal, 20, 0);
    store.AddColumn(u"rest", kTypeInt, kPropNormal, 0, 0);
    store.AddColumn(u"part", kTypeDecimal, kPropNormal, 15, 3);
    store.AddColumn(u"memo", kTypeString, kPropNormal, 40, 0);
    store.AddColumn(u"total", kTypeBigint, kPropNormal, 0, 0);
    store.AddColumn(u"place", kTypeString, kPropNormal, 20, 0);
    CExcelApplication application;
    if (!application.Open(folio::core::Utf8ToUtf16(setting.book)) || !application.SelectSheetByIndex(1)) {
      state.SkipWithError("the program did not open the book");
      return;
    }
    // Date digits (4), as an import into date columns asks.
    rows = ReadExcelSheet(store, application, 0, kRows - 1, 5, false, 4, 0);
    application.Close();
  }
  state.counters["cells"] = static_cast<double>(rows) * kColumns;
  state.counters["cells/s"] = benchmark::Counter(
      static_cast<double>(rows) * kColumns * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReadByReference_Openpyxl(benchmark::State& state) {
  const Setting& setting = TheSetting();
  size_t cells = 0;
  double total = 0;
  for (auto _ : state) {
    const std::string command = "/usr/bin/python3 " OFFICE_PEERS " read-refs '" + setting.book + "' " +
                                std::to_string(kRows) + " " + std::to_string(kColumns);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    double seconds = 0;
    if (!pipe || std::fscanf(pipe, "%lf %zu", &seconds, &cells) != 2) {
      if (pipe) ::pclose(pipe);
      state.SkipWithError("the peer did not answer (python3-openpyxl installed?)");
      return;
    }
    ::pclose(pipe);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["cells/s"] = static_cast<double>(cells) * static_cast<double>(state.iterations()) / total;
}

BENCHMARK(BM_ImportThroughTheProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadByReference_Openpyxl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace
