#include "installer/registration.h"

#include "com/activation.h"
#include "com/registry.h"
#include "core/ascii_text.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "installer/deploy_utils.h"
#include "installer/installed_module.h"
#include "installer/known_components.h"
#include "net/signature.h"
#include "shell/cabinet.h"
#include "shell/files.h"
#include "shell/code_download.h"
#include "shell/folders.h"
#include "shell/process.h"
#include "shell/profile.h"
#include "text_util.h"

#include <unistd.h>

#include <cstdio>

#include <vector>

namespace folio::installer {

namespace {

constexpr char16_t kSharedDlls[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char kDistributionUnits[] = "SOFTWARE\\Microsoft\\Code Store Database\\Distribution Units\\";
constexpr char kModuleUsage[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ModuleUsage\\";
constexpr char16_t kShellFolders[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char16_t kCurrentVersion[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

struct ReportControl {
  const char* clsid;
  const char* threshold;
};
constexpr ReportControl kReportControls[] = {
    {"{37D13B2F-E5EB-11D2-973D-00104B15E56F}", "1,1,1,121"},
    {"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", "1,2,1,69"},
    {"{9683681E-FAD6-45f1-86B3-FD60C7101BC9}", "2,0,1,59"},
};

struct ImagingDll {
  const char* file;
  const char* version;
  const char* time;
};
constexpr ImagingDll kImagingDlls[] = {
    {"lfbmp11n.dll", "11,5,0,14", "2000-04-19 15:33:42"}, {"LFCMP11n.DLL", "11,5,0,17", "2000-07-24 10:41:12"},
    {"lfgif11n.dll", "11,5,0,14", "2000-04-19 15:34:08"}, {"lfimg11n.dll", "11,0,0,1", "1999-07-20 08:16:10"},
    {"Lfpng11n.dll", "11,5,0,14", "2000-04-19 15:40:20"}, {"lftif11n.dll", "11,5,0,17", "2000-08-14 13:54:24"},
    {"LTDIS11n.dll", "11,5,0,16", "2000-06-07 12:30:24"}, {"ltfil11n.DLL", "11,5,0,14", "2000-04-19 15:29:54"},
    {"LTIMG11n.DLL", "11,5,0,14", "2000-04-19 14:30:52"}, {"ltkrn11n.dll", "11,5,0,17", "2000-07-17 09:00:08"},
    {"Ltwvc11n.dll", "11,5,0,14", "2000-04-19 15:39:28"},
};

std::string WindowsFolder() {
  char buffer[1024];
  UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
  return n && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string SystemFolder() {
  char buffer[1024];
  UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
  if (n >= sizeof buffer) {
    std::string longer(n, '\0');
    n = GetSystemDirectoryA(longer.data(), n);
    longer.resize(n);
    return longer;
  }
  return std::string(buffer, n);
}

std::string TempFolder() {
  char buffer[1024];
  DWORD n = GetTempPathA(sizeof buffer, buffer);
  return n && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The Downloaded Program Files folder: one folder, however a text spells
// its name (the file system here tells case apart).
std::string Dpf() { return shell::DownloadedProgramFilesFolder(); }


// Walks the entries of a folder, "." names left out; 0, -1 or -2.
template <typename Visit>
int Walk(const std::string& folder, Visit visit) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "/*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  int result = 0;
  do {
    if (found.cFileName[0] == '.') continue;
    if (!visit(found)) {
      result = -3;
      break;
    }
  } while (FindNextFileA(search, &found));
  if (result == 0 && GetLastError() != ERROR_NO_MORE_FILES) result = -2;
  FindClose(search);
  return result;
}

// The entry of the folder whose name equals `name` without regard to ASCII
// case (the name itself when there is none).
std::string EntryNamed(const std::string& folder, const std::string& name) {
  std::string found = name;
  Walk(folder, [&](const WIN32_FIND_DATAA& entry) {
    if (!core::StrIEqualAscii(entry.cFileName, name)) return true;
    found = entry.cFileName;
    return false;
  });
  return found;
}

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string AppDataValue(bool& found) {
  std::u16string value;
  found = com::RegGetString(HKEY_CURRENT_USER, kShellFolders, u"AppData", &value) == ERROR_SUCCESS;
  return Narrow(value);
}

}  // namespace

int CRegsvr32::Register(const std::string& path) {
  SetErrorMode(SEM_FAILCRITICALERRORS);
  const std::string file = shell::FileSystemPathA(path);
  if (!net::VerifyFileSignature(file)) return 0;
  return SUCCEEDED(com::RegisterServerLibrary(file)) ? 1 : 0;
}

int CRegsvr32::Unregister(const std::string& path) {
  SetErrorMode(SEM_FAILCRITICALERRORS);
  return SUCCEEDED(com::UnregisterServerLibrary(shell::FileSystemPathA(path))) ? 1 : 0;
}

std::string PageHostProgram() {
  std::u16string program;
  if (com::RegGetString(HKEY_LOCAL_MACHINE, kInstallerSettingsKey, u"PageHost", &program) == ERROR_SUCCESS &&
      !program.empty())
    return Narrow(program);
  return "folio";
}

int UnregisterFileInFolder(const std::string& folder, const std::string& file, DWORD timeoutMs) {
  return Walk(folder, [&](const WIN32_FIND_DATAA& found) {
    if (!core::StrIEqualAscii(found.cFileName, file)) return true;
    std::string line = "\"" + PageHostProgram() + "\" regsvr -u \"" + folder + "/" + found.cFileName + "\"";
    STARTUPINFOA startup{};
    startup.cb = 68;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      // A page host that hangs is not waited for without end.
      if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    return true;
  });
}

int DeleteInstalledFiles(const std::string& folder, const std::string* file, const std::string* inf) {
  return Walk(folder, [&](const WIN32_FIND_DATAA& found) {
    const std::string name = found.cFileName;
    if (file && core::StrIEqualAscii(name, *file)) DeleteFileA((folder + "/" + name).c_str());
    if (inf && core::StrIEqualAscii(name, *inf)) {
      const std::string infPath = Dpf() + "/" + EntryNamed(Dpf(), *inf);
      std::vector<char> section(4096);
      DWORD n = GetPrivateProfileSectionA("Add.Code", section.data(), static_cast<DWORD>(section.size()),
                                          infPath.c_str());
      for (DWORD at = 0; at < n;) {
        std::string entry(section.data() + at);
        at += static_cast<DWORD>(entry.size()) + 1;
        size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        std::string value = entry.substr(equals + 1);
        // An installed INF cannot send a deletion outside its folders.
        if (core::StrIEqualAscii(value, *inf) || !shell::IsPlainFileName(value)) continue;
        UINT destDir = GetPrivateProfileIntA(value.c_str(), "DestDir", 0, infPath.c_str());
        if (destDir == 0) DeleteFileA((Dpf() + "/" + value).c_str());
        else if (destDir == 11) DeleteFileA((SystemFolder() + "/" + value).c_str());
      }
      DeleteFileA((folder + "/" + name).c_str());
    }
    return true;
  });
}

int DeleteSharedDllsEntry(const std::string& file) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    const std::u16string name = Wide(WindowsFolder() + "/Downloaded Program Files/" + file);
    RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
  }
  return 0;
}

int DeleteDistributionUnit(const std::string& clsid) {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(kDistributionUnits + clsid).c_str());
  return 0;
}

int DeleteModuleUsageEntry(const std::string& file) {
  std::string windows = WindowsFolder();
  for (char& c : windows)
    if (c == '\\') c = '/';
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(kModuleUsage + windows + "/Downloaded Program files/" + file).c_str());
  return 0;
}

int RemoveConflictFolders(const std::string& folder) {
  int failed = 0;
  int result = Walk(folder, [&](const WIN32_FIND_DATAA& found) {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    const std::string lower = core::ToLowerAscii(std::string_view(found.cFileName));
    const std::string path = folder + "/" + found.cFileName;
    if (lower.find("conflict") != std::string::npos) {
      RemoveConflictFolders(path);
      if (!RemoveDirectoryA((path + "/").c_str())) {
        failed = -3;
        return false;
      }
    } else {
      RemoveConflictFolders(path);
    }
    return true;
  });
  return failed ? failed : result;
}

std::string InfNameOf(const std::string& file) {
  if (size_t at = file.find(".dll"); at != std::string::npos) return ReplaceFirst(file, ".dll", ".inf");
  if (file.size() > 6 && file.compare(0, 3, "lib") == 0 && file.compare(file.size() - 3, 3, ".so") == 0)
    return file.substr(3, file.size() - 6) + ".inf";
  return file;
}

int RemoveInstalledItem(IRemovalHost& host, const std::string&, const CDependencyinfo& item) {
  const std::string file = Narrow(item.FileName.view());
  const std::string clsid = Narrow(item.ClassId.view());
  const std::string folder = Narrow(item.Folder.view());
  if (file.empty()) return 0;
  std::string upper = file;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (clsid.empty() && upper.find(".INF") == std::string::npos) return 0;
  host.SetStatusText(host.Korean() ? " 설치된 항목 제거 중..." : " Deleting Installed Item...");
  if (!clsid.empty()) {
    DeleteSharedDllsEntry(file);
    DeleteDistributionUnit(clsid);
    DeleteModuleUsageEntry(file);
    if (!folder.empty()) {
      UnregisterFileInFolder(folder, file);
      DeleteInstalledFiles(folder, &file, nullptr);
    }
    const std::string inf = InfNameOf(file);
    if (!folder.empty() && inf != file) {
      UnregisterFileInFolder(folder, inf);
      DeleteInstalledFiles(folder, &inf, nullptr);
    }
  } else if (!folder.empty()) {
    DeleteInstalledFiles(folder, nullptr, &file);
  }
  RemoveConflictFolders(Dpf());
  return 0;
}

int RemoveOldReportControls(IRemovalHost& host) {
  if (!host.RemoveReport()) return 0;
  for (const auto& row : kReportControls) {
    InstalledModule module;
    if (!GetInstalledModule(row.clsid, module)) continue;
    const int compared = CompareVersionText(module.version, row.threshold);
    if (compared != 0 && compared != -1) continue;  // above the threshold, or not comparable
    host.CloseBrowsersUsing(module.fileName);
    CDependencyinfo item;
    item.FileName = core::Bstr(Wide(module.fileName));
    item.ClassId = core::Bstr(Wide(row.clsid));
    item.Kind = 1;
    item.Folder = core::Bstr(Wide(module.folder));
    RemoveInstalledItem(host, "", item);
    DeleteFileA((module.folder + "/" + InfNameOf(module.fileName)).c_str());
    RemoveOldImagingDlls(module.folder);
  }
  RemoveOldImagingDlls(SystemFolder());
  return 1;
}

bool HasOldReportControls() {
  for (const auto& row : kReportControls) {
    const std::string path = GetInprocServerPath(row.clsid);
    if (path.empty()) continue;
    // A module that cannot be read is not judged; one without a version
    // record counts as old.
    if (FILE* file = std::fopen(shell::FileSystemPathA(path).c_str(), "rb")) std::fclose(file);
    else continue;
    std::string version;
    if (!GetFileVersionText(path, version)) return true;
    const int compared = CompareVersionText(version, row.threshold);
    if (compared == 0 || compared == -1) return true;
  }
  return false;
}

int RemoveOldImagingDlls(const std::string& folder) {
  const std::string temp = TempFolder();
  for (const auto& row : kImagingDlls) {
    const std::string path = folder + "/" + row.file;
    std::string time, version;
    if (!GetFileTimeText(path, time)) continue;
    if (!GetFileVersionText(path, version) || version != row.version) continue;
    if (CompareFileTimeText(row.time, time, temp) == 0) DeleteFileA(path.c_str());
  }
  return 1;
}

std::string ResolveInstallFolder(const std::string& text, bool redirect, bool system) {
  if (system) return SystemFolder();
  const std::string fallback = TempFolder() + "/Vorla/Component";
  if (text.find("%USERPROFILE%") != std::string::npos || text.empty()) {
    bool found = false;
    std::string appData = AppDataValue(found);
    if (!found) return fallback;
    // An empty text is the per-user component folder.
    if (text.empty()) return appData + "/Vorla/Component";
    return ReplaceAll(text, "%USERPROFILE%", appData);
  }
  if (text.find("%PROGRAMFILES%") != std::string::npos) {
    std::u16string programs;
    if (com::RegGetString(HKEY_LOCAL_MACHINE, kCurrentVersion, u"ProgramFilesDir", &programs) != ERROR_SUCCESS)
      return fallback;
    return ReplaceAll(text, "%PROGRAMFILES%", Narrow(programs));
  }
  if (text.find("%TEMP%") != std::string::npos || text.find("%TMP%") != std::string::npos)
    return ReplaceAll(ReplaceAll(text, "%TEMP%", TempFolder()), "%TMP%", TempFolder());
  std::string upper = text;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (upper.find("WINDOWS") != std::string::npos || redirect) {
    bool found = false;
    std::string appData = AppDataValue(found);
    return found ? appData + "/Vorla/Component" : fallback;
  }
  return text;
}

}  // namespace folio::installer
