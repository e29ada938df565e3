// Building a data-set buffer: the column table, the records and the
// wrapped image.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "common/binary_buffer.h"
#include "common/buffer_format.h"
#include "common/number_text.h"

namespace folio::common {
namespace {

// The codes a writer may put in a column table: 1, 2, 4, 8 to 13, and
// those plus 0xF0.
bool KnownCode(int code) {
  if (code < 0 || code > wire::kEncoded + wire::kBigint) return false;
  int base = wire::BaseCode(code);
  return base == wire::kString || base == wire::kInt || base == wire::kDecimal ||
         (base >= wire::kDate && base <= wire::kBigint);
}

constexpr std::size_t kMaxSection = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

}  // namespace

void CBinaryDataBuffer::DataSection::Reallocate(std::size_t capacity) {
  std::unique_ptr<unsigned char[]> bytes(new unsigned char[capacity]);
  if (m_size) std::memcpy(bytes.get(), m_bytes.get(), m_size);
  m_bytes = std::move(bytes);
  m_capacity = capacity;
}

void CBinaryDataBuffer::SetName(std::string_view name) { m_name = std::string(name.substr(0, wire::kNameSize)); }

int CBinaryDataBuffer::SetColumns(std::vector<WireColumn> columns) {
  if (!m_columns.empty() || columns.empty()) return 0;
  for (auto& c : columns) {
    if (c.id.empty() || c.size < 1 || !KnownCode(c.code)) return 0;
    c.id.resize(core::CutToBytes(c.id, wire::kIdSize - 1, m_codePage));
  }
  m_columns = std::move(columns);
  m_valueColumns.clear();
  m_constColumns.clear();
  for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
    (m_columns[i].flags != wire::kFlagConst ? m_valueColumns : m_constColumns).push_back(i);
  m_valueIndex.assign(m_columns.size(), -1);
  for (std::size_t k = 0; k < m_valueColumns.size(); ++k) m_valueIndex[m_valueColumns[k]] = static_cast<int>(k);
  m_spans.assign(m_columns.size(), ValueSpan());
  m_rowBytes.clear();
  m_recordAt = kNoRecord;
  return 1;
}

void CBinaryDataBuffer::ClearRowValues() {
  // A record begun and not added is dropped.
  if (m_recordAt != kNoRecord) m_data.resize(m_recordAt);
  if (m_staged || !m_rowBytes.empty()) {
    std::fill(m_spans.begin(), m_spans.end(), ValueSpan());
    m_rowBytes.clear();
    m_staged = false;
  }
  // The record's head (its status and value offsets) first; the values
  // follow as they are set.
  m_recordAt = m_data.size();
  m_data.resize(m_recordAt + 4 + 4 * m_valueColumns.size());
  m_nextValue = 0;
}

char* CBinaryDataBuffer::ValueRoom(int column, std::size_t size) {
  const int k = m_valueIndex[column];
  if (m_recordAt == kNoRecord || m_staged || k < static_cast<int>(m_nextValue)) {
    // Out of order, set again, or a constant (whose value no record
    // carries): staged.
    if (k >= 0 && m_recordAt != kNoRecord && !m_staged) StageRecord();
    return StageValue(column, size);
  }
  // The values passed over are empty: they start, and end, where this one
  // starts.
  unsigned char* head = m_data.data() + m_recordAt;
  const std::size_t valuesAt = m_recordAt + 4 + 4 * m_valueColumns.size();
  const std::size_t end = m_data.size();
  const auto offset = static_cast<std::uint32_t>(end - valuesAt);
  for (std::size_t j = m_nextValue; j <= static_cast<std::size_t>(k); ++j) wire::Put32(head + 4 + 4 * j, offset);
  m_nextValue = static_cast<std::size_t>(k) + 1;
  m_data.resize(end + size);
  return reinterpret_cast<char*>(m_data.data() + end);
}

void CBinaryDataBuffer::StageRecord() {
  std::fill(m_spans.begin(), m_spans.end(), ValueSpan());
  m_rowBytes.clear();
  const unsigned char* head = m_data.data() + m_recordAt;
  const std::size_t valuesAt = m_recordAt + 4 + 4 * m_valueColumns.size();
  const std::size_t area = m_data.size() - valuesAt;
  for (std::size_t j = 0; j < m_nextValue; ++j) {
    const std::size_t from = wire::Get32(head + 4 + 4 * j);
    const std::size_t to = j + 1 < m_nextValue ? wire::Get32(head + 8 + 4 * j) : area;
    if (to > from) std::memcpy(StageValue(m_valueColumns[j], to - from), m_data.data() + valuesAt + from, to - from);
  }
  m_data.resize(m_recordAt);
  m_staged = true;
}

// The bytes of a column's value for the record being built, after those
// set before: a value set again leaves its old bytes unused until the
// record is added.
char* CBinaryDataBuffer::StageValue(int column, std::size_t size) {
  const std::size_t at = m_rowBytes.size();
  m_rowBytes.resize(at + size);
  m_spans[column] = {at, size};
  return m_rowBytes.data() + at;
}

void CBinaryDataBuffer::SetBytes(int column, std::string_view bytes) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return;
  const WireColumn& c = m_columns[column];
  const bool encoded = wire::IsEncoded(c.code);
  bool terminated = false;
  if (!encoded && c.code != wire::kAttached && c.code != wire::kAnyLength) {
    terminated = c.code == wire::kString || c.code == wire::kChar;
    const std::size_t room = static_cast<std::size_t>(c.size) - (terminated ? 1 : 0);
    // A text longer than the column loses its tail, never half a character.
    if (bytes.size() > room) bytes = bytes.substr(0, core::CutToBytes(bytes, room, m_codePage));
  }
  const bool addNul = terminated && (bytes.empty() || bytes.back() != '\0');
  char* value = ValueRoom(column, bytes.size() + (addNul ? 1 : 0));
  if (!bytes.empty()) std::memcpy(value, bytes.data(), bytes.size());
  if (addNul) value[bytes.size()] = '\0';
  if (encoded && !bytes.empty()) value[bytes.size() - 1] = '\0';
}

