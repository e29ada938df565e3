// Processes: command lines split by the Windows rules, programs started
// without a shell, waits and exit codes, the module lists of processes,
// sessions, the system version, and the shell's execute call.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "com/registry.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "shell/files.h"
#include "shell/process.h"
#include "test_support.h"

namespace {

using folio::com::testing::TempHome;
using folio::core::Utf16ToUtf8;

std::vector<std::string> Split(const std::u16string& line) {
  std::vector<std::string> out;
  for (const auto& w : folio::shell::SplitCommandLine(line)) out.push_back(Utf16ToUtf8(w));
  return out;
}

TEST(CommandLine, SplitsAsWindowsProgramsDo) {
  struct Case {
    std::u16string line;
    std::vector<std::string> words;
  } cases[] = {
      {u"prog a b", {"prog", "a", "b"}},
      {u"  prog\t a   b  ", {"prog", "a", "b"}},
      {u"\"C:\\Program Files\\x.exe\" /U /s", {"C:\\Program Files\\x.exe", "/U", "/s"}},
      {u"p \"a b\" c", {"p", "a b", "c"}},
      {u"p a\\\\b", {"p", "a\\\\b"}},                // backslashes alone stand for themselves
      {u"p a\\\"b", {"p", "a\"b"}},                  // 2n+1 before a quote: n and a quote
      {u"p a\\\\\"b c\"", {"p", "a\\b c"}},          // 2n before a quote: n, the quote groups
      {u"p \"a\\\\\"", {"p", "a\\"}},                // a quoted folder ending in a backslash
      {u"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},  // "" inside quotes
      {u"p \"\"", {"p", ""}},                        // an empty argument
      {u"p a\"b c\"d", {"p", "ab cd"}},
      {u"C:\\dir\\prog.exe x", {"C:\\dir\\prog.exe", "x"}},  // the program keeps its backslashes
      {u"\"un ended", {"un ended"}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.words) << Utf16ToUtf8(c.line);
}

TEST(Processes, AStartedProgramGetsItsArgumentsAndEndsWithItsCode) {
  TempHome home;
  const std::string out = home.dir() + "/args.txt";
  std::string line = "/bin/sh -c \"printf '%s|' \\\"$@\\\" > '" + out + "'; exit 7\" sh \"a b\" c\\\\d \"e\\\"f\"";
  STARTUPINFOA si{};
  si.cb = 68;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_NE(pi.dwProcessId, 0u);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "a b|c\\\\d|e\"f|");
}

TEST(Processes, AWaitTimesOutAndAProcessCanBeEnded) {
  char line[] = "/bin/sleep 60";
  STARTUPINFOA si{};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  ASSERT_TRUE(TerminateProcess(pi.hProcess, 9));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 9u);
  // Ended: no process of that id any more.
  const DWORD id = pi.dwProcessId;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id), nullptr);

  char missing[] = "/no/such/program";
  EXPECT_FALSE(CreateProcessA(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Processes, AProcessListsItsProgramFirstThenItsLibraries) {
  std::vector<DWORD> ids(65536);
  DWORD needed = 0;
  ASSERT_TRUE(EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &needed));
  ids.resize(needed / sizeof(DWORD));
  const DWORD self = static_cast<DWORD>(::getpid());
  EXPECT_NE(std::find(ids.begin(), ids.end(), self), ids.end());

  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, self);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(GetProcessId(process), self);
  std::vector<HMODULE> modules(1024);
  ASSERT_TRUE(EnumProcessModules(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                                 &needed));
  modules.resize(needed / sizeof(HMODULE));
  ASSERT_GE(modules.size(), 2u);
  char name[260];
  ASSERT_GT(GetModuleBaseNameA(process, modules[0], name, sizeof name), 0u);
  EXPECT_STREQ(name, "shell_tests");
  ASSERT_GT(GetModuleBaseNameA(process, nullptr, name, sizeof name), 0u);
  EXPECT_STREQ(name, "shell_tests");
  bool shellLibrary = false;
  for (HMODULE m : modules) {
    char path[4096];
    ASSERT_GT(GetModuleFileNameExA(process, m, path, sizeof path), 0u);
    EXPECT_EQ(path[0], '/');
    if (std::string(path).find("libfolio_shell.so") != std::string::npos) shellLibrary = true;
  }
  EXPECT_TRUE(shellLibrary);
  // A module handle the process does not have.
  EXPECT_EQ(GetModuleBaseNameA(process, reinterpret_cast<HMODULE>(1), name, sizeof name), 0u);
  CloseHandle(process);

  // Without the right to read its memory, no module list.
  HANDLE limited = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, self);
  ASSERT_NE(limited, nullptr);
  EXPECT_FALSE(EnumProcessModules(limited, modules.data(), sizeof(HMODULE), &needed));
  CloseHandle(limited);
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0), nullptr);
}

TEST(Processes, SessionsAndTheSystemVersion) {
  DWORD session = 0;
  ASSERT_TRUE(ProcessIdToSessionId(static_cast<DWORD>(::getpid()), &session));
  EXPECT_EQ(session, WTSGetActiveConsoleSessionId());
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExA(&version));
  EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
  version.dwOSVersionInfoSize = 4;
  EXPECT_FALSE(GetVersionExA(&version));
}

