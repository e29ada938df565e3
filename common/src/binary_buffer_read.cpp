// Reading a data-set buffer. Buffers come from the server or the local
// database, so nothing in them is trusted: the body is checked whole before
// it is accepted, and a refused body leaves the buffer empty.
#include <cstring>

#include "core/wtext.h"
#include "common/binary_buffer.h"
#include "common/buffer_format.h"
#include "common/number_text.h"

namespace folio::common {
namespace {

double ParseNumber(std::string_view bytes) {
  // Numbers travel as ASCII; the parse reads at most 127 bytes of them.
  return ParseDoublePrefix(wire::TextOf(bytes));
}

// Bytes a constant of this code takes in the trailing section.
std::size_t ConstantSize(const WireColumn& c, std::int32_t entryLength) {
  switch (c.code) {
    case wire::kDecimal: return wire::kConstDecimalSize;
    case wire::kInt: return 4;
    case wire::kBigint: return 8;
    default: return static_cast<std::size_t>(entryLength);
  }
}

// Whether a record may hold a value of this length for the column.
bool LengthFits(const WireColumn& c, std::uint64_t length) {
  if (length == 0 || wire::IsEncoded(c.code)) return true;
  switch (c.code) {
    case wire::kInt: return length == 4;
    case wire::kBigint: return length == 8;
    case wire::kDecimal:
    case wire::kAttached:
    case wire::kAnyLength: return true;
    default: return c.size > 0 && length <= static_cast<std::uint64_t>(c.size);
  }
}

}  // namespace

int CBinaryDataBuffer::LoadWrapped(const void* data, std::size_t length) {
  Free();
  const auto* p = static_cast<const unsigned char*>(data);
  if (!p || length < wire::kWrapperSize + wire::kHeaderSize) return -1;
  if (p[0] != wire::kMarker || p[12] != wire::kMarker) return -1;
  const char kind = static_cast<char>(p[1]);
  if (kind != wire::kWhole && kind != wire::kFirstPart && kind != wire::kNextPart && kind != wire::kEndParts &&
      kind != wire::kOther)
    return -1;
  // The body size: ten characters, leading blanks or zeros, then digits.
  std::size_t i = 2;
  while (i < 12 && p[i] == ' ') ++i;
  if (i == 12) return -1;
  std::uint64_t size = 0;
  for (; i < 12; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    size = size * 10 + (p[i] - '0');
  }
  if (size < wire::kHeaderSize || size != length - wire::kWrapperSize) return -1;
  int rows = LoadBodyAt(p + wire::kWrapperSize, static_cast<std::size_t>(size));
  if (rows >= 0) m_kind = kind;
  return rows;
}

int CBinaryDataBuffer::LoadBody(const void* data, std::size_t length) {
  Free();
  if (!data || length < wire::kHeaderSize) return -1;
  return LoadBodyAt(static_cast<const unsigned char*>(data), length);
}

int CBinaryDataBuffer::LoadBodyMP(const void* data, std::size_t length) {
  Free();
  if (!data || length <= wire::kHeaderSize) return -1;
  return LoadBodyAt(static_cast<const unsigned char*>(data), length);
}

int CBinaryDataBuffer::LoadBodyAt(const unsigned char* body, std::size_t length) {
  int rows = -1;
  if (!ParseBody(body, length, rows)) {
    Free();
    return -1;
  }
  return rows;
}

bool CBinaryDataBuffer::ParseBody(const unsigned char* body, std::size_t length, int& rows) {
  const std::int32_t dataSize = wire::GetInt32(body + wire::kDataSize);
  const std::int32_t indexCount = wire::GetInt32(body + wire::kIndexCount);
  rows = wire::GetInt32(body + wire::kRowCount);
  const std::int32_t columnCount = wire::GetInt32(body + wire::kColumnCount);
  const std::int32_t trailerSize = wire::GetInt32(body + wire::kTrailerSize);
  if (dataSize < 0 || indexCount < 0 || rows < 0 || columnCount < 0 || trailerSize < 0 || rows > indexCount)
    return false;
  const std::uint64_t expected = wire::kHeaderSize + std::uint64_t(columnCount) * wire::kColumnSize +
                                 std::uint64_t(indexCount) * wire::kIndexEntrySize + std::uint64_t(dataSize) +
                                 std::uint64_t(trailerSize);
  if (expected != length) return false;

  m_name.assign(wire::TextOf({reinterpret_cast<const char*>(body), wire::kNameSize}));
  const unsigned char* p = body + wire::kHeaderSize;
  std::vector<std::int32_t> constLengths(columnCount);
  m_columns.resize(columnCount);
  for (std::int32_t i = 0; i < columnCount; ++i, p += wire::kColumnSize) {
    WireColumn& c = m_columns[i];
    c.id.assign(wire::TextOf({reinterpret_cast<const char*>(p), wire::kIdSize}));
    constLengths[i] = wire::GetInt32(p + wire::kConstLength);
    c.code = wire::GetInt32(p + wire::kCode);
    c.flags = wire::GetInt32(p + wire::kFlags);
    c.size = wire::GetInt32(p + wire::kSize);
    c.decimals = wire::GetInt32(p + wire::kDecimals);
    if (c.flags == wire::kFlagConst) {
      if (constLengths[i] < 0) return false;
    } else {
      m_valueColumns.push_back(i);
    }
  }

  const std::uint64_t head = 4 + 4 * std::uint64_t(m_valueColumns.size());
  m_index.resize(rows);
  for (std::int32_t k = 0; k < rows; ++k) {
    const unsigned char* e = p + k * wire::kIndexEntrySize;
    IndexEntry entry{wire::Get32(e), wire::Get32(e + 4)};
    if (entry.length < head || std::uint64_t(entry.offset) + entry.length > std::uint64_t(dataSize))
      return false;
    m_index[k] = entry;
  }
  p += std::size_t(indexCount) * wire::kIndexEntrySize;
  m_records = p;  // read in place
  p += dataSize;
  if (!CheckRecords() || !ReadConstants(p, static_cast<std::size_t>(trailerSize), constLengths)) return false;
  m_decoded.assign(m_columns.size(), std::string());
  return true;
}

// Every record: its value offsets in order and inside the record, and
// every value's length allowed by its column.
bool CBinaryDataBuffer::CheckRecords() {
  const std::size_t n = m_valueColumns.size();
  const std::uint64_t head = 4 + 4 * std::uint64_t(n);
  for (const IndexEntry& e : m_index) {
    const unsigned char* record = m_records + e.offset;
    const std::uint64_t area = e.length - head;
    std::uint64_t previous = 0;
    for (std::size_t k = 0; k < n; ++k) {
      std::uint64_t offset = wire::Get32(record + 4 + 4 * k);
      if (offset > area || (k > 0 && offset < previous)) return false;
      if (k > 0 && !LengthFits(m_columns[m_valueColumns[k - 1]], offset - previous)) return false;
      previous = offset;
    }
    if (n > 0 && !LengthFits(m_columns[m_valueColumns[n - 1]], area - previous)) return false;
  }
  return true;
}

// The trailing section: the value of every constant whose entry gives a
// length, in table order, each as its bytes travel.
bool CBinaryDataBuffer::ReadConstants(const unsigned char* trailer, std::size_t length,
                                      const std::vector<std::int32_t>& entryLengths) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    WireColumn& c = m_columns[i];
    if (c.flags != wire::kFlagConst || entryLengths[i] <= 0) continue;
    std::size_t size = ConstantSize(c, entryLengths[i]);
    if (size > length - at) return false;
    c.constant.assign(reinterpret_cast<const char*>(trailer + at), size);
    at += size;
  }
  // Each value's view points into its own string: the strings must not
  // move once the views are taken.
  m_constBytes.assign(m_columns.size(), std::string());
  m_constants.assign(m_columns.size(), WireValue());
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].flags == wire::kFlagConst) ReadValue(static_cast<int>(i), m_columns[i].constant, m_constants[i], m_constBytes[i]);
  return true;
}

