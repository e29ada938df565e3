// A data set's load answered by the local database: 100,000 rows x 6
// columns of a SQLite file (the query, the table "output", the packet),
// against the sqlite3 shell writing the same query as CSV to /dev/null.
// Counters: rows per second; x_sqlite3 and cpu_x_sqlite3, the load's wall
// and processor time over the shell's, measured in turns.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "ado/ado.h"
#include "com/apartment.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "localdb/local_db.h"

extern char** environ;

using namespace folio;

namespace {

constexpr int kRows = 100000;
constexpr char kQuery[] = "select id, name, price, day, memo, qty from t";

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double ProcessorSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the program to its end; `processor`, when given, gets its user and
// system time.
int Spawn(std::vector<std::string> args, const char* out = "/dev/null", double* processor = nullptr) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (processor) *processor = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Setup {
  std::string dir, file;
  Setup() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-ldbbench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    file = dir + "/bench.db";
    ::setenv("FOLIO_HOME", dir.c_str(), 1);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ado::RegisterClasses();
    Spawn({"sqlite3", file,
           "create table t(id integer, name varchar(40), price double, day date, memo varchar(60), qty integer);"
           "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kRows) + ") "
           "insert into t select i, 'name of row ' || i, i * 1.25, date('2024-01-01', '+' || (i % 365) || ' days'), "
           "'a memo of some length for row ' || i, i % 1000 from n;"});
  }
  ~Setup() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

const Setup& TheSetup() {
  static const Setup setup;
  return setup;
}

// One load, its answer let go.
void Load(localdb::CLocalDB& db, benchmark::State& state) {
  LPSTR answer = nullptr;
  LONG size = 0;
  db.GetData(&answer, &size, u"");
  if (db.errorCode != 0) state.SkipWithError("the load failed");
  benchmark::DoNotOptimize(answer);
  CoTaskMemFree(answer);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The first load of the process (run first), as a page's first load
// meets it.
void LocalDbFirstGetData(benchmark::State& state) {
  const std::string file = TheSetup().file;
  long long rows = 0;
  for (auto _ : state) {
    localdb::CLocalDB db;
    db.Ado().connectionString = core::Utf8ToUtf16("Driver=SQLite3;Database=" + file);
    db.selectSql = core::Utf8ToUtf16(kQuery);
    Load(db, state);
    rows += kRows;
  }
  state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(LocalDbFirstGetData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Each timed load is followed, outside the timing, by one run of the shell
// on the same query: x_sqlite3 is the ratio of the two over the same
// stretch of time, which holds better than two figures taken apart on a
// loaded machine; cpu_x_sqlite3 the same for processor time, which holds
// better still (the load runs on one thread). The warm-up leaves out the
// first load of the process (the driver's first load, storage faulted in
// for the first time).
void LocalDbGetData(benchmark::State& state) {
  localdb::CLocalDB db;
  db.Ado().connectionString = core::Utf8ToUtf16("Driver=SQLite3;Database=" + TheSetup().file);
  db.selectSql = core::Utf8ToUtf16(kQuery);
  long long rows = 0;
  double ours = 0, shell = 0, oursProcessor = 0, shellProcessor = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double startProcessor = ProcessorSeconds();
    Load(db, state);
    oursProcessor += ProcessorSeconds() - startProcessor;
    const auto loaded = std::chrono::steady_clock::now();
    state.PauseTiming();
    double processor = 0;
    if (Spawn({"sqlite3", "-csv", TheSetup().file, kQuery}, "/dev/null", &processor) != 0)
      state.SkipWithError("sqlite3 failed");
    shell += Seconds(std::chrono::steady_clock::now() - loaded);
    shellProcessor += processor;
    ours += Seconds(loaded - start);
    state.ResumeTiming();
    rows += kRows;
  }
  state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  if (shell > 0) state.counters["x_sqlite3"] = ours / shell;
  if (shellProcessor > 0) state.counters["cpu_x_sqlite3"] = oursProcessor / shellProcessor;
}
BENCHMARK(LocalDbGetData)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(1.0)->MinTime(3.0);

void SqliteShellCsv(benchmark::State& state) {
  const std::string file = TheSetup().file;
  long long rows = 0;
  for (auto _ : state) {
    if (Spawn({"sqlite3", "-csv", file, kQuery}) != 0) state.SkipWithError("sqlite3 failed");
    rows += kRows;
  }
  state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(SqliteShellCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
