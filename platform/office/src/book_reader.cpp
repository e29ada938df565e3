#include "office/book_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "book_readers.h"

namespace folio::office {

std::optional<BookFormat> DetectBookFormat(std::string_view head) {
  static constexpr unsigned char kCompoundFile[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (head.size() >= 8 && std::memcmp(head.data(), kCompoundFile, 8) == 0) return BookFormat::kXls;
  if (head.size() >= 4 && head.substr(0, 4) == std::string_view("PK\x03\x04", 4)) return BookFormat::kXlsx;
  return std::nullopt;
}

std::unique_ptr<Book> ReadBook(const std::string& path, std::string* error, const ReadLimits& limits) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = "The file cannot be opened: " + std::string(std::strerror(errno)) + ".";
    return nullptr;
  }
  char head[8];
  const size_t got = std::fread(head, 1, sizeof head, file);
  const int readError = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (readError) {
    *error = "The file cannot be opened: " + std::string(std::strerror(readError)) + ".";
    return nullptr;
  }
  const std::optional<BookFormat> format = DetectBookFormat(std::string_view(head, got));
  if (!format) {
    *error = "The file is not a spreadsheet book (.xls or .xlsx).";
    return nullptr;
  }
  if (*format == BookFormat::kXls) return ReadXlsFile(path, error);
  std::string why;
  std::unique_ptr<ZipPackage> package = ZipPackage::OpenFile(path, &why);
  if (!package) {
    *error = "The .xlsx book cannot be read: " + why + ".";
    return nullptr;
  }
  package->SetPartLimit(limits.partBytes);
  return ReadXlsxPackage(*package, error);
}

std::unique_ptr<Book> ReadXlsxBytes(std::string_view bytes, std::string* error, const ReadLimits& limits) {
  std::string why;
  std::unique_ptr<ZipPackage> package = ZipPackage::OpenMemory(bytes.data(), bytes.size(), &why);
  if (!package) {
    *error = "The .xlsx book cannot be read: " + why + ".";
    return nullptr;
  }
  package->SetPartLimit(limits.partBytes);
  return ReadXlsxPackage(*package, error);
}

}  // namespace folio::office
