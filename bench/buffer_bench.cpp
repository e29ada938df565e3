// The data-set buffer and the send text of a table of 100,000 rows of 7
// mixed columns: building the image (GetBuffer2), loading it into an empty
// store (SetBuffer2), and building the narrow send text (GetBuffer).
#include <benchmark/benchmark.h>

#include <string>

#include "core/taskmem.h"
#include "core/wtext.h"
#include "dataset/buffer_interface.h"
#include "dataset/record_store.h"

using namespace folio::dataset;

namespace {

constexpr int kRows = 100000;

void Fill(CPaxelRecord& store) {
  store.AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"name", kTypeString, kPropNormal, 30, 0);
  store.AddColumn(u"qty", kTypeInt, kPropNormal, 10, 0);
  store.AddColumn(u"price", kTypeDecimal, kPropNormal, 12, 2);
  store.AddColumn(u"day", kTypeDate, kPropNormal, 0, 0);
  store.AddColumn(u"big", kTypeBigint, kPropNormal, 20, 0);
  store.AddColumn(u"code", kTypeChar, kPropNormal, 4, 0);
  for (int i = 0; i < kRows; ++i) {
    std::u16string n = folio::core::FormatInt(i);
    std::u16string line = u"k" + n + u",name of row " + n + u"," + n + u"," + n + u".25,20240101," + n + u"000,C";
    store.AppendRowTextW(line.c_str(), kRowNormal, 0);
  }
}

CPaxelRecord& Table() {
  static CPaxelRecord* store = [] {
    auto* s = new CPaxelRecord;
    Fill(*s);
    return s;
  }();
  return *store;
}

std::string Image() {
  BufferContext context;
  context.useChangeInfo = false;
  long size = 0, rows = 0;
  LPSTR data = nullptr;
  BuildDataSetBuffer(Table(), context, &size, &data, &rows);
  std::string image(data, static_cast<size_t>(size));
  CoTaskMemFree(data);
  return image;
}

// The table is filled before the timing starts: what is timed is the
// writing alone.
void BM_WriteBuffer(benchmark::State& state) {
  CPaxelRecord& table = Table();
  BufferContext context;
  context.useChangeInfo = false;
  for (auto _ : state) {
    long size = 0, rows = 0;
    LPSTR data = nullptr;
    BuildDataSetBuffer(table, context, &size, &data, &rows);
    benchmark::DoNotOptimize(data);
    state.counters["bytes"] = static_cast<double>(size);
    CoTaskMemFree(data);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteBuffer)->Unit(benchmark::kMillisecond);

void BM_ReadBuffer(benchmark::State& state) {
  const std::string image = Image();
  BufferContext context;
  for (auto _ : state) {
    CPaxelRecord store;
    BufferLoad load = LoadDataSetBuffer(store, context, image.data(), static_cast<long>(image.size()));
    benchmark::DoNotOptimize(load.outcome);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadBuffer)->Unit(benchmark::kMillisecond);

void BM_SendText(benchmark::State& state) {
  CPaxelRecord& table = Table();
  BufferContext context;
  context.useChangeInfo = false;
  for (auto _ : state) {
    long size = 0;
    LPSTR data = nullptr;
    BuildSendText(table, context, &size, &data);
    benchmark::DoNotOptimize(data);
    CoTaskMemFree(data);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SendText)->Unit(benchmark::kMillisecond);

}  // namespace
