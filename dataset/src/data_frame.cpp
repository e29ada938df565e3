// The file-backed frame: configuration, the file's life, the row entries and
// the cells of its records.
#include "dataset/data_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/text_splitter.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/buffer_context.h"
#include "dataset/record_codes.h"
#include "dataset/record_store.h"
#include "dataset/value_format.h"
#include "cell_values.h"
#include "decimal_sum.h"

namespace folio::dataset {
namespace {

using cells::AllocBstr;
using cells::SetEmptyText;
using cells::Truncate;

template <class T>
T Load(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
template <class T>
void Put(std::uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

// At most `size` units, never ending on the first half of a surrogate pair.
std::u16string_view CutToSize(std::u16string_view text, size_t size) {
  if (text.size() <= size) return text;
  if (size > 0 && text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF) --size;
  return text.substr(0, size);
}

void SetNumber(VARIANT* v, int type, double real, long long whole) {
  VariantClear(v);
  if (type == kTypeDecimal) {
    v->vt = VT_R8;
    v->dblVal = real;
  } else if (whole >= INT32_MIN && whole <= INT32_MAX) {
    v->vt = VT_I4;
    v->lVal = static_cast<LONG>(whole);
  } else {
    v->vt = VT_R8;
    v->dblVal = static_cast<double>(whole);
  }
}

}  // namespace

// ---- Configuration -----------------------------------------------------------------------

int CDataFrame::AddCacheName(std::u16string_view name) {
  std::u16string lower = core::ToLowerAscii(name);
  if (std::find(m_cacheNames.begin(), m_cacheNames.end(), lower) != m_cacheNames.end()) return 0;
  m_cacheNames.push_back(std::move(lower));
  return 1;
}

int CDataFrame::DelCacheName(std::u16string_view name) {
  auto at = std::find(m_cacheNames.begin(), m_cacheNames.end(), core::ToLowerAscii(name));
  if (at == m_cacheNames.end()) return 0;
  m_cacheNames.erase(at);
  return 1;
}

void CDataFrame::SetRowRange(std::u16string_view text) {
  size_t comma = text.find(u',');
  int start = 0, length = 0;
  if (comma != text.npos) {
    start = static_cast<int>(ParseIntegerPrefix(text.substr(0, comma), INT32_MIN, INT32_MAX));
    length = static_cast<int>(ParseIntegerPrefix(text.substr(comma + 1), INT32_MIN, INT32_MAX));
  }
  if (start < 0) start = 0;
  if (length < 0 || length > EntryCount()) length = -1;
  SetRowWindow(start, length);
}

int CDataFrame::FindColumnByPrefix(std::u16string_view name) const {
  for (int c = 0; c < m_owner.GetColumnCount(); ++c) {
    std::u16string_view id = m_owner.Column(c)->id.view();
    if (id.size() >= name.size() && core::WcsIEqualAscii(id.substr(0, name.size()), name)) return c;
  }
  return -1;
}

// ---- Life of the file ------------------------------------------------------------------

void CDataFrame::SetRecordSize(int size) {
  m_recordSize = size;
  m_needFile = true;
  // The owner appends one column at a time: only the new one is laid out
  // (anything else lays out every column again).
  const int count = m_owner.GetColumnCount();
  if (m_layout.empty() || static_cast<int>(m_layout.size()) != count - 1) {
    m_layout.clear();
    m_layoutEnd = kFrameRecordHeader;
  }
  for (int c = static_cast<int>(m_layout.size()); c < count; ++c) {
    const ColumnRecord* column = m_owner.Column(c);
    Layout layout;
    if (column->property == kPropConst) {
      layout.position = column->offset;  // the constant's index
    } else if (column->storage > 0) {
      layout.position = m_layoutEnd;
      layout.storage = column->storage;
      m_layoutEnd += column->storage;
    }
    m_layout.push_back(layout);
  }
}

void CDataFrame::NameFromDataId(std::u16string_view dataId) {
  if (nameSet) return;
  size_t cut = dataId.find_last_of(u"/\\");
  fileName = cut == dataId.npos ? dataId : dataId.substr(cut + 1);
}

bool CDataFrame::EnsureFile() {
  if (!m_needFile && m_file.IsOpen()) return true;
  if (m_recordSize < kFrameRecordHeader) return false;
  ClearRows();
  std::vector<FrameColumn> columns;
  for (int c = 0; c < m_owner.GetColumnCount(); ++c) {
    const ColumnRecord* column = m_owner.Column(c);
    FrameColumn f;
    f.id = column->id.view();
    f.type = column->type;
    f.property = column->property;
    f.size = column->size;
    f.decimals = column->decimals;
    f.storage = m_layout[c].storage;
    f.position = m_layout[c].position;
    f.spare1 = column->spare1;
    f.spare2 = column->spare2;
    columns.push_back(std::move(f));
  }
  std::vector<int> cache;
  for (const std::u16string& name : m_cacheNames)
    if (int c = FindColumnByPrefix(name); c >= 0) cache.push_back(c);
  if (!m_file.BuildPath(folderSetting, fileName, baseFolder) ||
      !m_file.Create(std::move(columns), m_recordSize, cache))
    return false;
  m_needFile = false;
  return true;
}

bool CDataFrame::CanReopen() {
  if (!m_file.reuse || ignoreKept) return false;
  return m_file.BuildPath(folderSetting, fileName, baseFolder) && m_file.ReuseCheck();
}

bool CDataFrame::Reopen() {
  ClearRows();
  if (!m_file.BuildPath(folderSetting, fileName, baseFolder) || !m_file.Reopen()) return false;
  const int first = m_owner.GetColumnCount();
  for (const FrameColumn& c : m_file.Columns()) {
    if (c.property == kPropConst)
      m_owner.AddConstColumn(c.id.c_str(), u"");
    else
      m_owner.AddColumn(c.id.c_str(), c.type, c.property, c.size, c.decimals);
  }
  // The kept layout must be the one these columns give.
  bool same = first == 0 && m_recordSize == m_file.RecordSize() &&
              m_owner.GetColumnCount() == static_cast<int>(m_file.Columns().size());
  for (size_t c = 0; same && c < m_file.Columns().size(); ++c) {
    const FrameColumn& kept = m_file.Columns()[c];
    if (kept.property != kPropConst)
      same = m_layout[c].storage == kept.storage && (kept.storage == 0 || m_layout[c].position == kept.position);
  }
  if (!same) {
    m_owner.ClearAll();
    m_file.Clear();
    return false;
  }
  m_entries.assign(static_cast<size_t>(m_file.RecordCount()), Entry{});
  for (int i = 0; i < m_file.RecordCount(); ++i) m_entries[i].record = i;
  m_needFile = false;
  return true;
}

bool CDataFrame::Finish() { return m_file.IsOpen() && m_file.Finish(); }

int CDataFrame::ClearRows() {
  int count = RowCount() + HiddenRowCount();
  m_file.Clear();
  m_entries.clear();
  m_memory.clear();
  m_freeSlots.clear();
  m_pass.clear();
  m_fail.clear();
  m_markedLast = -1;
  m_needFile = true;
  return count;
}

// ---- Row entries ------------------------------------------------------------------------

int CDataFrame::WindowCount() const {
  const int entries = EntryCount();
  const int start = std::min(m_windowStart, entries);
  if (m_windowLength >= 0 && start + m_windowLength < entries) return m_windowLength;
  return entries - start;
}

int CDataFrame::RowCount() const {
  if (!m_pass.empty()) return static_cast<int>(m_pass.size());
  if (!m_fail.empty()) return 0;
  return WindowCount();
}

int CDataFrame::EntryOf(int row) const {
  if (row < 0 || row >= RowCount()) return -1;
  return m_pass.empty() ? m_windowStart + row : m_pass[row].entry;
}

const CDataFrame::Entry* CDataFrame::EntryAt(int row) const {
  int entry = EntryOf(row);
  return entry < 0 ? nullptr : &m_entries[entry];
}

int CDataFrame::RecordOf(int row) const {
  const Entry* e = EntryAt(row);
  return e ? e->record : -1;
}

int CDataFrame::RowOfRecord(int record) const {
  for (int row = 0; row < RowCount(); ++row)
    if (const Entry* e = EntryAt(row); e->memory == 0 && e->record == record) return row;
  return -1;
}

int CDataFrame::RowLevel(int row) const {
  const Entry* e = EntryAt(row);
  return e ? e->level : 0;
}
int CDataFrame::SysStatus(int row) const {
  const Entry* e = EntryAt(row);
  return e ? e->status : 0;
}
int CDataFrame::UserStatus(int row) const {
  const Entry* e = EntryAt(row);
  return e ? e->user : 0;
}

int CDataFrame::RowStatus(int row) const {
  const Entry* e = EntryAt(row);
  return e ? CombinedStatus(e->status, e->user, false) : 0;
}

int CDataFrame::RowMark(int row) const {
  const Entry* e = EntryAt(row);
  return e ? e->mark : 0;
}

int CDataFrame::SetRowMark(int row, int mark) {
  int entry = EntryOf(row);
  if (entry < 0) return 0;
  m_entries[entry].mark = static_cast<std::int16_t>(mark);
  if (mark == 1) m_markedLast = entry;
  return 1;
}

int CDataFrame::MarkRows(int first, int last) {
  int count = 0;
  for (int row = std::max(first, 0); row <= last && row < RowCount(); ++row) {
    Entry& e = m_entries[EntryOf(row)];
    if (e.mark == 0) e.mark = 1, ++count;
  }
  return count;
}

// Every mark goes, not only the one set last.
int CDataFrame::ClearAllMarks() {
  int count = 0;
  for (Entry& e : m_entries)
    if (e.mark != 0) e.mark = 0, ++count;
  m_markedLast = -1;
  return count;
}

int CDataFrame::CellRWStatus(int row, int column) const {
  const Entry* e = EntryAt(row);
  const ColumnRecord* c = m_owner.Column(column);
  if (!e || !c || c->property == kPropConst || e->status == kRowSubtotal) return 0;
  if (c->property == kPropKeyValue || c->property == kPropSequence) return e->status == kRowInserted ? 1 : 0;
  return e->status != kRowDeleted ? 1 : 0;
}

int CDataFrame::HideRow(int row) {
  int entry = EntryOf(row);
  if (entry < 0) return 0;
  m_entries[entry].pass = 1;
  return 1;
}

int CDataFrame::ShowRow(int row) {
  int entry = EntryOf(row);
  if (entry < 0) return 0;
  m_entries[entry].pass = 0;
  return 1;
}

int CDataFrame::RealRowCount(int first, int end) {
  int count = 0;
  for (int row = std::max(first, 0); row < end && row < RowCount(); ++row) {
    const Entry* e = EntryAt(row);
    if (e->level == 0 && e->status != kRowDeleted) ++count;
  }
  return count;
}

// ---- Records ---------------------------------------------------------------------------

std::int32_t CDataFrame::NewSlot(const std::uint8_t* bytes) {
  auto record = std::make_unique<std::vector<std::uint8_t>>(bytes, bytes + m_recordSize);
  if (!m_freeSlots.empty()) {
    std::int32_t slot = m_freeSlots.back();
    m_freeSlots.pop_back();
    m_memory[slot - 1] = std::move(record);
    return slot;
  }
  m_memory.push_back(std::move(record));
  return static_cast<std::int32_t>(m_memory.size());
}

void CDataFrame::FreeSlot(std::int32_t slot) {
  if (slot <= 0) return;
  m_memory[slot - 1].reset();
  m_freeSlots.push_back(slot);
}

const std::uint8_t* CDataFrame::Record(const Entry& entry) {
  if (entry.memory) return Memory(entry.memory).data();
  return m_file.Read(entry.record);
}

const std::uint8_t* CDataFrame::ValueBytes(const Entry& entry, int column) {
  // A cached column is read in memory, never from the file.
  if (!entry.memory)
    if (const CachedColumn* cached = m_file.Cached(column)) return cached->Value(entry.record);
  const std::uint8_t* record = Record(entry);
  return record ? record + m_layout[column].position : nullptr;
}

int CDataFrame::ValueColumn(int column) const {
  const ColumnRecord* c = m_owner.Column(column);
  if (!c || c->property == kPropConst || column >= static_cast<int>(m_layout.size()) ||
      m_layout[column].storage <= 0)
    return -1;
  // Columns changed under rows of the old layout: their records no longer fit.
  if (m_needFile && !m_entries.empty()) return -1;
  return column;
}

bool CDataFrame::TextOf(const std::uint8_t* record, int column, std::u16string& text) const {
  text.clear();
  const ColumnRecord* c = m_owner.Column(column);
  if (!c) return false;
  if (c->property == kPropConst) {
    core::Bstr constant;
    m_owner.GetConstString(column, &constant);
    text = constant.view();
    return true;
  }
  if (!record || ValueColumn(column) < 0) return false;
  const std::uint8_t* at = record + m_layout[column].position;
  switch (c->type) {
    case kTypeInt: text = core::FormatInt(Load<std::int32_t>(at)); return true;
    case kTypeBigint: text = core::FormatInt(Load<std::int64_t>(at)); return true;
    case kTypeDecimal: text = DecimalText(Load<double>(at)); return true;
    default:
      for (int u = 0; u < m_layout[column].storage / 2; ++u) {
        char16_t unit = Load<char16_t>(at + 2 * u);
        if (unit == 0) break;
        text.push_back(unit);
      }
      return true;
  }
}

bool CDataFrame::NumberOf(const std::uint8_t* record, int column, double& number) const {
  const ColumnRecord* c = m_owner.Column(column);
  if (!c) return false;
  if (c->property == kPropConst || IsTextType(c->type)) {
    std::u16string text;
    if (!TextOf(record, column, text)) return false;
    number = ParseDoublePrefix(text);
    return true;
  }
  if (!record || ValueColumn(column) < 0) return false;
  const std::uint8_t* at = record + m_layout[column].position;
  switch (c->type) {
    case kTypeInt: number = Load<std::int32_t>(at); return true;
    case kTypeBigint: number = static_cast<double>(Load<std::int64_t>(at)); return true;
    case kTypeDecimal: number = Load<double>(at); return true;
    default: return false;
  }
}

int CDataFrame::CellString(int row, int column, BSTR* text, bool original) {
  if (!text) return 0;
  *text = nullptr;
  const ColumnRecord* c = m_owner.Column(column);
  if (!c) return 0;
  if (c->property == kPropConst) return m_owner.GetConstString(column, text);
  const Entry* e = EntryAt(row);
  const std::uint8_t* record =
      !e ? nullptr : original && e->original ? Memory(e->original).data() : Record(*e);
  std::u16string value;
  if (!TextOf(record, column, value)) {
    *text = SysAllocStringLen(u"", 0);
    return 0;
  }
  *text = AllocBstr(value);
  return 1;
}

int CDataFrame::CellValue(int row, int column, VARIANT* value, bool original) {
  if (!value) return 0;
  const ColumnRecord* c = m_owner.Column(column);
  if (!c) return 0;
  if (c->property == kPropConst) return m_owner.GetConstValue(column, value);
  const Entry* e = EntryAt(row);
  const std::uint8_t* record =
      !e ? nullptr : original && e->original ? Memory(e->original).data() : Record(*e);
  if (!record || ValueColumn(column) < 0) {
    SetEmptyText(value);
    return 0;
  }
  const std::uint8_t* at = record + m_layout[column].position;
  switch (c->type) {
    case kTypeInt: SetNumber(value, kTypeInt, 0, Load<std::int32_t>(at)); return 1;
    case kTypeBigint: SetNumber(value, kTypeBigint, 0, Load<std::int64_t>(at)); return 1;
    case kTypeDecimal: SetNumber(value, kTypeDecimal, Load<double>(at), 0); return 1;
    default: {
      std::u16string text;
      TextOf(record, column, text);
      VariantClear(value);
      value->vt = VT_BSTR;
      value->bstrVal = AllocBstr(text);
      return 1;
    }
  }
}

// ---- Aggregates -----------------------------------------------------------------------

int CDataFrame::Sum(int column, VARIANT* value, int first, int end) {
  const ColumnRecord* c = m_owner.Column(column);
  if (!value || !c || !Readable()) return 0;
  if (c->property == kPropConst || IsTextType(c->type) || ValueColumn(column) < 0) {
    SetEmptyText(value);
    return c->property == kPropConst ? 0 : 1;
  }
  __int128 whole = 0;
  DecimalSum real(c->decimals);
  for (int row = std::max(first, 0); row < end && row < RowCount(); ++row) {
    const Entry& e = m_entries[EntryOf(row)];
    if (e.level > 0 || e.status == kRowDeleted) continue;
    const std::uint8_t* at = ValueBytes(e, column);
    if (!at) continue;
    switch (c->type) {
      case kTypeInt: whole += Load<std::int32_t>(at); break;
      case kTypeBigint: whole += Load<std::int64_t>(at); break;
      default: real.Add(Load<double>(at)); break;
    }
  }
  if (c->type == kTypeDecimal) {
    SetNumber(value, kTypeDecimal, real.Total(), 0);
  } else if (whole >= INT32_MIN && whole <= INT32_MAX) {
    SetNumber(value, kTypeInt, 0, static_cast<long long>(whole));
  } else {
    VariantClear(value);
    value->vt = VT_R8;
    value->dblVal = static_cast<double>(whole);
  }
  return 1;
}

int CDataFrame::Extreme(int column, VARIANT* value, int first, int end, int sign) {
  const ColumnRecord* c = m_owner.Column(column);
  if (!value || !c || !Readable()) return 0;
  if (c->property == kPropConst) return m_owner.GetConstValue(column, value);
  bool found = false;
  double bestReal = 0;
  long long bestWhole = 0;
  std::u16string bestText, text;
  for (int row = std::max(first, 0); row < end && row < RowCount(); ++row) {
    const Entry& e = m_entries[EntryOf(row)];
    if (e.level > 0 || e.status == kRowDeleted) continue;
    const std::uint8_t* record = Record(e);
    if (!record || ValueColumn(column) < 0) continue;
    const std::uint8_t* at = record + m_layout[column].position;
    int order = 0;
    switch (c->type) {
      case kTypeInt:
      case kTypeBigint: {
        long long v = c->type == kTypeInt ? Load<std::int32_t>(at) : Load<std::int64_t>(at);
        order = v < bestWhole ? -1 : v > bestWhole;
        if (!found || order * sign > 0) bestWhole = v;
        break;
      }
      case kTypeDecimal: {
        double v = Load<double>(at);
        order = v < bestReal ? -1 : v > bestReal;
        if (!found || order * sign > 0) bestReal = v;
        break;
      }
      default:
        TextOf(record, column, text);
        order = text.compare(bestText);
        if (!found || order * sign > 0) bestText = text;
        break;
    }
    found = true;
  }
  switch (c->type) {
    case kTypeInt:
    case kTypeBigint: SetNumber(value, c->type, 0, bestWhole); break;
    case kTypeDecimal: SetNumber(value, kTypeDecimal, bestReal, 0); break;
    default:
      VariantClear(value);
      value->vt = VT_BSTR;
      value->bstrVal = AllocBstr(bestText);
      break;
  }
  return 1;
}

// ---- Writing -----------------------------------------------------------------------------

// Puts a text or a VARIANT into the record, converted to the column's type:
// 1 changed, 0 unchanged, or a refusal.
int CDataFrame::WriteValue(std::uint8_t* record, int column, const VARIANT* given, std::u16string_view text,
                           bool isNull) {
  const ColumnRecord* c = m_owner.Column(column);
  if (!c) return kBadColumn;
  if (c->property == kPropConst) return kConstColumn;
  if (ValueColumn(column) < 0) return kNoValue;
  core::Variant converted;
  const bool numberGiven = given && given->vt != VT_BSTR && given->vt != VT_EMPTY && given->vt != VT_NULL;
  double real = 0;
  if (given) {
    if (numberGiven) {
      if (HRESULT hr = VariantChangeType(&converted, given, 0, VT_R8); FAILED(hr)) return cells::ConversionRefusal(hr);
      real = converted.dblVal;
      if (given->vt != VT_I8 || c->type != kTypeBigint)
        if (int refusal = cells::NumberRefusal(c->type, real)) return refusal;
      if (IsTextType(c->type)) {
        if (c->type == kTypeUrl) return kNoValue;
        converted.Clear();
        if (FAILED(VariantChangeType(&converted, given, 0, VT_BSTR))) return kNoValue;
        text = core::BstrView(converted.bstrVal);
      }
    } else {
      isNull = given->vt != VT_BSTR;
      text = given->vt == VT_BSTR ? core::BstrView(given->bstrVal) : std::u16string_view();
    }
  }
  const int storage = m_layout[column].storage;
  std::uint8_t* at = record + m_layout[column].position;
  std::vector<std::uint8_t> value(static_cast<size_t>(storage), 0);
  switch (c->type) {
    case kTypeInt:
      Put<std::int32_t>(value.data(), numberGiven ? Truncate<std::int32_t>(real)
                                                  : static_cast<std::int32_t>(ParseIntegerPrefix(text, INT32_MIN, INT32_MAX)));
      break;
    case kTypeBigint:
      Put<std::int64_t>(value.data(), numberGiven && given->vt == VT_I8 ? given->llVal
                                      : numberGiven ? Truncate<std::int64_t>(real)
                                                    : ParseIntegerPrefix(text, INT64_MIN, INT64_MAX));
      break;
    case kTypeDecimal: Put<double>(value.data(), numberGiven ? real : ParseDoublePrefix(text)); break;
    default: {
      if (isNull) text = {};
      std::u16string_view cut = CutToSize(CutToSize(text, static_cast<size_t>(c->size)), storage / 2 - 1);
      std::memcpy(value.data(), cut.data(), cut.size() * 2);
      break;
    }
  }
  if (std::memcmp(at, value.data(), value.size()) == 0) return kUnchanged;
  std::memcpy(at, value.data(), value.size());
  return kChanged;
}

int CDataFrame::StoreRecord(int entry, const std::uint8_t* bytes) {
  Entry& e = m_entries[entry];
  if (e.memory) {
    std::memcpy(Memory(e.memory).data(), bytes, static_cast<size_t>(m_recordSize));
    return 1;
  }
  return m_file.WriteBack(e.record, bytes) ? 1 : 0;
}

int CDataFrame::CheckWrite(int row, int column, bool check) const {
  const ColumnRecord* c = m_owner.Column(column);
  if (!c) return kBadColumn;
  if (c->property == kPropConst) return kConstColumn;
  const int entry = EntryOf(row);
  if (entry < 0) return kBadRow;
  const Entry& e = m_entries[entry];
  if (check && e.status == kRowSubtotal) return kSubtotalRow;
  if (check && (c->property == kPropKeyValue || c->property == kPropSequence) && e.status != kRowInserted)
    return kRefusedByStatus;
  return entry;
}

int CDataFrame::SetCellText(int row, int column, std::u16string_view text, bool isNull, bool check, bool track) {
  const int entry = CheckWrite(row, column, check);
  if (entry < 0) return entry;
  Entry& e = m_entries[entry];
  if (track && e.status != kRowNormal && e.status != kRowUpdated && e.status != kRowInserted) return kNoValue;
  const std::uint8_t* current = Record(e);
  if (!current) return kBadRow;
  m_scratch.assign(current, current + m_recordSize);
  int result = WriteValue(m_scratch.data(), column, nullptr, text, isNull);
  if (result != kChanged) return result;
  if (track && e.status == kRowNormal) {
    e.original = NewSlot(current);
    e.status = kRowUpdated;
  } else if (track && e.status == kRowUpdated && e.original &&
             std::memcmp(Memory(e.original).data(), m_scratch.data(), static_cast<size_t>(m_recordSize)) == 0) {
    FreeSlot(e.original);
    e.original = 0;
    e.status = kRowNormal;
  }
  return StoreRecord(entry, m_scratch.data()) ? kChanged : kBadRow;
}

int CDataFrame::SetCellValue(int row, int column, const VARIANT& value, bool check) {
  const int entry = CheckWrite(row, column, check);
  if (entry < 0) return entry;
  const std::uint8_t* current = Record(m_entries[entry]);
  if (!current) return kBadRow;
  m_scratch.assign(current, current + m_recordSize);
  int result = WriteValue(m_scratch.data(), column, &value, {}, false);
  if (result != kChanged) return result;
  return StoreRecord(entry, m_scratch.data()) ? kChanged : kBadRow;
}

// ---- Adding rows -------------------------------------------------------------------------

int CDataFrame::InsertRecord(int position, const std::uint8_t* bytes, int status, int level) {
  Entry e;
  e.status = static_cast<std::int16_t>(status);
  e.level = static_cast<std::int16_t>(status == kRowSubtotal ? level : 0);
  if (!m_file.Finished()) {
    // While the file fills, rows only go to its end.
    if (!m_file.Append(bytes)) return -1;
    e.record = m_file.RecordCount() - 1;
    m_entries.push_back(e);
    return EntryCount() - 1 - std::min(m_windowStart, EntryCount() - 1);
  }
  position = std::clamp(position, 0, RowCount());
  e.memory = NewSlot(bytes);
  if (!m_pass.empty()) {
    m_entries.push_back(e);
    m_pass.insert(m_pass.begin() + position, IndexEntry{EntryCount() - 1, -1, 1});
    return position;
  }
  const int at = std::min(m_windowStart, EntryCount()) + position;
  std::vector<int> renumber(m_entries.size());
  for (int i = 0; i < EntryCount(); ++i) renumber[i] = i < at ? i : i + 1;
  m_entries.insert(m_entries.begin() + at, e);
  RenumberIndexes(renumber);
  if (m_windowLength >= 0) ++m_windowLength;
  return position;
}

void CDataFrame::RenumberIndexes(const std::vector<int>& newNumber) {
  for (auto* index : {&m_pass, &m_fail}) {
    std::vector<IndexEntry> kept;
    for (IndexEntry i : *index)
      if (newNumber[i.entry] >= 0) i.entry = newNumber[i.entry], kept.push_back(i);
    *index = std::move(kept);
  }
  if (m_markedLast >= 0) m_markedLast = newNumber[m_markedLast];
}

int CDataFrame::InsertRowTextA(int position, UINT codePage, LPCSTR line, int status, int level) {
  if (!EnsureFile()) return -1;
  std::vector<std::uint8_t> record(static_cast<size_t>(m_recordSize), 0);
  if (line) {
    std::vector<std::string> values;
    common::SplitRule rule{true, true, true, true, 0, codePage == 0 ? GetACP() : codePage};
    common::TextSplitter<char>(",", '\\', rule).Whole(line, [&](std::string_view v) { values.emplace_back(v); });
    size_t next = 0;
    for (int c = 0; c < m_owner.GetColumnCount() && next < values.size(); ++c) {
      if (m_owner.Column(c)->property == kPropConst) continue;
      const std::string& v = values[next++];
      std::u16string wide(v.size(), u'\0');
      int units = v.empty() ? 0
                            : MultiByteToWideChar(codePage, 0, v.data(), static_cast<int>(v.size()), wide.data(),
                                                  static_cast<int>(wide.size()));
      wide.resize(static_cast<size_t>(std::max(units, 0)));
      WriteValue(record.data(), c, nullptr, wide, wide.empty());
    }
  }
  return InsertRecord(position, record.data(), status, level);
}

int CDataFrame::InsertBlank(int position, int status, int level) {
  if (!EnsureFile()) return -1;
  std::vector<std::uint8_t> record(static_cast<size_t>(m_recordSize), 0);
  return InsertRecord(position, record.data(), status, level);
}

bool CDataFrame::ImportRows(CBinaryDataBuffer& buffer, UINT codePage) {
  if (buffer.RowCount() > 0 && !EnsureFile()) return false;
  const std::vector<WireColumn>& columns = buffer.Columns();
  const int count = std::min(static_cast<int>(columns.size()), m_owner.GetColumnCount());
  std::vector<WireValue> values;
  std::vector<std::uint8_t> record;
  for (int n = 1; n <= buffer.RowCount(); ++n) {
    buffer.GetRow(n, values);
    record.assign(static_cast<size_t>(m_recordSize), 0);
    // Values go into the column of the same position, as the in-memory
    // import puts them.
    for (int i = 0; i < count; ++i) {
      const WireValue& v = values[i];
      const int base = wire::BaseCode(columns[i].code);
      if (columns[i].flags == wire::kFlagConst || v.empty || base == wire::kAttached) continue;
      core::Variant number;
      switch (base) {
        case wire::kInt:
          number.vt = VT_I4;
          number.lVal = static_cast<LONG>(v.integer);
          break;
        case wire::kBigint:
          number.vt = VT_I8;
          number.llVal = v.integer;
          break;
        case wire::kDecimal:
          number.vt = VT_R8;
          number.dblVal = v.real;
          break;
        default: {
          const std::u16string text = core::ToWide(wire::TextOf(v.bytes), codePage);
          WriteValue(record.data(), i, nullptr, text, text.empty());
          continue;
        }
      }
      WriteValue(record.data(), i, &number, {}, false);
    }
    if (InsertRecord(RowCount(), record.data(), kRowNormal, 0) < 0) return false;
  }
  return true;
}

int CDataFrame::FindRowByValue(int column, LPCWSTR text) {
  std::u16string_view wanted = text ? std::u16string_view(text) : std::u16string_view();
  std::u16string value;
  for (int row = 0; row < RowCount(); ++row) {
    const std::uint8_t* record = Record(m_entries[EntryOf(row)]);
    if (record && TextOf(record, column, value) && value == wanted) return row;
  }
  return -1;
}

int CDataFrame::RemoveSubsumRows() {
  std::vector<int> renumber(m_entries.size(), -1);
  std::vector<Entry> kept;
  int dropped = 0;
  for (int i = 0; i < EntryCount(); ++i) {
    Entry& e = m_entries[i];
    if (e.memory) {
      FreeSlot(e.memory);
      FreeSlot(e.original);
      ++dropped;
      continue;
    }
    renumber[i] = static_cast<int>(kept.size());
    kept.push_back(e);
  }
  if (dropped == 0) return 0;
  m_entries = std::move(kept);
  RenumberIndexes(renumber);
  return dropped;
}

}  // namespace folio::dataset
