// Columns, constants, the key list and the sort index list of the store.
#include <algorithm>
#include <cstdio>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/record_store.h"
#include "dataset/value_format.h"

namespace folio::dataset {
namespace {

std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(u"", 0); }

BSTR AllocBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// Bytes a value takes in a row of the wire-compatible record layout.
int StorageOf(const ColumnRecord& c) {
  switch (c.type) {
    case kTypeString:
    case kTypeChar:
    case kTypeUrl: return c.size / 2 * 4 + 4;
    case kTypeInt: return 4;
    case kTypeDecimal:
    case kTypeBigint: return 8;
    case kTypeDate: return 20;
    default: return 0;
  }
}

}  // namespace

CPaxelRecord::CPaxelRecord() {
  m_pages.SetDecoder(&m_decoder);
  ResetPages();
}

void CPaxelRecord::ResetPages() {
  m_pages.Reset();
  // The row header, in the order of the field numbers: status, mark, user
  // status, level, original.
  for (int width : {1, 1, 2, 2, 4}) m_pages.AddField(width);
}

CPaxelRecord::~CPaxelRecord() {
  ClearAll();
  ClearIndex();
}

const ColumnRecord* CPaxelRecord::Column(int column) const {
  return column >= 0 && column < static_cast<int>(m_columns.size()) ? &m_columns[column] : nullptr;
}

int CPaxelRecord::FindColumn(LPCWSTR id) const {
  const auto found = m_columnIds.find(core::ToLowerAscii(View(id)));
  return found == m_columnIds.end() ? -1 : found->second;
}

int CPaxelRecord::GetColumnIndex(LPCWSTR id) { return FindColumn(id); }
int CPaxelRecord::GetColumnCount() { return static_cast<int>(m_columns.size()); }

int CPaxelRecord::LayOutColumn(ColumnRecord& c, int constIndex) {
  if (c.property == kPropConst) {
    c.storage = 0;
    c.offset = constIndex;
    return 0;
  }
  switch (c.type) {
    case kTypeString:
    case kTypeChar:
      if (c.size <= 0) c.size = 255;
      if (c.size > 6144) c.size = 6143;
      break;
    case kTypeInt:
    case kTypeBigint:
      if (c.size <= 0) c.size = 20;
      break;
    case kTypeDecimal:
      if (c.size <= 0) c.size = 20;
      if (c.decimals < 0) c.decimals = 0;
      break;
    case kTypeDate: c.size = 8; break;
    case kTypeUrl:
      if (c.size > 2048) c.size = 2047;
      if (c.size < 128) c.size = 127;
      break;
    default: c.offset = -1; break;
  }
  if (c.type != kTypeDecimal) c.decimals = 0;
  c.storage = StorageOf(c);
  return c.storage;
}

void CPaxelRecord::ComputeLayout() {
  ForgetTotals();
  int size = 12, constIndex = 0;
  for (auto& c : m_columns) {
    size += LayOutColumn(c, constIndex);
    if (c.property == kPropConst) ++constIndex;
  }
  while (static_cast<int>(m_constants.size()) < constIndex) m_constants.emplace_back();
  m_recordSize = size;
}

void CPaxelRecord::ColumnAppended() {
  ColumnRecord& c = m_columns.back();
  const int index = static_cast<int>(m_columns.size()) - 1;
  m_columnIds.try_emplace(core::ToLowerAscii(c.id.view()), index);
  if (index == 0) {
    ComputeLayout();
  } else {
    // Every constant column has its constant: the new one's is the last.
    m_recordSize += LayOutColumn(c, static_cast<int>(m_constants.size()) - 1);
  }
  ResolvePending();
  if (m_layoutListener) m_layoutListener(m_recordSize);
}

void CPaxelRecord::ResolvePending() {
  if (m_pendingKeys == 0) return;
  m_pendingKeys = 0;
  for (auto* list : {&m_keys, &m_index})
    for (auto& k : *list) {
      if (k.column < 0) Resolve(k, list == &m_keys);
      if (k.column < 0) ++m_pendingKeys;
    }
}

void CPaxelRecord::Resolve(KeyItem& item, bool keyList) {
  int column = FindColumn(item.id);
  if (column >= 0) {
    item.column = column;
    item.type = m_columns[column].type;
    item.offset = m_columns[column].property == kPropConst ? -1 : m_columns[column].offset;
  } else {
    item.column = -1;
    item.type = 0;
    item.offset = keyList ? 12 : -1;
  }
  if (item.value == 0) item.value = 1;
}

