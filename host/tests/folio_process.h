// Running the real `folio` program from a test: a private $FOLIO_HOME, and
// the program's exit code, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace folio::host::testing {

// The tests' private $FOLIO_HOME, as the COM runtime's tests make it.
using folio::com::testing::TempHome;

// Writes a file in `dir` and answers its path.
inline std::string WriteFile(const std::string& dir, const std::string& name, const std::string& content) {
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Lines of text (the last one ended by a newline).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
  // The program's peak resident set in KiB, as the system counts it for a
  // process started from this one (at least this process's size then).
  long peakKiB = 0;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Starts the program with the arguments, its standard output and error
// written to the files `out` and `err`, in this process's environment
// changed by `env`: "NAME=VALUE" sets NAME, "NAME=" removes it. With
// `passFd`, that descriptor is the program's descriptor 3. Answers its
// process id, -1 when it could not be started.
inline pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, const std::string& out, const std::string& err,
                          int passFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto nameOf = [](std::string_view setting) { return setting.substr(0, setting.find('=') + 1); };
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    bool changed = false;
    for (const std::string& set : env) changed = changed || nameOf(*e) == nameOf(set);
    if (!changed) environment.emplace_back(*e);
  }
  for (const std::string& set : env)
    if (!set.empty() && set.back() != '=') environment.push_back(set);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs the program with the arguments, its output collected in files of
// `scratch`, and waits for it; with `home`, under that $FOLIO_HOME instead
// of the test's; `environment` changes its environment as SpawnProgram's.
inline Finished RunProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::string& scratch, const std::string& home = {},
                           const std::vector<std::string>& environment = {}) {
  static int runs = 0;
  const std::string base = scratch + "/run" + std::to_string(++runs);
  const std::string outPath = base + ".out", errPath = base + ".err";
  std::vector<std::string> env = environment;
  if (!home.empty()) env.push_back("FOLIO_HOME=" + home);
  const pid_t pid = SpawnProgram(program, args, env, outPath, errPath);
  Finished done;
  if (pid > 0) {
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    done.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    done.peakKiB = usage.ru_maxrss;
  }
  done.out = ReadFile(outPath);
  done.err = ReadFile(errPath);
  return done;
}

// An OBJECT tag of a page: the control of the class (its CLSID as text,
// without braces) under the element id, with its PARAM tags.
inline std::string ObjectTag(const std::string& id, const std::string& clsid, const std::string& params = "") {
  return "<object id=\"" + id + "\" classid=\"clsid:" + clsid + "\">" + params + "</object>\n";
}

inline std::string ParamTag(const std::string& name, const std::string& value) {
  return "<param name=\"" + name + "\" value=\"" + value + "\">";
}

}  // namespace folio::host::testing
