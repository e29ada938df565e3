// The file system of a volume, from the kernel's mount table, and the FAT
// folders that the settings name.
#include "com/registry.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "file_internal.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/script_files.h"

#include <sys/stat.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace folio::shell {

namespace {

// The real path of the deepest existing folder on the way to `path`.
std::string Resolved(const std::string& path) {
  std::string p = path.empty() ? "." : path;
  for (;;) {
    char buffer[PATH_MAX];
    if (::realpath(p.c_str(), buffer)) return buffer;
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return {};
    p = slash == 0 ? "/" : p.substr(0, slash);
  }
}

std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      int value = 0;
      bool octal = true;
      for (size_t k = 1; k <= 3; ++k) {
        char c = field[i + k];
        if (c < '0' || c > '7') octal = false;
        else value = value * 8 + (c - '0');
      }
      if (octal) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool Under(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The folders the settings give a file system of their own: value names
// are folders, their texts the file system's name.
std::vector<std::pair<std::string, std::string>> SetVolumes() {
  std::vector<std::pair<std::string, std::string>> volumes;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kVolumeSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return volumes;
  for (DWORD i = 0;; ++i) {
    WCHAR name[1024];
    DWORD nameSize = 1024;
    WCHAR data[64] = {};
    DWORD dataSize = sizeof data - sizeof(WCHAR);
    DWORD type = 0;
    LSTATUS status = RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<LPBYTE>(data), &dataSize);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    std::string folder = Resolved(LocalPath(name));
    if (!folder.empty()) volumes.emplace_back(folder, core::Utf16ToUtf8(data));
  }
  RegCloseKey(key);
  return volumes;
}

// The file system the settings give the path, or empty.
std::string SetFileSystem(const std::string& real) {
  std::string best, type;
  for (const auto& [folder, name] : SetVolumes())
    if (Under(real, folder) && folder.size() >= best.size()) {
      best = folder;
      type = name;
    }
  return type;
}

}  // namespace

bool IsFatFolder(const std::string& path) {
  std::string type = SetFileSystem(Resolved(path));
  return type.rfind("FAT", 0) == 0;
}

long long FatSeconds(long long seconds) { return seconds - (((seconds % 2) + 2) % 2); }

FILETIME FatFileTime(long long seconds) { return FileTimeFromUnix(FatSeconds(seconds), 0); }

DWORD AttributesOf(const std::string& path, const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (!attributes) attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  return attributes;
}

std::string FileSystemName(const std::string& path) {
  std::string real = Resolved(path);
  if (real.empty()) return {};
  if (std::string set = SetFileSystem(real); !set.empty()) return set;
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line, best, bestType;
  while (std::getline(mounts, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream tail(line.substr(dash + 3));
    std::string type;
    tail >> type;
    point = Unescape(point);
    if (Under(real, point) && point.size() >= best.size()) {
      best = point;
      bestType = type;
    }
  }
  if (bestType == "ntfs" || bestType == "ntfs3") return "NTFS";
  if (bestType == "vfat") return "FAT32";
  return bestType;
}

}  // namespace folio::shell

namespace {

template <typename Char>
BOOL Volume(const std::string& path, Char* fsName, DWORD fsNameSize, LPDWORD serial, LPDWORD maxComponent,
            LPDWORD flags, Char* volumeName, DWORD volumeNameSize) {
  std::string name = folio::shell::FileSystemName(path);
  if (name.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat st {};
  ::stat(path.c_str(), &st);
  if (serial) *serial = static_cast<DWORD>(st.st_dev);
  if (maxComponent) *maxComponent = 255;
  if (flags) *flags = name == "FAT32" ? 0x2 /* FILE_CASE_PRESERVED_NAMES */ : 0x3;
  if (volumeName && volumeNameSize) volumeName[0] = 0;
  if (fsName) {
    std::basic_string<Char> text(name.begin(), name.end());
    if (fsNameSize <= text.size()) {
      SetLastError(ERROR_MORE_DATA);
      return FALSE;
    }
    std::memcpy(fsName, text.c_str(), (text.size() + 1) * sizeof(Char));
  }
  return TRUE;
}

}  // namespace

BOOL GetVolumeInformationA(LPCSTR lpRootPathName, LPSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                           LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength, LPDWORD lpFileSystemFlags,
                           LPSTR lpFileSystemNameBuffer, DWORD nFileSystemNameSize) {
  std::string path = lpRootPathName ? folio::shell::FileSystemPathA(lpRootPathName) : std::string(".");
  return Volume(path, lpFileSystemNameBuffer, nFileSystemNameSize, lpVolumeSerialNumber, lpMaximumComponentLength,
                lpFileSystemFlags, lpVolumeNameBuffer, nVolumeNameSize);
}

BOOL GetVolumeInformationW(LPCWSTR lpRootPathName, LPWSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                           LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength, LPDWORD lpFileSystemFlags,
                           LPWSTR lpFileSystemNameBuffer, DWORD nFileSystemNameSize) {
  std::string path = lpRootPathName ? folio::shell::LocalPath(lpRootPathName) : std::string(".");
  return Volume(path, lpFileSystemNameBuffer, nFileSystemNameSize, lpVolumeSerialNumber, lpMaximumComponentLength,
                lpFileSystemFlags, lpVolumeNameBuffer, nVolumeNameSize);
}
