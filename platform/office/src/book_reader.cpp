#include "office/book_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "book_readers.h"

namespace folio::office {

namespace {

// The book of a package just opened (null when it could not be, for
// `why`), in its format.
std::unique_ptr<Book> ReadPackage(BookFormat format, ZipPackage* package, const std::string& why,
                                  const ReadLimits& limits, std::string* error) {
  if (!package) {
    *error = std::string(format == BookFormat::kOds ? "The .ods" : "The .xlsx") + " book cannot be read: " + why + ".";
    return nullptr;
  }
  package->SetPartLimit(limits.partBytes);
  return format == BookFormat::kOds ? ReadOdsPackage(*package, error) : ReadXlsxPackage(*package, error);
}

// The format of a package whose first entry did not name it (.xlsx, as
// far as its first bytes go): an .ods book written without its media type
// first still holds its content part, and no .xlsx relationships.
BookFormat PackageFormat(const ZipPackage& package) {
  return package.Has("content.xml") && !package.Has("_rels/.rels") ? BookFormat::kOds : BookFormat::kXlsx;
}

}  // namespace

std::optional<BookFormat> DetectBookFormat(std::string_view head) {
  static constexpr unsigned char kCompoundFile[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (head.size() >= 8 && std::memcmp(head.data(), kCompoundFile, 8) == 0) return BookFormat::kXls;
  if (head.size() < 4 || head.substr(0, 4) != std::string_view("PK\x03\x04", 4)) return std::nullopt;
  // An OpenDocument package starts with its media type, uncompressed.
  if (head.size() >= 38 && head.substr(30, 8) == "mimetype") {
    const size_t nameLength = static_cast<unsigned char>(head[26]) | (static_cast<unsigned char>(head[27]) << 8);
    const size_t extraLength = static_cast<unsigned char>(head[28]) | (static_cast<unsigned char>(head[29]) << 8);
    const std::string_view type = head.substr(std::min(head.size(), 30 + nameLength + extraLength));
    if (nameLength == 8 && type.starts_with(kOdsMediaType)) return BookFormat::kOds;
    return std::nullopt;  // another kind of OpenDocument
  }
  return BookFormat::kXlsx;
}

std::unique_ptr<Book> ReadBook(const std::string& path, std::string* error, const ReadLimits& limits) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = "The file cannot be opened: " + std::string(std::strerror(errno)) + ".";
    return nullptr;
  }
  char head[kBookHeadSize];
  const size_t got = std::fread(head, 1, sizeof head, file);
  const int readError = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (readError) {
    *error = "The file cannot be opened: " + std::string(std::strerror(readError)) + ".";
    return nullptr;
  }
  const std::optional<BookFormat> format = DetectBookFormat(std::string_view(head, got));
  if (!format) {
    *error = "The file is not a spreadsheet book (.xls, .xlsx or .ods).";
    return nullptr;
  }
  if (*format == BookFormat::kXls) return ReadXlsFile(path, error);
  std::string why;
  std::unique_ptr<ZipPackage> package = ZipPackage::OpenFile(path, &why);
  const BookFormat kind = *format == BookFormat::kXlsx && package ? PackageFormat(*package) : *format;
  return ReadPackage(kind, package.get(), why, limits, error);
}

std::unique_ptr<Book> ReadXlsxBytes(std::string_view bytes, std::string* error, const ReadLimits& limits) {
  std::string why;
  std::unique_ptr<ZipPackage> package = ZipPackage::OpenMemory(bytes.data(), bytes.size(), &why);
  return ReadPackage(BookFormat::kXlsx, package.get(), why, limits, error);
}

std::unique_ptr<Book> ReadOdsBytes(std::string_view bytes, std::string* error, const ReadLimits& limits) {
  std::string why;
  std::unique_ptr<ZipPackage> package = ZipPackage::OpenMemory(bytes.data(), bytes.size(), &why);
  return ReadPackage(BookFormat::kOds, package.get(), why, limits, error);
}

}  // namespace folio::office