// A value by its column's code; an encoded value is decoded first. A value
// that cannot be decoded, or decodes to bytes its code cannot take, is empty.
void CBinaryDataBuffer::ReadValue(int column, std::string_view bytes, WireValue& value, std::string& decoded) {
  value = WireValue();
  if (bytes.empty()) return;
  const WireColumn& c = m_columns[column];
  int code = c.code;
  if (wire::IsEncoded(code)) {
    decoded.clear();
    if (!m_codec || !m_codec->Ready() || !m_codec->Decode(wire::TextOf(bytes), decoded)) return;
    bytes = decoded;
    code = wire::BaseCode(code);
  }
  switch (code) {
    case wire::kInt:
      if (bytes.size() != 4) return;
      value.integer = wire::GetInt32(reinterpret_cast<const unsigned char*>(bytes.data()));
      break;
    case wire::kBigint:
      if (bytes.size() != 8) return;
      value.integer = wire::GetInt64(reinterpret_cast<const unsigned char*>(bytes.data()));
      break;
    case wire::kDecimal:
      value.real = ParseNumber(bytes);
      value.bytes = bytes;  // the number's own text, for readers that keep it as it came
      break;
    default: value.bytes = bytes; break;
  }
  value.empty = false;
}

int CBinaryDataBuffer::GetRow(int n, std::vector<WireValue>& values) {
  if (m_columns.empty()) return -1;
  if (n < 1 || n > RowCount()) return -100;
  values.assign(m_columns.size(), WireValue());
  const IndexEntry& e = m_index[n - 1];
  // A buffer read has its records where they were read; one written, in its own data.
  const unsigned char* record = (m_records ? m_records : m_data.data()) + e.offset;
  const std::size_t count = m_valueColumns.size();
  const std::size_t head = 4 + 4 * count;
  const std::size_t area = e.length - head;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t offset = wire::Get32(record + 4 + 4 * k);
    std::size_t end = k + 1 < count ? wire::Get32(record + 8 + 4 * k) : area;
    int column = m_valueColumns[k];
    ReadValue(column, {reinterpret_cast<const char*>(record + head + offset), end - offset}, values[column],
              m_decoded[column]);
  }
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].flags == wire::kFlagConst) values[i] = m_constants[i];
  return wire::GetInt32(record);
}

}  // namespace folio::common