void CBinaryDataBuffer::SetText(int column, std::string_view text) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return;
  const WireColumn& c = m_columns[column];
  if (!wire::IsEncoded(c.code) && c.code != wire::kAttached && c.code != wire::kAnyLength) {
    const bool terminated = c.code == wire::kString || c.code == wire::kChar;
    if (text.size() + 1 > static_cast<std::size_t>(c.size) - (terminated ? 1 : 0)) {
      // Cut to the column: where the cut falls may depend on the NUL.
      std::string whole;
      whole.reserve(text.size() + 1);
      whole.append(text).push_back('\0');
      SetBytes(column, whole);
      return;
    }
  }
  char* value = ValueRoom(column, text.size() + 1);
  if (!text.empty()) std::memcpy(value, text.data(), text.size());
  value[text.size()] = '\0';
}

void CBinaryDataBuffer::SetInt(int column, std::int32_t v) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return;
  wire::Put32(reinterpret_cast<unsigned char*>(ValueRoom(column, 4)), static_cast<std::uint32_t>(v));
}

void CBinaryDataBuffer::SetInt64(int column, std::int64_t v) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return;
  wire::Put64(reinterpret_cast<unsigned char*>(ValueRoom(column, 8)), static_cast<std::uint64_t>(v));
}

void CBinaryDataBuffer::SetDouble(int column, double v) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return;
  // The standard text of the double (ASCII, so the same in every code
  // page), at most 31 characters, with its NUL.
  char text[core::kDoubleGRoom];
  const std::size_t length = std::min<std::size_t>(StandardDoubleText(v, text), 31);
  text[length] = '\0';
  std::memcpy(ValueRoom(column, length + 1), text, length + 1);
}

int CBinaryDataBuffer::AddRow(int wireStatus) {
  if (m_columns.empty()) return 0;
  const std::size_t head = 4 + 4 * m_valueColumns.size();
  if (m_recordAt != kNoRecord && !m_staged) {
    // Built in place: the values not set are empty, at the end.
    const std::size_t at = m_recordAt, length = m_data.size() - at;
    m_recordAt = kNoRecord;
    if (length > kMaxSection - at) {
      m_data.resize(at);
      return 0;
    }
    unsigned char* p = m_data.data() + at;
    const auto end = static_cast<std::uint32_t>(length - head);
    for (std::size_t j = m_nextValue; j < m_valueColumns.size(); ++j) wire::Put32(p + 4 + 4 * j, end);
    wire::Put32(p, static_cast<std::uint32_t>(wireStatus));
    m_index.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length)});
    return 1;
  }
  m_recordAt = kNoRecord;
  std::size_t length = head;
  for (int c : m_valueColumns) length += m_spans[c].size;
  const std::size_t at = m_data.size();
  if (length > kMaxSection - at) return 0;
  m_data.resize(at + length);
  unsigned char* p = m_data.data() + at;
  wire::Put32(p, static_cast<std::uint32_t>(wireStatus));
  std::size_t offset = 0, write = head;
  for (std::size_t k = 0; k < m_valueColumns.size(); ++k) {
    const ValueSpan value = m_spans[m_valueColumns[k]];
    wire::Put32(p + 4 + 4 * k, static_cast<std::uint32_t>(offset));
    if (value.size) std::memcpy(p + write, m_rowBytes.data() + value.at, value.size);
    offset += value.size;
    write += value.size;
  }
  m_index.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length)});
  return 1;
}

