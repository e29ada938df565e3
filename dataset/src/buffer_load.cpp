// Importing a data-set buffer into the record store.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "common/number_text.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/buffer_context.h"
#include "dataset/record_store.h"
#include "dataset/value_format.h"

namespace folio::dataset {
namespace {

// At most n characters, never ending on the first half of a surrogate pair.
std::u16string Wide(std::string_view narrow, UINT codePage, std::size_t n) {
  std::u16string text = core::ToWide(wire::TextOf(narrow), codePage);
  if (text.size() > n) {
    if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    text.resize(n);
  }
  return text;
}

int StoreType(int code) {
  switch (wire::BaseCode(code)) {
    case wire::kInt: return kTypeInt;
    case wire::kDecimal: return kTypeDecimal;
    case wire::kDate: return kTypeDate;
    case wire::kUrl: return kTypeUrl;
    case wire::kChar: return kTypeChar;
    case wire::kBigint: return kTypeBigint;
    default: return kTypeString;
  }
}

int StoreProperty(int flags) {
  switch (flags) {
    case wire::kFlagKeyValue: return kPropKeyValue;
    case wire::kFlagSequence: return kPropSequence;
    case wire::kFlagNotNull: return kPropNotNull;
    default: return kPropNormal;
  }
}

std::u16string ConstantText(const WireColumn& c, const WireValue& v, UINT codePage) {
  if (v.empty) return {};
  switch (wire::BaseCode(c.code)) {
    case wire::kInt:
    case wire::kBigint: return core::FormatInt(v.integer);
    case wire::kDecimal: return DecimalText(v.real);
    default: return Wide(v.bytes, codePage, 6143);
  }
}

}  // namespace

void CPaxelRecord::AddBufferColumns(CBinaryDataBuffer& buffer, UINT codePage) {
  const std::vector<WireColumn>& columns = buffer.Columns();
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    const WireColumn& c = columns[i];
    std::u16string id = Wide(c.id, codePage, 63);
    if (c.flags == wire::kFlagConst) {
      AddConstColumn(id.c_str(), ConstantText(c, buffer.Constant(i), codePage).c_str());
      continue;
    }
    const int base = wire::BaseCode(c.code);
    const bool exact = base == wire::kInt || base == wire::kDecimal || base == wire::kBigint;
    // Texts are declared without their NUL; a size below 1 leaves the
    // store its default.
    AddColumn(id.c_str(), StoreType(c.code), StoreProperty(c.flags), exact ? c.size : std::max(c.size, 1) - 1,
              exact ? c.decimals : 0);
    if (c.flags == wire::kFlagKeyValue) AddKey(id.c_str(), 1);
  }
}

int CPaxelRecord::LoadFromBuffer(CBinaryDataBuffer& buffer, UINT codePage, int appendFlag, int partFlag) {
  if ((appendFlag & 0xFFFF) == 0 && partFlag == 0) AddBufferColumns(buffer, codePage);
  const BufferRowPlan plan = PlanBufferRows(buffer, codePage);
  std::vector<WireValue> values;
  for (int n = 1; n <= buffer.RowCount(); ++n) {
    buffer.GetRow(n, values);
    if (!AppendBufferRow(plan, values)) break;
  }
  return 1;
}

