// Reading rows and cells: column and key descriptions, row statuses and
// cell values. Script row numbers: n > 0 is the live row n - 1, n < 0 the
// filtered row -n - 1, 0 no row.
#include "core/property_answer.h"
#include "core/wtext.h"
#include "wdata.h"

namespace folio::dataset {

using core::Answer;
using core::Bstr;
using core::BstrView;

namespace {

// The overlay of the user status on the system status.
LONG Overlay(int sys, int user) {
  if (user == kRowInserted && (sys == kRowNormal || sys == kRowUpdated)) return kRowInserted;
  if (user == kRowDeleted && (sys == kRowNormal || sys == kRowInserted)) return kRowDeleted;
  return sys;
}

// A character the query encoding writes as %xx.
bool Escaped(char16_t c) {
  return std::u16string_view(u"\"#$%&+,-/:;<=>?@[\\]^_`{|}").find(c) != std::u16string_view::npos;
}

std::u16string EncodeForQuery(std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u' ') {
      out += u'+';
    } else if (Escaped(c)) {
      out += u'%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::u16string CPaxelWData::ColumnIdOf(LONG column) {
  const ColumnRecord* c = column >= 1 ? Store().Column(ColumnAt(column)) : nullptr;
  return c ? std::u16string(c->id.view()) : std::u16string();
}

int CPaxelWData::ColumnOf(BSTR columnId) {
  std::u16string id(BstrView(columnId));
  return Store().GetColumnIndex(id.c_str());
}

// ---- Columns, sort index and keys ---------------------------------------------------

HRESULT CPaxelWData::get_ColumnIndex(BSTR columnId, LONG* pVal) { return Answer(pVal, ColumnOf(columnId) + 1); }
HRESULT CPaxelWData::get_CountColumn(LONG* pVal) { return Answer(pVal, Store().GetColumnCount()); }

namespace {
// One field of a column's description, 0 or empty out of range.
template <class Pick>
HRESULT ColumnField(RowStore& store, LONG column, Pick pick) {
  Bstr id;
  int type = 0, property = 0, size = 0, decimals = 0;
  if (column < 1 || !store.GetColumnInfo(ColumnAt(column), &id, &type, &property, &size, &decimals))
    return pick(Bstr(), 0, 0, 0, 0);
  return pick(std::move(id), type, property, size, decimals);
}
}  // namespace

HRESULT CPaxelWData::get_ColumnID(LONG column, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  return ColumnField(Store(), column, [&](Bstr id, int, int, int, int) {
    *pVal = id.empty() ? SysAllocString(u"") : id.Detach();
    return S_OK;
  });
}
HRESULT CPaxelWData::get_ColumnType(LONG column, LONG* pVal) {
  return ColumnField(Store(), column, [&](Bstr, int type, int, int, int) { return Answer(pVal, type); });
}
HRESULT CPaxelWData::get_ColumnProp(LONG column, LONG* pVal) {
  return ColumnField(Store(), column, [&](Bstr, int, int property, int, int) { return Answer(pVal, property); });
}
HRESULT CPaxelWData::get_ColumnSize(LONG column, LONG* pVal) {
  return ColumnField(Store(), column, [&](Bstr, int, int, int size, int) { return Answer(pVal, size); });
}
HRESULT CPaxelWData::get_ColumnDec(LONG column, LONG* pVal) {
  return ColumnField(Store(), column, [&](Bstr, int, int, int, int decimals) { return Answer(pVal, decimals); });
}

HRESULT CPaxelWData::get_CountIndex(LONG* pVal) { return Answer(pVal, Store().GetIndexCount()); }
HRESULT CPaxelWData::get_IndexID(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  Bstr id;
  int direction = 0;
  if (index < 1 || !Store().GetIndex(index - 1, &id, &direction) || id.get() == nullptr) id = Bstr(u"");
  *pVal = id.Detach();
  return S_OK;
}
HRESULT CPaxelWData::get_IndexDirect(LONG index, LONG* pVal) {
  Bstr id;
  int direction = 0;
  if (index < 1 || !Store().GetIndex(index - 1, &id, &direction)) direction = 0;
  return Answer(pVal, direction);
}
HRESULT CPaxelWData::get_CountKey(LONG* pVal) { return Answer(pVal, Store().GetKeyCount()); }
HRESULT CPaxelWData::get_KeyID(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  Bstr id;
  int value = 0;
  if (index < 1 || !Store().GetKey(index - 1, &id, &value) || id.get() == nullptr) id = Bstr(u"");
  *pVal = id.Detach();
  return S_OK;
}

// ---- Rows and their status ------------------------------------------------------------

HRESULT CPaxelWData::get_CountRow(LONG* pVal) { return Answer(pVal, RowCount()); }
HRESULT CPaxelWData::get_CountFiltered(LONG* pVal) { return Answer(pVal, Store().GetHiddenRowCount()); }

HRESULT CPaxelWData::get_SysStatus(LONG row, LONG* pVal) {
  if (row > 0) return Answer(pVal, Store().GetSysStatus(LiveAt(row)));
  return Answer(pVal, row < 0 ? Store().GetHiddenSysStatus(FilteredAt(row)) : 0);
}

HRESULT CPaxelWData::get_UserStatus(LONG row, LONG* pVal) {
  if (row > 0) return Answer(pVal, Store().GetUserStatus(LiveAt(row)));
  return Answer(pVal, row < 0 ? Store().GetHiddenUserStatus(FilteredAt(row)) : 0);
}

HRESULT CPaxelWData::get_RowStatus(LONG row, LONG* pVal) {
  if (row > 0) return Answer(pVal, Overlay(Store().GetSysStatus(LiveAt(row)), Store().GetUserStatus(LiveAt(row))));
  if (row < 0)
    return Answer(pVal,
                  Overlay(Store().GetHiddenSysStatus(FilteredAt(row)), Store().GetHiddenUserStatus(FilteredAt(row))));
  return Answer(pVal, 0);
}

HRESULT CPaxelWData::get_RowLevel(LONG row, LONG* pVal) {
  return Answer(pVal, row > 0 ? Store().GetRowLevel(LiveAt(row)) : 0);
}

HRESULT CPaxelWData::get_RowMark(LONG row, LONG* pVal) {
  return Answer(pVal, row > 0 ? Store().GetRowMark(LiveAt(row)) : 0);
}

LONG CPaxelWData::CellWritable(LONG row, LONG column) {
  if (row == 0) return 0;
  const int c = ColumnAt(column);
  if (row < 0) return Store().GetHiddenCellRWStatus(FilteredAt(row), c) ? 1 : 0;
  if (!Store().GetCellRWStatus(LiveAt(row), c)) return 0;
  // A group column may not change where the change would move the row out
  // of the group its subtotal rows were built for.
  if (m_editableSubSumColumn) return 1;
  return m_subtotals.LocksCell(Store(), LiveAt(row), c) ? 0 : 1;
}

HRESULT CPaxelWData::get_RWStatus(LONG row, LONG column, LONG* pVal) {
  return Answer(pVal, m_readOnly ? 0 : CellWritable(row, column));
}

HRESULT CPaxelWData::get_NameStatus(LONG row, BSTR columnId, LONG* pVal) {
  return get_RWStatus(row, ColumnOf(columnId) + 1, pVal);
}

HRESULT CPaxelWData::get_IsUpdated(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  // Deleted rows out of view come first among the rows sent.
  bool changed = false;
  m_stores.Memory().ForEachSentRow(true, true, [&](const SentRow& sent) {
    changed = sent.number == 0;
    return false;
  });
  auto changedStatus = [](int s) { return s == kRowInserted || s == kRowDeleted || s == kRowUpdated; };
  for (int r = 0; !changed && r < Store().GetRowCount(); ++r) changed = changedStatus(Store().GetSysStatus(r));
  for (int r = 0; !changed && r < Store().GetHiddenRowCount(); ++r)
    changed = changedStatus(Store().GetHiddenSysStatus(r));
  *pVal = changed ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// ---- Values -----------------------------------------------------------------------------
// Row 0 reads the column's constant; a column that is not constant has none.

namespace {

enum class Read { kValue, kOriginal };

HRESULT ReadValue(RowStore& store, LONG row, LONG column, Read read, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  const int c = ColumnAt(column);
  if (row > 0) {
    read == Read::kValue ? store.GetCellValue(LiveAt(row), c, pVal) : store.GetOrgValue(LiveAt(row), c, pVal);
  } else if (row < 0) {
    read == Read::kValue ? store.GetHiddenCellValue(FilteredAt(row), c, pVal)
                         : store.GetHiddenOrgValue(FilteredAt(row), c, pVal);
  } else if (const ColumnRecord* col = store.Column(c); col && col->property == kPropConst) {
    store.GetConstValue(c, pVal);
  }
  return S_OK;
}

// The text of a cell; row 0 the constant's. Null when there is none.
Bstr ReadText(RowStore& store, LONG row, LONG column, Read read) {
  Bstr text;
  const int c = ColumnAt(column);
  if (row > 0) {
    read == Read::kValue ? store.GetCellString(LiveAt(row), c, &text) : store.GetOrgString(LiveAt(row), c, &text);
  } else if (row < 0) {
    read == Read::kValue ? store.GetHiddenCellString(FilteredAt(row), c, &text)
                         : store.GetHiddenOrgString(FilteredAt(row), c, &text);
  } else if (const ColumnRecord* col = store.Column(c); col && col->property == kPropConst) {
    store.GetConstString(c, &text);
  }
  return text;
}

}  // namespace

HRESULT CPaxelWData::get_ConstValue(LONG column, VARIANT* pVal) {
  return ReadValue(Store(), 0, column, Read::kValue, pVal);
}
HRESULT CPaxelWData::get_ConstString(LONG column, BSTR* pVal) {
  return Answer(pVal, ReadText(Store(), 0, column, Read::kValue));
}

HRESULT CPaxelWData::get_ColumnValue(LONG row, LONG column, VARIANT* pVal) {
  return ReadValue(Store(), row, column, Read::kValue, pVal);
}
HRESULT CPaxelWData::get_NameValue(LONG row, BSTR columnId, VARIANT* pVal) {
  return ReadValue(Store(), row, ColumnOf(columnId) + 1, Read::kValue, pVal);
}
HRESULT CPaxelWData::get_ColumnString(LONG row, LONG column, BSTR* pVal) {
  return Answer(pVal, ReadText(Store(), row, column, Read::kValue));
}
HRESULT CPaxelWData::get_NameString(LONG row, BSTR columnId, BSTR* pVal) {
  return Answer(pVal, ReadText(Store(), row, ColumnOf(columnId) + 1, Read::kValue));
}
HRESULT CPaxelWData::get_OrgValue(LONG row, LONG column, VARIANT* pVal) {
  return ReadValue(Store(), row, column, Read::kOriginal, pVal);
}
HRESULT CPaxelWData::get_OrgNameValue(LONG row, BSTR columnId, VARIANT* pVal) {
  return ReadValue(Store(), row, ColumnOf(columnId) + 1, Read::kOriginal, pVal);
}
HRESULT CPaxelWData::get_OrgString(LONG row, LONG column, BSTR* pVal) {
  return Answer(pVal, ReadText(Store(), row, column, Read::kOriginal));
}
HRESULT CPaxelWData::get_OrgNameString(LONG row, BSTR columnId, BSTR* pVal) {
  return Answer(pVal, ReadText(Store(), row, ColumnOf(columnId) + 1, Read::kOriginal));
}

HRESULT CPaxelWData::get_EncodeString(LONG row, LONG column, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  Bstr text = ReadText(Store(), row, column, Read::kValue);
  *pVal = text.get() ? Bstr(EncodeForQuery(text.view())).Detach() : nullptr;
  return S_OK;
}
HRESULT CPaxelWData::get_NameEncodeString(LONG row, BSTR columnId, BSTR* pVal) {
  return get_EncodeString(row, ColumnOf(columnId) + 1, pVal);
}

}  // namespace folio::dataset
