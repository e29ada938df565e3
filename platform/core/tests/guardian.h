// The guardian of a test's private server: a process forked before the
// server starts that waits for the test program's end of a pipe to close
// and then runs a shell script (stopping the server, removing its folder).
// The end closes when the guardian is done with or when the test program
// ends in any way, so that a program that crashes or is killed leaves no
// server behind either. The guardian only reads and executes a shell
// prepared before the fork.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace folio::core::testing {

class Guardian {
 public:
  Guardian() = default;
  // Runs `script` (/bin/sh) once the guardian is let go.
  bool Start(const std::string& script) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid == 0) {
      ::close(fds[1]);
      char byte;
      while (::read(fds[0], &byte, 1) != 0) {
      }
      ::execv(argv[0], const_cast<char**>(argv));
      ::_exit(127);
    }
    ::close(fds[0]);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    m_lifeline = fds[1];
    m_pid = pid;
    return true;
  }
  // Lets the guardian run its script and waits until it has.
  ~Guardian() {
    if (m_pid <= 0) return;
    ::close(m_lifeline);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Guardian(const Guardian&) = delete;
  Guardian& operator=(const Guardian&) = delete;
  bool started() const { return m_pid > 0; }

 private:
  pid_t m_pid = -1;
  int m_lifeline = -1;
};

}  // namespace folio::core::testing
