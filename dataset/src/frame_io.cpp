// The record file: folder, name, the file and its record caches.
#include "dataset/frame_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "com/registry.h"
#include "core/wtext.h"

namespace folio::dataset {

std::string ResolveRecordFolder(std::u16string_view setting, std::string base) {
  if (base.empty()) base = com::FolioHome();
  if (base.empty()) return {};
  std::vector<std::string> components;
  std::u16string component;
  auto take = [&] {
    if (component.find(u'%') != std::u16string::npos) {
      std::u16string name;
      for (char16_t c : component)
        if (c != u'%') name.push_back(c);
      const char* value = std::getenv(core::Utf16ToUtf8(name).c_str());
      component = value ? core::Utf8ToUtf16(value) : name;
    }
    if (!component.empty()) components.push_back(core::Utf16ToUtf8(component));
    component.clear();
  };
  for (char16_t c : setting) {
    if (c == u'/' || c == u'\\') {
      take();
    } else if (c == u':') {
      // A drive: what came before it names no folder here.
      component.clear();
      components.clear();
    } else {
      component.push_back(c);
    }
  }
  take();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base;
  for (const std::string& c : components) {
    folder += '/';
    folder += c;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno == ENOENT) return {};
  }
  return folder;
}

std::string RecordFilePath(const std::string& folder, std::u16string_view name) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  path += '/';
  if (name.empty()) {
    char temp[16];
    std::snprintf(temp, sizeof temp, "QvD%X.TMP", static_cast<unsigned>(::syscall(SYS_gettid)) & 0xFFFFu);
    return path + temp;
  }
  std::u16string clean(name);
  for (char16_t& c : clean)
    if (std::u16string_view(u"\"*/:<>?\\|").find(c) != std::u16string_view::npos) c = u'.';
  return path + core::Utf16ToUtf8(clean);
}

// ---- The file -----------------------------------------------------------------------

bool CDataFrameIO::CreateNew(const std::string& path) {
  if (IsOpen()) return true;
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  m_fd = fd;
  m_path = path;
  if (WriteRaw(kFrameSignature.data(), kFrameSignature.size(), 0) !=
      static_cast<std::int64_t>(kFrameSignature.size())) {
    Close();
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

bool CDataFrameIO::OpenExisting(const std::string& path) {
  if (IsOpen()) return true;
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_path = path;
  return true;
}

void CDataFrameIO::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

std::int64_t CDataFrameIO::WriteAt(const void* data, std::size_t size, std::uint64_t logical) {
  return WriteRaw(data, size, logical + kFrameSignature.size());
}

std::int64_t CDataFrameIO::WriteRaw(const void* data, std::size_t size, std::uint64_t offset) {
  if (!IsOpen()) return -1;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(m_fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t CDataFrameIO::ReadRaw(void* data, std::size_t size, std::uint64_t offset) {
  if (!IsOpen()) return -1;
  auto* bytes = static_cast<std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(m_fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;  // the end of the file
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t CDataFrameIO::ReadAt(void* data, std::size_t size, std::uint64_t logical) {
  return ReadRaw(data, size, logical + kFrameSignature.size());
}

std::uint64_t CDataFrameIO::FileSize() const {
  struct stat st;
  if (!IsOpen() || ::fstat(m_fd, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

int CDataFrameIO::CheckSignature(const std::string& path) {
  CDataFrameIO file;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  file.m_fd = fd;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  if (st.st_size == 0) return 1;
  char head[13];
  return file.ReadRaw(head, sizeof head, 0) == 13 && std::string_view(head, 13) == kFrameSignature ? 1 : 0;
}

bool CDataFrameIO::Delete(const std::string& path) {
  struct stat st;
  if (path.empty()) return false;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (CheckSignature(path) != 1) return false;
  return ::unlink(path.c_str()) == 0;
}

// ---- Record caches ----------------------------------------------------------------------

void CDataFrameIOStorage::Size(int size, int records) {
  recordSize = size > 0 ? size : 1;
  capacity = records;
  if (static_cast<std::int64_t>(capacity) * recordSize > kMaxBytes)
    capacity = std::max<int>(1, static_cast<int>(kMaxBytes / recordSize));
  buffer.assign(static_cast<std::size_t>(capacity) * recordSize, 0);
  Empty();
}

}  // namespace folio::dataset
