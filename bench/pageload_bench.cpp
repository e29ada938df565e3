// A page of `folio run` loading a table of 10 columns from the loopback test
// server, as CSV text, as a plain packet and as a compressed packet, beside
// the peers a page author would measure it against, each a process of its
// own reading the same CSV file: sqlite3's `.import` into a database file
// and into a database in memory (which, like the page's store, holds every
// row: the file's import holds a few pages), and pandas' read_csv
// (Debian's /usr/bin/python3, the interpreter's start and pandas' import
// included, as the page's host start is). At 100,000, 1,000,000 and
// 3,000,000 rows.
//
// Each benchmark sets one of ours beside a peer (or a packet load beside the
// CSV load): pairs of processes in turn, the first of a pair alternating,
// each process started after a pause that lets the memory freed before it
// settle, so that the two halves of a pair meet the machine in the same
// state. Each process is timed on the wall clock from its start to its end;
// its peak resident set is its high-water mark, read every 2 ms.
// Counters (medians over the pairs; the ratios are the medians of the
// pairs' own ratios, ours over the peer's):
//   wall_s, cpu_s, peak_MiB     ours: wall time, processor time (all
//                               threads), peak resident set
//   peer_wall_s, peer_cpu_s, peer_peak_MiB
//   x_wall, x_cpu, x_peak       the ratios
//   faults                      our page faults (first touches of fresh
//                               memory, a cost that a virtual machine makes
//                               dear)
//   B_per_row                   our peak bytes per row
//   over_store_MiB              a packet load's peak over what its store holds
// The floor is a page that loads nothing, laid out before it closes: what
// the host itself costs (its processor time and peak, the medians of its
// runs), the page read from the loopback server and from a file (a run
// that speaks no HTTP).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "answer_table.h"
#include "common/dataset_interfaces.h"
#include "core/guid.h"
#include "core/wtext.h"
#include "net_testserver/test_server.h"
#include "paired.h"
#include "process_run.h"

namespace {

using folio::net::testing::TestServer;
namespace fs = std::filesystem;
using Measured = folio::bench::ProcessRun;

Measured Run(const std::vector<std::string>& args, const fs::path& scratch, const fs::path& home) {
  return folio::bench::RunProcess(args, scratch, home, true);
}

// The files of one size: the CSV answer, both packets, and the store's size.
struct Answers {
  int rows = 0;
  double storeMiB = 0;
};

class Bench {
 public:
  Bench() : m_dir(fs::temp_directory_path() / ("folio-pageload-" + std::to_string(::getpid()))) {
    fs::create_directories(m_dir / "home");
    fs::create_directories(m_dir / "www");
    m_server.ServeFiles("/", m_dir / "www");
    Measured registered = Run({FOLIO_PROGRAM, "regsvr", FOLIO_SERVER_QvDataSet}, m_dir, m_dir / "home");
    if (registered.exitCode != 0) m_error = "folio regsvr: " + registered.out;
    const std::string clsid =
        folio::core::Utf16ToUtf8(folio::core::GuidToWString(CLSID_QvDataSet)).substr(1, 36);
    for (const char* kind : {"csv", "plain", "zlib"})
      Write(std::string("load-") + kind + ".html",
            "<html><body>\n<object id=\"ds\" classid=\"clsid:" + clsid +
                "\"></object>\n"
                "<script for=\"ds\" event=\"OnLoadCompleted(n)\">alert(ds.CountRow); window.close();</script>\n"
                "<script for=\"ds\" event=\"OnLoadError()\">alert('error ' + ds.ErrorCode); window.close();</script>\n"
                "<script>ds.DataID = 'answer." +
                kind + "'; ds.Reset();</script>\n</body></html>\n");
    // The floor page is laid out before it answers: its onload reads the
    // body's laid-out width (closing at once from an inline script would
    // end the run before the page was ever laid out).
    Write("empty.html", "<html><body onload=\"alert(document.body.offsetWidth > 0 ? 0 : 'not laid out'); "
                        "window.close();\"><object id=\"ds\" classid=\"clsid:" +
                            clsid + "\"></object></body></html>\n");
  }
  ~Bench() {
    m_server.Stop();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  const std::string& Error() const { return m_error; }

  // Makes the answers of `rows` rows, once.
  const Answers& Prepare(int rows) {
    if (m_prepared.rows == rows) return m_prepared;
    m_prepared = {};
    std::string csv = folio::bench::CsvAnswer(rows);
    folio::bench::PacketTable table = folio::bench::TableOf(csv);
    Write("answer.csv", csv);
    Write("answer.plain", folio::bench::PlainPacket(table.body));
    Write("answer.zlib", folio::bench::CompressedPacket(table.body));
    // The peers read the CSV file with a plain header line.
    csv.replace(0, csv.find('\n'), "id,name,qty,price,day,big,code,memo,n2,rate");
    Write("table.csv", csv);
    m_prepared.rows = rows;
    m_prepared.storeMiB = static_cast<double>(table.storeBytes) / (1 << 20);
    return m_prepared;
  }

  Measured Page(const std::string& page) {
    return Run({FOLIO_PROGRAM, "run", m_server.Url("/" + page), "--timeout", "600"}, m_dir, m_dir / "home");
  }
  Measured PageFile(const std::string& page) {
    return Run({FOLIO_PROGRAM, "run", "file://" + (m_dir / "www" / page).string(), "--timeout", "600"}, m_dir,
               m_dir / "home");
  }
  Measured Sqlite(bool inMemory) {
    fs::remove(m_dir / "import.db");
    return Run({"/usr/bin/sqlite3", inMemory ? ":memory:" : (m_dir / "import.db").string(), ".mode csv",
                ".import " + (m_dir / "www" / "table.csv").string() + " t", "select count(*) from t;"},
               m_dir, m_dir / "home");
  }
  Measured Pandas() {
    return Run({"/usr/bin/python3", "-c",
                "import sys, pandas\nprint(len(pandas.read_csv(sys.argv[1], engine='c')))",
                (m_dir / "www" / "table.csv").string()},
               m_dir, m_dir / "home");
  }

 private:
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(m_dir / "www" / name, std::ios::binary) << content;
  }

