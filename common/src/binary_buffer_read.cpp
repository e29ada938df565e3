// Reading a data-set buffer. Buffers come from the server or the local
// database, so nothing in them is trusted: the body is checked whole before
// it is accepted, and a refused body leaves the buffer empty.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/wtext.h"
#include "common/binary_buffer.h"
#include "common/buffer_format.h"
#include "common/bulk_block.h"
#include "common/number_text.h"
#include "common/receive_buffer.h"

namespace folio::common {
namespace {

double ParseNumber(std::string_view bytes) {
  // Numbers travel as ASCII; the parse reads at most 127 bytes of them, and
  // stops at the NUL that ends them as at any other byte no number holds.
  return ParseDoublePrefix(bytes);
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

// The lengths a record may hold a value of for the column (besides none).
std::pair<std::uint64_t, std::uint64_t> LengthLimits(const WireColumn& c) {
  constexpr std::uint64_t kAny = ~std::uint64_t(0);
  if (wire::IsEncoded(c.code)) return {0, kAny};
  switch (c.code) {
    case wire::kInt: return {4, 0};
    case wire::kBigint: return {8, 0};
    case wire::kDecimal:
    case wire::kAttached:
    case wire::kAnyLength: return {0, kAny};
    default: return {0, c.size > 0 ? static_cast<std::uint64_t>(c.size) : 0};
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

// The index of a body read in steps, in blocks of their own: the blocks of
// the records already taken are given back while the body still comes, so
// that the index is not held beside a table that is nearly whole. A large
// index goes in bulk blocks of huge pages; one that the body declares
// smaller than a block, in one block of its size.
class SteppedIndex {
 public:
  SteppedIndex() = default;
  SteppedIndex(const SteppedIndex&) = delete;
  SteppedIndex& operator=(const SteppedIndex&) = delete;
  ~SteppedIndex() {
    for (const Block& b : m_blocks) GiveBackBulkBlock(b.data, b.bytes);
  }

  // The entries the body declares: no more are appended.
  void Expect(std::size_t entries) { m_expected = entries; }
  // Room for up to `wanted` entries after the last, in one block: where
  // they go, and how many fit (at least one); Added tells how many were
  // written there.
  unsigned char* Room(std::size_t wanted, std::size_t entrySize, std::size_t& fits) {
    const std::size_t at = m_count % kBlock;
    if (at == 0) {
      const std::size_t entries = m_count == 0 ? std::clamp<std::size_t>(m_expected, 1, kBlock) : kBlock;
      m_blocks.reserve(m_blocks.size() + 1);
      m_blocks.push_back(Take(entries * entrySize));
    }
    fits = std::min(wanted, m_blocks.back().bytes / entrySize - at);
    return m_blocks.back().data + at * entrySize;
  }
  void Added(std::size_t n) { m_count += n; }
  // Entry k and the entries after it in its block: where they lie, and how
  // many there are (`count`, at least one).
  const unsigned char* Entries(std::size_t k, std::size_t entrySize, std::size_t& count) const {
    count = std::min(m_count, (k / kBlock + 1) * kBlock) - k;
    return m_blocks[k / kBlock].data + (k % kBlock) * entrySize;
  }
  template <typename Entry>
  Entry At(std::size_t k, std::size_t entrySize) const {
    Entry entry;
    std::memcpy(&entry, m_blocks[k / kBlock].data + (k % kBlock) * entrySize, entrySize);
    return entry;
  }
  std::size_t Size() const { return m_count; }
  // The entries before `k` are no longer asked for.
  void DropBefore(std::size_t k) {
    for (std::size_t b = k / kBlock; b-- > 0 && m_blocks[b].data;) {
      GiveBackBulkBlock(m_blocks[b].data, m_blocks[b].bytes);
      m_blocks[b].data = nullptr;
    }
  }

 private:
  struct Block {
    unsigned char* data;
    std::size_t bytes;
  };
  static Block Take(std::size_t bytes) {
    unsigned char* data = TakeBulkBlock(bytes);
    if (!data) throw std::bad_alloc();
    return {data, bytes};
  }
  // Entries of 8 bytes fill a huge page.
  static constexpr std::size_t kBlock = std::size_t(1) << 18;
  std::vector<Block> m_blocks;
  std::size_t m_count = 0;
  std::size_t m_expected = 0;
};

// Where a body reads in steps stands.
struct CBinaryDataBuffer::Steps {
  enum Phase { kHead, kColumns, kIndex, kRecords, kTrailer, kDone, kBroken } phase = kHead;
  std::uint64_t length = 0;  // the body's, when known from the start
  std::uint64_t fed = 0;     // bytes given so far
  Counts counts;
  std::vector<std::int32_t> constLengths;
  // The bytes not read yet, from body offset `pendingAt` on.
  ReceiveBuffer pending;
  std::uint64_t pendingAt = 0;
  std::size_t next = 0;  // the next record to give
  SteppedIndex index;    // the rows' entries, read as they come
  bool inOrder = true;   // each entry read so far at or after the one before
  std::uint32_t lastOffset = 0;
  // Per record: the lowest data offset of it and of every record after it,
  // before which no byte is needed any more (empty: the records are in
  // index order, and that is the record's own).
  std::vector<std::uint32_t> lowestAhead;
};

CBinaryDataBuffer::CBinaryDataBuffer(UINT codePage) : m_codePage(codePage) {}
CBinaryDataBuffer::~CBinaryDataBuffer() = default;

void CBinaryDataBuffer::Free() {
  m_name.clear();
  m_refusedColumns = 0;
  m_columns.clear();
  m_valueColumns.clear();
  m_constColumns.clear();
  m_lengthRules.clear();
  m_spans.clear();
  m_rowBytes.clear();
  m_data.clear();
  m_records = nullptr;
  m_index.clear();
  m_kind = 0;
  m_constants.clear();
  m_constBytes.clear();
  m_decoded.clear();
  m_steps.reset();
  m_steppedRows = -1;
}

std::uint64_t CBinaryDataBuffer::Counts::ColumnsAt() const { return wire::kHeaderSize; }
std::uint64_t CBinaryDataBuffer::Counts::IndexAt() const {
  return ColumnsAt() + std::uint64_t(columnCount) * wire::kColumnSize;
}
std::uint64_t CBinaryDataBuffer::Counts::DataAt() const {
  return IndexAt() + std::uint64_t(indexCount) * wire::kIndexEntrySize;
}
std::uint64_t CBinaryDataBuffer::Counts::TrailerAt() const { return DataAt() + std::uint64_t(dataSize); }
std::uint64_t CBinaryDataBuffer::Counts::Length() const { return TrailerAt() + std::uint64_t(trailerSize); }

int CBinaryDataBuffer::LoadBodyAt(const unsigned char* body, std::size_t length) {
  int rows = -1;
  if (!ParseBody(body, length, rows)) {
    const std::int32_t refused = m_refusedColumns;
    Free();
    m_refusedColumns = refused;  // told after the body is let go
    return -1;
  }
  return rows;
}

bool CBinaryDataBuffer::ParseBody(const unsigned char* body, std::size_t length, int& rows) {
  Counts counts;
  if (!ReadCounts(body, counts) || counts.Length() != length || !ColumnsAllowed(counts)) return false;
  rows = counts.rows;
  std::vector<std::int32_t> constLengths;
  if (!ReadColumnTable(body + counts.ColumnsAt(), counts.columnCount, constLengths) ||
      !ReadIndex(body + counts.IndexAt(), counts.rows, counts.dataSize))
    return false;
  m_records = body + counts.DataAt();  // read in place
  for (const IndexEntry& e : m_index)
    if (!CheckRecord(m_records + e.offset, e.length)) return false;
  if (!ReadConstants(body + counts.TrailerAt(), static_cast<std::size_t>(counts.trailerSize), constLengths))
    return false;
  m_decoded.assign(m_columns.size(), std::string());
  return true;
}

// The header's counts (and the table's name): none negative, no more rows
// than index entries.
bool CBinaryDataBuffer::ReadCounts(const unsigned char* header, Counts& counts) {
  counts.dataSize = wire::GetInt32(header + wire::kDataSize);
  counts.indexCount = wire::GetInt32(header + wire::kIndexCount);
  counts.rows = wire::GetInt32(header + wire::kRowCount);
  counts.columnCount = wire::GetInt32(header + wire::kColumnCount);
  counts.trailerSize = wire::GetInt32(header + wire::kTrailerSize);
  if (counts.dataSize < 0 || counts.indexCount < 0 || counts.rows < 0 || counts.columnCount < 0 ||
      counts.trailerSize < 0 || counts.rows > counts.indexCount)
    return false;
  m_name.assign(wire::TextOf({reinterpret_cast<const char*>(header), wire::kNameSize}));
  return true;
}

bool CBinaryDataBuffer::ColumnsAllowed(const Counts& counts) {
  if (counts.columnCount <= wire::kMostColumns) return true;
  m_refusedColumns = counts.columnCount;
  return false;
}

bool CBinaryDataBuffer::ReadColumnTable(const unsigned char* p, std::int32_t count,
                                        std::vector<std::int32_t>& constLengths) {
  constLengths.assign(count, 0);
  m_columns.resize(count);
  m_valueColumns.clear();
  m_constColumns.clear();
  m_lengthRules.clear();
  for (std::int32_t i = 0; i < count; ++i, p += wire::kColumnSize) {
    WireColumn& c = m_columns[i];
    c.id.assign(wire::TextOf({reinterpret_cast<const char*>(p), wire::kIdSize}));
    constLengths[i] = wire::GetInt32(p + wire::kConstLength);
    c.code = wire::GetInt32(p + wire::kCode);
    c.flags = wire::GetInt32(p + wire::kFlags);
    c.size = wire::GetInt32(p + wire::kSize);
    c.decimals = wire::GetInt32(p + wire::kDecimals);
    if (c.flags == wire::kFlagConst) {
      if (constLengths[i] < 0) return false;
      m_constColumns.push_back(i);
    } else {
      m_valueColumns.push_back(i);
      const auto [exact, most] = LengthLimits(c);
      m_lengthRules.push_back({exact, most});
    }
  }
  return true;
}

// The index entries of the rows: each long enough for the record's value
// offsets and inside the data section.
bool CBinaryDataBuffer::ReadIndex(const unsigned char* index, std::int32_t rows, std::int32_t dataSize) {
  m_index.resize(rows);
  bool inOrder = true;  // a whole body is read in place: any order will do
  std::uint32_t lastOffset = 0;
  return ReadEntries(index, m_index.size(), reinterpret_cast<unsigned char*>(m_index.data()), dataSize, inOrder,
                     lastOffset);
}

bool CBinaryDataBuffer::ReadEntries(const unsigned char* entries, std::size_t count, unsigned char* out,
                                     std::int32_t dataSize, bool& inOrder, std::uint32_t& lastOffset) const {
  // Checked without a branch per entry: an index holds one for every row.
  const std::uint64_t head = 4 + 4 * std::uint64_t(m_valueColumns.size());
  const std::uint64_t size = static_cast<std::uint64_t>(dataSize);
  bool fits = true, ordered = inOrder;
  std::uint32_t last = lastOffset;
  for (std::size_t k = 0; k < count; ++k, entries += wire::kIndexEntrySize) {
    const IndexEntry entry{wire::Get32(entries), wire::Get32(entries + 4)};
    fits &= (entry.length >= head) & (std::uint64_t(entry.offset) + entry.length <= size);
    ordered &= entry.offset >= last;
    last = entry.offset;
    std::memcpy(out + k * sizeof entry, &entry, sizeof entry);
  }
  inOrder = ordered;
  lastOffset = last;
  return fits;
}

bool CBinaryDataBuffer::CheckRecord(const unsigned char* record, std::uint32_t length) const {
  RecordValues values(Record{record, length}, m_lengthRules.size());
  std::string_view bytes;
  for (const LengthRule& rule : m_lengthRules)
    if (!values.Next(rule, bytes)) return false;
  return true;
}

// ---- Reading in steps ------------------------------------------------------------

void CBinaryDataBuffer::BeginSteps(std::uint64_t length) {
  Free();
  m_steps = std::make_unique<Steps>();
  m_steps->length = length;
}

bool CBinaryDataBuffer::Broken() const { return m_steps && m_steps->phase == Steps::kBroken; }

bool CBinaryDataBuffer::HeadRead() const {
  return m_steps ? m_steps->phase >= Steps::kRecords && m_steps->phase != Steps::kBroken : !m_columns.empty();
}

bool CBinaryDataBuffer::Feed(std::string_view bytes, const RowTaker& take) {
  if (!m_steps || m_steps->phase == Steps::kBroken) return false;
  Steps& s = *m_steps;
  s.fed += bytes.size();
  // More than the body holds: the length given, or once the header is
  // read, the length it gives.
  if ((s.length && s.fed > s.length) || (s.phase > Steps::kHead && s.fed > s.counts.Length())) {
    s.phase = Steps::kBroken;
    return false;
  }
  if (s.phase == Steps::kRecords) Advance();  // what the records taken no longer need
  if (s.phase == Steps::kRecords && s.lowestAhead.empty()) {
    if (!TakeRowsInPlace(bytes, take)) return false;
  } else {
    s.pending.Append(bytes.data(), bytes.size());
  }
  Advance();
  return TakeKeptRows(take) && s.phase != Steps::kBroken;
}

// Records in index order are read where they come: the bytes of a record
// begun in an earlier piece are completed in the kept bytes, the records
// wholly in the piece read in it, and only the bytes from the next record
// on kept. Whatever way it goes, the kept bytes then reach to the piece's
// end, as if it had been kept whole.
bool CBinaryDataBuffer::TakeRowsInPlace(std::string_view bytes, const RowTaker& take) {
  Steps& s = *m_steps;
  const std::uint64_t dataAt = s.counts.DataAt();
  const std::size_t rows = s.index.Size();
  std::uint64_t at = s.pendingAt + s.pending.Size();  // where the piece begins in the body
  auto keep = [&](std::size_t n) {
    s.pending.Append(bytes.data(), n);
    bytes.remove_prefix(n);
    at += n;
  };
  if (s.next < rows) {
    const IndexEntry e = Entry(s.next);
    const std::uint64_t start = dataAt + e.offset, end = start + e.length;
    if (start < at && end > at) {
      keep(static_cast<std::size_t>(std::min<std::uint64_t>(end - at, bytes.size())));
      if (end > at) return true;  // still cut
      const Record record{s.pending.Data() + (start - s.pendingAt), e.length};
      if (!TakeRows({&record, 1}, take)) return false;
    }
  }
  // The records wholly in the piece go over in runs, their entries read
  // where they lie in the index, a block at a time.
  const auto* piece = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint64_t pieceEnd = at + bytes.size();
  Record run[kRun];
  std::size_t n = 0;
  bool more = true;
  for (std::size_t k = s.next; more && k < rows;) {
    std::size_t count = 0;
    const unsigned char* entry = s.index.Entries(k, sizeof(IndexEntry), count);
    for (; count; --count, ++k, entry += sizeof(IndexEntry)) {
      IndexEntry e;
      std::memcpy(&e, entry, sizeof e);
      const std::uint64_t start = dataAt + e.offset;
      if (start < at) {
        // Records that share bytes with those before them: the piece is
        // kept whole, and they are read there.
        if (!TakeRows({run, n}, take)) return false;
        keep(bytes.size());
        return true;
      }
      if (start + e.length > pieceEnd) {
        more = false;
        break;
      }
      run[n++] = Record{piece + (start - at), e.length};
      // Taking them may give back the index block of this entry, when it
      // is the block's last: nothing more is read from there.
      if (n == kRun) {
        if (!TakeRows({run, n}, take)) return false;
        n = 0;
      }
    }
  }
  if (!TakeRows({run, n}, take)) return false;
  // Nothing before the next record is needed any more, nor, once every
  // record is taken, anything before the trailing section.
  const std::uint64_t from =
      std::min<std::uint64_t>(s.next < rows ? dataAt + Entry(s.next).offset : s.counts.TrailerAt(), at + bytes.size());
  if (from < at) {
    keep(bytes.size());
    return true;
  }
  s.pending.Consume(s.pending.Size());
  s.pendingAt = from;
  s.pending.Append(bytes.data() + (from - at), static_cast<std::size_t>(at + bytes.size() - from));
  return true;
}

// Reads the sections whose bytes have all come, and lets go of the bytes
// no record needs any more.
void CBinaryDataBuffer::Advance() {
  Steps& s = *m_steps;
  const Counts& c = s.counts;
  // Lets go of the bytes before `upTo`; bytes already let go stay gone.
  auto take = [&s](std::uint64_t upTo) {
    if (upTo <= s.pendingAt) return;
    s.pending.Consume(static_cast<std::size_t>(upTo - s.pendingAt));
    s.pendingAt = upTo;
  };
  auto has = [&s](std::uint64_t upTo) { return s.pendingAt + s.pending.Size() >= upTo; };
  auto broken = [&s] { s.phase = Steps::kBroken; };
  for (;;) {
    switch (s.phase) {
      case Steps::kHead:
        if (!has(wire::kHeaderSize)) return;
        if (!ReadCounts(s.pending.Data(), s.counts) || (s.length && c.Length() != s.length) ||
            s.fed > c.Length() || !ColumnsAllowed(c))
          return broken();
        take(c.ColumnsAt());
        s.phase = Steps::kColumns;
        break;
      case Steps::kColumns:
        if (!has(c.IndexAt())) return;
        if (!ReadColumnTable(s.pending.Data(), c.columnCount, s.constLengths)) return broken();
        take(c.IndexAt());
        s.index.Expect(static_cast<std::size_t>(c.rows));
        s.phase = Steps::kIndex;
        break;
      case Steps::kIndex: {
        // The entries of the rows are read as they come; those beyond are
        // skipped.
        const std::size_t rows = static_cast<std::size_t>(c.rows);
        const std::uint64_t from = c.IndexAt() + s.index.Size() * wire::kIndexEntrySize;
        const std::uint64_t have = s.pendingAt + s.pending.Size();
        // Once every row's entry is read, the kept bytes may start past them.
        std::size_t ready = s.index.Size() < rows && have > from
                                ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                      rows - s.index.Size(), (have - from) / wire::kIndexEntrySize))
                                : 0;
        const unsigned char* e = ready ? s.pending.Data() + (from - s.pendingAt) : nullptr;
        while (ready > 0) {
          std::size_t fits = 0;
          unsigned char* out = s.index.Room(ready, sizeof(IndexEntry), fits);
          if (!ReadEntries(e, fits, out, s.counts.dataSize, s.inOrder, s.lastOffset)) return broken();
          s.index.Added(fits);
          e += fits * wire::kIndexEntrySize;
          ready -= fits;
        }
        if (!has(c.DataAt())) {
          take(std::min(c.IndexAt() + s.index.Size() * wire::kIndexEntrySize, c.DataAt()));
          if (s.index.Size() == rows) take(std::min(c.DataAt(), s.pendingAt + s.pending.Size()));
          return;
        }
        m_steppedRows = c.rows;
        // Records in index order (as writers put them) need no bytes before
        // the next one's; otherwise the lowest offset ahead is kept per record.
        if (!s.inOrder) {
          s.lowestAhead.resize(rows);
          std::uint32_t lowest = static_cast<std::uint32_t>(c.dataSize);
          for (std::size_t k = rows; k-- > 0;) s.lowestAhead[k] = lowest = std::min(lowest, Entry(k).offset);
        }
        take(c.DataAt());
        m_decoded.assign(m_columns.size(), std::string());
        s.phase = Steps::kRecords;
        break;
      }
      case Steps::kRecords: {
        const std::size_t rows = s.index.Size();
        const std::uint32_t ahead = s.next >= rows              ? static_cast<std::uint32_t>(c.dataSize)
                                    : s.lowestAhead.empty() ? Entry(s.next).offset
                                                            : s.lowestAhead[s.next];
        const std::uint64_t keep = c.DataAt() + ahead;
        if (keep > s.pendingAt) take(std::min(keep, s.pendingAt + s.pending.Size()));
        if (s.next < rows || !has(c.TrailerAt())) return;
        s.lowestAhead = {};
        s.phase = Steps::kTrailer;
        break;
      }
      case Steps::kTrailer:
        if (!has(c.Length())) return;
        if (!ReadConstants(s.pending.Data(), static_cast<std::size_t>(c.trailerSize), s.constLengths))
          return broken();
        take(c.Length());
        s.phase = Steps::kDone;
        break;
      case Steps::kDone:
      case Steps::kBroken: return;
    }
  }
}

CBinaryDataBuffer::IndexEntry CBinaryDataBuffer::Entry(std::size_t k) const {
  return m_steps->index.At<IndexEntry>(k, sizeof(IndexEntry));
}

bool CBinaryDataBuffer::TakeKeptRows(const RowTaker& take) {
  Steps& s = *m_steps;
  while (s.phase == Steps::kRecords && s.next < s.index.Size()) {
    const IndexEntry e = Entry(s.next);
    const std::uint64_t at = s.counts.DataAt() + e.offset;
    if (s.pendingAt + s.pending.Size() < at + e.length) break;
    // The bytes it no longer needs go at the next Feed.
    const Record record{s.pending.Data() + (at - s.pendingAt), e.length};
    if (!TakeRows({&record, 1}, take)) return false;
  }
  return true;
}

bool CBinaryDataBuffer::TakeRows(std::span<const Record> records, const RowTaker& take) {
  if (records.empty()) return true;
  Steps& s = *m_steps;
  s.next += records.size();
  s.index.DropBefore(s.next);
  if (take(records) < records.size()) {
    s.phase = Steps::kBroken;
    return false;
  }
  return true;
}

void CBinaryDataBuffer::ReadValues(const Record& record, std::vector<WireValue>& values) {
  ReadRecord(record.data, record.length, values);
}

bool CBinaryDataBuffer::FinishSteps() {
  if (m_steps && m_steps->phase == Steps::kRecords) Advance();
  if (!m_steps || m_steps->phase != Steps::kDone) {
    if (m_steps) m_steps->phase = Steps::kBroken;
    return false;
  }
  m_steps.reset();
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
  ReadBareValue(code, bytes, value);
}

void CBinaryDataBuffer::ReadBareValue(int code, std::string_view bytes, WireValue& value) {
  value = WireValue();
  if (bytes.empty()) return;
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
  const IndexEntry& e = m_index[n - 1];
  // A buffer read has its records where they were read; one written, in its own data.
  const unsigned char* record = (m_records ? m_records : m_data.data()) + e.offset;
  ReadRecord(record, e.length, values);
  return wire::GetInt32(record);
}

// The values of a record whose checks passed, one per column, constants included.
void CBinaryDataBuffer::ReadRecord(const unsigned char* record, std::uint32_t length, std::vector<WireValue>& values) {
  // Every value is set below: a value column's by ReadValue, a constant's
  // from the trailing section.
  values.resize(m_columns.size());
  RecordValues bytes(Record{record, length}, m_valueColumns.size());
  for (int column : m_valueColumns) ReadValue(column, bytes.Next(), values[column], m_decoded[column]);
  for (int i : m_constColumns) values[i] = m_constants.empty() ? WireValue() : m_constants[i];
}

}  // namespace folio::common
