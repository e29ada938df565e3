// Open files, folders and deletion over the POSIX calls.
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "file_internal.h"
#include "shell/current_folder.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/script_files.h"
#include "win/commdlg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace folio::shell {

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_FUNCTION;
  }
}

namespace {

// The opens of this process, for the sharing rules.
struct Share {
  DWORD access;
  DWORD shareMode;
};
struct FileId {
  dev_t dev;
  ino_t ino;
  bool operator<(const FileId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};
std::mutex g_sharesLock;
std::map<FileId, std::vector<std::pair<const void*, Share>>> g_shares;

// Other processes see an open's access and sharing through open file
// description locks on marker bytes far past any data: a shared lock on
// kHasRead and kHasWrite for the access it has, on kDeniesRead and
// kDeniesWrite for the sharing it refuses. An open first sets its own
// markers, then looks for markers of others that conflict with it; of two
// racing opens both may fail, never both succeed.
constexpr off_t kMarkers = static_cast<off_t>(1) << 62;
constexpr off_t kHasRead = kMarkers, kHasWrite = kMarkers + 1, kDeniesRead = kMarkers + 2, kDeniesWrite = kMarkers + 3;

bool SetMarker(int fd, off_t at) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether another open holds the marker.
bool MarkerHeld(int fd, off_t at) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A descriptor of the file open for reading, to carry the markers (shared
// locks need one); -1 when the file cannot be read, which leaves other
// processes unaware of this open.
int MarkerDescriptor(int fd, bool readable) {
  if (readable) return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
}

// Sets this open's markers and tells whether an open of another process
// conflicts with it.
bool MarkOpen(int markers, const Share& asked) {
  if (markers < 0) return true;
  const bool reads = asked.access & GENERIC_READ, writes = asked.access & GENERIC_WRITE;
  const bool sharesRead = asked.shareMode & FILE_SHARE_READ, sharesWrite = asked.shareMode & FILE_SHARE_WRITE;
  if ((reads && !SetMarker(markers, kHasRead)) || (writes && !SetMarker(markers, kHasWrite)) ||
      (!sharesRead && !SetMarker(markers, kDeniesRead)) || (!sharesWrite && !SetMarker(markers, kDeniesWrite)))
    return false;
  return !((reads && MarkerHeld(markers, kDeniesRead)) || (writes && MarkerHeld(markers, kDeniesWrite)) ||
           (!sharesRead && MarkerHeld(markers, kHasRead)) || (!sharesWrite && MarkerHeld(markers, kHasWrite)));
}

bool Compatible(const Share& open, const Share& asked) {
  auto reads = [](DWORD a) { return (a & GENERIC_READ) != 0; };
  auto writes = [](DWORD a) { return (a & GENERIC_WRITE) != 0; };
  if (reads(asked.access) && !(open.shareMode & FILE_SHARE_READ)) return false;
  if (writes(asked.access) && !(open.shareMode & FILE_SHARE_WRITE)) return false;
  if (reads(open.access) && !(asked.shareMode & FILE_SHARE_READ)) return false;
  if (writes(open.access) && !(asked.shareMode & FILE_SHARE_WRITE)) return false;
  return true;
}

}  // namespace

OpenFile::~OpenFile() {
  if (fd >= 0) {
    std::lock_guard guard(g_sharesLock);
    auto it = g_shares.find(FileId{dev, ino});
    if (it != g_shares.end()) {
      std::erase_if(it->second, [this](const auto& entry) { return entry.first == this; });
      if (it->second.empty()) g_shares.erase(it);
    }
    ::close(fd);
  }
  if (markers >= 0) ::close(markers);
}

HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  int flags = O_CLOEXEC;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) flags |= O_RDWR;
  else if (access & GENERIC_WRITE) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  if ((flags & O_ACCMODE) == O_RDONLY && (flags & O_CREAT)) flags = (flags & ~O_ACCMODE) | O_RDWR;
  struct stat before {};
  const bool existed = ::stat(path.c_str(), &before) == 0;
  if (existed && S_ISDIR(before.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  ::fstat(fd, &st);
  auto file = std::make_shared<OpenFile>();
  file->path = path;
  file->dev = st.st_dev;
  file->ino = st.st_ino;
  {
    std::lock_guard guard(g_sharesLock);
    auto& opens = g_shares[FileId{st.st_dev, st.st_ino}];
    for (const auto& [owner, open] : opens)
      if (!Compatible(open, Share{access, share})) {
        ::close(fd);
        if (opens.empty()) g_shares.erase(FileId{st.st_dev, st.st_ino});
        if (!existed) ::unlink(path.c_str());
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
      }
    file->fd = fd;
    opens.emplace_back(file.get(), Share{access, share});
  }
  file->markers = MarkerDescriptor(fd, (flags & O_ACCMODE) != O_WRONLY);
  if (!MarkOpen(file->markers, Share{access, share})) {
    if (!existed) ::unlink(path.c_str());
    file.reset();
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) {
    if (::ftruncate(fd, 0) != 0) {
      SetLastError(ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
  }
  SetLastError((disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) && existed ? ERROR_ALREADY_EXISTS
                                                                                          : ERROR_SUCCESS);
  return NewKernelHandle(file);
}

namespace {

// What the Save As dialog asks about: a file, not a folder.
bool FileExists(const char16_t* path) {
  struct stat st {};
  return path && ::stat(LocalPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
[[maybe_unused]] const bool g_dialogsKnowFiles = (folio::win::SetFileDialogExistence(FileExists), true);

}  // namespace

}  // namespace folio::shell

using folio::shell::ErrorFromErrno;
using folio::shell::LocalPath;
using folio::shell::FileSystemPathA;
using folio::shell::OpenFile;

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return folio::shell::Open(FileSystemPathA(lpFileName), dwDesiredAccess, dwShareMode, dwCreationDisposition);
}

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return folio::shell::Open(LocalPath(lpFileName), dwDesiredAccess, dwShareMode, dwCreationDisposition);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPVOID) {
  auto file = folio::shell::KernelObjectAs<OpenFile>(hFile);
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  if (!file) return FALSE;
  ssize_t n;
  do n = ::read(file->fd, lpBuffer, nNumberOfBytesToRead);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten, LPVOID) {
  auto file = folio::shell::KernelObjectAs<OpenFile>(hFile);
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  if (!file) return FALSE;
  const auto* bytes = static_cast<const char*>(lpBuffer);
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = ::write(file->fd, bytes + done, nNumberOfBytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastError(n < 0 ? ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto file = folio::shell::KernelObjectAs<OpenFile>(hFile);
  if (!file) return INVALID_SET_FILE_POINTER;
  long long distance = lpDistanceToMoveHigh
                           ? static_cast<long long>((static_cast<unsigned long long>(*lpDistanceToMoveHigh) << 32) |
                                                    static_cast<DWORD>(lDistanceToMove))
                           : lDistanceToMove;
  int whence = dwMoveMethod == FILE_END ? SEEK_END : dwMoveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_SET;
  off_t at = ::lseek(file->fd, static_cast<off_t>(distance), whence);
  if (at < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<unsigned long long>(at) >> 32);
  return static_cast<DWORD>(at & 0xFFFFFFFF);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto file = folio::shell::KernelObjectAs<OpenFile>(hFile);
  struct stat st {};
  if (!file || ::fstat(file->fd, &st) != 0) return 0xFFFFFFFF;
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(static_cast<unsigned long long>(st.st_size) >> 32);
  return static_cast<DWORD>(st.st_size & 0xFFFFFFFF);
}

BOOL GetFileTime(HANDLE hFile, FILETIME* lpCreationTime, FILETIME* lpLastAccessTime, FILETIME* lpLastWriteTime) {
  auto file = folio::shell::KernelObjectAs<OpenFile>(hFile);
  struct stat st {};
  if (!file) return FALSE;
  if (::fstat(file->fd, &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  const bool fat = folio::shell::IsFatFolder(file->path);
  auto convert = [&](const timespec& ts) {
    return fat ? folio::shell::FatFileTime(ts.tv_sec) : folio::shell::FileTimeFromUnix(ts.tv_sec, ts.tv_nsec);
  };
  if (lpCreationTime) *lpCreationTime = convert(st.st_ctim);
  if (lpLastAccessTime) *lpLastAccessTime = convert(st.st_atim);
  if (lpLastWriteTime) *lpLastWriteTime = convert(st.st_mtim);
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime, const FILETIME* lpLastWriteTime) {
  auto file = folio::shell::KernelObjectAs<OpenFile>(hFile);
  if (!file) return FALSE;
  const bool fat = folio::shell::IsFatFolder(file->path);
  timespec times[2];
  auto convert = [&](const FILETIME* ft, timespec& ts) {
    if (!ft || (ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0)) {
      ts.tv_sec = 0;
      ts.tv_nsec = UTIME_OMIT;
      return;
    }
    long long seconds = 0;
    long nanoseconds = 0;
    folio::shell::UnixFromFileTime(*ft, seconds, nanoseconds);
    if (fat) {
      seconds = folio::shell::FatSeconds(seconds);
      nanoseconds = 0;
    }
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = nanoseconds;
  };
  convert(lpLastAccessTime, times[0]);
  convert(lpLastWriteTime, times[1]);
  if (::futimens(file->fd, times) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

namespace {

DWORD Attributes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return folio::shell::AttributesOf(path, st);
}

BOOL Delete(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(path.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveFolder(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (::rmdir(p.c_str()) != 0) {
    SetLastError(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL Move(const std::string& from, const std::string& to, DWORD flags) {
  struct stat st {};
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::lstat(to.c_str(), &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

}  // namespace

DWORD GetFileAttributesA(LPCSTR lpFileName) { return lpFileName ? Attributes(FileSystemPathA(lpFileName)) : INVALID_FILE_ATTRIBUTES; }
DWORD GetFileAttributesW(LPCWSTR lpFileName) { return lpFileName ? Attributes(LocalPath(lpFileName)) : INVALID_FILE_ATTRIBUTES; }
BOOL DeleteFileA(LPCSTR lpFileName) { return lpFileName && Delete(FileSystemPathA(lpFileName)); }
BOOL DeleteFileW(LPCWSTR lpFileName) { return lpFileName && Delete(LocalPath(lpFileName)); }
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) { return lpPathName && MakeFolder(FileSystemPathA(lpPathName)); }
BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) { return lpPathName && MakeFolder(LocalPath(lpPathName)); }
BOOL RemoveDirectoryA(LPCSTR lpPathName) { return lpPathName && RemoveFolder(FileSystemPathA(lpPathName)); }
BOOL RemoveDirectoryW(LPCWSTR lpPathName) { return lpPathName && RemoveFolder(LocalPath(lpPathName)); }
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  return from && to && Move(FileSystemPathA(from), FileSystemPathA(to), flags);
}
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  return from && to && Move(LocalPath(from), LocalPath(to), flags);
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  if (!lpExistingFileName || !lpNewFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string from = FileSystemPathA(lpExistingFileName), to = FileSystemPathA(lpNewFileName);
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (bFailIfExists ? O_EXCL : 0), 0644);
  if (out < 0) {
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    ::close(in);
    return FALSE;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(to.c_str());
    SetLastError(ERROR_WRITE_FAULT);
  }
  return ok ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  std::vector<char> path(4096);
  while (!::getcwd(path.data(), path.size())) {
    if (errno != ERANGE || path.size() > (1u << 20)) {
      SetLastError(folio::shell::ErrorFromErrno(errno));
      return 0;
    }
    path.resize(path.size() * 2);
  }
  const std::u16string wide = folio::core::Utf8ToUtf16(path.data());
  if (!lpBuffer || wide.size() + 1 > nBufferLength) return static_cast<DWORD>(wide.size() + 1);
  std::memcpy(lpBuffer, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(wide.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
  if (!lpPathName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::chdir(folio::shell::LocalPath(lpPathName).c_str()) != 0) {
    SetLastError(folio::shell::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