  fs::path m_dir;
  TestServer m_server;
  std::string m_error;
  Answers m_prepared;
};

// Destroyed at exit: the answers' folder (over 400 MB at 3M rows) goes with it.
Bench& TheBench() {
  static Bench bench;
  return bench;
}

// Every process starts on memory in the same state. Memory that the one
// before it (or the making of the answers) has just given back is still at
// hand for a moment; on a virtual machine that hands free memory back to
// its host (after about 2 s) memory touched later costs a fault in the host
// as well: 150 MB first written in 0.01 s just after another process freed
// as much, in 0.3 s a few seconds later. Without the pause a load that runs
// just after another would be the cheaper for coming second.
void Settle() { std::this_thread::sleep_for(std::chrono::seconds(4)); }

// One process of a kind; an error text when it did not answer as it must.
Measured RunKind(Bench& bench, const std::string& kind, int rows, std::string* error) {
  Measured m;
  Settle();
  if (kind == "sqlite" || kind == "sqlite_mem") m = bench.Sqlite(kind == "sqlite_mem");
  else if (kind == "pandas") m = bench.Pandas();
  else if (kind == "floor") m = bench.Page("empty.html");
  else if (kind == "floor_file") m = bench.PageFile("empty.html");
  else m = bench.Page("load-" + kind + ".html");
  const std::string expected = kind.starts_with("floor") ? "0" : std::to_string(rows);
  if (m.exitCode != 0 || m.out != expected) *error = kind + ": exit " + std::to_string(m.exitCode) + ", " + m.out;
  return m;
}

bool Ready(benchmark::State& state, Bench& bench) {
  if (bench.Error().empty()) return true;
  state.SkipWithError(bench.Error().c_str());
  for (auto _ : state) {
  }
  return false;
}

// Our kind beside the peer's at state.range(0) rows, pair after pair.
void MeasurePair(benchmark::State& state, const std::string& ours, const std::string& peer) {
  Bench& bench = TheBench();
  if (!Ready(state, bench)) return;
  const int rows = static_cast<int>(state.range(0));
  const Answers& answers = bench.Prepare(rows);
  folio::bench::Pairs wall, cpu, peak;
  std::vector<double> faults;
  bool oursFirst = true;
  for (auto _ : state) {
    std::string error;
    Measured o, p;
    if (oursFirst) o = RunKind(bench, ours, rows, &error), p = RunKind(bench, peer, rows, &error);
    else p = RunKind(bench, peer, rows, &error), o = RunKind(bench, ours, rows, &error);
    oursFirst = !oursFirst;
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(o.seconds);
    wall.Add(o.seconds, p.seconds);
    cpu.Add(o.cpuSeconds, p.cpuSeconds);
    peak.Add(o.peakMiB, p.peakMiB);
    faults.push_back(static_cast<double>(o.pageFaults));
  }
  wall.Report(state, {"wall_s", "peer_wall_s", "x_wall", 1});
  cpu.Report(state, {"cpu_s", "peer_cpu_s", "x_cpu", 1});
  peak.Report(state, {"peak_MiB", "peer_peak_MiB", "x_peak", 1});
  state.counters["faults"] = folio::bench::Median(faults);
  state.counters["B_per_row"] = peak.OursMedian() * (1 << 20) / rows;
  if (ours == "plain" || ours == "zlib") {
    state.counters["over_store_MiB"] = peak.OursMedian() - answers.storeMiB;
    state.counters["store_MiB"] = answers.storeMiB;
  }
}

// The page that loads nothing, on its own: its medians.
void MeasureFloor(benchmark::State& state, const std::string& kind) {
  Bench& bench = TheBench();
  if (!Ready(state, bench)) return;
  std::vector<double> wall, cpu, peak, faults;
  for (auto _ : state) {
    std::string error;
    const Measured m = RunKind(bench, kind, 0, &error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(m.seconds);
    wall.push_back(m.seconds);
    cpu.push_back(m.cpuSeconds);
    peak.push_back(m.peakMiB);
    faults.push_back(static_cast<double>(m.pageFaults));
  }
  state.counters["wall_s"] = folio::bench::Median(wall);
  state.counters["cpu_s"] = folio::bench::Median(cpu);
  state.counters["peak_MiB"] = folio::bench::Median(peak);
  state.counters["faults"] = folio::bench::Median(faults);
}

void BM_PageFloor(benchmark::State& state) { MeasureFloor(state, "floor"); }
void BM_PageFloorFile(benchmark::State& state) { MeasureFloor(state, "floor_file"); }

void BM_PageLoadCsvOverSqlite3Import(benchmark::State& state) { MeasurePair(state, "csv", "sqlite"); }
void BM_PageLoadCsvOverSqlite3ImportMemory(benchmark::State& state) { MeasurePair(state, "csv", "sqlite_mem"); }
void BM_PageLoadCsvOverPandasReadCsv(benchmark::State& state) { MeasurePair(state, "csv", "pandas"); }
void BM_PageLoadPlainPacketOverCsv(benchmark::State& state) { MeasurePair(state, "plain", "csv"); }
void BM_PageLoadCompressedPacketOverCsv(benchmark::State& state) { MeasurePair(state, "zlib", "csv"); }

int Register() {
  benchmark::RegisterBenchmark("BM_PageFloor", BM_PageFloor)
      ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_PageFloorFile", BM_PageFloorFile)
      ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (int rows : {100000, 1000000, 3000000}) {
    auto pairs = [rows](benchmark::internal::Benchmark* b) {
      b->Arg(rows)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    pairs(benchmark::RegisterBenchmark("BM_PageLoadCsvOverSqlite3Import", BM_PageLoadCsvOverSqlite3Import));
    pairs(benchmark::RegisterBenchmark("BM_PageLoadCsvOverSqlite3ImportMemory", BM_PageLoadCsvOverSqlite3ImportMemory));
    if (rows == 1000000)
      pairs(benchmark::RegisterBenchmark("BM_PageLoadCsvOverPandasReadCsv", BM_PageLoadCsvOverPandasReadCsv));
    pairs(benchmark::RegisterBenchmark("BM_PageLoadPlainPacketOverCsv", BM_PageLoadPlainPacketOverCsv));
    pairs(benchmark::RegisterBenchmark("BM_PageLoadCompressedPacketOverCsv", BM_PageLoadCompressedPacketOverCsv));
  }
  return 0;
}
const int registered = Register();

}  // namespace
