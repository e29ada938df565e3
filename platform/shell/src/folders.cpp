#include "shell/folders.h"
#include "shell/script_files.h"
#include "com/registry.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "file_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

namespace folio::shell {

namespace {

constexpr char16_t kShellFoldersKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char16_t kCurrentVersionKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

bool MakeFolders(const std::string& path) {
  std::string partial;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    partial = path.substr(0, slash);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    start = slash + 1;
  }
  return true;
}

std::string Relative(Folder folder) {
  switch (folder) {
    case Folder::Windows: return "drive_c/windows";
    case Folder::System: return "drive_c/windows/system32";
    case Folder::ProgramFiles: return "drive_c/Program Files";
    case Folder::AppData: return "AppData/Roaming";
    case Folder::LocalAppData: return "AppData/Local";
    case Folder::Temp: return "AppData/Local/Temp";
    case Folder::Desktop: return "Desktop";
    case Folder::Documents: return "Documents";
  }
  return {};
}

std::string Plain(Folder folder) { return com::FolioHome() + "/" + Relative(folder); }

// The values other programs read to find folders, once per home.
void EnsureFolderSettings() {
  static std::mutex lock;
  static std::set<std::string> done;
  std::string home = com::FolioHome();
  {
    std::lock_guard guard(lock);
    if (!done.insert(home).second) return;
  }
  std::u16string value;
  if (com::RegGetString(HKEY_CURRENT_USER, kShellFoldersKey, u"AppData", &value) == ERROR_FILE_NOT_FOUND)
    com::RegSetString(HKEY_CURRENT_USER, kShellFoldersKey, u"AppData", core::Utf8ToUtf16(Plain(Folder::AppData)));
  if (com::RegGetString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, u"ProgramFilesDir", &value) == ERROR_FILE_NOT_FOUND)
    com::RegSetString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, u"ProgramFilesDir",
                      core::Utf8ToUtf16(Plain(Folder::ProgramFiles)));
}

template <typename Char>
UINT CopyPath(const std::basic_string<Char>& path, Char* buffer, UINT size) {
  if (!buffer || size <= path.size()) return static_cast<UINT>(path.size() + 1);
  std::memcpy(buffer, path.data(), path.size() * sizeof(Char));
  buffer[path.size()] = 0;
  return static_cast<UINT>(path.size());
}

std::string Ansi(Folder folder, bool trailingSlash = false) {
  return AnsiPath(FolderPath(folder) + (trailingSlash ? "/" : ""));
}
std::u16string Wide(Folder folder, bool trailingSlash = false) {
  return core::Utf8ToUtf16(FolderPath(folder) + (trailingSlash ? "/" : ""));
}

}  // namespace

std::string FolderPath(Folder folder) {
  EnsureFolderSettings();
  std::string path = Plain(folder);
  MakeFolders(path);
  return path;
}

std::string FileSystemPathA(std::string_view path) { return LocalPath(core::ToWide(path, CP_THREAD_ACP)); }

std::string AnsiPath(std::string_view fileSystemPath) {
  return core::ToNarrow(core::Utf8ToUtf16(fileSystemPath), CP_THREAD_ACP);
}

}  // namespace folio::shell

using folio::shell::Folder;

UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
  return folio::shell::CopyPath(folio::shell::Ansi(Folder::Windows), lpBuffer, uSize);
}
UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return folio::shell::CopyPath(folio::shell::Wide(Folder::Windows), lpBuffer, uSize);
}
UINT GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize) {
  return folio::shell::CopyPath(folio::shell::Ansi(Folder::System), lpBuffer, uSize);
}
UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return folio::shell::CopyPath(folio::shell::Wide(Folder::System), lpBuffer, uSize);
}
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  return folio::shell::CopyPath(folio::shell::Ansi(Folder::Temp, true), lpBuffer, nBufferLength);
}
DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  return folio::shell::CopyPath(folio::shell::Wide(Folder::Temp, true), lpBuffer, nBufferLength);
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  char* here = ::getcwd(nullptr, 0);
  if (!here) {
    SetLastError(folio::shell::ErrorFromErrno(errno));
    return 0;
  }
  const std::string path = folio::shell::AnsiPath(here);
  ::free(here);
  return folio::shell::CopyPath(path, lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  if (!lpPathName || ::chdir(folio::shell::FileSystemPathA(lpPathName).c_str()) != 0) {
    SetLastError(lpPathName ? folio::shell::ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