CPaxelRecord::BufferRowPlan CPaxelRecord::PlanBufferRows(const CBinaryDataBuffer& buffer, UINT codePage) {
  const std::vector<WireColumn>& columns = buffer.Columns();
  // Rows kept compact are decoded by the plan they were kept with.
  static std::atomic<std::uint64_t> plans{0};
  BufferRowPlan plan;
  plan.serial = ++plans;
  plan.codePage = codePage;
  plan.asciiAsItself = core::ReadsAsciiAsItself(codePage);
  const std::size_t n = std::min(columns.size(), m_columns.size());
  plan.cells.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    BufferRowPlan::Cell& cell = plan.cells[i];
    const int base = wire::BaseCode(columns[i].code);
    cell.code = base;
    cell.column = static_cast<int>(i);
    // Constants and attached data travel without a cell value; a column
    // without a value field takes none.
    if (columns[i].flags == wire::kFlagConst || base == wire::kAttached || !HasValue(static_cast<int>(i))) continue;
    const ColumnRecord& c = m_columns[i];
    cell.field = c.offset;
    cell.size = c.size;
    cell.prefix = m_pages.FieldPrefix(c.offset);
    const bool numberGiven = base == wire::kInt || base == wire::kBigint || base == wire::kDecimal;
    if (!numberGiven && IsTextType(c.type))
      cell.action = plan.asciiAsItself ? BufferRowPlan::kPlainText : BufferRowPlan::kText;
    else if (base == wire::kInt && c.type == kTypeInt) cell.action = BufferRowPlan::kInt32;
    else if (base == wire::kBigint && c.type == kTypeBigint) cell.action = BufferRowPlan::kInt64;
    else if (base == wire::kDecimal && c.type == kTypeDecimal) cell.action = BufferRowPlan::kDouble;
    else cell.action = BufferRowPlan::kConvert;
  }
  // An encoded value is read through the security plug-in first.
  plan.bareRecords =
      std::none_of(columns.begin(), columns.end(), [](const WireColumn& c) { return wire::IsEncoded(c.code); });
  if (plan.bareRecords) {
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (columns[i].flags != wire::kFlagConst) plan.bare.push_back(i < n ? plan.cells[i] : BufferRowPlan::Cell());
    plan.rules = buffer.LengthRules();
  }
  return plan;
}

// Kept inside the store loop: called, it takes the bytes' view through the
// stack (stored as two words and read back as one, which the processor
// cannot forward) and the loop's registers are saved around every text.
[[gnu::always_inline]] inline void CPaxelRecord::StoreBufferText(const BufferRowPlan& plan,
                                                                 const BufferRowPlan::Cell& cell, RowId row,
                                                                 TextHeap::Handle& slot, std::string_view bytes,
                                                                 bool plainInRecord) {
  if (plainInRecord) {
    if (!m_texts.Repeats(cell.field)) {
      if (bytes.size() <= TextHeap::kLongestNarrow) {
        // Mostly distinct texts: checked and copied into the heap in one pass.
        const std::size_t most = cell.size >= 0 ? static_cast<std::size_t>(cell.size) : bytes.size();
        auto copy = [&](unsigned char* out) {
          const std::ptrdiff_t n = CopyPlainAscii(bytes, out);
          return std::min(n, static_cast<std::ptrdiff_t>(most));
        };
        if (!m_texts.PutNarrow(bytes.size(), copy, slot))
          SetFromNarrow(row, cell.column, plan.codePage, wire::TextOf(bytes), true);
        return;
      }
    } else {
      std::uint64_t word;
      if (int n = ShortPlainText(bytes, word); n >= 0) {
        // Codes, states, dates: a short text found again by its word. The
        // empty text leaves the cell empty.
        if (cell.size >= 0 && n > cell.size) {
          n = cell.size;
          word &= (std::uint64_t(1) << (8 * n)) - 1;
        }
        if (n > 0) slot = m_texts.PutRepeatedWord(cell.field, bytes.substr(0, static_cast<std::size_t>(n)), word);
        return;
      }
    }
  }
  std::string_view text;
  if (!plan.asciiAsItself || !PlainAsciiPrefix(bytes, &text)) {
    SetFromNarrow(row, cell.column, plan.codePage, wire::TextOf(bytes), true);
    return;
  }
  PutAsciiText(slot, cell.field, cell.size, text);
}

void CPaxelRecord::StoreBufferConverted(const BufferRowPlan& plan, const BufferRowPlan::Cell& cell, RowId row,
                                        const WireValue& v) {
  Given g;
  switch (cell.code) {
    case wire::kInt:
      g.kind = Given::kInt;
      g.integer = static_cast<int>(v.integer);
      break;
    case wire::kBigint:
      g.kind = Given::kInt64;
      g.integer = v.integer;
      break;
    case wire::kDecimal:
      g.kind = Given::kDouble;
      g.real = v.real;
      break;
    default: SetFromNarrow(row, cell.column, plan.codePage, wire::TextOf(v.bytes), true); return;
  }
  StoreGiven(row, cell.column, g, true);
}

