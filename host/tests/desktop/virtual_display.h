// A virtual X display for the tests: the display server (Xvfb, started by
// the test on a display of its own choosing, ended with it), the user's
// clicks and keys on it (xdotool), and programs started in the background
// meanwhile.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "eventually.h"
#include "folio_process.h"

namespace folio::host::testing {

using Clock = std::chrono::steady_clock;

// A sanitized host on a loaded machine may take minutes to load a page.
constexpr auto kPatience = std::chrono::seconds(300);

inline std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::string candidate = all.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// A program started in the background, its output in files.
class Process {
 public:
  Process(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& out, const std::string& err, int passFd = -1)
      : m_pid(SpawnProgram(program, args, env, out, err, passFd)) {}
  ~Process() {
    if (m_pid > 0 && m_exit < 0) {
      ::kill(m_pid, SIGKILL);
      Wait(std::chrono::seconds(10));
    }
  }
  bool Started() const { return m_pid > 0; }
  // The exit code once it ended within `time`; -1 while it runs.
  int Wait(Clock::duration time) {
    if (m_pid <= 0) return m_exit;
    auto ended = [this] {
      if (m_exit >= 0) return true;
      int status = 0;
      rusage usage{};
      if (::wait4(m_pid, &status, WNOHANG, &usage) != m_pid) return false;
      m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      m_peakKiB = usage.ru_maxrss;
      return true;
    };
    core::testing::Eventually(ended, time);
    return m_exit;
  }
  void Terminate() {
    if (m_pid > 0 && m_exit < 0) ::kill(m_pid, SIGTERM);
  }
  // Its peak resident set in KiB once it ended (0 before).
  long PeakKiB() const { return m_peakKiB; }

 private:
  pid_t m_pid = -1;
  int m_exit = -1;
  long m_peakKiB = 0;
};

// Waits until `done` holds or the patience is out.
template <class Check>
bool Eventually(Check done, Clock::duration patience = kPatience) {
  return core::testing::Eventually(done, patience);
}

class VirtualDisplay {
 public:
  // Whether the display server and xdotool are installed.
  static bool Available() { return !FindProgram("Xvfb").empty() && !FindProgram("xdotool").empty(); }
  // Starts the server, its output in files in `dir`; null, with the reason
  // in `error`, when it does not start.
  static std::unique_ptr<VirtualDisplay> Start(const std::string& dir, std::string& error) {
    auto screen = std::unique_ptr<VirtualDisplay>(new VirtualDisplay(dir));
    // The server picks a free display and writes its number on fd 3.
    int fds[2];
    if (::pipe(fds) != 0) {
      error = "no pipe for the display's number";
      return nullptr;
    }
    screen->m_server = std::make_unique<Process>(
        FindProgram("Xvfb"),
        std::vector<std::string>{"-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, dir + "/xvfb.out", dir + "/xvfb.err", fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (screen->m_server->Started() && ::poll(&wait, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    ::close(fds[0]);
    if (number.empty()) {
      error = "the display server did not start: " + ReadFile(dir + "/xvfb.err");
      return nullptr;
    }
    screen->m_name = ":" + number;
    return screen;
  }
  ~VirtualDisplay() {
    m_server->Terminate();
    m_server->Wait(std::chrono::seconds(30));
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The display's name, as DISPLAY names it.
  const std::string& Name() const { return m_name; }
  // xdotool with `args` on the display.
  Finished Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> all{"DISPLAY=" + m_name, FindProgram("xdotool")};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/env", all, m_dir);
  }

 private:
  explicit VirtualDisplay(std::string dir) : m_dir(std::move(dir)) {}
  std::string m_dir;
  std::string m_name;
  std::unique_ptr<Process> m_server;
};

}  // namespace folio::host::testing
