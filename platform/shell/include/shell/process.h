// Processes as the kernel's process calls and psapi give them, over /proc:
// listing processes and the modules (the program and its shared libraries)
// each has mapped, opening a process, its login session, starting a program
// with a Windows command line and no shell, waiting for it, its exit code
// and ending it; the system version; and the shell's execute call, through a
// launcher that tests replace.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "core/windef.h"
#include "shell/handles.h"

using PHANDLE = HANDLE*;

inline constexpr DWORD PROCESS_TERMINATE = 0x0001;
inline constexpr DWORD PROCESS_VM_READ = 0x0010;
inline constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
inline constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD PROCESS_ALL_ACCESS = 0x001FFFFF;
inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// The calling process: a pseudo handle that needs no closing.
HANDLE GetCurrentProcess();
// The ids of every process (the numbers under /proc).
BOOL EnumProcesses(DWORD* lpidProcess, DWORD cb, LPDWORD lpcbNeeded);
// ERROR_INVALID_PARAMETER for a process that does not exist; with
// PROCESS_VM_READ, ERROR_ACCESS_DENIED when its memory map cannot be read.
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
DWORD GetProcessId(HANDLE Process);
// The modules of a process: its program first, then each shared library
// that it has mapped for execution, by load address. A module handle is the
// address its image is mapped at in that process.
BOOL EnumProcessModules(HANDLE hProcess, HMODULE* lphModule, DWORD cb, LPDWORD lpcbNeeded);
// Null module: the program.
DWORD GetModuleFileNameExA(HANDLE hProcess, HMODULE hModule, LPSTR lpFilename, DWORD nSize);
DWORD GetModuleBaseNameA(HANDLE hProcess, HMODULE hModule, LPSTR lpBaseName, DWORD nSize);
// The session is the kernel's login session of the process; the active
// console session is the calling process's own.
BOOL ProcessIdToSessionId(DWORD dwProcessId, DWORD* pSessionId);
DWORD WTSGetActiveConsoleSessionId();

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
// The extended records: the service pack, suite and product type after the
// plain record (dwOSVersionInfoSize 156 narrow, 284 wide).
struct OSVERSIONINFOEXA : OSVERSIONINFOA {
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
struct OSVERSIONINFOEXW : OSVERSIONINFOW {
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
inline constexpr BYTE VER_NT_WORKSTATION = 1;

// The key and value of the system's version, a text "major.minor" or
// "major.minor.build" (HKEY_LOCAL_MACHINE), as Windows keeps it.
inline constexpr char16_t kSystemVersionKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
inline constexpr char16_t kSystemVersionValue[] = u"CurrentVersion";

// The NT family, of the version the setting gives; 6.1 (build 7601) when
// it is missing or unreadable. The record is the plain one (its size at
// least sizeof OSVERSIONINFOA) or the extended one (sizeof OSVERSIONINFOEXA,
// a workstation without service pack); a smaller size is refused with
// ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation);
BOOL GetVersionExW(OSVERSIONINFOW* lpVersionInformation);

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// Starts a program without a shell. The program is lpApplicationName, or
// else the first word of the command line (quoted when it holds blanks); a
// name without a folder is looked for beside the calling program, then along
// PATH. The command line is split into arguments by the Windows rules
// (folio::shell::SplitCommandLine); the program's own word is its first
// argument. Creation flags, handle inheritance and the start-up record are
// accepted and not used.
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, STARTUPINFOA* lpStartupInfo,
                    PROCESS_INFORMATION* lpProcessInformation);
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory, STARTUPINFOW* lpStartupInfo,
                    PROCESS_INFORMATION* lpProcessInformation);
// This program's command line (folio::shell::CommandLine), its own word
// first; valid while the program runs.
LPWSTR GetCommandLineW();
LPSTR GetCommandLineA();
// Waits for a process to end (WAIT_OBJECT_0) or the time to pass
// (WAIT_TIMEOUT); the time is real time.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// STILL_ACTIVE while the process runs; its exit status once it has ended
// (known for the processes this process started).
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
UINT SetErrorMode(UINT uMode);
void Sleep(DWORD dwMilliseconds);

// The shell's execute call. Answers a value above 32 on success, else the
// launcher's error (SE_ERR_NOASSOC when nothing opens the file).
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;
inline constexpr int SW_HIDE_SHELL = 0;
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        INT nShowCmd);

// The shell's execute call with its record. With SEE_MASK_NOCLOSEPROCESS a
// started program's process is kept in hProcess (the caller closes it). The
// program gets "\"FILE\" PARAMETERS" as its command line, the parameters as
// they were given. The verb "runas" starts nothing here: the request is
// written to standard error and the call fails with ERROR_CANCELLED, as when
// the user declines.
inline constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
inline constexpr DWORD ERROR_NO_ASSOCIATION = 1155;
struct SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCSTR lpClass;
  void* hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo);

namespace folio::shell {

// A command line split as Windows programs split theirs: blanks and tabs
// separate; double quotes group; 2n backslashes before a quote give n
// backslashes and the quote groups, 2n+1 give n backslashes and a quote;
// other backslashes stand for themselves; inside quotes "" gives a quote.
// The first word (the program) ends at the next blank or, quoted, at the
// next quote, and keeps its backslashes.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// What ShellExecute was asked to do (texts as given).
struct ShellRequest {
  std::u16string verb;
  std::u16string file;
  std::u16string parameters;
  std::u16string directory;
  int show = 0;
};
// Answers as ShellExecute does (above 32 for success).
using ShellLauncher = std::function<int(const ShellRequest&)>;
// Installs a launcher (tests record requests); an empty one restores the
// real launcher, which starts a program file with the parameters as its
// command line, opens an http or https address in the page host
// ("folio open ADDRESS"), and tells a document it is asked to open on
// standard error ("shell open: PATH", the path of this machine) for the user
// to open; anything else answers SE_ERR_NOASSOC.
ShellLauncher SetShellLauncher(ShellLauncher launcher);

// The path of the calling program's file.
std::string ProgramPath();

// The environment variable that carries a started program's command line
// as its starter gave it (CreateProcess sets it for the child).
inline constexpr char kCommandLineVariable[] = "FOLIO_COMMAND_LINE";
// This program's command line: the one CreateProcess gave it when the
// arguments are the ones split from it, else the arguments joined again as
// Windows quotes them.
const std::u16string& CommandLine();

}  // namespace folio::shell
