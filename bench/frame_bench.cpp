// A load of 1,000,000 rows of five mixed columns, once into the file-backed
// store (one cached column) and once into the in-memory store. Each reports
// how much the process's resident memory grew while the loaded store is
// alive; the file-backed load runs first so that the in-memory one cannot
// leave it memory to reuse.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "dataset/data_frame_factory.h"

using namespace folio::dataset;

namespace {

constexpr int kRows = 1000000;

// Resident memory of the process, in bytes.
std::size_t Resident() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  std::size_t kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtoull(line + 6, nullptr, 10);
  std::fclose(f);
  return kb * 1024;
}

void AddColumns(RowStore& store) {
  store.AddColumn(u"NAME", kTypeString, kPropNormal, 20, 0);
  store.AddColumn(u"AMT", kTypeInt, kPropNormal, 0, 0);
  store.AddColumn(u"PRICE", kTypeDecimal, kPropNormal, 12, 2);
  store.AddColumn(u"REGION", kTypeString, kPropNormal, 10, 0);
  store.AddColumn(u"SERIAL", kTypeBigint, kPropNormal, 0, 0);
}

void LoadRows(RowStore& store) {
  char line[128];
  for (int i = 0; i < kRows; ++i) {
    std::snprintf(line, sizeof line, "customer %07d,%d,%d.%02d,region %d,%lld", i, i % 9973, i % 5000, i % 100,
                  i % 17, 9000000000LL + i);
    store.AppendRowTextA(1252, line, 0, 0);
  }
}

void Report(benchmark::State& state, std::size_t before, int rows) {
  const std::size_t after = Resident();
  state.counters["rows"] = rows;
  state.counters["rss_growth_MB"] = after > before ? static_cast<double>(after - before) / (1 << 20) : 0.0;
  state.counters["rss_MB"] = static_cast<double>(after) / (1 << 20);
}

void LoadFileBacked(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "folio-frame-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    const std::size_t before = Resident();
    auto stores = std::make_unique<CDataFrameFactory>();
    stores->PutProperty(u"RecordType", u"", u"Huge");
    stores->PutProperty(u"HugeRecordFile", u"", u"bench");
    stores->PutProperty(u"CacheColumn", u"Add", u"AMT");
    stores->Frame().baseFolder = folder;
    RowStore& store = stores->Store();
    AddColumns(store);
    LoadRows(store);
    stores->Frame().Finish();
    Report(state, before, store.GetRowCount());
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(stores->Frame().File().Path())) / (1 << 20);
  }
  std::filesystem::remove_all(folder);
}

void LoadInMemory(benchmark::State& state) {
  for (auto _ : state) {
    const std::size_t before = Resident();
    auto store = std::make_unique<CPaxelRecord>();
    AddColumns(*store);
    LoadRows(*store);
    Report(state, before, store->GetRowCount());
  }
}

}  // namespace

BENCHMARK(LoadFileBacked)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadInMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
