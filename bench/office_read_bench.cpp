// Reading spreadsheet books into the book model, beside the usual Python
// readers on the same files: a 100,000 x 10 .xlsx (written by libxlsxwriter,
// texts in its shared-string table) against python3-openpyxl in read-only
// mode, and a 65,535 x 10 .xls (written by python3-xlwt) against
// python3-xlrd. The peers' times are their own reads, measured inside the
// interpreter (bench/office_peers.py), without its start-up.
// The process keeps the allocator's own policy (not the page host's, which
// keeps freed memory for reuse: bench_process.h): each of our reads then
// fills mostly fresh memory, as the peer's does in its new interpreter, rather
// than the pages the read before it left warm, which on a virtual machine
// would make ours several times faster than a first read in a process.
// Counters: cells per second. BM_ReadXlsxOverOpenpyxl and BM_ReadXlsOverXlrd
// read in turn with the peer and print the ratio of processor times, and
// that of the wall's times beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "office/book_reader.h"
#include "office_bench_book.h"
#include "paired.h"

namespace {

constexpr int kXlsxRows = 100000;
constexpr int kXlsRows = 65535;

const std::string& XlsxBook() {
  static const std::string path = [] {
    const std::string p = BenchFolder() + "/read.xlsx";
    WriteBenchSheet(p, kXlsxRows);
    return p;
  }();
  return path;
}

const std::string& XlsBook() {
  static const std::string path = [] {
    const std::string p = BenchFolder() + "/read.xls";
    const std::string command = "/usr/bin/python3 " OFFICE_PEERS " write-xls '" + p + "' " + std::to_string(kXlsRows);
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not write %s\n", p.c_str());
    return p;
  }();
  return path;
}

void ReadOurs(benchmark::State& state, const std::string& path) {
  size_t cells = 0;
  for (auto _ : state) {
    std::string error;
    auto book = folio::office::ReadBook(path, &error);
    if (!book) {
      state.SkipWithError(error.c_str());
      return;
    }
    cells = book->SheetAt(0)->CellCount();
    benchmark::DoNotOptimize(book);
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// One read by a peer; its own time is the iteration's.
void ReadPeer(benchmark::State& state, const char* reader, const std::string& path) {
  size_t cells = 0;
  double total = 0;
  for (auto _ : state) {
    const std::string command = "/usr/bin/python3 " OFFICE_PEERS " " + std::string(reader) + " '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    double seconds = 0;
    if (!pipe || std::fscanf(pipe, "%lf %zu", &seconds, &cells) != 2) {
      if (pipe) ::pclose(pipe);
      state.SkipWithError("the peer did not answer (python3-openpyxl and python3-xlrd installed?)");
      return;
    }
    ::pclose(pipe);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["cells/s"] = static_cast<double>(cells) * static_cast<double>(state.iterations()) / total;
}

// One read by a peer: the seconds it reports on the wall and of the
// processor; negative when it did not answer.
struct PeerTimes {
  double wall = -1, cpu = -1;
};
PeerTimes PeerRead(const char* reader, const std::string& path) {
  const std::string command = "/usr/bin/python3 " OFFICE_PEERS " " + std::string(reader) + " '" + path + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  PeerTimes times;
  size_t cells = 0;
  if (!pipe || std::fscanf(pipe, "%lf %zu %lf", &times.wall, &cells, &times.cpu) != 3) times = {};
  if (pipe) ::pclose(pipe);
  return times;
}

// Our read and the peer's in turn, each on its processor time (the
// peer's inside its interpreter): on a machine shared with other work,
// the wall's time of a read that allocates and copies much is stretched
// more than an interpreter's, so the processor's is the figure to watch.
// The wall's times of the same pairs are printed beside it.
void ReadOverPeer(benchmark::State& state, const char* reader, const std::string& path) {
  using folio::bench::Clock;
  std::vector<double> oursWall, peerWall;  // the i-th of each make a pair
  folio::bench::Alternate(
      state,
      [&] {
        std::unique_ptr<folio::office::Book> book;
        const double started = folio::bench::Seconds(Clock::Wall);
        const double seconds = folio::bench::TimeOf(Clock::Process, [&] {
          std::string error;
          book = folio::office::ReadBook(path, &error);
        });
        oursWall.push_back(folio::bench::Seconds(Clock::Wall) - started);
        return book ? seconds : -1;
      },
      [&] {
        const PeerTimes times = PeerRead(reader, path);
        peerWall.push_back(times.wall);
        return times.cpu;
      },
      {"ours_ms", "peer_ms", "ratio"});
  folio::bench::Pairs wall;
  for (size_t i = 0; i < std::min(oursWall.size(), peerWall.size()); ++i) wall.Add(oursWall[i], peerWall[i]);
  wall.Report(state, {"ours_wall_ms", "peer_wall_ms", "wall_ratio"});
}

void BM_ReadXlsx_Ours(benchmark::State& state) { ReadOurs(state, XlsxBook()); }
void BM_ReadXlsx_Openpyxl(benchmark::State& state) { ReadPeer(state, "read-openpyxl", XlsxBook()); }
void BM_ReadXls_Ours(benchmark::State& state) { ReadOurs(state, XlsBook()); }
void BM_ReadXls_Xlrd(benchmark::State& state) { ReadPeer(state, "read-xlrd", XlsBook()); }

BENCHMARK(BM_ReadXlsx_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsx_Openpyxl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_ReadXls_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXls_Xlrd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_ReadXlsxOverOpenpyxl(benchmark::State& state) { ReadOverPeer(state, "read-openpyxl", XlsxBook()); }
void BM_ReadXlsOverXlrd(benchmark::State& state) { ReadOverPeer(state, "read-xlrd", XlsBook()); }
BENCHMARK(BM_ReadXlsxOverOpenpyxl)->Unit(benchmark::kMillisecond)->Iterations(4);
// Eight pairs: a read of a few hundred milliseconds moves with the load.
BENCHMARK(BM_ReadXlsOverXlrd)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
