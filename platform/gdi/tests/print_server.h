// A private print service for one test program: a CUPS scheduler (cupsd)
// run from a temporary folder with its own configuration, listening only on
// a socket in that folder (no port of the machine is taken, no system
// scheduler is asked), stopped and removed when the object goes, by its
// guardian (guardian.h) when the test program could not.
//
// Its queues print to a JobListener: a listener of the test on the
// loopback that takes the raw bytes the scheduler's socket backend sends,
// one connection a job.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "guardian.h"

extern char** environ;

namespace folio::gdi::testing {

// The test's printer on the loopback: every connection made to it is a
// job, whose bytes are kept once the sender closes its side.
class JobListener {
 public:
  JobListener() {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_socket, 8) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    m_port = ntohs(address.sin_port);
    if (::pipe2(m_stop, O_CLOEXEC) != 0) return;
    m_thread = std::thread([this] { Serve(); });
  }
  ~JobListener() {
    if (m_thread.joinable()) {
      char byte = 0;
      (void)!::write(m_stop[1], &byte, 1);
      m_thread.join();
    }
    for (int fd : {m_socket, m_stop[0], m_stop[1]})
      if (fd >= 0) ::close(fd);
  }
  JobListener(const JobListener&) = delete;
  JobListener& operator=(const JobListener&) = delete;

  int port() const { return m_port; }
  // The device of a queue that prints here (the raw socket protocol; the
  // backend asks no SNMP of the loopback).
  std::string device() const { return "socket://127.0.0.1:" + std::to_string(m_port) + "/?snmp=false"; }

  // Waits until `count` jobs arrived, for at most `bound`; the jobs so far.
  std::vector<std::string> WaitForJobs(size_t count, std::chrono::seconds bound = std::chrono::seconds(60)) {
    std::unique_lock guard(m_lock);
    m_changed.wait_for(guard, bound, [&] { return m_jobs.size() >= count; });
    return m_jobs;
  }
  std::vector<std::string> Jobs() {
    std::lock_guard guard(m_lock);
    return m_jobs;
  }

