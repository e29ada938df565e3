// A data-set answer of many columns and one row, loaded into a record
// store as a download delivers it (64 KB chunks), as a compressed table
// packet, and its row read as a page shows it: the memory each column
// takes while it loads and once it is held, and the time per column, at
// 2,500, 10,000 and 30,000 columns (a table has at most 32,767).
// Counters: s_per_column; peak_B_per_column, the most the heap held at
// once during the load over what it held before, per column (mallinfo2,
// read after each chunk and after the row is read); held_B_per_column,
// what the store holds after the load. With FOLIO_BENCH_PACKET_OUT set to
// a path prefix, each packet is also written to PREFIXcolumns.dat, for a
// page to load the same answer (`ds.DataID`).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "answer_table.h"
#include "core/bstr.h"
#include "core/process_memory.h"
#include "core/taskmem.h"
#include "dataset/answer_loader.h"
#include "dataset/buffer_interface.h"
#include "dataset/data_header.h"
#include "dataset/record_store.h"

namespace {

using namespace folio;
using namespace folio::dataset;

constexpr std::size_t kChunk = 64 * 1024;

// The compressed packet of a table of `columns` integer columns (every
// tenth a keyed text) and one row.
std::string WidePacket(int columns) {
  std::string header, row;
  for (int i = 0; i < columns; ++i) {
    header += (i ? ",C" : "C") + std::to_string(i) + (i % 10 == 0 ? ":str(10):keyvalue" : ":int");
    row += (i ? "," : "") + (i % 10 == 0 ? "\"k" + std::to_string(i) + "\"" : std::to_string(i));
  }
  CPaxelRecord store;
  for (const auto& column : ParseDataHeader(header, CP_UTF8, HeaderDialect::kDataHeader))
    AddHeaderColumn(store, column);
  store.AppendRowTextA(CP_UTF8, row.c_str(), kRowInserted, 0);
  BufferContext context;
  context.useChangeInfo = false;
  long size = 0, rows = 0;
  LPSTR data = nullptr;
  BuildDataSetBuffer(store, context, &size, &data, &rows);
  std::string body(data + 13, static_cast<std::size_t>(size) - 13);
  CoTaskMemFree(data);
  return bench::CompressedPacket(body);
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_AnswerOfManyColumns(benchmark::State& state) {
  // As the page host keeps the memory it frees: every load would otherwise
  // take its memory from the system again, and pay the first touch of it.
  static const bool kept = (core::KeepFreedMemoryForReuse(), true);
  (void)kept;
  const int columns = static_cast<int>(state.range(0));
  const std::string packet = WidePacket(columns);
  if (const char* out = std::getenv("FOLIO_BENCH_PACKET_OUT"))
    std::ofstream(std::string(out) + std::to_string(columns) + ".dat", std::ios::binary) << packet;
  double peak = 0, held = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    std::size_t most = before;
    {
      CPaxelRecord store;
      BufferContext context;
      AnswerLoader loader(store, context);
      loader.BeginLoad(false);
      for (std::size_t at = 0; at < packet.size(); at += kChunk) {
        loader.Receive(packet.data() + at, std::min(kChunk, packet.size() - at));
        most = std::max(most, HeapInUse());
      }
      loader.ReceiveEnd();
      loader.CompleteLoad();
      // The row is read as a page shows it: its values are stored now.
      for (int column = 1; column <= columns; ++column) {
        BSTR text = nullptr;
        store.GetCellString(1, column, &text);
        SysFreeString(text);
      }
      most = std::max(most, HeapInUse());
      if (store.GetColumnCount() != columns) {
        state.SkipWithError("the columns did not load");
        return;
      }
      held = static_cast<double>(store.StorageBytes()) / columns;
    }
    peak = static_cast<double>(most - before) / columns;
  }
  state.SetComplexityN(columns);
  state.counters["s_per_column"] = benchmark::Counter(
      columns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_B_per_column"] = peak;
  state.counters["held_B_per_column"] = held;
}
BENCHMARK(BM_AnswerOfManyColumns)->Arg(2500)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