// A record's values read into WireValues, one per wire column (ReadValues).
class CPaxelRecord::ReadValueSource {
 public:
  // A value's bytes may be a copy of their own (a decoded value).
  static constexpr bool kInRecord = false;
  explicit ReadValueSource(const std::vector<WireValue>& values) : m_next(values.data()) {}
  // Steps to the next value: false when the record breaks the format.
  bool Next(const BufferRowPlan::Cell&) {
    m_value = m_next++;
    return true;
  }
  bool Empty() const { return m_value->empty; }
  std::string_view Bytes() const { return m_value->bytes; }
  bool Int32(std::int32_t& out) const {
    out = static_cast<std::int32_t>(m_value->integer);
    return !m_value->empty;
  }
  bool Int64(std::int64_t& out) const {
    out = m_value->integer;
    return !m_value->empty;
  }
  double Real() const { return m_value->real; }
  WireValue Value(int) const { return *m_value; }

 private:
  const WireValue* m_next;
  const WireValue* m_value = nullptr;
};

// One value as it travels, read as ReadBareValue reads it: an int or bigint
// of its exact size, a decimal's text parsed, a text as it travels.
class CPaxelRecord::TravellingValue {
 public:
  static constexpr bool kInRecord = true;
  bool Empty() const { return m_bytes.empty(); }
  std::string_view Bytes() const { return m_bytes; }
  bool Int32(std::int32_t& out) const {
    if (m_bytes.size() != 4) return false;
    out = wire::GetInt32(reinterpret_cast<const unsigned char*>(m_bytes.data()));
    return true;
  }
  bool Int64(std::int64_t& out) const {
    if (m_bytes.size() != 8) return false;
    out = wire::GetInt64(reinterpret_cast<const unsigned char*>(m_bytes.data()));
    return true;
  }
  [[gnu::always_inline]] double Real() const { return ParsePlainFirst(m_bytes); }
  WireValue Value(int code) const {
    WireValue value;
    CBinaryDataBuffer::ReadBareValue(code, m_bytes, value);
    return value;
  }

 protected:
  std::string_view m_bytes;
};

// A record's values from their bytes as they travel, one per value column.
// Each value's place and length are checked as it is read.
class CPaxelRecord::BareValueSource : public TravellingValue {
 public:
  BareValueSource(const CBinaryDataBuffer::Record& record, const BufferRowPlan& plan)
      : m_values(record, plan.bare.size()), m_rule(plan.rules.data()) {}
  bool Next(const BufferRowPlan::Cell&) { return m_values.Next(*m_rule++, m_bytes); }

 private:
  CBinaryDataBuffer::RecordValues m_values;
  const CBinaryDataBuffer::LengthRule* m_rule;
};

// A row kept compact (KeepRecordCompact): a byte per value for its length
// (255: the length follows in four bytes), then the values one after the
// other, as they travelled. It was checked when it was kept; the bytes
// before it (at least RowPages::kCompactLead) may be read with its first
// value, as a record's head may.
class CPaxelRecord::CompactValueSource : public TravellingValue {
 public:
  CompactValueSource(const unsigned char* row, std::size_t count) : m_lengths(row) {
    const unsigned char* values = row;
    for (std::size_t i = 0; i < count; ++i) values += *values == kLongValue ? 5 : 1;
    m_values = reinterpret_cast<const char*>(values);
  }
  bool Next(const BufferRowPlan::Cell&) {
    std::size_t size = *m_lengths++;
    if (size == kLongValue) {
      size = wire::Get32(m_lengths);
      m_lengths += 4;
    }
    m_bytes = std::string_view(m_values, size);
    m_values += size;
    return true;
  }
  // Past the row, once every value has been read.
  const unsigned char* End() const { return reinterpret_cast<const unsigned char*>(m_values); }

  static constexpr unsigned char kLongValue = 255;

 private:
  const unsigned char* m_lengths;
  const char* m_values;
};

// A fresh row at the end for a record's values; kNoPlace when it has none.
// A load's rows go into a store that keeps no sums.
[[gnu::always_inline]] inline RowId CPaxelRecord::AppendBufferSlot() {
  // A fresh slot's zeros are a normal row's status and level.
  static_assert(kRowNormal == 0);
  if (m_recordSize <= 0) return kNoRow;
  if (m_totals) ForgetTotals();
  return AppendBlankRow();
}

