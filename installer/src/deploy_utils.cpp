#include "installer/deploy_utils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "com/registry.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "shell/files.h"
#include "text_util.h"

namespace folio::installer {

namespace {

constexpr char16_t kBrowserKey[] = u"SOFTWARE\\Microsoft\\Internet Explorer";
constexpr char kAllSitesKeyHead[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats";
constexpr char kAllSitesKeyTail[] = "\\iexplore\\AllowedDomains\\*";

std::string FormatTime(const SYSTEMTIME& st) {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond);
  return text;
}

// The local time a FILETIME (UTC) names, as a time text.
bool TimeText(const FILETIME& utc, std::string& text) {
  FILETIME local;
  SYSTEMTIME fields;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &fields)) return false;
  text = FormatTime(fields);
  return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

int Sign(int compared) { return compared < 0 ? -1 : compared > 0 ? 1 : 0; }

std::u16string AllSitesKey(const std::string& clsid) {
  return Wide(std::string(kAllSitesKeyHead) + "\\" + clsid + kAllSitesKeyTail);
}

}  // namespace

int GetFileTimeText(const std::string& path, std::string& timeText) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  FILETIME written{};
  bool ok = GetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  std::string text;
  if (!ok || !TimeText(written, text)) return 0;
  timeText = text;
  return 1;
}

int GetLongPathText(const std::string& path, std::string& longPath) {
  longPath.clear();
  size_t separator = path.size() > 2 ? path.find('/', 2) : std::string::npos;
  if (separator == std::string::npos) {
    longPath = path;
    return static_cast<int>(longPath.size());
  }
  std::string head;
  size_t last = path.find_last_of('/');
  if (GetLongPathText(path.substr(0, last), head) == 0) return 0;
  head += "/";
  if (path.back() != '/') {
    // Looked up in the folder as the file system spells it: names differing
    // only in case are one name to the lookup, not to the folders above it.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((head + path.substr(last + 1)).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    FindClose(search);
    head += found.cFileName;
  }
  longPath = head;
  return static_cast<int>(longPath.size());
}

int CreateDirectoryTree(const std::string& folder) {
  std::string text;
  for (char c : folder)
    if (c != '"') text += c;
  text = ReplaceAll(text, "//", "/");
  text += "/";
  text = ReplaceAll(text, "//", "/");
  // From the fourth character on: past a prefix such as "C:/".
  for (size_t i = 3; i < text.size(); ++i)
    if (text[i] == '/') CreateDirectoryA(text.substr(0, i).c_str(), nullptr);
  DWORD attributes = GetFileAttributesA(text.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int CompareFileTimeText(const std::string& expected, const std::string& actual, const std::string& folder) {
  std::string place;
  for (char c : folder)
    if (c != '"') place += c;
  std::string root;
  if (!place.empty() && place[0] == '/') {
    root = place;
  } else if (size_t slash = place.find('/'); slash != std::string::npos) {
    root = place.substr(0, slash + 1);
  }
  char fileSystem[64] = "";
  bool named = !root.empty() && GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                                      sizeof fileSystem);
  if (named && std::strcmp(fileSystem, "NTFS") == 0) return Sign(std::strcmp(expected.c_str(), actual.c_str()));

  // Other file systems keep times their own way: store the expected time in
  // a probe file there and read back what the volume made of it.
  std::vector<std::string> halves = Split(expected, ' ');
  if (halves.size() != 2) return -2;
  std::vector<std::string> date = Split(halves[0], '-'), time = Split(halves[1], ':');
  if (date.size() != 3 || time.size() != 3) return -2;
  SYSTEMTIME fields{};
  fields.wYear = static_cast<WORD>(std::atoi(date[0].c_str()));
  fields.wMonth = static_cast<WORD>(std::atoi(date[1].c_str()));
  fields.wDay = static_cast<WORD>(std::atoi(date[2].c_str()));
  fields.wHour = static_cast<WORD>(std::atoi(time[0].c_str()));
  fields.wMinute = static_cast<WORD>(std::atoi(time[1].c_str()));
  fields.wSecond = static_cast<WORD>(std::atoi(time[2].c_str()));
  FILETIME local, utc;
  if (!SystemTimeToFileTime(&fields, &local) || !LocalFileTimeToFileTime(&local, &utc)) return -2;

  std::string probeFolder = ReplaceAll(place, "//", "/");
  if (probeFolder.empty() || probeFolder.back() != '/') probeFolder += "/";
  std::string probe;
  for (unsigned n = 0; n <= 0xFFFFF; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "TMP%05X.TMP", n);
    std::string candidate = probeFolder + name;
    HANDLE existing = CreateFileA(candidate.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
      probe = candidate;
      break;
    }
    CloseHandle(existing);
  }
  if (probe.empty()) return -2;
  HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -2;
  FILETIME stored{};
  bool ok = SetFileTime(file, nullptr, nullptr, &utc) && GetFileTime(file, nullptr, nullptr, &stored);
  CloseHandle(file);
  DeleteFileA(probe.c_str());
  std::string normalised;
  if (!ok || !TimeText(stored, normalised)) return -2;
  return Sign(std::strcmp(normalised.c_str(), actual.c_str()));
}

int CompareVersionText(const std::string& a, const std::string& b) {
  auto fields = [](const std::string& text) {
    std::string plain;
    for (char c : text)
      if (c != ' ') plain += c;
    // An empty text has no fields: against any version it is incomparable.
    return plain.empty() ? std::vector<std::string>() : Split(plain, ',');
  };
  std::vector<std::string> left = fields(a), right = fields(b);
  for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
    long x = std::atol(left[i].c_str()), y = std::atol(right[i].c_str());
    if (x != y) return x > y ? 1 : -1;
  }
  return left.size() == right.size() ? 0 : -2;
}

int GetBrowserVersion() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBrowserKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  WCHAR value[128] = {};
  DWORD size = sizeof value - sizeof(WCHAR);  // 256 bytes
  DWORD type = 0;
  LSTATUS status = RegQueryValueExW(key, u"Version", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return -1;
  std::string text = Narrow(value);
  return std::atoi(text.substr(0, text.find('.')).c_str());
}

int IsControlAllowedOnAllSites(const std::string& clsid) {
  return com::RegKeyExists(HKEY_CURRENT_USER, AllSitesKey(clsid)) ? 1 : 0;
}

void AllowControlOnAllSites(const std::string& clsid) {
  std::u16string path = AllSitesKey(clsid);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS &&
      RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
          ERROR_SUCCESS)
    return;
  RegCloseKey(key);
}

void SetInstallerOption(const std::string& name, DWORD value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kInstallerOptionKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
      RegCreateKeyExW(HKEY_CURRENT_USER, kInstallerOptionKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  std::u16string valueName = Wide(name);
  RegSetValueExW(key, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

long long GetInstallerOption(const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kInstallerOptionKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  std::u16string valueName = Wide(name);
  DWORD value = 0, size = sizeof value, type = 0;
  LSTATUS status =
      RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? static_cast<long long>(value) : -1;
}

}  // namespace folio::installer
