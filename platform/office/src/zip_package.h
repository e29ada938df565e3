// The parts of a package (a zip archive: .xlsx and .ods books), read
// through libzip; and packages written part by part.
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
  // keeps alive; null with *error set when it is not an archive.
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

// A zip archive made or changed part by part, as the writers make their
// packages: the parts are kept until Close writes the archive whole.
class ZipWriter {
 public:
  // A new archive at `path` (UTF-8), or (`change`) the one there, whose
  // parts stay unless replaced. Null with *error set when it cannot be
  // opened.
  static std::unique_ptr<ZipWriter> Open(const std::string& path, bool change, std::string* error);
  // Without a successful Close, the archive is left as it was.
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Adds the part, or replaces the one of that name; `stored` keeps it
  // uncompressed. False with *error set when it cannot.
  bool Add(std::string_view name, std::string bytes, bool stored, std::string* error);
  // Writes the archive; false with *error set when it cannot.
  bool Close(std::string* error);

 private:
  explicit ZipWriter(zip* archive) : m_archive(archive) {}
  zip* m_archive;
};

}  // namespace folio::office
