// Processes over /proc, posix_spawn and process file descriptors.
#include "shell/process.h"
#include "com/registry.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "process_internal.h"
#include "shell/folders.h"
#include "shell/script_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace folio::shell {

ProcessObject::~ProcessObject() {
  if (pidfd >= 0) ::close(pidfd);
  // A child that ended is reaped so that it leaves no zombie behind.
  if (child && !ended) {
    int status = 0;
    ::waitpid(pid, &status, WNOHANG);
  }
}

const std::u16string& CommandLine() {
  static const std::u16string line = [] {
    std::vector<std::string> args;
    {
      std::ifstream in("/proc/self/cmdline", std::ios::binary);
      std::string arg;
      while (std::getline(in, arg, '\0')) args.push_back(arg);
    }
    // The line a starter of this platform gave, when it is the one these
    // arguments were split from.
    if (const char* given = std::getenv(kCommandLineVariable)) {
      std::u16string text = core::Utf8ToUtf16(given);
      std::vector<std::u16string> words = SplitCommandLine(text);
      bool same = words.size() == args.size();
      for (size_t i = 1; same && i < words.size(); ++i) same = core::Utf16ToUtf8(words[i]) == args[i];
      if (same) return text;
    }
    std::u16string text;
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) text += u' ';
      std::u16string word = core::Utf8ToUtf16(args[i]);
      const bool quote = word.empty() || word.find_first_of(u" \t\"") != std::u16string::npos;
      if (!quote) {
        text += word;
        continue;
      }
      text += u'"';
      size_t backslashes = 0;
      for (char16_t c : word) {
        if (c == u'\\') {
          ++backslashes;
          continue;
        }
        text.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        backslashes = 0;
        text += c;
      }
      text.append(backslashes * 2, u'\\');
      text += u'"';
    }
    return text;
  }();
  return line;
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

