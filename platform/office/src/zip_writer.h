// Packages written as they go: a zip archive whose parts are deflated
// straight into the file while their bytes come, so that a part of any
// size is never held whole, and no part is read back or copied once
// written (the .xlsx and .ods writers make their books through it).
//
// Each part's local header gets its checksum and sizes once the part ends
// (patched in place, so readers that walk the local headers find them
// exact). Zip64 records are written only where a figure does not fit the
// classic ones: a part that may pass 4 GiB (its writer says so when it
// begins it), an archive past 4 GiB, or more than 65,535 parts.
//
// A failed archive is left incomplete: callers write to a new file and
// rename it over the target once it is whole (WriteFileReplacing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folio::office {

class ZipWriter {
 public:
  // A new archive at `path` (UTF-8), replacing any file there; null with
  // *error set when it cannot be made.
  static std::unique_ptr<ZipWriter> Create(const std::string& path, std::string* error);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a part (ending the one before); `stored` keeps it uncompressed.
  // `sizeBound` is at least the part's size when its writer cannot rule
  // out 4 GiB: the part then carries its sizes in a zip64 record.
  bool Begin(std::string_view name, bool stored = false, std::uint64_t sizeBound = 0);
  // Appends to the part begun last.
  bool Write(const char* bytes, size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // A whole part at once.
  bool Add(std::string_view name, std::string_view bytes, bool stored = false) {
    return Begin(name, stored) && Write(bytes);
  }
  // Ends the last part and writes the directory; false with *error set
  // when anything failed since the archive was made.
  bool Close(std::string* error);
  // What failed first; empty while all went well.
  const std::string& Failure() const { return m_failure; }

 private:
  struct Entry {
    std::string name;
    std::uint64_t offset = 0;  // of the local header
    std::uint64_t compressed = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool stored = false;
    bool zip64Local = false;  // the local header carries a zip64 record
  };
  struct Deflater;

  ZipWriter(int file, std::unique_ptr<Deflater> deflater);
  bool EndPart();
  bool Emit(const void* bytes, size_t size);
  bool Flush();
  bool Patch(std::uint64_t offset, const void* bytes, size_t size);
  bool Fail(std::string reason);

  int m_file;
  std::unique_ptr<Deflater> m_deflater;
  std::vector<Entry> m_entries;
  bool m_open = false;  // a part is begun and not ended
  std::vector<char> m_out;  // bytes not yet in the file
  size_t m_used = 0;
  std::uint64_t m_flushed = 0;  // bytes in the file
  std::string m_failure;
};

}  // namespace folio::office
