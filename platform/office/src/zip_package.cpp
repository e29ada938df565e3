#include "zip_package.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace folio::office {

namespace {

constexpr size_t kPieceSize = 64 * 1024;

std::string ZipErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

}  // namespace

std::unique_ptr<ZipPackage> ZipPackage::OpenFile(const std::string& path, std::string* error) {
  int code = 0;
  zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    *error = ZipErrorText(&e);
    return nullptr;
  }
  return std::unique_ptr<ZipPackage>(new ZipPackage(archive));
}

std::unique_ptr<ZipPackage> ZipPackage::OpenMemory(const void* bytes, size_t size, std::string* error) {
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* source = zip_source_buffer_create(bytes, size, 0, &e);
  if (!source) {
    *error = ZipErrorText(&e);
    return nullptr;
  }
  zip* archive = zip_open_from_source(source, ZIP_RDONLY, &e);
  if (!archive) {
    zip_source_free(source);
    *error = ZipErrorText(&e);
    return nullptr;
  }
  zip_error_fini(&e);
  return std::unique_ptr<ZipPackage>(new ZipPackage(archive));
}

ZipPackage::~ZipPackage() { zip_discard(m_archive); }

bool ZipPackage::Has(std::string_view name) const {
  return zip_name_locate(m_archive, std::string(name).c_str(), ZIP_FL_NOCASE) >= 0;
}

bool ZipPackage::Read(std::string_view name, const Sink& sink, std::string* error) const {
  const std::string part(name);
  const zip_int64_t index = zip_name_locate(m_archive, part.c_str(), ZIP_FL_NOCASE);
  if (index < 0) {
    *error = "the part " + part + " is missing";
    return false;
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    *error = "the part " + part + " cannot be read: " + zip_strerror(m_archive);
    return false;
  }
  if (stat.size > m_partLimit) {
    *error = "the part " + part + " declares " + std::to_string(stat.size) + " bytes, more than the limit of " +
             std::to_string(m_partLimit);
    return false;
  }
  zip_file_t* file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    *error = "the part " + part + " cannot be opened: " + zip_strerror(m_archive);
    return false;
  }
  std::vector<char> piece(kPieceSize);
  std::uint64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(file, piece.data(), piece.size());
    if (n < 0) {
      *error = "the part " + part + " is damaged: " + zip_error_strerror(zip_file_get_error(file));
      ok = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > stat.size) {
      *error = "the part " + part + " holds more than the " + std::to_string(stat.size) + " bytes it declares";
      ok = false;
      break;
    }
    if (!sink(piece.data(), static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  zip_fclose(file);
  return ok;
}

}  // namespace folio::office
