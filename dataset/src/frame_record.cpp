// The record file's layout: filling, finishing, reading, keeping and reopening.
#include "dataset/frame_record.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "dataset/record_codes.h"

namespace folio::dataset {
namespace {

static_assert(std::endian::native == std::endian::little, "the record file is little-endian");

void PutInt(std::uint8_t* at, std::int32_t value) { std::memcpy(at, &value, 4); }
std::int32_t GetInt(const std::uint8_t* at) {
  std::int32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

constexpr int kIdUnits = 128;  // 256 bytes, the terminator included
constexpr int kMaxStorage = 6144 / 2 * 4 + 4;  // the widest value a column holds

}  // namespace

bool CDataFrameRecord::BuildPath(std::u16string_view folderSetting, std::u16string_view name, const std::string& base) {
  std::string folder = ResolveRecordFolder(folderSetting, base);
  m_path = folder.empty() ? std::string() : RecordFilePath(folder, name);
  return !m_path.empty();
}

const CachedColumn* CDataFrameRecord::Cached(int column) const {
  if (m_lastCached >= 0 && m_lastCached < static_cast<int>(m_cached.size()) &&
      m_cached[m_lastCached].column == column)
    return &m_cached[m_lastCached];
  for (size_t i = 0; i < m_cached.size(); ++i)
    if (m_cached[i].column == column) {
      m_lastCached = static_cast<int>(i);
      return &m_cached[i];
    }
  return nullptr;
}

void CDataFrameRecord::SizeCaches() {
  m_write.Size(m_recordSize, CDataFrameIOStorage::kWriteRecords);
  m_read.Size(m_recordSize, CDataFrameIOStorage::kReadRecords);
  m_record.assign(static_cast<size_t>(m_recordSize), 0);
}

bool CDataFrameRecord::Create(std::vector<FrameColumn> columns, int recordSize, const std::vector<int>& cache) {
  Clear();
  if (recordSize < kFrameRecordHeader || m_path.empty()) return false;
  // Only a record file of ours gives way; any other file at the path stays
  // as it is and the new file is not made.
  if (!CDataFrameIO::Delete(m_path) || !m_io.CreateNew(m_path)) return false;
  m_columns = std::move(columns);
  m_recordSize = recordSize;
  for (int c : cache) {
    if (c < 0 || c >= static_cast<int>(m_columns.size()) || m_columns[c].storage <= 0 || Cached(c)) continue;
    CachedColumn cached;
    cached.column = c;
    cached.size = m_columns[c].storage;
    m_cached.push_back(std::move(cached));
  }
  SizeCaches();
  return true;
}

bool CDataFrameRecord::Append(const std::uint8_t* record) {
  if (!m_io.IsOpen() || m_finished) return false;
  // Offsets into the record area are kept in 32 bits in the trailer.
  if (OffsetOf(m_records + 1) > std::numeric_limits<std::uint32_t>::max()) return false;
  if (m_write.count == m_write.capacity && !Flush()) return false;
  const std::uint64_t offset = OffsetOf(m_records);
  if (m_write.count == 0) m_write.start = m_write.end = offset;
  std::memcpy(m_write.At(offset), record, static_cast<size_t>(m_recordSize));
  m_write.end += m_recordSize;
  ++m_write.count;
  for (CachedColumn& cached : m_cached) {
    cached.values.insert(cached.values.end(), record + m_columns[cached.column].position,
                         record + m_columns[cached.column].position + cached.size);
  }
  ++m_records;
  return true;
}

bool CDataFrameRecord::Flush() {
  if (m_write.count == 0) return true;
  const auto bytes = static_cast<std::int64_t>(m_write.end - m_write.start);
  if (m_io.WriteAt(m_write.buffer.data(), static_cast<size_t>(bytes), m_write.start) != bytes) return false;
  m_write.Empty();
  return true;
}

bool CDataFrameRecord::Finish() {
  if (m_reopened || m_finished) return m_io.IsOpen();
  if (!m_io.IsOpen() || !Flush()) return false;
  std::uint64_t offset = OffsetOf(m_records);
  const std::uint64_t area = offset;
  auto write = [&](const void* data, size_t size) {
    if (size == 0) return true;
    if (m_io.WriteAt(data, size, offset) != static_cast<std::int64_t>(size)) return false;
    offset += size;
    return true;
  };
  for (const CachedColumn& cached : m_cached) {
    std::uint8_t header[kFrameCachedHeaderSize] = {};
    PutInt(header, cached.column);
    PutInt(header + 4, cached.size);
    PutInt(header + 8, m_records);
    if (!write(header, sizeof header) || !write(cached.values.data(), cached.values.size())) return false;
  }
  std::vector<std::uint8_t> table(m_columns.size() * kFrameColumnEntrySize, 0);
  for (size_t i = 0; i < m_columns.size(); ++i) {
    const FrameColumn& c = m_columns[i];
    std::uint8_t* entry = table.data() + i * kFrameColumnEntrySize;
    std::memcpy(entry, c.id.data(), std::min<size_t>(c.id.size(), kIdUnits - 1) * 2);
    int words[8] = {c.type, c.property, c.size, c.decimals, c.storage, c.position, c.spare1, c.spare2};
    for (int w = 0; w < 8; ++w) PutInt(entry + 256 + 4 * w, words[w]);
  }
  if (!write(table.data(), table.size())) return false;
  std::uint8_t trailer[kFrameTrailerSize] = {};
  PutInt(trailer, static_cast<std::int32_t>(kFrameMagic));
  PutInt(trailer + 4, m_records);
  PutInt(trailer + 8, static_cast<std::int32_t>(m_columns.size()));
  PutInt(trailer + 12, m_recordSize);
  PutInt(trailer + 16, static_cast<std::int32_t>(m_cached.size()));
  std::memcpy(trailer + 24, &area, 8);
  if (!write(trailer, sizeof trailer)) return false;
  m_finished = true;
  return true;
}

const std::uint8_t* CDataFrameRecord::Read(int record) {
  if (record < 0 || record >= m_records) return nullptr;
  const std::uint64_t offset = OffsetOf(record);
  CDataFrameIOStorage* from = m_write.Holds(offset) ? &m_write : m_read.Holds(offset) ? &m_read : nullptr;
  if (!from) {
    // One read of the whole window, never past the last record.
    const int records = std::min(m_read.capacity, m_records - record);
    const std::int64_t got = m_io.ReadAt(m_read.buffer.data(), static_cast<size_t>(records) * m_recordSize, offset);
    m_read.Empty();
    if (got < m_recordSize) return nullptr;
    m_read.count = static_cast<int>(got / m_recordSize);
    m_read.start = offset;
    m_read.end = offset + static_cast<std::uint64_t>(m_read.count) * m_recordSize;
    from = &m_read;
  }
  std::memcpy(m_record.data(), from->At(offset), static_cast<size_t>(m_recordSize));
  return m_record.data();
}

bool CDataFrameRecord::WriteBack(int record, const std::uint8_t* bytes) {
  if (record < 0 || record >= m_records) return false;
  const std::uint64_t offset = OffsetOf(record);
  if (m_write.Holds(offset)) {
    std::memcpy(m_write.At(offset), bytes, static_cast<size_t>(m_recordSize));
  } else {
    if (m_io.WriteAt(bytes, static_cast<size_t>(m_recordSize), offset) != m_recordSize) return false;
    if (m_read.Holds(offset)) std::memcpy(m_read.At(offset), bytes, static_cast<size_t>(m_recordSize));
  }
  for (CachedColumn& cached : m_cached)
    std::memcpy(cached.Value(record), bytes + m_columns[cached.column].position, static_cast<size_t>(cached.size));
  return true;
}

bool CDataFrameRecord::ReuseCheck() {
  CDataFrameIO file;
  if (!file.OpenExisting(m_path)) return false;
  const std::uint64_t size = file.FileSize();
  std::uint8_t trailer[kFrameTrailerSize];
  if (size < kFrameTrailerSize ||
      file.ReadRaw(trailer, sizeof trailer, size - kFrameTrailerSize) != kFrameTrailerSize)
    return false;
  return static_cast<std::uint32_t>(GetInt(trailer)) == kFrameMagic;
}

bool CDataFrameRecord::Reopen() {
  const bool keep = reuse;
  reuse = true;  // the file we are about to read is not ours to delete
  Clear();
  reuse = keep;
  auto fail = [this] {
    const bool keepReuse = reuse;
    reuse = true;
    Clear();
    reuse = keepReuse;
    return false;
  };
  if (CDataFrameIO::CheckSignature(m_path) != 1 || !m_io.OpenExisting(m_path)) return fail();
  const std::uint64_t size = m_io.FileSize();
  const std::uint64_t head = kFrameSignature.size();
  std::uint8_t trailer[kFrameTrailerSize];
  if (size < head + kFrameTrailerSize ||
      m_io.ReadRaw(trailer, sizeof trailer, size - kFrameTrailerSize) != kFrameTrailerSize)
    return fail();
  const auto magic = static_cast<std::uint32_t>(GetInt(trailer));
  const int rows = GetInt(trailer + 4), columns = GetInt(trailer + 8), recordSize = GetInt(trailer + 12);
  const int blocks = GetInt(trailer + 16);
  std::uint64_t area;
  std::memcpy(&area, trailer + 24, 8);
  if (magic != kFrameMagic || rows < 0 || columns < 0 || recordSize < kFrameRecordHeader || blocks < 0 ||
      area != static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(recordSize))
    return fail();
  const std::uint64_t tableBytes = static_cast<std::uint64_t>(columns) * kFrameColumnEntrySize;
  if (size < head + area + tableBytes + kFrameTrailerSize) return fail();
  const std::uint64_t tableAt = size - kFrameTrailerSize - tableBytes;
  std::vector<std::uint8_t> table(static_cast<size_t>(tableBytes));
  if (m_io.ReadRaw(table.data(), table.size(), tableAt) != static_cast<std::int64_t>(tableBytes)) return fail();
  std::int64_t valueBytes = kFrameRecordHeader;
  for (int i = 0; i < columns; ++i) {
    const std::uint8_t* entry = table.data() + static_cast<size_t>(i) * kFrameColumnEntrySize;
    FrameColumn c;
    for (int u = 0; u < kIdUnits; ++u) {
      char16_t unit;
      std::memcpy(&unit, entry + 2 * u, 2);
      if (unit == 0) break;
      c.id.push_back(unit);
    }
    const std::uint8_t* w = entry + 256;
    c.type = GetInt(w);
    c.property = GetInt(w + 4);
    c.size = GetInt(w + 8);
    c.decimals = GetInt(w + 12);
    c.storage = GetInt(w + 16);
    c.position = GetInt(w + 20);
    c.spare1 = GetInt(w + 24);
    c.spare2 = GetInt(w + 28);
    // A value must lie inside the record.
    if (c.storage < 0 || c.storage > kMaxStorage || (c.storage > 0 && (c.position < kFrameRecordHeader || c.position > recordSize - c.storage)))
      return fail();
    if (c.property != kPropConst) valueBytes += c.storage;
    m_columns.push_back(std::move(c));
  }
  // The values lie end to end after the header: nothing else makes up a record.
  if (valueBytes != recordSize) return fail();
  // The cached-column blocks lie between the records and the column table.
  std::uint64_t at = head + area;
  for (int b = 0; b < blocks; ++b) {
    std::uint8_t header[kFrameCachedHeaderSize];
    if (at + sizeof header > tableAt || m_io.ReadRaw(header, sizeof header, at) != kFrameCachedHeaderSize)
      return fail();
    CachedColumn cached;
    cached.column = GetInt(header);
    cached.size = GetInt(header + 4);
    const int count = GetInt(header + 8);
    if (cached.column < 0 || cached.column >= columns || cached.size <= 0 ||
        cached.size != m_columns[cached.column].storage || count != rows || Cached(cached.column))
      return fail();
    at += sizeof header;
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * cached.size;
    if (at + bytes > tableAt) return fail();
    cached.values.resize(static_cast<size_t>(bytes));
    if (m_io.ReadRaw(cached.values.data(), cached.values.size(), at) != static_cast<std::int64_t>(bytes))
      return fail();
    at += bytes;
    m_cached.push_back(std::move(cached));
  }
  m_records = rows;
  m_recordSize = recordSize;
  // Nothing is appended to a kept file: it needs no write buffer.
  m_read.Size(m_recordSize, CDataFrameIOStorage::kReadRecords);
  m_record.assign(static_cast<size_t>(m_recordSize), 0);
  m_finished = m_reopened = true;
  return true;
}

void CDataFrameRecord::Clear() {
  const bool wasOpen = m_io.IsOpen();
  m_io.Close();
  if (wasOpen && !reuse && !m_path.empty()) CDataFrameIO::Delete(m_path);
  m_columns.clear();
  m_cached.clear();
  m_lastCached = -1;
  m_records = 0;
  m_recordSize = 0;
  m_finished = m_reopened = false;
  m_write = {};
  m_read = {};
  m_record.clear();
}

}  // namespace folio::dataset
