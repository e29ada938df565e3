#include "file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/wtext.h"
#include "net/file_url.h"
#include "net/mime.h"
#include "net/url.h"

namespace folio::net::detail {

namespace {

constexpr size_t kChunkSize = 64 * 1024;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

HRESULT ResultOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return INET_E_RESOURCE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return E_ACCESSDENIED;
    case ENOMEM:
      return E_OUTOFMEMORY;
    default:
      return INET_E_DOWNLOAD_FAILURE;
  }
}

std::u16string ErrorText(const std::u16string& path, int error) {
  return path + u": " + core::Utf8ToUtf16(std::strerror(error));
}

void ReadFile(TransferChannel& channel) {
  const std::u16string& url = channel.GetRequest().url;
  auto path = IsLocalPath(url) ? std::optional<std::u16string>(url) : FileUrlToPath(url);
  if (!path) {
    channel.Complete(INET_E_INVALID_URL, u"Not a local file: " + url);
    return;
  }
  std::string nativePath = core::Utf16ToUtf8(*path);
  // Not blocking: a named pipe must not hold the worker at the open.
  FileDescriptor fd(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    int error = errno;
    channel.Complete(ResultOfErrno(error), ErrorText(*path, error));
    return;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    int error = errno;
    channel.Complete(ResultOfErrno(error), ErrorText(*path, error));
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    channel.Complete(INET_E_RESOURCE_NOT_FOUND, *path + u": not a file");
    return;
  }
  Response response;
  response.mimeType = MimeTypeForPath(*path);
  response.totalSize = static_cast<ULONGLONG>(st.st_size);
  if (!channel.Respond(response)) return;
  std::vector<char> buffer(kChunkSize);
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      channel.Complete(INET_E_DOWNLOAD_FAILURE, ErrorText(*path, error));
      return;
    }
    if (n == 0) break;
    if (!channel.Data(std::string_view(buffer.data(), static_cast<size_t>(n)))) return;
  }
  channel.Complete(S_OK);
}

}  // namespace

bool FileSource::Claims(std::u16string_view url) const {
  return IsLocalPath(url) || UrlScheme(url) == u"file";
}

void FileSource::Begin(std::shared_ptr<TransferChannel> channel) { m_workers.Run(std::move(channel), ReadFile); }

}  // namespace folio::net::detail