// The row is fresh (zero-filled, no texts, no original copy): a value equal
// to the cell's zero is left as it is, the rest written without reading the
// cell, exactly as the cell conversions store a fresh row's values. Kept
// inside its callers, each of which reads one kind of source: the call
// between them, and the copy of the source it made, cost every record some
// thirty instructions.
template <class Source>
[[gnu::always_inline]] inline CPaxelRecord::Stored CPaxelRecord::StoreBufferValues(
    const BufferRowPlan& plan, const std::vector<BufferRowPlan::Cell>& cells, Source& values, RowId row,
    unsigned char* const page) {
  const RowPages::Place place = RowPages::Locate(row);
  // One branch on the action a value: an empty value is the cell's own
  // (an int of any other length than its own is not stored either).
  for (const BufferRowPlan::Cell& cell : cells) {
    if (!values.Next(cell)) return Stored::kBroken;
    switch (cell.action) {
      case BufferRowPlan::kText:
        if (!values.Empty())
          StoreBufferText(plan, cell, row, RowPages::At<TextHeap::Handle>(page, place, cell.prefix), values.Bytes(),
                          false);
        break;
      case BufferRowPlan::kPlainText:
        if (!values.Empty())
          StoreBufferText(plan, cell, row, RowPages::At<TextHeap::Handle>(page, place, cell.prefix), values.Bytes(),
                          Source::kInRecord);
        break;
      case BufferRowPlan::kInt32:
        if (std::int32_t n; values.Int32(n)) RowPages::At<std::int32_t>(page, place, cell.prefix) = n;
        break;
      case BufferRowPlan::kInt64:
        if (std::int64_t n; values.Int64(n)) RowPages::At<std::int64_t>(page, place, cell.prefix) = n;
        break;
      case BufferRowPlan::kDouble:
        // Zero (either sign) is the cell's own value.
        if (values.Empty()) break;
        if (const double real = values.Real(); real != 0) RowPages::At<double>(page, place, cell.prefix) = real;
        break;
      case BufferRowPlan::kConvert:
        if (values.Empty()) break;
        if (const WireValue v = values.Value(cell.code); !v.empty) StoreBufferConverted(plan, cell, row, v);
        break;
      case BufferRowPlan::kSkip: break;
      default: __builtin_unreachable();  // the plan sets no other action
    }
  }
  return Stored::kRow;
}

// A load's values stored into its fresh row, the texts compacted once the
// row is whole.
template <class Source>
[[gnu::always_inline]] inline CPaxelRecord::Stored CPaxelRecord::StoreFreshRow(
    const BufferRowPlan& plan, const std::vector<BufferRowPlan::Cell>& cells, Source& values, RowId row) {
  const Stored stored = StoreBufferValues(plan, cells, values, row, m_pages.Page(RowPages::Locate(row)));
  if (stored == Stored::kRow && m_texts.WantsCompaction()) MaybeCompactTexts();
  return stored;
}

template <class Source>
[[gnu::always_inline]] inline CPaxelRecord::Stored CPaxelRecord::AppendBufferValues(
    const BufferRowPlan& plan, const std::vector<BufferRowPlan::Cell>& cells, const Source& source) {
  // A copy of its own, which no call the loop makes can see: the reader's
  // place stays in registers rather than being written back and read again
  // around every call.
  Source values = source;
  const RowId row = AppendBufferSlot();
  if (row == kNoRow) return Stored::kNoPlace;
  return StoreFreshRow(plan, cells, values, row);
}

bool CPaxelRecord::AppendBufferRow(const BufferRowPlan& plan, const std::vector<WireValue>& values) {
  ReadValueSource source(values);
  return AppendBufferValues(plan, plan.cells, source) == Stored::kRow;
}

// Kept inside AppendBufferRecords' loop, which hands it what holds for
// every record of the table: the values' rules and their count.
[[gnu::always_inline]] inline bool CPaxelRecord::KeepRecordCompact(const CBinaryDataBuffer::LengthRule* rules,
                                                                   std::size_t count, RowId row,
                                                                   const CBinaryDataBuffer::Record& record) {
  // At most a length of five bytes a value, and the values, which lie
  // within the record.
  unsigned char* const room = m_pages.CompactRoom(row, 5 * count + record.length);
  if (!room) return false;
  CBinaryDataBuffer::RecordValues values(record, count);
  unsigned char* lengths = room;
  // The values lie one after the other: from where the first starts to
  // where the last ends.
  const unsigned char* const area = values.Here();
  const bool sound = values.TakeAll(rules, [&](std::uint32_t size) {
    if (size < CompactValueSource::kLongValue) [[likely]] {
      *lengths++ = static_cast<unsigned char>(size);
    } else {
      *lengths++ = CompactValueSource::kLongValue;
      wire::Put32(lengths, size);
      lengths += 4;
    }
  });
  if (!sound) return false;
  const std::size_t areaSize = static_cast<std::size_t>(values.Here() - area);
  if (areaSize) std::memcpy(lengths, area, areaSize);
  m_pages.KeepCompact(row, static_cast<std::size_t>(lengths - room) + areaSize);
  return true;
}

