// Running a program as a process of its own for the benchmarks that measure
// whole programs (the page host, and peers such as sqlite3 or pandas): its
// standard output and error go to files in a scratch folder, $FOLIO_HOME is
// set to the folder given, and what it cost is measured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace folio::bench {

struct ProcessRun {
  int exitCode = -1;
  double seconds = 0;     // wall clock, start to end
  double peakMiB = 0;     // its own high-water mark (when watched)
  double cpuSeconds = 0;  // user and system, every thread
  long pageFaults = 0;    // minor and major, every thread: steadier than the times
  std::string out;        // its first line of output; with its errors when it failed
};

// VmHWM of a running process, in KiB; 0 when it cannot be read.
inline long HighWaterKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Runs args[0] with the arguments under $FOLIO_HOME = home, its output kept
// in `scratch`. With `watchPeak` its peak resident set is read from its own
// high-water mark every 2 ms while it runs: the kernel's count at the end
// (ru_maxrss) starts from this process's size, as the child began in its
// memory.
inline ProcessRun RunProcess(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                             const std::filesystem::path& home, bool watchPeak = false) {
  const std::string outPath = (scratch / "run.out").string(), errPath = (scratch / "run.err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("FOLIO_HOME=", 0) != 0) environment.emplace_back(*e);
  environment.push_back("FOLIO_HOME=" + home.string());
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  ProcessRun m;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    rusage usage{};
    long peakKiB = 0;
    for (;;) {
      const pid_t done = ::wait4(pid, &status, watchPeak ? WNOHANG : 0, &usage);
      if (done == pid || (done < 0 && errno != EINTR)) break;
      if (!watchPeak) continue;
      peakKiB = std::max(peakKiB, HighWaterKiB(pid));
      ::usleep(2000);
    }
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m.peakMiB = static_cast<double>(peakKiB) / 1024;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    m.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    m.pageFaults = usage.ru_minflt + usage.ru_majflt;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream out(outPath);
  std::getline(out, m.out);
  if (m.exitCode != 0) {
    std::ifstream err(errPath);
    for (std::string line; std::getline(err, line);) m.out += " | " + line;
  }
  return m;
}

// The instructions a run of args[0] executes, every thread, counted by
// callgrind (which no load on the machine changes, where the kernel gives
// no counters); -1 when it failed. `run` gets the run's own answer.
inline double CountInstructions(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                                const std::filesystem::path& home, ProcessRun* run = nullptr) {
  const std::string counts = (scratch / "callgrind.out").string();
  std::vector<std::string> counted{"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + counts};
  counted.insert(counted.end(), args.begin(), args.end());
  std::filesystem::remove(counts);
  const ProcessRun m = RunProcess(counted, scratch, home);
  if (run) *run = m;
  if (m.exitCode != 0) return -1;
  std::ifstream in(counts);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
      return std::strtod(line.c_str() + line.find(':') + 1, nullptr);
  return -1;
}

}  // namespace folio::bench
