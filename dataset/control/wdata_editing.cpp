// Editing cells and constants, marks and user statuses. A refused edit
// leaves the table as it was and reports one error and one OnDataError;
// the member still succeeds, unless the value was a number the column's
// type cannot hold (NaN, an infinity, an integer out of range), which
// fails the put with the conversion's error as well.
#include "core/wtext.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;
using core::BstrView;

namespace {

constexpr int kErrorConstReadOnly = 50021;
constexpr int kErrorConstColumn = 50022;
constexpr int kErrorConstRefused = 50023;
constexpr int kErrorCellReadOnly = 50024;
constexpr int kErrorCellRow = 50025;
constexpr int kErrorCellColumn = 50026;
constexpr int kErrorCellConst = 50027;
constexpr int kErrorCellKey = 50028;
constexpr int kErrorCellRefused = 50029;
constexpr int kErrorNoSuchColumn = 50030;

int CellError(int result) {
  switch (result) {
    case kBadColumn: return kErrorCellColumn;
    case kBadRow: return kErrorCellRow;
    case kRefusedByStatus: return kErrorCellKey;
    case kConstColumn: return kErrorCellConst;
    default: return kErrorCellRefused;
  }
}

}  // namespace

void CPaxelWData::RefuseCell(int error, LONG row, LONG column, bool constant) {
  std::u16string id = ColumnIdOf(column);
  if (id.empty() && !Store().Column(ColumnAt(column))) id = u"Unknown";
  std::u16string detail = constant ? u"ColumnID=" : u"RowIndex=" + core::FormatInt(row) + u",ColumnID=";
  if (error == kErrorCellRow && row == 0)
    ReportError(error);
  else
    ReportError(error, detail + id);
  FireScript(kOnDataError, {core::Variant(row), core::Variant(id)});
}

// ---- Constants ---------------------------------------------------------------------

HRESULT CPaxelWData::WriteConstant(LONG column, const VARIANT* value, BSTR text) {
  if (m_readOnly) {
    RefuseCell(kErrorConstReadOnly, 0, column, true);
    return S_OK;
  }
  const int c = ColumnAt(column);
  const int result = value ? Store().SetConstValue(c, *value, true)
                           : Store().SetConstString(c, std::u16string(BstrView(text)).c_str(), true);
  if (result < 0) {
    RefuseCell(result == kBadColumn ? kErrorConstColumn : kErrorConstRefused, 0, column, true);
  } else if (result == kChanged) {
    std::u16string id = ColumnIdOf(column);
    SinksColumnChanged(0, column);
    FireScript(kOnColumnChanged, {core::Variant(LONG{0}), core::Variant(id.empty() ? u"Unknown" : id)});
  }
  return S_OK;
}

HRESULT CPaxelWData::put_ConstValue(LONG column, VARIANT newVal) { return WriteConstant(column, &newVal, nullptr); }
HRESULT CPaxelWData::put_ConstString(LONG column, BSTR newVal) { return WriteConstant(column, nullptr, newVal); }

// ---- Cells ---------------------------------------------------------------------------

HRESULT CPaxelWData::WriteCell(LONG row, LONG column, const VARIANT* value, BSTR text) {
  if (m_readOnly) {
    RefuseCell(kErrorCellReadOnly, row, column, false);
    return S_OK;
  }
  if (row == 0) {
    RefuseCell(kErrorCellRow, 0, column, false);
    return S_OK;
  }
  const int c = ColumnAt(column);
  const std::u16string given(BstrView(text));
  int result;
  if (row > 0)
    result = value ? Store().SetCellValue(LiveAt(row), c, *value, true)
                   : Store().SetCellStringCP(LiveAt(row), c, m_codePage, given.c_str(), true);
  else
    result = value ? Store().SetHiddenCellValue(FilteredAt(row), c, *value, true)
                   : Store().SetHiddenCellStringCP(FilteredAt(row), c, m_codePage, given.c_str(), true);
  if (result < 0) {
    RefuseCell(CellError(result), row, column, false);
    // A number the column cannot hold also fails the put itself, as a
    // conversion of the script's value would.
    if (result == kTypeMismatch) return DISP_E_TYPEMISMATCH;
    if (result == kOverflow) return DISP_E_OVERFLOW;
    return S_OK;
  }
  if (result != kChanged) return S_OK;
  // A group column's new text would regroup the rows: that waits for the
  // next build of the subtotal rows.
  if (row > 0) m_subtotals.UpdateSums(Store(), LiveAt(row), c);
  SinksColumnChanged(row, column);
  FireScript(kOnColumnChanged, {core::Variant(row), core::Variant(ColumnIdOf(column))});
  return S_OK;
}

HRESULT CPaxelWData::put_ColumnValue(LONG row, LONG column, VARIANT newVal) {
  return WriteCell(row, column, &newVal, nullptr);
}
HRESULT CPaxelWData::put_ColumnString(LONG row, LONG column, BSTR newVal) {
  return WriteCell(row, column, nullptr, newVal);
}

LONG CPaxelWData::NamedColumn(LONG row, BSTR columnId) {
  const int c = ColumnOf(columnId);
  if (c >= 0) return c + 1;
  ReportError(kErrorNoSuchColumn, u"ColumnID=" + std::u16string(BstrView(columnId)));
  FireScript(kOnDataError, {core::Variant(row), core::Variant(u"Unknown")});
  return 0;
}

HRESULT CPaxelWData::put_NameValue(LONG row, BSTR columnId, VARIANT newVal) {
  const LONG column = NamedColumn(row, columnId);
  return column ? WriteCell(row, column, &newVal, nullptr) : S_OK;
}

HRESULT CPaxelWData::put_NameString(LONG row, BSTR columnId, BSTR newVal) {
  const LONG column = NamedColumn(row, columnId);
  return column ? WriteCell(row, column, nullptr, newVal) : S_OK;
}

// ---- Marks and user statuses ----------------------------------------------------------

HRESULT CPaxelWData::put_UserStatus(LONG row, LONG newVal) {
  if (row > 0) Store().SetUserStatus(LiveAt(row), newVal);
  if (row < 0) Store().SetHiddenUserStatus(FilteredAt(row), newVal);
  return S_OK;
}

HRESULT CPaxelWData::ResetUserStatus() {
  Store().ResetUserStatus();
  return S_OK;
}

HRESULT CPaxelWData::put_RowMark(LONG row, LONG newVal) {
  if (row > 0 && Store().SetRowMark(LiveAt(row), newVal) > 0) SinksRowStatChanged(row);
  return S_OK;
}

HRESULT CPaxelWData::MarkAll() {
  if (Store().MarkAll() > 0) SinksRowsetChanged();
  return S_OK;
}

HRESULT CPaxelWData::MarkRows(LONG from, LONG to) {
  const LONG last = std::max(from, to);
  if (last >= 1 && Store().MarkRows(std::max(std::min(from, to), LONG{1}) - 1, last - 1) > 0) SinksRowsetChanged();
  return S_OK;
}

HRESULT CPaxelWData::ClearAllMark() {
  if (Store().ClearAllMarks() > 0) SinksRowsetChanged();
  return S_OK;
}

}  // namespace folio::dataset
