// Loading a 1,000,000-row, 10-column answer into a record store, the way a
// download delivers it (64 KB chunks): as CSV text, and as a data-set packet
// plain and compressed; beside them, copying the plain packet's bytes.
// Counters: rows per second, the peak memory the load added (resident set,
// over what the answer itself takes), what the store holds, and the page
// faults of the load in thousands (first touches of fresh memory: on a
// virtual machine they can outweigh the parse itself).
// BM_PlainPacketOverCopy and BM_CompressedPacketOverInflate set a load
// beside copying (or inflating) the same bytes, in turn, and print the
// ratio: the figures to watch (both sides write into memory touched
// before: on a virtual machine a first touch can cost more than the copy
// itself, and the ratio swung with it). A load keeps a streamed table's rows compact
// until they are read: BM_LoadPlainPacketReadAll loads the plain packet and
// reads every cell once, what a table read whole costs.
//
// With FOLIO_BENCH_CSV_OUT set to a path, the CSV answer is also written
// there, for bench/pandas_csv.py to read the same bytes. With
// FOLIO_BENCH_DUMP_OUT set to a path, the stores loaded from the plain and
// the compressed packet are written there cell by cell (doubles by their
// bits), before the benchmarks run: the same file before and after a
// change of the load path shows that the rows it stores are the same.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <zlib.h>

#include "answer_table.h"
#include "common/body_inflater.h"
#include "common/packet_reader.h"
#include "paired.h"

using namespace folio;
using namespace folio::dataset;

namespace {

constexpr int kRows = 1000000;
constexpr std::size_t kChunk = 64 * 1024;

const std::string& CsvAnswer() {
  static const std::string text = [] {
    std::string t = bench::CsvAnswer(kRows);
    if (const char* out = std::getenv("FOLIO_BENCH_CSV_OUT")) std::ofstream(out, std::ios::binary) << t;
    return t;
  }();
  return text;
}

const std::string& TableBody() {
  static const std::string body = bench::TableOf(CsvAnswer()).body;
  return body;
}

// With FOLIO_BENCH_PACKET_CACHE set to a folder, a packet is kept there
// once made and read from there in later runs, which then skip the most
// of a minute that making them takes: runs that compare two builds load
// the same bytes. (A change of the packet writer wants the folder emptied.)
std::string Cached(const char* name, std::string (*make)()) {
  const char* folder = std::getenv("FOLIO_BENCH_PACKET_CACHE");
  if (!folder) return make();
  const std::string path = std::string(folder) + "/" + name;
  if (std::ifstream in(path, std::ios::binary); in) return std::string(std::istreambuf_iterator<char>(in), {});
  std::string bytes = make();
  // Written aside and renamed when whole: a run stopped halfway, or a full
  // disk, leaves no short packet that later runs would load as the answer.
  const std::string part = path + ".part";
  std::ofstream out(part, std::ios::binary);
  out << bytes;
  out.close();
  if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "packet_bench: cannot keep %s in the packet cache\n", name);
    std::remove(part.c_str());
  }
  return bytes;
}

const std::string& PlainPacket() {
  static const std::string packet = Cached("plain.packet", [] { return bench::PlainPacket(TableBody()); });
  return packet;
}

