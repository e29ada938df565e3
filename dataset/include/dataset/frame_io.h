// The record file of the file-backed store at the level of bytes: where it
// lives and how it is named, the file itself (created only as a new file,
// read and written at positions, so that every store waits on its own calls
// alone), and the two record caches in front of it.
//
// Offsets given to ReadAt and WriteAt are logical: the file offset minus the
// 13 bytes of the signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folio::dataset {

// "_\_DATAFRAME\": the first 13 bytes of every record file.
inline constexpr std::string_view kFrameSignature{"_\\_DATAFRAME\\", 13};

// The folder of the record files from the record folder setting: its components, cut at
// slashes and backslashes, appended in turn to `base` (the platform's home
// folder, $FOLIO_HOME, when empty) and created as needed. A component holding "%" names
// an environment variable (the "%" dropped; the value replaces it when the
// variable is set); a ":" discards the components read before it (a drive
// has no meaning here). Empty when a level cannot be created because the
// one above it is missing, or when there is no base.
std::string ResolveRecordFolder(std::u16string_view setting, std::string base = {});

// The file's path in `folder`: the name with each of " * / : < > ? \ |
// replaced by "."; an empty name gives the temporary name "QvD" + the low
// 16 bits of the thread id in hexadecimal + ".TMP".
std::string RecordFilePath(const std::string& folder, std::u16string_view name);

class CDataFrameIO {
 public:
  CDataFrameIO() = default;
  ~CDataFrameIO() { Close(); }
  CDataFrameIO(const CDataFrameIO&) = delete;
  CDataFrameIO& operator=(const CDataFrameIO&) = delete;

  // Creates the file, which must not exist yet, and writes the signature.
  // An existing file (ours or not) is never truncated: the caller deletes
  // a record file of ours first.
  bool CreateNew(const std::string& path);
  bool OpenExisting(const std::string& path);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  const std::string& Path() const { return m_path; }

  // One positioned call each (repeated over short transfers), done before
  // it returns; the bytes moved, -1 on failure.
  std::int64_t WriteAt(const void* data, std::size_t size, std::uint64_t logical);
  std::int64_t ReadAt(void* data, std::size_t size, std::uint64_t logical);
  // The same at a file offset.
  std::int64_t WriteRaw(const void* data, std::size_t size, std::uint64_t offset);
  std::int64_t ReadRaw(void* data, std::size_t size, std::uint64_t offset);
  std::uint64_t FileSize() const;

  // 1 when the file's first 13 bytes are the signature or the file is
  // empty, else 0 (also when it cannot be read).
  static int CheckSignature(const std::string& path);
  // Deletes the file at the path only when the signature check gives 1.
  // True when no file is left there (deleted, or there was none).
  static bool Delete(const std::string& path);

 private:
  int m_fd = -1;
  std::string m_path;
};

// A run of consecutive records held in memory: the write buffer (8000
// records) or the read window (200), never more than 40,000,000 bytes.
struct CDataFrameIOStorage {
  static constexpr int kWriteRecords = 8000;
  static constexpr int kReadRecords = 200;
  static constexpr std::int64_t kMaxBytes = 40'000'000;

  void Size(int recordSize, int records);
  void Empty() {
    count = 0;
    start = end = 0;
  }
  bool Holds(std::uint64_t offset) const { return count > 0 && offset >= start && offset < end; }
  std::uint8_t* At(std::uint64_t offset) { return buffer.data() + (offset - start); }

  std::vector<std::uint8_t> buffer;
  std::uint64_t start = 0;  // logical offsets of the records held
  std::uint64_t end = 0;
  int count = 0;
  int capacity = 0;
  int recordSize = 0;
};

}  // namespace folio::dataset