namespace {

int PidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

bool Exists(pid_t pid) {
  struct stat st {};
  return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0;
}

// Whether the process has ended; records the exit status of a child.
bool HasEnded(ProcessObject& p, int timeoutMs) {
  if (p.ended) return true;
  if (p.pidfd < 0) {
    if (Exists(p.pid)) return false;
    p.ended = true;
    return true;
  }
  pollfd fd{p.pidfd, POLLIN, 0};
  int ready;
  do ready = ::poll(&fd, 1, timeoutMs);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  p.ended = true;
  if (p.child) {
    int status = 0;
    if (::waitpid(p.pid, &status, 0) == p.pid && !p.terminated) {
      if (WIFEXITED(status)) p.exitCode = static_cast<DWORD>(WEXITSTATUS(status));
      else if (WIFSIGNALED(status)) p.exitCode = static_cast<DWORD>(128 + WTERMSIG(status));
    }
  }
  return true;
}

std::shared_ptr<ProcessObject> Self() {
  static std::shared_ptr<ProcessObject> self = [] {
    auto p = std::make_shared<ProcessObject>();
    p->pid = ::getpid();
    p->access = PROCESS_ALL_ACCESS;
    return p;
  }();
  return self;
}

std::string Narrow(std::u16string_view text) { return core::Utf16ToUtf8(text); }

std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  std::string beside = ProgramPath();
  beside = beside.substr(0, beside.find_last_of('/') + 1) + name;
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

BOOL Start(const std::u16string* application, std::u16string_view commandLine, const std::u16string* directory,
           PROCESS_INFORMATION* info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(info, 0, sizeof *info);
  std::vector<std::u16string> words = SplitCommandLine(commandLine);
  std::string program;
  if (application) program = LocalPath(*application);
  else if (!words.empty()) program = FindProgram(LocalPath(words[0]));
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (words.empty()) words.push_back(*application);
  std::vector<std::string> args;
  for (const auto& w : words) args.push_back(Narrow(w));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder;
  if (directory) {
    folder = LocalPath(*directory);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  pid_t pid = 0;
  // The child reads its command line as it was given (GetCommandLine), not
  // only as split into words.
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v)
    if (std::strncmp(*v, kCommandLineVariable, std::strlen(kCommandLineVariable)) != 0 ||
        (*v)[std::strlen(kCommandLineVariable)] != '=')
      variables.emplace_back(*v);
  variables.push_back(std::string(kCommandLineVariable) + "=" +
                      Narrow(commandLine.empty() && application ? u"\"" + *application + u"\"" : std::u16string(commandLine)));
  std::vector<char*> envp;
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : error == EACCES ? ERROR_ACCESS_DENIED
                                                                          : ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  auto process = std::make_shared<ProcessObject>();
  process->pid = pid;
  process->child = true;
  process->access = PROCESS_ALL_ACCESS;
  process->pidfd = PidFd(pid);
  if (process->pidfd >= 0) ::fcntl(process->pidfd, F_SETFD, FD_CLOEXEC);
  auto thread = std::make_shared<ThreadObject>();
  thread->pid = pid;
  info->hProcess = NewKernelHandle(process);
  info->hThread = NewKernelHandle(thread);
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

std::mutex g_launcherLock;
ShellLauncher g_launcher;

bool IsWebAddress(std::u16string_view file) {
  auto lower = core::ToLowerAscii(file.substr(0, 8));
  return lower.rfind(u"http://", 0) == 0 || lower.rfind(u"https://", 0) == 0;
}

// The browser: a page or file it is given opens in the page host.
bool IsBrowser(std::u16string_view file) {
  const size_t slash = file.find_last_of(u"\\/");
  return core::ToLowerAscii(slash == std::u16string_view::npos ? file : file.substr(slash + 1)) == u"iexplore.exe";
}

// Starts what the request names; with `started`, the process is kept there
// (null for an address opened in the page host).
int RealLaunch(const ShellRequest& request, HANDLE* started = nullptr) {
  if (!request.verb.empty() && request.verb != u"open") return SE_ERR_NOASSOC;
  std::u16string commandLine;
  if (IsBrowser(request.file)) {
    // Without a desktop nothing can be shown: the request is told instead.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
      std::fprintf(stderr, "folio: shell: open iexplore.exe %s\n", core::Utf16ToUtf8(request.parameters).c_str());
      return 42;
    }
    commandLine = u"\"" + core::Utf8ToUtf16(FindProgram("folio")) + u"\" open " + request.parameters;
  } else if (IsWebAddress(request.file)) {
    commandLine = u"\"" + core::Utf8ToUtf16(FindProgram("folio")) + u"\" open \"" + request.file + u"\"";
  } else {
    std::string path = LocalPath(request.file);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return SE_ERR_FNF;
    if (!S_ISREG(st.st_mode)) return SE_ERR_NOASSOC;
    if (::access(path.c_str(), X_OK) != 0) {
      // A document: without a desktop to hand it to, the request is told
      // where the user running the host sees it.
      const std::string line = "shell open: " + path + "\n";
      if (::write(STDERR_FILENO, line.data(), line.size()) < 0) return SE_ERR_NOASSOC;
      return 42;
    }
    commandLine = u"\"" + request.file + u"\"";
    if (!request.parameters.empty()) commandLine += u" " + request.parameters;
  }
  PROCESS_INFORMATION info{};
  const std::u16string* folder = request.directory.empty() ? nullptr : &request.directory;
  if (!Start(nullptr, commandLine, folder, &info)) return SE_ERR_FNF;
  CloseHandle(info.hThread);
  if (started && !IsWebAddress(request.file)) *started = info.hProcess;
  else CloseHandle(info.hProcess);
  return 42;
}

}  // namespace

std::shared_ptr<ProcessObject> ProcessOf(HANDLE handle) {
  if (handle == GetCurrentProcess()) return Self();
  return KernelObjectAs<ProcessObject>(handle);
}

ShellLauncher SetShellLauncher(ShellLauncher launcher) {
  std::lock_guard guard(g_launcherLock);
  std::swap(g_launcher, launcher);
  return launcher;
}

}  // namespace folio::shell

using folio::shell::ProcessObject;
using folio::shell::ProcessOf;

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

