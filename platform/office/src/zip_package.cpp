#include "zip_package.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/ascii_text.h"
#include "zip_library.h"

namespace folio::office {

namespace {

constexpr size_t kPieceSize = 64 * 1024;

// Archives are opened only once the library is loaded.
const ZipLibrary& Lib() { return *Zip(); }

std::string ZipErrorText(zip_error_t* error) {
  std::string text = Lib().zip_error_strerror(error);
  Lib().zip_error_fini(error);
  return text;
}

// A package holds each part once: two entries of one name (part names
// ignore ASCII case) leave open which of them is the part, and readers
// differ on it, so such a package is refused whole.
bool EachPartOnce(zip* archive, std::string* error) {
  const zip_int64_t count = Lib().zip_get_num_entries(archive, 0);
  std::unordered_set<std::string> names;
  names.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = Lib().zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    if (!name) continue;
    if (!names.insert(core::ToLowerAscii(name)).second) {
      *error = std::string("it holds the part ") + name + " twice";
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<ZipPackage> ZipPackage::OpenFile(const std::string& path, std::string* error) {
  if (!Zip()) {
    *error = kZipMissing;
    return nullptr;
  }
  int code = 0;
  zip* archive = Lib().zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    zip_error_t e;
    Lib().zip_error_init_with_code(&e, code);
    *error = ZipErrorText(&e);
    return nullptr;
  }
  auto package = std::unique_ptr<ZipPackage>(new ZipPackage(archive));
  if (!EachPartOnce(archive, error)) return nullptr;
  return package;
}

std::unique_ptr<ZipPackage> ZipPackage::OpenMemory(const void* bytes, size_t size, std::string* error) {
  if (!Zip()) {
    *error = kZipMissing;
    return nullptr;
  }
  zip_error_t e;
  Lib().zip_error_init(&e);
  zip_source_t* source = Lib().zip_source_buffer_create(bytes, size, 0, &e);
  if (!source) {
    *error = ZipErrorText(&e);
    return nullptr;
  }
  zip* archive = Lib().zip_open_from_source(source, ZIP_RDONLY, &e);
  if (!archive) {
    Lib().zip_source_free(source);
    *error = ZipErrorText(&e);
    return nullptr;
  }
  Lib().zip_error_fini(&e);
  auto package = std::unique_ptr<ZipPackage>(new ZipPackage(archive));
  if (!EachPartOnce(archive, error)) return nullptr;
  return package;
}

ZipPackage::~ZipPackage() { Lib().zip_discard(m_archive); }

bool ZipPackage::Has(std::string_view name) const {
  return Lib().zip_name_locate(m_archive, std::string(name).c_str(), ZIP_FL_NOCASE) >= 0;
}

bool ZipPackage::Read(std::string_view name, const Sink& sink, std::string* error) const {
  const std::string part(name);
  const zip_int64_t index = Lib().zip_name_locate(m_archive, part.c_str(), ZIP_FL_NOCASE);
  if (index < 0) {
    *error = "the part " + part + " is missing";
    return false;
  }
  zip_stat_t stat;
  Lib().zip_stat_init(&stat);
  if (Lib().zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE)) {
    *error = "the part " + part + " cannot be read: " + Lib().zip_strerror(m_archive);
    return false;
  }
  if (stat.size > m_partLimit) {
    *error = "the part " + part + " declares " + std::to_string(stat.size) + " bytes, more than the limit of " +
             std::to_string(m_partLimit);
    return false;
  }
  zip_file_t* file = Lib().zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    *error = "the part " + part + " cannot be opened: " + Lib().zip_strerror(m_archive);
    return false;
  }
  std::vector<char> piece(kPieceSize);
  std::uint64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = Lib().zip_fread(file, piece.data(), piece.size());
    if (n < 0) {
      *error = "the part " + part + " is damaged: " + Lib().zip_error_strerror(Lib().zip_file_get_error(file));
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
  Lib().zip_fclose(file);
  return ok;
}

}  // namespace folio::office