TEST(Processes, TheSystemVersionComesFromTheSetting) {
  TempHome home;
  struct Case {
    const char16_t* setting;  // null: none
    DWORD major, minor, build;
  };
  for (const Case& c : {Case{nullptr, 6, 1, 7601}, Case{u"5.1", 5, 1, 0}, Case{u"10.0.19045", 10, 0, 19045},
                        Case{u"later", 6, 1, 7601}}) {
    if (c.setting)
      ASSERT_EQ(folio::com::RegSetString(HKEY_LOCAL_MACHINE, kSystemVersionKey, kSystemVersionValue, c.setting),
                ERROR_SUCCESS);
    OSVERSIONINFOEXA extended{};
    extended.dwOSVersionInfoSize = sizeof extended;
    static_assert(sizeof extended == 156);
    ASSERT_TRUE(GetVersionExA(&extended));
    EXPECT_EQ(extended.dwMajorVersion, c.major) << (c.setting ? folio::core::Utf16ToUtf8(c.setting) : "none");
    EXPECT_EQ(extended.dwMinorVersion, c.minor);
    EXPECT_EQ(extended.dwBuildNumber, c.build);
    EXPECT_EQ(extended.wProductType, VER_NT_WORKSTATION);
    OSVERSIONINFOW wide{};
    wide.dwOSVersionInfoSize = sizeof wide;
    ASSERT_TRUE(GetVersionExW(&wide));
    EXPECT_EQ(wide.dwMajorVersion, c.major);
  }
}

TEST(ShellExecute, GoesThroughTheLauncher) {
  std::vector<folio::shell::ShellRequest> seen;
  auto previous = folio::shell::SetShellLauncher([&](const folio::shell::ShellRequest& r) {
    seen.push_back(r);
    return 42;
  });
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "http://example.test/done.htm", nullptr, nullptr, 1)),
            32);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].verb, u"open");
  EXPECT_EQ(seen[0].file, u"http://example.test/done.htm");
  EXPECT_EQ(seen[0].show, 1);
  folio::shell::SetShellLauncher(previous);

  // The real launcher tells a document it is asked to open on standard
  // error, for the user; another verb, and a folder, it does not know.
  TempHome home;
  const std::string text = home.dir() + "/readme.txt";
  std::ofstream(text) << "x";
  ::testing::internal::CaptureStderr();
  const INT_PTR opened = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", text.c_str(), nullptr, nullptr, 1));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "shell open: " + text + "\n");
  EXPECT_GT(opened, 32);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "print", text.c_str(), nullptr, nullptr, 1)),
            SE_ERR_NOASSOC);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", home.dir().c_str(), nullptr, nullptr, 1)),
            SE_ERR_NOASSOC);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", (home.dir() + "/none").c_str(), nullptr,
                                                    nullptr, 1)),
            SE_ERR_FNF);
}

// The record form keeps the started process, hands the parameters over as
// the command line's tail unchanged, and starts nothing for "runas".
TEST(ShellExecute, TheRecordFormKeepsTheProcessAndRefusesElevation) {
  TempHome home;
  const std::string out = home.dir() + "/line.txt";
  const std::string program = home.dir() + "/prog";
  std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$FOLIO_COMMAND_LINE\" > '" << out << "'\nexit 3\n";
  ::chmod(program.c_str(), 0755);
  const std::string parameters = "http://h/x?a b  -Caption\x7Ft\x7F \"q\"";
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = 5;
  ASSERT_TRUE(ShellExecuteExA(&info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 3u);
  CloseHandle(info.hProcess);
  std::ifstream in(out, std::ios::binary);
  std::stringstream line;
  line << in.rdbuf();
  EXPECT_EQ(line.str(), "\"" + program + "\" " + parameters);

  SHELLEXECUTEINFOA elevated{};
  elevated.cbSize = sizeof elevated;
  elevated.fMask = SEE_MASK_NOCLOSEPROCESS;
  elevated.lpVerb = "RunAs";
  elevated.lpFile = program.c_str();
  std::remove(out.c_str());
  EXPECT_FALSE(ShellExecuteExA(&elevated));
  EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
  EXPECT_EQ(elevated.hProcess, nullptr);

  SHELLEXECUTEINFOA missing{};
  missing.cbSize = sizeof missing;
  const std::string gone = home.dir() + "/gone";
  missing.lpFile = gone.c_str();
  EXPECT_FALSE(ShellExecuteExA(&missing));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(std::ifstream(out).good());
}

// Without a desktop the browser shows nothing: the request is told on
// standard error, the file as one argument, and nothing starts.
TEST(ShellExecute, BrowserWithoutDesktopIsLogged) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");
  ::testing::internal::CaptureStderr();
  const INT_PTR result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, u"open", u"iexplore.exe", u"\"/tmp/a b/grid.htm\"", nullptr, 1));
  const std::string logged = ::testing::internal::GetCapturedStderr();
  if (display) ::setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_GT(result, 32);
  EXPECT_EQ(logged, "folio: shell: open iexplore.exe \"/tmp/a b/grid.htm\"\n");
}

}  // namespace
