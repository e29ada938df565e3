// A private PostgreSQL server for one test program: a cluster made by
// initdb in a temporary folder, listening only on a socket in that folder
// (no port of the machine is taken), run as the `postgres` user when the
// tests run as root (the server refuses root), and stopped and removed
// when the object goes, by its guardian (guardian.h).
#pragma once

#include <fcntl.h>
#include <glob.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "guardian.h"

extern char** environ;

namespace folio::ado::testing {

class PostgresServer {
 public:
  PostgresServer() {
    m_bin = FindBin();
    if (m_bin.empty()) {
      m_problem = "no PostgreSQL server programs (initdb, pg_ctl) are installed";
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      m_problem = "no temporary folder";
      return;
    }
    m_dir = pattern;
    if (::geteuid() == 0) {
      const passwd* user = ::getpwnam("postgres");
      if (!user) {
        m_problem = "running as root without a postgres user to run the server";
        return;
      }
      m_runAs = "postgres";
      if (::chown(m_dir.c_str(), user->pw_uid, user->pw_gid) != 0) {
        m_problem = "cannot give the temporary folder to postgres";
        return;
      }
    }
    if (!StartGuardian()) {
      m_problem = "cannot start the guardian process";
      return;
    }
    if (Run({m_bin + "/initdb", "-D", m_dir + "/data", "-A", "trust", "-U", "folio", "-E", "UTF8", "--locale=C",
             "--no-sync"}) != 0) {
      m_problem = "initdb failed (see " + m_dir + "/log)";
      return;
    }
    if (Run({m_bin + "/pg_ctl", "-D", m_dir + "/data", "-l", m_dir + "/server.log", "-w", "-t", "120", "-o",
             "-k " + m_dir + " -c listen_addresses= -p 5432 -c fsync=off", "start"}) != 0) {
      m_problem = "the server did not start (see " + m_dir + "/server.log)";
      return;
    }
    m_started = true;
  }
  ~PostgresServer() {
    if (!m_guardian.started() && !m_dir.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(m_dir, ignored);
    }
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  bool running() const { return m_started; }
  const std::string& problem() const { return m_problem; }
  // The folder of its socket: the "host" of a connection to it.
  const std::string& socketDir() const { return m_dir; }
  std::string user() const { return "folio"; }

 private:
  static std::string FindBin() {
    glob_t found{};
    std::string bin;
    if (::glob("/usr/lib/postgresql/*/bin/pg_ctl", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
      bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    ::globfree(&found);
    return bin;
  }

  // The guardian that stops the server and removes the folder.
  bool StartGuardian() {
    std::string stop = m_bin + "/pg_ctl -D '" + m_dir + "/data' -m immediate -w stop";
    if (!m_runAs.empty()) stop = "/usr/sbin/runuser -u " + m_runAs + " -- " + stop;
    return m_guardian.Start("[ -f '" + m_dir + "/data/postmaster.pid' ] && " + stop + " >/dev/null 2>&1; rm -rf '" +
                            m_dir + "'");
  }

  // Runs a program (as the server's user when one is set) and waits for it;
  // its output goes to the folder's log.
  int Run(std::vector<std::string> args) {
    if (!m_runAs.empty()) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", m_runAs, "--"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = m_dir + "/log";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string m_bin, m_dir, m_runAs, m_problem;
  bool m_started = false;
  core::testing::Guardian m_guardian;  // last: it goes first
};

}  // namespace folio::ado::testing