BOOL EnumProcesses(DWORD* lpidProcess, DWORD cb, LPDWORD lpcbNeeded) {
  if (!lpidProcess || !lpcbNeeded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<DWORD> ids;
  if (DIR* dir = ::opendir("/proc")) {
    while (dirent* d = ::readdir(dir)) {
      char* end = nullptr;
      long pid = std::strtol(d->d_name, &end, 10);
      if (end != d->d_name && *end == 0 && pid > 0) ids.push_back(static_cast<DWORD>(pid));
    }
    ::closedir(dir);
  }
  std::sort(ids.begin(), ids.end());
  size_t room = cb / sizeof(DWORD);
  size_t n = std::min(room, ids.size());
  std::copy_n(ids.begin(), n, lpidProcess);
  *lpcbNeeded = static_cast<DWORD>(n * sizeof(DWORD));
  return TRUE;
}

HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL, DWORD dwProcessId) {
  const pid_t pid = static_cast<pid_t>(dwProcessId);
  if (dwProcessId == 0 || !folio::shell::Exists(pid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (dwDesiredAccess & PROCESS_VM_READ) {
    int fd = ::open(("/proc/" + std::to_string(pid) + "/maps").c_str(), O_RDONLY | O_CLOEXEC);
    char probe;
    bool readable = fd >= 0 && ::read(fd, &probe, 1) >= 0;
    if (fd >= 0) ::close(fd);
    if (!readable) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  auto process = std::make_shared<ProcessObject>();
  process->pid = pid;
  process->access = dwDesiredAccess;
  process->pidfd = folio::shell::PidFd(pid);
  if (process->pidfd >= 0) ::fcntl(process->pidfd, F_SETFD, FD_CLOEXEC);
  return folio::shell::NewKernelHandle(process);
}

DWORD GetProcessId(HANDLE Process) {
  auto p = ProcessOf(Process);
  return p ? static_cast<DWORD>(p->pid) : 0;
}

BOOL ProcessIdToSessionId(DWORD dwProcessId, DWORD* pSessionId) {
  if (!pSessionId) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::ifstream in("/proc/" + std::to_string(dwProcessId) + "/sessionid");
  unsigned long long session = 0;
  if (!(in >> session)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  *pSessionId = static_cast<DWORD>(session);
  return TRUE;
}

DWORD WTSGetActiveConsoleSessionId() {
  DWORD session = 0xFFFFFFFF;
  ProcessIdToSessionId(static_cast<DWORD>(::getpid()), &session);
  return session;
}

namespace {

struct SystemVersion {
  DWORD major = 6, minor = 1, build = 7601;
};

// The setting's "major.minor[.build]"; the default when it is missing or
// does not read as numbers.
SystemVersion ReadSystemVersion() {
  SystemVersion version;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSystemVersionKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return version;
  WCHAR text[64] = {};
  DWORD size = sizeof text - sizeof(WCHAR);
  DWORD type = 0;
  const LSTATUS status =
      RegQueryValueExW(key, kSystemVersionValue, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return version;
  unsigned major = 0, minor = 0, build = 0;
  const std::string narrow = folio::core::Utf16ToUtf8(text);
  const int read = std::sscanf(narrow.c_str(), "%u.%u.%u", &major, &minor, &build);
  if (read < 2) return version;
  version.major = major;
  version.minor = minor;
  version.build = read == 3 ? build : 0;
  return version;
}

template <typename Info, typename Extended>
BOOL FillVersion(Info* info) {
  if (!info || info->dwOSVersionInfoSize < sizeof(Info)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const SystemVersion version = ReadSystemVersion();
  info->dwMajorVersion = version.major;
  info->dwMinorVersion = version.minor;
  info->dwBuildNumber = version.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = 0;
  if (info->dwOSVersionInfoSize >= sizeof(Extended)) {
    auto* extended = static_cast<Extended*>(info);
    extended->wServicePackMajor = extended->wServicePackMinor = extended->wSuiteMask = 0;
    extended->wProductType = VER_NT_WORKSTATION;
    extended->wReserved = 0;
  }
  return TRUE;
}

}  // namespace

BOOL GetVersionExA(OSVERSIONINFOA* info) { return FillVersion<OSVERSIONINFOA, OSVERSIONINFOEXA>(info); }
BOOL GetVersionExW(OSVERSIONINFOW* info) { return FillVersion<OSVERSIONINFOW, OSVERSIONINFOEXW>(info); }

BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPCSTR lpCurrentDirectory, STARTUPINFOA*, PROCESS_INFORMATION* info) {
  std::u16string application, directory;
  if (lpApplicationName) application = folio::core::ToWide(lpApplicationName, CP_THREAD_ACP);
  if (lpCurrentDirectory) directory = folio::core::ToWide(lpCurrentDirectory, CP_THREAD_ACP);
  std::u16string line = lpCommandLine ? folio::core::ToWide(lpCommandLine, CP_THREAD_ACP) : std::u16string();
  return folio::shell::Start(lpApplicationName ? &application : nullptr, line,
                             lpCurrentDirectory ? &directory : nullptr, info);
}

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD, LPVOID, LPCWSTR lpCurrentDirectory, STARTUPINFOW*, PROCESS_INFORMATION* info) {
  std::u16string application = lpApplicationName ? lpApplicationName : u"";
  std::u16string directory = lpCurrentDirectory ? lpCurrentDirectory : u"";
  return folio::shell::Start(lpApplicationName ? &application : nullptr, lpCommandLine ? lpCommandLine : u"",
                             lpCurrentDirectory ? &directory : nullptr, info);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  int timeout = dwMilliseconds == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(dwMilliseconds, INT_MAX));
  if (auto thread = std::dynamic_pointer_cast<folio::shell::RunningThread>(folio::shell::KernelObjectOf(hHandle)))
    return thread->WaitEnded(timeout) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  auto p = ProcessOf(hHandle);
  if (!p) return WAIT_FAILED;
  return folio::shell::HasEnded(*p, timeout) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto p = ProcessOf(hProcess);
  if (!p || !lpExitCode) return FALSE;
  *lpExitCode = folio::shell::HasEnded(*p, 0) ? p->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  auto p = ProcessOf(hProcess);
  if (!p) return FALSE;
  if (!(p->access & PROCESS_TERMINATE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (p->ended) return TRUE;
  int sent = p->pidfd >= 0 ? static_cast<int>(::syscall(SYS_pidfd_send_signal, p->pidfd, SIGKILL, nullptr, 0))
                           : ::kill(p->pid, SIGKILL);
  if (sent != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  p->terminated = true;
  p->exitCode = uExitCode;
  folio::shell::HasEnded(*p, -1);
  return TRUE;
}

UINT SetErrorMode(UINT uMode) {
  static std::atomic<UINT> mode{0};
  return mode.exchange(uMode);
}

void Sleep(DWORD dwMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds)); }

namespace {
HINSTANCE Launch(folio::shell::ShellRequest request) {
  folio::shell::ShellLauncher launcher;
  {
    std::lock_guard guard(folio::shell::g_launcherLock);
    launcher = folio::shell::g_launcher;
  }
  int result = launcher ? launcher(request) : folio::shell::RealLaunch(request);
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(result));
}
}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd) {
  auto wide = [](LPCSTR s) { return s ? folio::core::ToWide(s, CP_THREAD_ACP) : std::u16string(); };
  return Launch({wide(lpOperation), wide(lpFile), wide(lpParameters), wide(lpDirectory), nShowCmd});
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        INT nShowCmd) {
  auto wide = [](LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); };
  return Launch({wide(lpOperation), wide(lpFile), wide(lpParameters), wide(lpDirectory), nShowCmd});
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
  if (!info || info->cbSize != sizeof *info || !info->lpFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto wide = [](LPCSTR s) { return s ? folio::core::ToWide(s, CP_THREAD_ACP) : std::u16string(); };
  folio::shell::ShellRequest request{wide(info->lpVerb), wide(info->lpFile), wide(info->lpParameters),
                                     wide(info->lpDirectory), info->nShow};
  info->hProcess = nullptr;
  // Nothing here raises a program's rights: the request is told, and the
  // caller learns that the user did not agree.
  if (folio::core::ToLowerAscii(request.verb) == u"runas") {
    std::fprintf(stderr, "folio: runas \"%s\" %s: not started (no elevation here)\n", info->lpFile,
                 info->lpParameters ? info->lpParameters : "");
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_ACCESSDENIED));
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  }
  folio::shell::ShellLauncher launcher;
  {
    std::lock_guard guard(folio::shell::g_launcherLock);
    launcher = folio::shell::g_launcher;
  }
  HANDLE process = nullptr;
  const int result = launcher ? launcher(request)
                              : folio::shell::RealLaunch(request, (info->fMask & SEE_MASK_NOCLOSEPROCESS) ? &process : nullptr);
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(result));
  if (result <= 32) {
    SetLastError(result == SE_ERR_FNF ? ERROR_FILE_NOT_FOUND : result == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION
                                                                                       : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  info->hProcess = process;
  return TRUE;
}

LPWSTR GetCommandLineW() { return const_cast<LPWSTR>(folio::shell::CommandLine().c_str()); }

LPSTR GetCommandLineA() {
  static std::string line = folio::core::ToNarrow(folio::shell::CommandLine(), CP_ACP);
  return line.data();
}