 private:
  void Serve() {
    for (;;) {
      pollfd wait[2] = {{m_socket, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      if (::poll(wait, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (wait[1].revents) return;
      const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string bytes;
      char buffer[65536];
      for (;;) {
        pollfd in[2] = {{client, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(in, 2, -1) < 0 && errno != EINTR) break;
        if (in[1].revents) {
          ::close(client);
          return;
        }
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
      }
      ::close(client);
      {
        std::lock_guard guard(m_lock);
        m_jobs.push_back(std::move(bytes));
      }
      m_changed.notify_all();
    }
  }

  int m_socket = -1, m_port = 0;
  int m_stop[2] = {-1, -1};
  std::thread m_thread;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_jobs;
};

// The PDF documents of a job, one after another as the printer got them
// (a printer that makes copies gets the document once a copy).
inline std::vector<std::string> PdfDocuments(const std::string& job) {
  std::vector<std::string> documents;
  for (size_t start = job.find("%PDF-"); start != std::string::npos;) {
    const size_t next = job.find("%PDF-", start + 1);
    documents.push_back(job.substr(start, next == std::string::npos ? std::string::npos : next - start));
    start = next;
  }
  return documents;
}

// A printer's description for a queue: A4, A5 and Letter, each with edges
// of its own, documents taken as PDF and passed on unchanged, both sides.
// A5 (148 x 210 mm) leaves 10 mm left, right and top and 5 mm at the bottom;
// A4 5 mm left, 10 mm top and bottom, 9.9 mm right.
inline constexpr char kTestPrinterDescription[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "FOLIOTST.PPD"
*Manufacturer: "Folio"
*Product: "(Folio Test)"
*ModelName: "Folio Test PDF"
*ShortNickName: "Folio Test PDF"
*NickName: "Folio Test PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "14.17 28.35 566.93 813.65"
*ImageableArea A5/A5: "28.35 14.17 391.65 566.65"
*ImageableArea Letter/US Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 20 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
)ppd";

// CUPS_SERVER set for a while, the value before put back.
class ServerSetting {
 public:
  explicit ServerSetting(const std::string& value) {
    if (const char* before = std::getenv("CUPS_SERVER")) m_before = before;
    ::setenv("CUPS_SERVER", value.c_str(), 1);
  }
  ~ServerSetting() {
    if (m_before)
      ::setenv("CUPS_SERVER", m_before->c_str(), 1);
    else
      ::unsetenv("CUPS_SERVER");
  }
  ServerSetting(const ServerSetting&) = delete;
  ServerSetting& operator=(const ServerSetting&) = delete;

 private:
  std::optional<std::string> m_before;
};

class PrintServer {
 public:
  PrintServer() {
    if (!std::filesystem::exists("/usr/sbin/cupsd") || !std::filesystem::exists("/usr/sbin/lpadmin")) {
      m_problem = "the print service's scheduler and tools (cups, cups-client) are not installed";
      return;
    }
    std::string pattern = "/tmp/folio-cups-XXXXXX";  // short: a socket's path is at most 107 bytes
    if (!::mkdtemp(pattern.data())) {
      m_problem = "no temporary folder";
      return;
    }
    m_dir = pattern;
    // The scheduler's backends run as its user (lp) and read the spooled
    // jobs below this folder.
    ::chmod(m_dir.c_str(), 0755);
    for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log"})
      std::filesystem::create_directories(m_dir + "/" + sub);
    std::ofstream(m_dir + "/etc/cups-files.conf")
        << "ServerRoot " << m_dir << "/etc\nRequestRoot " << m_dir << "/spool\nCacheDir " << m_dir
        << "/cache\nStateDir " << m_dir << "/state\nTempDir " << m_dir << "/tmp\nErrorLog " << m_dir
        << "/log/error_log\nAccessLog " << m_dir << "/log/access_log\nPageLog " << m_dir
        << "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\nFileDevice No\n";
    std::ofstream(m_dir + "/etc/cupsd.conf")
        << "Listen " << socket() << "\nLogLevel info\nDefaultPaperSize A4\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream(m_dir + "/printer.ppd") << kTestPrinterDescription;
    if (!m_guardian.Start("[ -f '" + m_dir + "/pid' ] && kill -TERM $(cat '" + m_dir + "/pid') 2>/dev/null; rm -rf '" +
                          m_dir + "'")) {
      m_problem = "cannot start the guardian process";
      return;
    }
    if (!StartScheduler()) return;
    m_started = true;
  }
  ~PrintServer() {
    // The scheduler ends before its folder goes; the guardian does it for a
    // test program that could not.
    if (m_scheduler > 0 && ::kill(m_scheduler, SIGTERM) == 0) {
      int status = 0;
      while (::waitpid(m_scheduler, &status, 0) < 0 && errno == EINTR) {
      }
    }
    if (!m_guardian.started() && !m_dir.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(m_dir, ignored);
    }
  }
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  bool running() const { return m_started; }
  const std::string& problem() const { return m_problem; }
  // Where the service is: the value of CUPS_SERVER that reaches it.
  std::string socket() const { return m_dir + "/cups.sock"; }

  // A queue printing to `device` with the test printer's description, its
  // default paper `media` (the service's name of one of its papers).
  bool AddQueue(const std::string& name, const std::string& device, const std::string& media = "iso_a4_210x297mm",
                const std::string& description = "", const std::string& location = "") {
    return Tool({"/usr/sbin/lpadmin", "-h", socket(), "-p", name, "-E", "-v", device, "-P", m_dir + "/printer.ppd",
                 "-o", "media-default=" + media, "-D", description, "-L", location}) == 0;
  }
  bool SetDefault(const std::string& name) { return Tool({"/usr/sbin/lpadmin", "-h", socket(), "-d", name}) == 0; }
  // Stops the queue, with the reason it gives.
  bool Stop(const std::string& name, const std::string& reason) {
    return Tool({"/usr/sbin/cupsdisable", "-h", socket(), "-r", reason, name}) == 0;
  }
  bool Start(const std::string& name) { return Tool({"/usr/sbin/cupsenable", "-h", socket(), name}) == 0; }
  std::string Log() const {
    std::ifstream in(m_dir + "/log/error_log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  // Starts the scheduler in the foreground of a process of its own and
  // waits, bounded, for its socket; requests made then wait until it
  // answers.
  bool StartScheduler() {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, m_dir.c_str(), IN_CREATE) < 0) {
      m_problem = "cannot watch the temporary folder";
      if (watch >= 0) ::close(watch);
      return false;
    }
    const pid_t pid = Spawn({"/usr/sbin/cupsd", "-f", "-c", m_dir + "/etc/cupsd.conf", "-s",
                             m_dir + "/etc/cups-files.conf"});
    if (pid <= 0) {
      ::close(watch);
      m_problem = "cannot start cupsd";
      return false;
    }
    std::ofstream(m_dir + "/pid") << pid;
    m_scheduler = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool there = false;
    while (!(there = std::filesystem::exists(socket()))) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      int status = 0;
      if (left.count() <= 0 || ::waitpid(pid, &status, WNOHANG) == pid) break;
      pollfd wait{watch, POLLIN, 0};
      if (::poll(&wait, 1, static_cast<int>(left.count())) > 0) {
        char events[4096];
        while (::read(watch, events, sizeof events) > 0) {
        }
      }
    }
    ::close(watch);
    if (!there) m_problem = "cupsd did not start (see " + m_dir + "/log/error_log)";
    return there;
  }

  static pid_t Spawn(std::vector<std::string> args, const std::string& log = "/dev/null") {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
  }

  // Runs one of the service's tools and waits for it; its output goes to
  // the folder's log.
  int Tool(std::vector<std::string> args) {
    const pid_t pid = Spawn(std::move(args), m_dir + "/log/tools");
    if (pid <= 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string m_dir, m_problem;
  bool m_started = false;
  pid_t m_scheduler = -1;
  core::testing::Guardian m_guardian;  // last: it goes first
};

}  // namespace folio::gdi::testing