void CBinaryDataBuffer::ReserveRecords(std::size_t records, std::size_t bytesEach) {
  const std::size_t room = records > kMaxSection / std::max<std::size_t>(bytesEach, 1) ? kMaxSection : records * bytesEach;
  try {
    m_data.reserve(std::max(m_data.size() + room, m_data.capacity()));
    m_index.reserve(m_index.size() + records);
  } catch (const std::bad_alloc&) {
    // Only a guess: the section grows as the records come.
  }
}

long CBinaryDataBuffer::Pack(LPSTR* data, long* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  if (!data || !size) return -1;
  // A record begun and not added is not part of the table.
  if (m_recordAt != kNoRecord) {
    m_data.resize(m_recordAt);
    m_recordAt = kNoRecord;
  }
  std::size_t trailer = 0;
  for (const auto& c : m_columns)
    if (c.flags == wire::kFlagConst) trailer += c.constant.size();
  const std::size_t columns = m_columns.size() * wire::kColumnSize;
  const std::size_t index = m_index.size() * wire::kIndexEntrySize;
  const std::size_t body = wire::kHeaderSize + columns + index + m_data.size() + trailer;
  if (body > kMaxSection - wire::kWrapperSize) return -1;
  const std::size_t total = wire::kWrapperSize + body;
  auto* out = static_cast<unsigned char*>(CoTaskMemAlloc(total));
  if (!out) return -1;
  // Zeros where the header and column table leave room; the index, the
  // records and the trailer are written whole.
  std::memset(out, 0, wire::kWrapperSize + wire::kHeaderSize + columns);

  out[0] = wire::kMarker;
  out[1] = wire::kWhole;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%10d", static_cast<int>(body));
  std::memcpy(out + 2, digits, 10);
  out[12] = wire::kMarker;

  unsigned char* h = out + wire::kWrapperSize;
  std::memcpy(h, m_name.data(), m_name.size());
  wire::Put32(h + wire::kDataSize, static_cast<std::uint32_t>(m_data.size()));
  wire::Put32(h + wire::kDataUsed, static_cast<std::uint32_t>(m_data.size()));
  wire::Put32(h + wire::kIndexCount, static_cast<std::uint32_t>(m_index.size()));
  wire::Put32(h + wire::kRowCount, static_cast<std::uint32_t>(m_index.size()));
  wire::Put32(h + wire::kColumnCount, static_cast<std::uint32_t>(m_columns.size()));
  wire::Put32(h + wire::kTrailerSize, static_cast<std::uint32_t>(trailer));

  unsigned char* p = h + wire::kHeaderSize;
  for (const auto& c : m_columns) {
    std::memcpy(p, c.id.data(), c.id.size());
    wire::Put32(p + wire::kConstLength, static_cast<std::uint32_t>(c.flags == wire::kFlagConst ? c.constant.size() : 0));
    wire::Put32(p + wire::kCode, static_cast<std::uint32_t>(c.code));
    wire::Put32(p + wire::kFlags, static_cast<std::uint32_t>(c.flags));
    wire::Put32(p + wire::kSize, static_cast<std::uint32_t>(c.size));
    wire::Put32(p + wire::kDecimals, static_cast<std::uint32_t>(c.decimals));
    p += wire::kColumnSize;
  }
  for (const auto& e : m_index) {
    wire::Put32(p, e.offset);
    wire::Put32(p + 4, e.length);
    p += wire::kIndexEntrySize;
  }
  if (!m_data.empty()) std::memcpy(p, m_data.data(), m_data.size());
  p += m_data.size();
  for (const auto& c : m_columns) {
    if (c.flags != wire::kFlagConst || c.constant.empty()) continue;
    std::memcpy(p, c.constant.data(), c.constant.size());
    p += c.constant.size();
  }
  *data = reinterpret_cast<LPSTR>(out);
  *size = static_cast<long>(total);
  return static_cast<long>(total);
}

}  // namespace folio::common
