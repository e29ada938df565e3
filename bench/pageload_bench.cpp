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
// Each process is timed on the wall clock from its start to its end, after
// a pause that lets the memory freed before it settle; its peak resident set
// is its high-water mark, read every 2 ms while it runs.
// Counters:
//   wall_s, peak_MiB        the process
//   faults                  its page faults (first touches of fresh memory,
//                           a cost that a virtual machine makes dear)
//   cpu_s, cpu_x_sqlite     its processor time (all threads), and over
//                           sqlite3's: steadier than the wall on a loaded
//                           machine, though a host of several threads
//                           counts each
//   x_sqlite, rss_x_sqlite  time and peak over sqlite3's of the same rows
//   x_sqlite_mem, ...       the same over sqlite3's import into memory
//   x_csv, cpu_x_csv        a packet load's time and processor time over
//                           the CSV load's
//   cpu_x_csv_net           the same of both less the empty page's (when
//                           it ran)
//   over_store_MiB          a packet load's peak over what its store holds
//   B_per_row               peak bytes per row
// The floor is a page that loads nothing: what the host itself costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "answer_table.h"
#include "common/dataset_interfaces.h"
#include "core/guid.h"
#include "core/wtext.h"
#include "net_testserver/test_server.h"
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
    Write("empty.html", "<html><body><object id=\"ds\" classid=\"clsid:" + clsid +
                            "\"></object><script>alert(0); window.close();</script></body></html>\n");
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

  // What each kind measured last, by rows: for the ratios.
  std::map<std::pair<std::string, int>, Measured> results;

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

// Runs one kind of process once at state.range(0) rows and sets its counters.
void Measure(benchmark::State& state, const std::string& kind) {
  Bench& bench = TheBench();
  if (!bench.Error().empty()) {
    state.SkipWithError(bench.Error().c_str());
    for (auto _ : state) {
    }
    return;
  }
  const int rows = static_cast<int>(state.range(0));
  const Answers& answers = bench.Prepare(rows);
  // Every process starts on memory in the same state. Memory that the one
  // before it (or the making of the answers) has just given back is still
  // at hand for a moment; on a virtual machine that hands free memory back
  // to its host (after about 2 s) memory touched later costs a fault in the
  // host as well: 150 MB first written in 0.01 s just after another process
  // freed as much, in 0.3 s a few seconds later. Without the pause a load
  // that runs just after another would be the cheaper for coming second.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  Measured m;
  for (auto _ : state) {
    if (kind == "sqlite" || kind == "sqlite_mem") m = bench.Sqlite(kind == "sqlite_mem");
    else if (kind == "pandas") m = bench.Pandas();
    else if (kind == "floor") m = bench.Page("empty.html");
    else m = bench.Page("load-" + kind + ".html");
    state.SetIterationTime(m.seconds);
  }
  const std::string expected = kind == "floor" ? "0" : std::to_string(rows);
  if (m.exitCode != 0 || m.out != expected) {
    const std::string error = kind + ": exit " + std::to_string(m.exitCode) + ", " + m.out;
    state.SkipWithError(error.c_str());
    return;
  }
  bench.results[{kind, rows}] = m;
  state.counters["wall_s"] = m.seconds;
  state.counters["cpu_s"] = m.cpuSeconds;
  state.counters["peak_MiB"] = m.peakMiB;
  state.counters["faults"] = static_cast<double>(m.pageFaults);
  state.counters["B_per_row"] = m.peakMiB * (1 << 20) / rows;
  for (const char* name : {"sqlite", "sqlite_mem"}) {
    const std::string peer = name;
    auto sqlite = bench.results.find({peer, rows});
    if (sqlite == bench.results.end() || kind.starts_with("sqlite")) continue;
    const std::string suffix = peer.substr(6);
    state.counters["x_sqlite" + suffix] = m.seconds / sqlite->second.seconds;
    state.counters["rss_x_sqlite" + suffix] = m.peakMiB / sqlite->second.peakMiB;
    if (sqlite->second.cpuSeconds > 0)
      state.counters["cpu_x_sqlite" + suffix] = m.cpuSeconds / sqlite->second.cpuSeconds;
  }
  if (kind == "plain" || kind == "zlib") {
    if (auto csv = bench.results.find({"csv", rows}); csv != bench.results.end()) {
      state.counters["x_csv"] = m.seconds / csv->second.seconds;
      state.counters["cpu_x_csv"] = m.cpuSeconds / csv->second.cpuSeconds;
      // What the load itself costs: both less the empty page's time.
      for (const auto& [which, floor] : bench.results)
        if (which.first == "floor" && csv->second.cpuSeconds > floor.cpuSeconds)
          state.counters["cpu_x_csv_net"] =
              (m.cpuSeconds - floor.cpuSeconds) / (csv->second.cpuSeconds - floor.cpuSeconds);
    }
    state.counters["over_store_MiB"] = m.peakMiB - answers.storeMiB;
    state.counters["store_MiB"] = answers.storeMiB;
  }
}

void BM_Sqlite3Import(benchmark::State& state) { Measure(state, "sqlite"); }
void BM_Sqlite3ImportMemory(benchmark::State& state) { Measure(state, "sqlite_mem"); }
void BM_PandasReadCsv(benchmark::State& state) { Measure(state, "pandas"); }
void BM_PageFloor(benchmark::State& state) { Measure(state, "floor"); }
void BM_PageLoadCsv(benchmark::State& state) { Measure(state, "csv"); }
void BM_PageLoadPlainPacket(benchmark::State& state) { Measure(state, "plain"); }
void BM_PageLoadCompressedPacket(benchmark::State& state) { Measure(state, "zlib"); }

// Registered size by size, peers first: each ratio is to a peer measured on
// the same files moments before.
int Register() {
  for (int rows : {100000, 1000000, 3000000}) {
    auto once = [rows](benchmark::internal::Benchmark* b) {
      b->Arg(rows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    once(benchmark::RegisterBenchmark("BM_Sqlite3Import", BM_Sqlite3Import));
    once(benchmark::RegisterBenchmark("BM_Sqlite3ImportMemory", BM_Sqlite3ImportMemory));
    if (rows == 1000000) once(benchmark::RegisterBenchmark("BM_PandasReadCsv", BM_PandasReadCsv));
    if (rows == 100000) once(benchmark::RegisterBenchmark("BM_PageFloor", BM_PageFloor));
    once(benchmark::RegisterBenchmark("BM_PageLoadCsv", BM_PageLoadCsv));
    once(benchmark::RegisterBenchmark("BM_PageLoadPlainPacket", BM_PageLoadPlainPacket));
    once(benchmark::RegisterBenchmark("BM_PageLoadCompressedPacket", BM_PageLoadCompressedPacket));
  }
  return 0;
}
const int registered = Register();

}  // namespace
