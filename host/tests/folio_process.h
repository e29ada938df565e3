// Running the real `folio` program from a test: a private $FOLIO_HOME, and
// the program's exit code, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace folio::host::testing {

// Points FOLIO_HOME at a new empty folder for the life of the object; the
// programs the test starts inherit it.
class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-host-XXXXXX").string();
    m_dir = ::mkdtemp(pattern.data());
    if (const char* old = std::getenv("FOLIO_HOME")) m_previous = old;
    ::setenv("FOLIO_HOME", m_dir.c_str(), 1);
  }
  ~TempHome() {
    if (m_previous) ::setenv("FOLIO_HOME", m_previous->c_str(), 1);
    else ::unsetenv("FOLIO_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  const std::string& dir() const { return m_dir; }

  // Writes a file in the folder and answers its path.
  std::string Write(const std::string& name, const std::string& content) const {
    std::string path = m_dir + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

 private:
  std::string m_dir;
  std::optional<std::string> m_previous;
};

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Runs the program with the arguments, its output collected in files of
// `scratch`, and waits for it.
inline Finished RunProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::string& scratch) {
  static int runs = 0;
  const std::string base = scratch + "/run" + std::to_string(++runs);
  const std::string outPath = base + ".out", errPath = base + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  Finished done;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    done.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  done.out = ReadFile(outPath);
  done.err = ReadFile(errPath);
  return done;
}

}  // namespace folio::host::testing
