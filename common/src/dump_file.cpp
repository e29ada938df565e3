#include "common/dump_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "core/clock.h"
#include "core/wtext.h"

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
                            std::u16string_view controlName, const std::tm& local) {
  std::u16string_view page = pageUrl;
  if (size_t slash = page.rfind(u'/'); slash != std::u16string_view::npos) page.remove_prefix(slash + 1);
  if (size_t dot = page.rfind(u'.'); dot != std::u16string_view::npos) page = page.substr(0, dot);
  std::u16string stamp = u"__" + core::FormatInt(local.tm_year + 1900) + TwoDigits(local.tm_mon + 1) +
                         TwoDigits(local.tm_mday) + u"_" + TwoDigits(local.tm_hour) + TwoDigits(local.tm_min) +
                         TwoDigits(local.tm_sec) + u".dat";
  std::u16string name = SafeLeafName(std::u16string(page) + u"__" + std::u16string(controlName));
  // A long page name or id gives way to the stamp, which tells the files apart.
  if (name.size() + stamp.size() > kMaxLeafUnits) name.resize(kMaxLeafUnits - stamp.size());
  return std::u16string(folder) + SafeLeafName(name + stamp);
}

std::u16string DumpFileNameNow(std::u16string_view pageUrl, std::u16string_view controlName) {
  const std::time_t now = std::chrono::system_clock::to_time_t(core::CurrentClock().WallNow());
  std::tm local{};
  localtime_r(&now, &local);
  return DumpFileName(TempFolder(), pageUrl, controlName, local);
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

// The file opened for appending (made when missing); -1 when it cannot be.
// The temporary folder is every user's: a name there that is a symbolic
// link (to a file of the user's elsewhere, put there by anyone) is not
// followed, so a copy never leaves the folder.
int OpenForAppending(std::u16string_view path) {
  int fd;
  do {
    fd = ::open(core::Utf16ToUtf8(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

bool AppendToFile(std::u16string_view path, std::string_view bytes) {
  const int fd = OpenForAppending(path);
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

bool CanAppendTo(std::u16string_view path) {
  const int fd = OpenForAppending(path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace folio::common
