// Loading a 1,000,000-row, 10-column answer into a record store, the way a
// download delivers it (64 KB chunks): as CSV text, and as a data-set packet
// plain and compressed; beside them, copying the plain packet's bytes.
// Counters: rows per second, the peak memory the load added (resident set,
// over what the answer itself takes) and what the store holds.
//
// With FOLIO_BENCH_CSV_OUT set to a path, the CSV answer is also written
// there, for bench/pandas_csv.py to read the same bytes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/packet_writer.h"
#include "core/taskmem.h"
#include "dataset/answer_loader.h"
#include "dataset/buffer_interface.h"
#include "dataset/record_store.h"

using namespace folio;
using namespace folio::dataset;

namespace {

constexpr int kRows = 1000000;
constexpr std::size_t kChunk = 64 * 1024;

// The answer as CSV text: the header line, then the rows.
const std::string& CsvAnswer() {
  static const std::string text = [] {
    std::string t = "id:str(10):keyvalue,name:str(30),qty:int,price:dec(12.2),day:date,big:bigint,code:char(4),"
                    "memo:str(40),n2:int,rate:dec(10.4)\n";
    t.reserve(110u * kRows);
    char line[256];
    for (int i = 0; i < kRows; ++i) {
      int n = std::snprintf(line, sizeof line,
                            "\"k%d\",\"name of row %d\",%d,%d.25,202401%02d,%d000,\"C%d\",\"memo %d\",%d,%d.0125\n", i, i,
                            i % 1000, i, i % 28 + 1, i, i % 100, i * 7, i % 97, i % 50);
      t.append(line, static_cast<std::size_t>(n));
    }
    if (const char* out = std::getenv("FOLIO_BENCH_CSV_OUT")) std::ofstream(out, std::ios::binary) << t;
    return t;
  }();
  return text;
}

// The same table as a data-set buffer body.
const std::string& TableBody() {
  static const std::string body = [] {
    CPaxelRecord store;
    BufferContext context;
    AnswerLoader loader(store, context);
    loader.BeginLoad(false);
    const std::string& csv = CsvAnswer();
    loader.Receive(csv.data(), csv.size());
    context.useChangeInfo = false;
    long size = 0, rows = 0;
    LPSTR data = nullptr;
    BuildDataSetBuffer(store, context, &size, &data, &rows);
    std::string image(data + 13, static_cast<std::size_t>(size) - 13);
    CoTaskMemFree(data);
    return image;
  }();
  return body;
}

const std::string& PlainPacket() {
  static const std::string packet = common::WritePacket(1, TableBody());
  return packet;
}

const std::string& CompressedPacket() {
  static const std::string packet = [] {
    common::PacketOptions options;
    options.compress = true;
    return common::WritePacket(1, TableBody(), options);
  }();
  return packet;
}

long ResidentKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  return 0;
}

// Starts a new peak of the resident set (Linux: 5 to clear_refs).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void LoadAnswer(benchmark::State& state, const std::string& answer) {
  double peakMb = 0, storeMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const long before = ResidentKb("VmRSS:");
    ResetPeak();
    state.ResumeTiming();
    {
      CPaxelRecord store;
      BufferContext context;
      AnswerLoader loader(store, context);
      loader.BeginLoad(false);
      for (std::size_t at = 0; at < answer.size(); at += kChunk)
        loader.Receive(answer.data() + at, std::min(kChunk, answer.size() - at));
      if (loader.ReceiveEnd().completes) loader.CompleteLoad();
      if (store.GetRowCount() != kRows) state.SkipWithError("rows lost");
      state.PauseTiming();
      peakMb = static_cast<double>(ResidentKb("VmHWM:") - before) / 1024;
      storeMb = static_cast<double>(store.StorageBytes()) / (1024 * 1024);
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(answer.size()));
  state.counters["peak_MB"] = peakMb;
  state.counters["store_MB"] = storeMb;
  state.counters["answer_MB"] = static_cast<double>(answer.size()) / (1024 * 1024);
}

void BM_LoadCsvText(benchmark::State& state) { LoadAnswer(state, CsvAnswer()); }
void BM_LoadPlainPacket(benchmark::State& state) { LoadAnswer(state, PlainPacket()); }
void BM_LoadCompressedPacket(benchmark::State& state) { LoadAnswer(state, CompressedPacket()); }

// What "the speed of copying its bytes" means here: the plain packet copied
// once, chunk by chunk, into a buffer of its own.
void BM_CopyPlainPacket(benchmark::State& state) {
  const std::string& packet = PlainPacket();
  for (auto _ : state) {
    std::string copy;
    for (std::size_t at = 0; at < packet.size(); at += kChunk)
      copy.append(packet.data() + at, std::min(kChunk, packet.size() - at));
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(packet.size()));
}

BENCHMARK(BM_LoadCsvText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadPlainPacket)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCompressedPacket)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyPlainPacket)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
