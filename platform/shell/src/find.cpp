// Searches over a folder (FindFirstFile and FindNextFile).
#include "core/codepage.h"
#include "core/ascii_text.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "file_internal.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/script_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace folio::shell {

namespace {

struct Entry {
  std::string name;  // UTF-8
  DWORD attributes = 0;
  FILETIME created{}, accessed{}, written{};
  unsigned long long size = 0;
};

struct Search : KernelObject {
  std::vector<Entry> entries;
  size_t next = 0;
};


// Windows wildcard matching without regard to ASCII case; "*.*" is "*".
bool Matches(const char* pattern, const char* name) {
  if (std::strcmp(pattern, "*.*") == 0) pattern = "*";
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starP = pattern++;
      starN = name;
    } else if (*pattern == '?' || (*pattern && core::ToLowerAscii(*pattern) == core::ToLowerAscii(*name))) {
      ++pattern;
      ++name;
    } else if (starP) {
      pattern = starP + 1;
      name = ++starN;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

Entry MakeEntry(const std::string& folder, const std::string& name) {
  Entry e;
  e.name = name;
  std::string path = folder + "/" + name;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    e.attributes = AttributesOf(path, st);
    const bool fat = IsFatFolder(path);
    auto convert = [&](const timespec& ts) { return fat ? FatFileTime(ts.tv_sec) : FileTimeFromUnix(ts.tv_sec, ts.tv_nsec); };
    e.created = convert(st.st_ctim);
    e.accessed = convert(st.st_atim);
    e.written = convert(st.st_mtim);
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<unsigned long long>(st.st_size);
  } else {
    e.attributes = FILE_ATTRIBUTE_NORMAL;
  }
  return e;
}

HANDLE Start(const std::string& path, Entry& first) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  if (slash == 0) folder = "/";
  std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<Search>();
  const bool wild = pattern.find_first_of("*?") != std::string::npos;
  struct stat st {};
  if (!wild && ::stat(path.c_str(), &st) == 0) {
    search->entries.push_back(MakeEntry(folder, pattern));  // the exact name first
  } else {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
      SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names;
    while (dirent* d = ::readdir(dir)) names.emplace_back(d->d_name);
    ::closedir(dir);
    // "." and ".." first, the rest in name order, so a walk is repeatable.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
      return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    for (const auto& name : names)
      if (Matches(pattern.c_str(), name.c_str())) search->entries.push_back(MakeEntry(folder, name));
  }
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  first = search->entries[0];
  search->next = 1;
  return NewKernelHandle(search);
}

bool Next(HANDLE handle, Entry& entry) {
  auto search = KernelObjectAs<Search>(handle);
  if (!search) return false;
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return false;
  }
  entry = search->entries[search->next++];
  return true;
}

template <typename Data, typename Char>
void Fill(const Entry& e, Data* data, const std::basic_string<Char>& name) {
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = e.attributes;
  data->ftCreationTime = e.created;
  data->ftLastAccessTime = e.accessed;
  data->ftLastWriteTime = e.written;
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFF);
  size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
  std::memcpy(data->cFileName, name.data(), n * sizeof(Char));
}

void FillA(const Entry& e, WIN32_FIND_DATAA* data) { Fill(e, data, AnsiPath(e.name)); }
void FillW(const Entry& e, WIN32_FIND_DATAW* data) { Fill(e, data, core::Utf8ToUtf16(e.name)); }

}  // namespace

}  // namespace folio::shell

using folio::shell::Entry;

namespace {

template <typename Data, typename Char, typename Fill>
HANDLE FindFirst(const Char* name, Data* data, std::string (*toPath)(std::basic_string_view<Char>), Fill fill) {
  if (!name || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  Entry first;
  HANDLE h = folio::shell::Start(toPath(name), first);
  if (h != INVALID_HANDLE_VALUE) fill(first, data);
  return h;
}

template <typename Data, typename Fill>
BOOL FindNext(HANDLE search, Data* data, Fill fill) {
  Entry e;
  if (!data || !folio::shell::Next(search, e)) return FALSE;
  fill(e, data);
  return TRUE;
}

std::string PathA(std::string_view s) { return folio::shell::FileSystemPathA(s); }
std::string PathW(std::u16string_view s) { return folio::shell::LocalPath(s); }

}  // namespace

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  return FindFirst(lpFileName, lpFindFileData, PathA, folio::shell::FillA);
}
HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  return FindFirst(lpFileName, lpFindFileData, PathW, folio::shell::FillW);
}
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  return FindNext(hFindFile, lpFindFileData, folio::shell::FillA);
}
BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  return FindNext(hFindFile, lpFindFileData, folio::shell::FillW);
}

BOOL FindClose(HANDLE hFindFile) {
  if (!folio::shell::KernelObjectAs<folio::shell::Search>(hFindFile)) return FALSE;
  return CloseHandle(hFindFile);
}