CPaxelRecord::Stored CPaxelRecord::AppendBufferRecords(const BufferRowPlan& plan,
                                                       std::span<const CBinaryDataBuffer::Record> records,
                                                       std::size_t& taken) {
  // The rows waiting in this store are decoded by one plan.
  if (!m_compactPlan || m_compactPlan->serial != plan.serial) [[unlikely]]
    UseCompactPlan(plan);
  // Held in the loop's own variables: the bytes it writes could be any
  // object's as far as the compiler knows, which would make it read the
  // plan and the count again for every record.
  const CBinaryDataBuffer::LengthRule* const rules = plan.rules.data();
  const std::size_t count = plan.bare.size();
  std::size_t k = taken;
  try {
    for (; k < records.size(); ++k) {
      const RowId row = AppendBufferSlot();
      if (row == kNoRow) {
        taken = k;
        return Stored::kNoPlace;
      }
      if (KeepRecordCompact(rules, count, row, records[k])) [[likely]]
        continue;
      if (const Stored stored = StoreBufferRecord(plan, row, records[k]); stored != Stored::kRow) {
        taken = k;
        return stored;
      }
    }
  } catch (...) {
    taken = k;  // the record that ran out of memory
    throw;
  }
  taken = k;
  return Stored::kRow;
}

void CPaxelRecord::UseCompactPlan(const BufferRowPlan& plan) {
  if (m_compactPlan) {
    m_pages.DecodeAll();
    m_compactPlan.reset();
  }
  m_compactPlan = std::make_unique<BufferRowPlan>(plan);
}

CPaxelRecord::Stored CPaxelRecord::StoreBufferRecord(const BufferRowPlan& plan, RowId row,
                                                     const CBinaryDataBuffer::Record& record) {
  // A row that cannot wait, or a record that breaks the format (its row
  // then filled as far as it reads, as ever).
  BareValueSource values(record, plan);
  return StoreFreshRow(plan, plan.bare, values, row);
}

void CPaxelRecord::DecodeRows(std::uint32_t page, RowPages::CompactRows& rows) {
  const BufferRowPlan& plan = *m_compactPlan;
  // A decode stores what the rows held from their load: it changes no sum,
  // and texts handed out before it stay where they are.
  const bool decoding = m_decoding;
  m_decoding = true;
  struct Restore {
    bool& flag;
    bool was;
    ~Restore() { flag = was; }
  } restore{m_decoding, decoding};
  unsigned char* const memory = m_pages.Page(RowPages::Locate(RowPages::FirstRow(page)));
  while (rows.count) {
    CompactValueSource values(rows.bytes + rows.read, plan.bare.size());
    StoreBufferValues(plan, plan.bare, values, RowPages::FirstRow(page) + rows.first, memory);
    rows.read = static_cast<std::size_t>(values.End() - rows.bytes);
    ++rows.first;
    --rows.count;
  }
}

bool CPaxelRecord::AdoptRows(CPaxelRecord& staged) {
  if (!m_live.empty() || !m_filtered.empty() || !m_detached.empty() || m_recordSize != staged.m_recordSize ||
      m_pages.FieldCount() != staged.m_pages.FieldCount() || m_columns.size() != staged.m_columns.size())
    return false;
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].offset != staged.m_columns[i].offset || m_columns[i].type != staged.m_columns[i].type ||
        m_columns[i].clientField != staged.m_columns[i].clientField)
      return false;
  ForgetTotals();
  // Rows still waiting come along with the plan that decodes them: the
  // layouts are the same.
  m_pages.Swap(staged.m_pages);
  m_compactPlan = std::move(staged.m_compactPlan);
  std::swap(m_texts, staged.m_texts);
  m_live.swap(staged.m_live);
  staged.ClearRows();
  return true;
}

}  // namespace folio::dataset
