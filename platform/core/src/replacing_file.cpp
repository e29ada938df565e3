#include "core/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace folio::core {

namespace {

// The permissions the new file gets: those of the file it replaces, else
// those a new file gets, never the private ones of a temporary file.
mode_t ModeFor(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int file, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(file, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : m_target(std::move(path)) {
  if (m_target.empty()) {
    Fail(ENOENT);
    return;
  }
  std::string temporary = m_target + ".XXXXXX";
  m_file = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (m_file < 0) {
    Fail(errno);
    return;
  }
  m_temporary = std::move(temporary);
  ::fchmod(m_file, ModeFor(m_target));
}

ReplacingFile::~ReplacingFile() {
  if (m_file >= 0) ::close(m_file);
  if (!m_committed && !m_temporary.empty()) ::unlink(m_temporary.c_str());
}

bool ReplacingFile::Fail(int error) {
  if (m_errorNumber == 0) {
    m_errorNumber = error ? error : EIO;
    m_error = std::strerror(m_errorNumber);
  }
  return false;
}

bool ReplacingFile::CopyTarget() {
  if (Failed()) return false;
  const int source = ::open(m_target.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return errno == ENOENT || Fail(errno);
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = Fail(errno);
      break;
    }
    if (n == 0) break;
    if (!WriteAll(m_file, buffer, static_cast<size_t>(n))) {
      ok = Fail(errno);
      break;
    }
  }
  ::close(source);
  return ok;
}

bool ReplacingFile::Write(std::string_view bytes) {
  if (Failed() || m_file < 0) return false;
  return WriteAll(m_file, bytes.data(), bytes.size()) || Fail(errno);
}

bool ReplacingFile::Commit() {
  if (Failed() || m_file < 0) return false;
  // A full disk may only show when the bytes reach it.
  if (::fsync(m_file) != 0 && errno != EINVAL) return Fail(errno);
  const int file = m_file;
  m_file = -1;
  if (::close(file) != 0) return Fail(errno);
  if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) return Fail(errno);
  m_committed = true;
  return true;
}

}  // namespace folio::core