int CPaxelRecord::AddColumn(LPCWSTR id, int type, int property, int size, int decimals) {
  ColumnRecord c;
  switch (type) {
    case kTypeString:
    case kTypeChar:
    case kTypeInt:
    case kTypeBigint: break;
    case kTypeDecimal: break;
    case kTypeDate: size = 8; break;
    case kTypeUrl: size = 2047; break;
    default: return -1;
  }
  c.id = core::Bstr(View(id));
  c.type = type;
  c.property = property;
  c.size = size;
  c.decimals = type == kTypeDecimal ? decimals : 0;
  if (property == kPropConst) {
    m_constants.emplace_back();
  } else {
    c.offset = m_pages.AddField(type == kTypeInt || IsTextType(type) ? 4 : 8);
    if (type == kTypeUrl) c.clientField = m_pages.AddField(1);
  }
  m_columns.push_back(std::move(c));
  ColumnAppended();
  return static_cast<int>(m_columns.size()) - 1;
}

int CPaxelRecord::AddConstColumn(LPCWSTR id, LPCWSTR value) {
  ColumnRecord c;
  c.id = core::Bstr(View(id));
  c.type = kTypeString;
  c.property = kPropConst;
  c.size = static_cast<int>(View(value).size());
  m_constants.emplace_back(View(value));
  m_columns.push_back(std::move(c));
  ColumnAppended();
  m_columns.back().storage = 2 * m_columns.back().size + 2;
  return static_cast<int>(m_columns.size()) - 1;
}

int CPaxelRecord::GetColumnInfo(int column, BSTR* id, int* type, int* property, int* size, int* decimals) {
  const ColumnRecord* c = Column(column);
  if (!c) return 0;
  if (id) *id = c->id.Copy();
  if (type) *type = c->type;
  if (property) *property = c->property;
  if (size) *size = c->size;
  if (decimals) *decimals = c->decimals;
  return 1;
}

int CPaxelRecord::ClearAll() {
  ClearRows();
  m_constants.clear();
  m_keys.clear();
  m_columns.clear();
  m_columnIds.clear();
  ResetPages();
  // The sort index outlives a reload: it is resolved again as columns come.
  m_pendingKeys = static_cast<int>(m_index.size());
  for (auto& k : m_index) Resolve(k, false);
  return 1;
}

void CPaxelRecord::ClearKeys() {
  for (const auto& k : m_keys) m_pendingKeys -= k.column < 0 ? 1 : 0;
  m_keys.clear();
}
void CPaxelRecord::ClearIndex() {
  for (const auto& k : m_index) m_pendingKeys -= k.column < 0 ? 1 : 0;
  m_index.clear();
}

int CPaxelRecord::AddKey(LPCWSTR id, int value) {
  KeyItem item;
  item.id = core::Bstr(View(id));
  item.value = value;
  Resolve(item, true);
  if (item.column < 0) ++m_pendingKeys;
  m_keys.push_back(std::move(item));
  return static_cast<int>(m_keys.size()) - 1;
}

int CPaxelRecord::AddIndex(LPCWSTR id, int direction) {
  KeyItem item;
  item.id = core::Bstr(View(id));
  item.value = direction;
  Resolve(item, false);
  if (item.column < 0) ++m_pendingKeys;
  m_index.push_back(std::move(item));
  return static_cast<int>(m_index.size()) - 1;
}

int CPaxelRecord::GetKeyCount() { return static_cast<int>(m_keys.size()); }
int CPaxelRecord::GetIndexCount() { return static_cast<int>(m_index.size()); }

namespace {
int ReadItem(const std::vector<KeyItem>& list, int position, BSTR* id, int* value) {
  if (position < 0 || position >= static_cast<int>(list.size())) return 0;
  if (id) *id = list[position].id.Copy();
  if (value) *value = list[position].value;
  return 1;
}
}  // namespace

int CPaxelRecord::GetKey(int position, BSTR* id, int* value) { return ReadItem(m_keys, position, id, value); }
int CPaxelRecord::GetIndex(int position, BSTR* id, int* direction) { return ReadItem(m_index, position, id, direction); }

// ---- Constants ----------------------------------------------------------

int CPaxelRecord::GetConstValue(int column, VARIANT* value) {
  const ColumnRecord* c = Column(column);
  if (!c || !value) return 0;
  if (c->property != kPropConst) return GetCellValue(0, column, value) || GetHiddenCellValue(0, column, value);
  std::u16string_view text = m_constants[c->offset];
  VariantClear(value);
  switch (c->type) {
    case kTypeInt:
      value->vt = VT_I4;
      value->lVal = static_cast<LONG>(ParseIntegerPrefix(text, INT32_MIN, INT32_MAX));
      break;
    case kTypeDecimal:
      value->vt = VT_R8;
      value->dblVal = ParseDoublePrefix(text);
      break;
    case kTypeBigint:
      value->vt = VT_I8;
      value->llVal = ParseIntegerPrefix(text, INT64_MIN, INT64_MAX);
      break;
    default:
      value->vt = VT_BSTR;
      value->bstrVal = AllocBstr(text);
      break;
  }
  return 1;
}

