#include "office/book_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "book_writers.h"
#include "core/replacing_file.h"

namespace folio::office {

std::uint16_t PasswordHash(std::u16string_view password) {
  // Each character is shifted left by its place (from 1), the bits that
  // pass bit 14 coming back at the bottom; then the length and a constant.
  std::uint64_t hash = 0;
  for (size_t i = 0; i < password.size(); ++i) {
    const std::uint64_t value = static_cast<std::uint64_t>(password[i]) << ((i + 1) % 48);
    hash ^= (value & 0x7FFF) | (value >> 15);
  }
  hash ^= password.size();
  hash ^= 0xCE4B;
  return static_cast<std::uint16_t>(hash);
}

DistinctStyles GatherStyles(const Book& book, bool usedOnly) {
  DistinctStyles distinct;
  distinct.place.assign(book.StyleCount(), -1);
  std::vector<bool> wanted(book.StyleCount(), !usedOnly);
  if (usedOnly)
    for (int s = 0; s < book.SheetCount(); ++s)
      for (const Sheet::Row& row : book.SheetAt(s)->Rows())
        for (const Cell& cell : row.cells) wanted[cell.style] = true;
  for (size_t i = 1; i < wanted.size(); ++i) {
    if (!wanted[i]) continue;
    const CellStyle& style = book.Style(static_cast<std::uint32_t>(i));
    if (style == CellStyle{}) continue;
    auto known = std::find(distinct.styles.begin(), distinct.styles.end(), style);
    if (known == distinct.styles.end()) known = distinct.styles.insert(distinct.styles.end(), style);
    distinct.place[i] = static_cast<int>(known - distinct.styles.begin());
  }
  return distinct;
}

unsigned StoredWidth(double characters) {
  characters = std::clamp(characters, 0.0, 255.0);
  const long pixels = characters < 1 ? std::lround(characters * 12) : std::lround(characters * 7) + 5;
  return static_cast<unsigned>(std::min(65535L, pixels * 256 / 7));
}

bool WriteFileReplacing(const std::string& path, std::string* error,
                        const std::function<bool(const std::string& temporary, std::string* error)>& write) {
  if (path.empty()) {
    *error = "No file was named.";
    return false;
  }
  core::ReplacingFile file(path);
  auto failed = [&] {
    *error = "The book cannot be written there: " + file.Error() + ".";
    return false;
  };
  if (file.Failed()) return failed();
  if (!write(file.TemporaryPath(), error)) return false;
  return file.Commit() || failed();
}

bool WriteBytesReplacing(const std::string& path, std::string_view bytes, const std::string& what,
                         std::string* error) {
  if (path.empty()) {
    *error = "No file was named.";
    return false;
  }
  core::ReplacingFile file(path);
  if (file.Failed()) {
    *error = "The book cannot be written there: " + file.Error() + ".";
    return false;
  }
  if (file.Write(bytes) && file.Commit()) return true;
  *error = what + ": " + file.Error() + ".";
  return false;
}

bool CloseWrittenFile(std::FILE* file, bool written, const std::string& what, std::string* error) {
  int reason = written ? 0 : errno;
  if (std::fclose(file) != 0 && reason == 0) reason = errno;
  if (written && reason == 0) return true;
  *error = what + ": " + std::strerror(reason ? reason : EIO) + ".";
  return false;
}

bool WriteBook(const Book& book, const std::string& path, std::string* error) {
  return WriteFileReplacing(path, error, [&](const std::string& temporary, std::string* why) {
    switch (book.Format()) {
      case BookFormat::kXls: return WriteXlsFile(book, temporary, why);
      case BookFormat::kOds: return WriteOdsFile(book, temporary, why);
      case BookFormat::kXlsx: break;
    }
    return WriteXlsxFile(book, temporary, why);
  });
}

}  // namespace folio::office
