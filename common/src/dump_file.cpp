#include "common/dump_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "core/clock.h"
#include "core/guid.h"
#include "core/wtext.h"
#include "shell/script_files.h"
#include "win/msgbox.h"

namespace folio::common {

namespace {

// The longest file name the file systems take, in bytes; counted here in
// UTF-16 units, with room for what one unit may take in UTF-8.
constexpr size_t kMaxLeafUnits = 255 / 3;

std::u16string TwoDigits(int value) {
  std::u16string text = core::FormatInt(value);
  return text.size() < 2 ? u"0" + text : text;
}

}  // namespace

std::u16string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return core::Utf8ToUtf16(folder);
}

std::u16string SafeLeafName(std::u16string_view name) {
  std::u16string leaf;
  leaf.reserve(name.size());
  for (char16_t c : name) {
    if (c == u'/' || c == u'\\' || c == 0) c = u'_';
    else if (c == u'.' && !leaf.empty() && leaf.back() == u'.') c = u'_';
    leaf += c;
  }
  if (leaf.empty() || leaf == u".") leaf = u"_";
  return leaf;
}

std::u16string DumpFileName(std::u16string_view folder, std::u16string_view pageUrl,
                            std::u16string_view controlName, const std::tm& local, std::u16string_view tag) {
  std::u16string_view page = pageUrl;
  if (size_t slash = page.rfind(u'/'); slash != std::u16string_view::npos) page.remove_prefix(slash + 1);
  if (size_t dot = page.rfind(u'.'); dot != std::u16string_view::npos) page = page.substr(0, dot);
  std::u16string stamp = u"__" + core::FormatInt(local.tm_year + 1900) + TwoDigits(local.tm_mon + 1) +
                         TwoDigits(local.tm_mday) + u"_" + TwoDigits(local.tm_hour) + TwoDigits(local.tm_min) +
                         TwoDigits(local.tm_sec) + (tag.empty() ? u"" : u"_" + std::u16string(tag)) + u".dat";
  std::u16string name = SafeLeafName(std::u16string(page) + u"__" + std::u16string(controlName));
  // A long page name or id gives way to the stamp, which tells the files apart.
  if (name.size() + stamp.size() > kMaxLeafUnits) name.resize(kMaxLeafUnits - stamp.size());
  return std::u16string(folder) + SafeLeafName(name + stamp);
}

std::u16string DiagnosisFilePath(std::u16string_view scriptPath) {
  std::u16string_view leaf = scriptPath;
  if (size_t cut = leaf.find_last_of(u"/\\"); cut != std::u16string_view::npos) leaf.remove_prefix(cut + 1);
  // A name cut to what a file name may hold, as the dump names are.
  std::u16string name = SafeLeafName(leaf);
  if (name.size() > kMaxLeafUnits) name = SafeLeafName(name.substr(0, kMaxLeafUnits));
  return TempFolder() + name;
}

namespace {

// Whom a file is written for.
enum class Writer {
  kDump,  // a dump: the file is made readable by this user only, and must be this user's with one name
  kNamed,  // a file the page or its user named
};

// The file opened for appending (made when missing; with O_EXCL, made anew
// or not at all); -1 when it cannot be, or is not a file the writer may
// write. A name that is a symbolic link is not followed; one that is a
// FIFO is not waited on (a writer would wait until someone reads); one
// that is a device, or (for a dump) another user's file or one with a
// second name (a hard link to a file elsewhere), is not written.
int OpenToAppend(std::u16string_view path, Writer writer, int extraFlags = 0) {
  const std::string native = core::Utf16ToUtf8(path);
  const mode_t mode = writer == Writer::kDump ? 0600 : 0666;
  int fd;
  do {
    fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | extraFlags, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat status {};
  bool writable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  if (writer == Writer::kDump) writable = writable && status.st_uid == ::geteuid() && status.st_nlink == 1;
  if (!writable) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool AppendTo(std::u16string_view path, std::string_view bytes, Writer writer) {
  const int fd = OpenToAppend(path, writer);
  if (fd < 0) return false;
  bool written = true;
  while (written && !bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) bytes.remove_prefix(static_cast<size_t>(n));
  }
  return ::close(fd) == 0 && written;
}

// Twelve hexadecimal digits from the system's random source.
std::u16string RandomTag() {
  GUID guid{};
  ::CoCreateGuid(&guid);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&guid);
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string tag;
  for (size_t i = 0; i < 6; ++i) {
    tag += kDigits[bytes[10 + i] >> 4];
    tag += kDigits[bytes[10 + i] & 15];
  }
  return tag;
}

}  // namespace

bool PageMayWriteDumps(std::u16string_view pageUrl, std::u16string_view what, std::u16string_view caption) {
  if (shell::PageMayNameFiles(pageUrl)) return true;
  const std::u16string text = std::u16string(what) +
                              u": a page of this zone may not write files on this computer (a page of this computer "
                              u"or of a trusted site may). Nothing is written.";
  MessageBoxW(nullptr, text.c_str(), std::u16string(caption).c_str(), MB_OK);
  return false;
}

std::optional<std::u16string> NewDumpFile(std::u16string_view pageUrl, std::u16string_view controlName) {
  const std::time_t now = std::chrono::system_clock::to_time_t(core::CurrentClock().WallNow());
  std::tm local{};
  localtime_r(&now, &local);
  // A name taken (by chance, or by someone who put a file there) is left
  // alone: another tag is drawn.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::u16string path = DumpFileName(TempFolder(), pageUrl, controlName, local, RandomTag());
    const int fd = OpenToAppend(path, Writer::kDump, O_EXCL);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

bool AppendToDump(std::u16string_view path, std::string_view bytes) { return AppendTo(path, bytes, Writer::kDump); }

bool AppendToFile(std::u16string_view path, std::string_view bytes) { return AppendTo(path, bytes, Writer::kNamed); }

}  // namespace folio::common