const std::string& CompressedPacket() {
  static const std::string packet = Cached("compressed.packet", [] { return bench::CompressedPacket(TableBody()); });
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

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Loads the answer into the store chunk by chunk, as it comes from the
// network: the rows the store then holds.
int LoadInto(CPaxelRecord& store, const std::string& answer) {
  BufferContext context;
  AnswerLoader loader(store, context);
  loader.BeginLoad(false);
  for (std::size_t at = 0; at < answer.size(); at += kChunk)
    loader.Receive(answer.data() + at, std::min(kChunk, answer.size() - at));
  if (loader.ReceiveEnd().completes) loader.CompleteLoad();
  return store.GetRowCount();
}

void LoadAnswer(benchmark::State& state, const std::string& answer) {
  double peakMb = 0, storeMb = 0, faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const long before = ResidentKb("VmRSS:");
    ResetPeak();
    const long faultsBefore = MinorFaults();
    state.ResumeTiming();
    {
      CPaxelRecord store;
      if (LoadInto(store, answer) != kRows) state.SkipWithError("rows lost");
      state.PauseTiming();
      faults = static_cast<double>(MinorFaults() - faultsBefore) / 1000;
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
  state.counters["faults_k"] = faults;
}

void BM_LoadCsvText(benchmark::State& state) { LoadAnswer(state, CsvAnswer()); }
void BM_LoadPlainPacket(benchmark::State& state) { LoadAnswer(state, PlainPacket()); }
void BM_LoadCompressedPacket(benchmark::State& state) { LoadAnswer(state, CompressedPacket()); }

// What "the speed of copying its bytes" means here: the plain packet copied
// once, chunk by chunk, into a buffer of its own. The buffer is made and
// touched before the timing, so that what is timed is the copy and not the
// page faults of fresh memory.
void BM_CopyPlainPacket(benchmark::State& state) {
  const std::string& packet = PlainPacket();
  std::string copy(packet.size(), '\0');
  for (auto _ : state) {
    for (std::size_t at = 0; at < packet.size(); at += kChunk)
      std::memcpy(copy.data() + at, packet.data() + at, std::min(kChunk, packet.size() - at));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(packet.size()));
}

// One load of the answer into a store of its own: the rows it holds.
int LoadOnce(const std::string& answer) {
  CPaxelRecord store;
  return LoadInto(store, answer);
}

// The seconds of one load of the answer on this thread, or -1 when rows
// are lost.
double TimedLoad(const std::string& answer) {
  int rows = 0;
  const double seconds = bench::TimeOf(bench::Clock::Thread, [&] { rows = LoadOnce(answer); });
  return rows == kRows ? seconds : -1;
}

// The plain packet loaded, beside its bytes copied: the load over the copy
// is the figure to watch. Like with like, both write into memory touched
// before: the copy's buffer is made and touched before, as in
// BM_CopyPlainPacket, and a load is run before the pairs, so that the
// stores made anew for each load take memory the process has touched (the
// allocator keeps it). faults_load and faults_copy, the page faults of the
// pairs in thousands, show that neither side is charged for first touches.
void BM_PlainPacketOverCopy(benchmark::State& state) {
  const std::string& packet = PlainPacket();
  std::string copy(packet.size(), '\0');
  if (LoadOnce(packet) != kRows) return state.SkipWithError("rows are lost");
  long loadFaults = 0, copyFaults = 0;
  using bench::Clock;
  bench::Alternate(
      state,
      [&] {
        const long before = MinorFaults();
        const double seconds = TimedLoad(packet);
        loadFaults += MinorFaults() - before;
        return seconds;
      },
      [&] {
        const long before = MinorFaults();
        const double seconds = bench::TimeOf(Clock::Thread, [&] {
          for (std::size_t at = 0; at < packet.size(); at += kChunk)
            std::memcpy(copy.data() + at, packet.data() + at, std::min(kChunk, packet.size() - at));
          benchmark::DoNotOptimize(copy.data());
          benchmark::ClobberMemory();
        });
        copyFaults += MinorFaults() - before;
        return seconds;
      },
      {"load_ms", "copy_ms", "ratio"});
  state.counters["faults_load"] = static_cast<double>(loadFaults) / 1000;
  state.counters["faults_copy"] = static_cast<double>(copyFaults) / 1000;
}

// The compressed packet loaded, beside zlib inflating its body into a
// buffer made and touched before.
void BM_CompressedPacketOverInflate(benchmark::State& state) {
  const std::string& packet = CompressedPacket();
  const common::packet::HeaderRead header = common::packet::ReadHeader(packet);
  const auto claim = common::packet::InflateClaim(header, header.body.size(), common::packet::kDefaultMaxInflatedSize);
  if (!claim) return state.SkipWithError("the packet's size is not read");
  std::string inflated(static_cast<std::size_t>(*claim), '\0');
  using bench::Clock;
  bench::Alternate(
      state,
      [&] { return TimedLoad(packet); },
      [&] {
        uLongf size = static_cast<uLongf>(inflated.size());
        int result = Z_OK;
        const double seconds = bench::TimeOf(Clock::Thread, [&] {
          result = uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                              reinterpret_cast<const Bytef*>(header.body.data()), static_cast<uLong>(header.body.size()));
        });
        return result == Z_OK && size == inflated.size() ? seconds : -1;
      },
      {"load_ms", "inflate_ms", "ratio"});
}

// The column types of a store.
std::vector<int> TypesOf(CPaxelRecord& store) {
  std::vector<int> types(static_cast<std::size_t>(store.GetColumnCount()));
  for (std::size_t c = 0; c < types.size(); ++c) {
    BSTR id = nullptr;
    int property = 0, size = 0, decimals = 0;
    store.GetColumnInfo(static_cast<int>(c), &id, &types[c], &property, &size, &decimals);
    SysFreeString(id);
  }
  return types;
}

// Every cell of a loaded store read once, as the column's type reads it.
std::uint64_t ReadEveryCell(CPaxelRecord& store) {
  const std::vector<int> types = TypesOf(store);
  std::uint64_t sum = 0;
  for (int r = 0; r < store.GetRowCount(); ++r)
    for (int c = 0; c < static_cast<int>(types.size()); ++c) switch (types[static_cast<std::size_t>(c)]) {
        case kTypeInt: sum += static_cast<std::uint64_t>(store.CellIntAt(r, c)); break;
        case kTypeBigint: sum += static_cast<std::uint64_t>(store.CellInt64At(r, c)); break;
        case kTypeDecimal: sum += static_cast<std::uint64_t>(store.CellDoubleAt(r, c)); break;
        default: sum += store.CellTextAt(r, c).size();
      }
  return sum;
}

// The plain packet loaded, then every cell read once: what a table costs
// that is read whole (rows a load keeps compact are decoded by the reads).
void BM_LoadPlainPacketReadAll(benchmark::State& state) {
  const std::string& packet = PlainPacket();
  double loadMs = 0, readMs = 0;
  for (auto _ : state) {
    CPaxelRecord store;
    int rows = 0;
    loadMs += 1000 * bench::TimeOf(bench::Clock::Thread, [&] { rows = LoadInto(store, packet); });
    if (rows != kRows) state.SkipWithError("rows lost");
    std::uint64_t sum = 0;
    readMs += 1000 * bench::TimeOf(bench::Clock::Thread, [&] { sum = ReadEveryCell(store); });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["load_ms"] = loadMs / static_cast<double>(state.iterations());
  state.counters["read_ms"] = readMs / static_cast<double>(state.iterations());
}

// Every row of a loaded store: its status, then per column its value as
// the column's type reads it.
void DumpStore(CPaxelRecord& store, std::ostream& out) {
  const int columns = store.GetColumnCount();
  const std::vector<int> types = TypesOf(store);
  out << std::hex;
  for (int r = 0; r < store.GetRowCount(); ++r) {
    out << store.GetRowStatus(r);
    for (int c = 0; c < columns; ++c) {
      out << '|';
      switch (types[static_cast<std::size_t>(c)]) {
        case kTypeInt: out << store.CellIntAt(r, c); break;
        case kTypeBigint: out << store.CellInt64At(r, c); break;
        case kTypeDecimal: {
          const double d = store.CellDoubleAt(r, c);
          std::uint64_t bits = 0;
          std::memcpy(&bits, &d, sizeof bits);
          out << bits;
          break;
        }
        default:
          for (char16_t u : store.CellTextAt(r, c)) {
            if (u >= 0x20 && u < 0x7F && u != '|' && u != '\\') out << static_cast<char>(u);
            else out << "\\" << static_cast<unsigned>(u) << ';';
          }
      }
    }
    out << '\n';
  }
}

[[maybe_unused]] const bool kDumped = [] {
  const char* path = std::getenv("FOLIO_BENCH_DUMP_OUT");
  if (!path) return false;
  std::ofstream out(path, std::ios::binary);
  for (const std::string* packet : {&PlainPacket(), &CompressedPacket()}) {
    CPaxelRecord store;
    LoadInto(store, *packet);
    DumpStore(store, out);
  }
  return true;
}();

BENCHMARK(BM_LoadCsvText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadPlainPacket)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCompressedPacket)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyPlainPacket)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainPacketOverCopy)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_CompressedPacketOverInflate)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_LoadPlainPacketReadAll)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
