#include "dataset/url_attachment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::dataset {
namespace {

class FileHandle {
 public:
  explicit FileHandle(int fd) : m_fd(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (m_fd >= 0) close(m_fd);
  }
  int get() const { return m_fd; }

 private:
  int m_fd;
};

bool NamesPageControl(std::u16string_view text, std::u16string_view ownId) {
  return text.find_first_of(u".\\/:") == std::u16string_view::npos && !core::WcsIEqualAscii(text, ownId);
}

AttachError FromPageControl(IPageBuffer& control, UrlAttachment& out) {
  std::string bytes;
  HRESULT hr = control.GetBuffer2(bytes);
  if (hr == E_OUTOFMEMORY) return AttachError::kControlNoMemory;
  if (FAILED(hr)) {
    bytes.clear();
    hr = control.GetBuffer(bytes);
    if (FAILED(hr)) return hr == E_OUTOFMEMORY ? AttachError::kControlNoMemory : AttachError::kControlFailed;
  }
  out.type = "RTF";
  out.bytes = std::move(bytes);
  out.kind = UrlAttachment::kData;
  return AttachError::kNone;
}

// Reads a whole plain file (a device or a pipe has no end to read to).
AttachError ReadFile(const std::string& path, std::string& bytes) {
  FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return AttachError::kFileUnreadable;
  try {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
      ssize_t n = read(file.get(), chunk, sizeof chunk);
      if (n < 0) return AttachError::kFileUnreadable;
      if (n == 0) break;
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    return AttachError::kNoMemory;
  }
  return AttachError::kNone;
}

}  // namespace

AttachError ReadUrlAttachment(std::u16string_view text, bool setOnClient, const BufferContext& context,
                              UrlAttachment& out) {
  out = UrlAttachment();
  if (text.empty()) return AttachError::kNone;
  if (NamesPageControl(text, context.ownId) && context.page) {
    if (auto control = context.page->FindPageBuffer(text)) return FromPageControl(*control, out);
  }
  if (!setOnClient) {
    out.kind = UrlAttachment::kText;
    out.bytes = core::ToNarrow(text, context.codePage);
    return AttachError::kNone;
  }
  // File names on this platform are UTF-8.
  AttachError error = ReadFile(core::Utf16ToUtf8(text), out.bytes);
  if (error != AttachError::kNone) return error;
  if (out.bytes.empty()) return AttachError::kNone;
  size_t dot = text.rfind(u'.');
  out.type = dot == std::u16string_view::npos ? "NULL" : core::ToNarrow(text.substr(dot + 1, 8), context.codePage);
  out.kind = UrlAttachment::kData;
  return AttachError::kNone;
}

}  // namespace folio::dataset
