// CDataFrameRecord: the layout of the record file and its life. After the
// 13-byte signature come the row records in record-number order, then one
// block per cached column (a 28-byte header {column, element size, count,
// 16 link bytes} and the column's values for every record), then the
// column table (288 bytes per column: the id as UTF-16 in 256 bytes, then
// type, property, size, decimals, storage, value position and two spare
// words) and the 32-byte trailer {0x6F212B3D, rows, columns, record size,
// cached blocks, 0, 64-bit logical offset of the cached-column area}.
// Numbers are little-endian.
//
// The file is filled once (Create, Append..., Finish) and then only read,
// except for records written back in place; a finished file can be kept
// and reopened by a later load (ReuseCheck, Reopen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/frame_io.h"

namespace folio::dataset {

inline constexpr std::uint32_t kFrameMagic = 0x6F212B3D;
inline constexpr int kFrameTrailerSize = 32;
inline constexpr int kFrameColumnEntrySize = 288;
inline constexpr int kFrameCachedHeaderSize = 28;
inline constexpr int kFrameRecordHeader = 12;

// A column table entry.
struct FrameColumn {
  std::u16string id;
  int type = 0;
  int property = 0;
  int size = 0;
  int decimals = 0;
  int storage = 0;
  int position = 0;  // of the value in the record; a constant column: its constant index
  int spare1 = -1;
  int spare2 = 0;
};

// One column's values for every record, in record-number order.
struct CachedColumn {
  int column = -1;
  int size = 0;  // bytes per value: the column's storage
  std::vector<std::uint8_t> values;
  const std::uint8_t* Value(int record) const { return values.data() + static_cast<std::size_t>(record) * size; }
  std::uint8_t* Value(int record) { return values.data() + static_cast<std::size_t>(record) * size; }
};

class CDataFrameRecord {
 public:
  CDataFrameRecord() = default;
  ~CDataFrameRecord() { Clear(); }
  CDataFrameRecord(const CDataFrameRecord&) = delete;
  CDataFrameRecord& operator=(const CDataFrameRecord&) = delete;

  // ---- Where the file goes -------------------------------------------------------
  // Sets the path from the folder setting and the name; false when no folder.
  bool BuildPath(std::u16string_view folderSetting, std::u16string_view name, const std::string& base = {});
  void SetPath(std::string path) { m_path = std::move(path); }
  const std::string& Path() const { return m_path; }
  // The file is kept when cleared, and reopened when valid.
  bool reuse = false;

  // ---- Filling -----------------------------------------------------------------------
  // Deletes an old record file at the path (only one of ours) and creates
  // the new file; the columns with `cached` set in `cache` keep their
  // values in memory. False, and nothing open, on failure.
  bool Create(std::vector<FrameColumn> columns, int recordSize, const std::vector<int>& cache);
  // Appends the next record (record number = RecordCount()).
  bool Append(const std::uint8_t* record);
  // Flushes the records and writes the cached columns, the column table and
  // the trailer. A reopened file is not written again.
  bool Finish();

  // ---- Reading and writing back ----------------------------------------------------------
  // The record, copied into the read buffer (valid until the next call);
  // null when it cannot be read.
  const std::uint8_t* Read(int record);
  bool WriteBack(int record, const std::uint8_t* bytes);

  // ---- Keeping ------------------------------------------------------------------------
  // Whether the file at the path ends in a trailer of ours.
  bool ReuseCheck();
  // Opens the kept file by its trailer: the columns and cached columns come
  // back, the records are readable. False (and cleared) when the file does
  // not hold together.
  bool Reopen();

  // Frees everything and closes the file; deletes it (one of ours only)
  // unless `reuse` is set.
  void Clear();

  int RecordCount() const { return m_records; }
  int RecordSize() const { return m_recordSize; }
  bool IsOpen() const { return m_io.IsOpen(); }
  bool Finished() const { return m_finished; }
  bool Reopened() const { return m_reopened; }
  const std::vector<FrameColumn>& Columns() const { return m_columns; }
  const CachedColumn* Cached(int column) const;
  const CDataFrameIOStorage& WriteBuffer() const { return m_write; }
  const CDataFrameIOStorage& ReadWindow() const { return m_read; }

 private:
  bool Flush();
  void SizeCaches();
  std::uint64_t OffsetOf(int record) const { return static_cast<std::uint64_t>(record) * m_recordSize; }

  CDataFrameIO m_io;
  std::string m_path;
  std::vector<FrameColumn> m_columns;
  std::vector<CachedColumn> m_cached;
  mutable int m_lastCached = -1;  // the one-entry lookup
  int m_recordSize = 0;
  int m_records = 0;
  bool m_finished = false;
  bool m_reopened = false;
  CDataFrameIOStorage m_write;
  CDataFrameIOStorage m_read;
  std::vector<std::uint8_t> m_record;  // the read buffer
};

}  // namespace folio::dataset
