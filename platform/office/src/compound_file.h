// The compound file (structured storage) that holds an .xls book's
// Workbook stream. The writer makes version 3 files, 512-byte sectors, one
// stream in the root storage, kept out of the mini stream by padding it to
// at least 4,096 bytes, as the programs that write .xls books do. The
// reader takes either version and streams of any size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace folio::office {

inline constexpr size_t kMiniStreamCutoff = 4096;
inline constexpr std::uint32_t kHeaderDifat = 109;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;

// The streams of a compound file held in memory (the bytes stay the
// caller's). Every failure is told as a clause ("its compound file header
// is damaged") for the caller's sentence.
class CompoundFileReader {
 public:
  CompoundFileReader() = default;
  // The mini stream may be a view of the reader's own storage.
  CompoundFileReader(const CompoundFileReader&) = delete;
  CompoundFileReader& operator=(const CompoundFileReader&) = delete;

  // Reads the header, the sector table and the directory.
  bool Open(std::string_view bytes, std::string* error);
  // Reads the root storage's stream of that name (compared without regard
  // to the case of ASCII letters): *stream views its bytes, in the file's
  // own bytes when its sectors follow one another there (as writers lay
  // out a stream), else gathered into *storage. False with *error empty
  // when there is none, with *error set when its sectors cannot be read.
  bool ReadStream(std::u16string_view name, std::string_view* stream, std::string* storage, std::string* error) const;

 private:
  struct Entry {
    std::u16string name;
    std::uint8_t type = 0;
    std::uint32_t left = 0, right = 0, child = 0, start = 0, size = 0;
  };
  // The entries of a sector of the FAT or the DIFAT into `entries` (a
  // sector's worth): those past the end of a file cut short are free.
  // False when the sector does not begin in the file.
  bool TableSector(std::uint32_t sector, std::uint32_t* entries) const;
  // Follows a chain through `table` (the FAT or the mini FAT) from `start`,
  // `size` bytes, or to its end when size is SIZE_MAX: *chain views the
  // bytes in place when the sectors follow one another, else in *storage.
  bool ReadChain(const std::vector<std::uint32_t>& table, std::uint32_t start, size_t size, std::string_view* chain,
                 std::string* storage, std::string* error) const;

  std::string_view m_bytes;
  unsigned m_shift = 9;
  bool m_version4 = false;
  size_t m_sectorCount = 0;
  std::vector<std::uint32_t> m_fat;
  std::vector<std::uint32_t> m_miniFat;
  std::string_view m_miniStream;  // in m_bytes or m_miniStorage
  std::string m_miniStorage;
  std::vector<Entry> m_entries;
};

// Writes the compound file holding `stream` under `name` (ASCII) to the
// open file; false when a write failed.
bool WriteCompoundFile(std::FILE* file, const char* name, const std::string& stream);

}  // namespace folio::office
