// Row searches and the text export of rows.
#include "common/text_functions.h"
#include "dataset/record_store.h"

namespace folio::dataset {

int CPaxelRecord::FindByValue(const List& list, int column, LPCWSTR text) {
  const ColumnRecord* c = Column(column);
  if (!c) return -1;
  std::u16string_view wanted = text ? std::u16string_view(text) : std::u16string_view();
  if (c->property == kPropConst) return m_constants[c->offset] == wanted && !list.empty() ? 0 : -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (CellText(list[i], column) == wanted) return static_cast<int>(i);
  return -1;
}

int CPaxelRecord::FindRowByValue(int column, LPCWSTR text) { return FindByValue(m_live, column, text); }
int CPaxelRecord::FindHiddenRowByValue(int column, LPCWSTR text) { return FindByValue(m_filtered, column, text); }

int CPaxelRecord::FindEmptyRequiredColumn(int row) {
  RowId r = At(m_live, row);
  if (r == kNoRow || Status(r) == kRowDeleted || Status(r) == kRowSubtotal) return -1;
  for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
    int p = m_columns[c].property;
    if ((p == kPropKeyValue || p == kPropSequence || p == kPropNotNull) && CellText(r, c).empty()) return c;
  }
  return -1;
}

int CPaxelRecord::CompareItem(const KeyItem& item, RowId a, RowId b) {
  if (item.column < 0 || item.offset < 0) return 0;
  return CompareCells(a, b, item.type, item.offset);
}

int CPaxelRecord::CompareByKey(RowId a, RowId b) {
  for (const auto& item : m_keys)
    if (int order = CompareItem(item, a, b)) return order;
  return 0;
}

int CPaxelRecord::FindDuplicateKeyRow(int row) {
  RowId r = At(m_live, row);
  if (m_keys.empty() || r == kNoRow || Status(r) == kRowDeleted || Status(r) == kRowSubtotal) return -1;
  for (size_t i = 0; i < m_live.size(); ++i)
    if (static_cast<int>(i) != row && CompareByKey(r, m_live[i]) == 0) return static_cast<int>(i);
  return -1;
}

int CPaxelRecord::FindDuplicateKeyHiddenRow(int row) {
  RowId r = At(m_live, row);
  if (m_keys.empty() || r == kNoRow || Status(r) == kRowDeleted || Status(r) == kRowSubtotal) return -1;
  for (size_t i = 0; i < m_filtered.size(); ++i)
    if (CompareByKey(r, m_filtered[i]) == 0) return static_cast<int>(i);
  return -1;
}

namespace {

// Dates are written bare; one that holds a separator, a quote, an escape or
// a line break is quoted, so that the line reads back as it was written.
bool NeedsQuotes(std::u16string_view text) { return text.find_first_of(u",\"'\\\r\n") != std::u16string_view::npos; }

}  // namespace

int CPaxelRecord::ExportText(int first, int count, int withConst, BSTR* text) {
  if (!text) return 0;
  *text = nullptr;
  std::u16string out;
  int written = 0;
  // 1-based rows first .. first + count - 1, within the live rows.
  long long begin = std::max(first, 1), end = static_cast<long long>(first) + count - 1;
  if (end > GetRowCount()) end = GetRowCount();
  for (long long row = begin; row <= end; ++row) {
    RowId r = m_live[row - 1];
    const std::size_t start = out.size();
    bool any = false;
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
      const ColumnRecord& col = m_columns[c];
      if (col.property == kPropRef) continue;
      if (col.property == kPropConst && !(withConst & 0xFFFF)) continue;
      if (any) out.push_back(u',');
      any = true;
      if (col.property == kPropConst)
        common::AppendQuotedW(out, m_constants[col.offset]);
      else if (col.type == kTypeString || col.type == kTypeChar || col.type == kTypeUrl)
        common::AppendQuotedW(out, CellText(r, c));
      else if (NeedsQuotes(CellText(r, c)))
        common::AppendQuotedW(out, CellText(r, c));  // a date holding what would cut or end its line
      else
        out.append(CellText(r, c));
    }
    // An empty line is no row to a reader: a row of one empty date says so.
    if (any && out.size() == start) out.append(u"\"\"");
    out.append(u"\r\n");
    ++written;
  }
  *text = SysAllocStringLen(out.data(), static_cast<UINT>(out.size()));
  return written;
}

}  // namespace folio::dataset
