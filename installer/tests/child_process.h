// A child process of the test, started from a program file with a pipe on
// each of its standard input and output: it runs until its input closes.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace folio::installer::testing {

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_input = in[1];
    m_output = out[0];
  }
  ~ChildProcess() {
    End();
    if (m_output >= 0) ::close(m_output);
  }
  // The first line the child writes.
  std::string ReadLine() {
    std::string line;
    char c;
    while (::read(m_output, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Closes its input and waits for it.
  int End() {
    if (m_input >= 0) {
      ::close(m_input);
      m_input = -1;
    }
    int status = 0;
    if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid) {
      m_pid = 0;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return -1;
  }
  pid_t pid() const { return m_pid; }

 private:
  pid_t m_pid = 0;
  int m_input = -1;
  int m_output = -1;
};

}  // namespace folio::installer::testing
