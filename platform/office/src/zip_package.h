// The parts of a package (a zip archive: .xlsx and .ods books), read
// through libzip (zip_writer.h writes them).
//
// A part is streamed to its reader in pieces; no part is ever held whole.
// Sizes come from the archive and are not trusted: a part whose declared
// size passes the limit is refused before it is opened, and one that
// inflates to more than it declares is refused when it does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct zip;
struct zip_source;

namespace folio::office {

class ZipPackage {
 public:
  // A piece of a part; answers false to stop reading.
  using Sink = std::function<bool(const char* bytes, size_t size)>;

  // Opens an archive from a file (UTF-8 name) or from bytes the caller
  // keeps alive; null with *error set when it is not an archive or holds a
  // part twice.
  static std::unique_ptr<ZipPackage> OpenFile(const std::string& path, std::string* error);
  static std::unique_ptr<ZipPackage> OpenMemory(const void* bytes, size_t size, std::string* error);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  void SetPartLimit(std::uint64_t bytes) { m_partLimit = bytes; }
  // Whether the package holds the part (part names ignore ASCII case).
  bool Has(std::string_view name) const;
  // Streams the part to the sink. False with *error set when the part is
  // missing, passes the limit, is damaged, or the sink stopped.
  bool Read(std::string_view name, const Sink& sink, std::string* error) const;

 private:
  explicit ZipPackage(zip* archive) : m_archive(archive) {}
  zip* m_archive;
  std::uint64_t m_partLimit = std::uint64_t{512} << 20;
};

}  // namespace folio::office