int CPaxelRecord::GetConstString(int column, BSTR* text) {
  const ColumnRecord* c = Column(column);
  if (!c || !text) return 0;
  if (c->property != kPropConst) return GetCellString(0, column, text) || GetHiddenCellString(0, column, text);
  *text = AllocBstr(m_constants[c->offset]);
  return 1;
}

int CPaxelRecord::CheckConstant(int column, bool check, int notConst) {
  const ColumnRecord* c = Column(column);
  if (!c) return kBadColumn;
  if (c->property != kPropConst) return notConst;
  if (check) {
    // Constants may change only while no loaded row exists.
    auto loaded = [this](RowId r) { return Status(r) != kRowInserted && Status(r) != kRowSubtotal; };
    if (std::any_of(m_live.begin(), m_live.end(), loaded) ||
        std::any_of(m_filtered.begin(), m_filtered.end(), loaded))
      return kRefusedByStatus;
  }
  return 0;
}

int CPaxelRecord::ReplaceConstant(int column, std::u16string_view text, bool compare) {
  std::u16string& constant = m_constants[m_columns[column].offset];
  if (compare && constant == text) return kUnchanged;
  constant = text;
  return kChanged;
}

int CPaxelRecord::SetConstString(int column, LPCWSTR text, bool check) {
  int hr = CheckConstant(column, check, kNotConstColumn);
  return hr < 0 ? hr : ReplaceConstant(column, View(text), true);
}

int CPaxelRecord::SetConstStringA(int column, UINT codePage, LPCSTR text, bool check) {
  int hr = CheckConstant(column, check, kConstColumn);
  if (hr < 0) return hr;
  std::u16string wide = text ? core::ToWide(text, codePage) : std::u16string();
  if (wide.size() > 8191) wide.resize(8191);
  return ReplaceConstant(column, wide, true);
}

int CPaxelRecord::SetConstValue(int column, const VARIANT& given, bool check) {
  int hr = CheckConstant(column, check, kNotConstColumn);
  if (hr < 0) return hr;
  core::Variant value;
  if (FAILED(VariantCopyInd(&value, &given))) return kNoValue;
  switch (value.vt) {
    case VT_I2: return ReplaceConstant(column, core::FormatInt(value.iVal), true);
    case VT_I4: return ReplaceConstant(column, core::FormatInt(value.lVal), true);
    case VT_I8: return ReplaceConstant(column, core::FormatInt(value.llVal), true);
    case VT_BSTR: return ReplaceConstant(column, core::BstrView(value.bstrVal), true);
    case VT_R4: return ReplaceConstant(column, DecimalText(value.fltVal), false);
    case VT_R8: return ReplaceConstant(column, DecimalText(value.dblVal), false);
    case VT_EMPTY:
    case VT_NULL: return ReplaceConstant(column, {}, true);
    default: break;
  }
  // Other kinds (booleans, dates, currency, decimals, unsigned values) as text.
  if (value.vt == VT_DATE && m_columns[column].type == kTypeDate) {
    SYSTEMTIME st;
    if (!VariantTimeToSystemTime(value.date, &st)) return kNoValue;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04u%02u%02u", st.wYear, st.wMonth, st.wDay);
    return ReplaceConstant(column, core::Widen(digits), true);
  }
  if (FAILED(value.ChangeType(VT_BSTR))) return kNoValue;
  return ReplaceConstant(column, core::BstrView(value.bstrVal), true);
}

// ---- Sort index changes --------------------------------------------------

int CPaxelRecord::HasChangedIndexColumn() {
  for (const auto& item : m_index) {
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
      if (!HasValue(c) || m_columns[c].id.view() != item.id.view()) continue;
      for (RowId row : m_live) {
        RowId original = OriginalOf(row);
        if (Status(row) != kRowUpdated || original == kNoRow) continue;
        if (CompareCells(row, original, m_columns[c].type, m_columns[c].offset)) return 1;
      }
    }
  }
  return 0;
}

std::size_t CPaxelRecord::StorageBytes() const {
  const_cast<RowPages&>(m_pages).DecodeAll();
  return m_pages.Bytes() + m_texts.Bytes() + (m_live.capacity() + m_filtered.capacity()) * sizeof(RowId);
}

}  // namespace folio::dataset
