// The current row and the check that guards leaving it.
#include "core/wtext.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;

namespace {
constexpr int kErrorEmptyRequired = 50018;
constexpr int kErrorDuplicateKey = 50019;
constexpr int kErrorDuplicateFilteredKey = 50020;
}  // namespace

bool CPaxelWData::CanLeaveCurrentRow(bool askScript) {
  if (m_currentRow < 0) return true;
  const int status = Store().GetSysStatus(m_currentRow);
  if (status == kRowSubtotal) return true;
  const LONG row = m_currentRow + 1;
  if (!SinksCanRowPosChange(row)) return false;
  if (askScript && !AskScript(kCanRowPosChange, row)) return false;
  if (status != kRowInserted && status != kRowUpdated) return true;

  const std::u16string number = core::FormatInt(row);
  if (int column = Store().FindEmptyRequiredColumn(m_currentRow); column >= 0) {
    const ColumnRecord* c = Store().Column(column);
    std::u16string id(c ? c->id.view() : std::u16string_view());
    ReportError(kErrorEmptyRequired, u"RowIndex=" + number + u",ColumnID=" + id);
    FireScript(kOnDataError, {core::Variant(row), core::Variant(id)});
    return false;
  }
  int other = Store().FindDuplicateKeyRow(m_currentRow);
  int error = kErrorDuplicateKey;
  if (other < 0) {
    other = Store().FindDuplicateKeyHiddenRow(m_currentRow);
    error = kErrorDuplicateFilteredKey;
  }
  if (other < 0) return true;
  ReportError(error, u"(Row:" + number + u",DuplicateRow:" + core::FormatInt(other + 1) + u")");
  FireScript(kOnDataError, {core::Variant(row), core::Variant(u"Unknown")});
  return false;
}

bool CPaxelWData::PlaceCurrentRow() {
  Store().ClearAllMarks();
  bool placed = false;
  if (m_currentRow < 0 && RowCount() > 0) {
    m_currentRow = 0;
    placed = true;
  }
  if (m_currentRow >= 0) Store().SetRowMark(m_currentRow, 1);
  return placed;
}

HRESULT CPaxelWData::get_RowPosition(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_currentRow + 1;
  return S_OK;
}

HRESULT CPaxelWData::put_RowPosition(LONG newVal) {
  if (newVal < 0 || newVal > RowCount() || newVal == m_currentRow + 1) return S_OK;
  if (!CanLeaveCurrentRow()) return S_OK;
  m_currentRow = newVal - 1;
  SinksRowPosChanged(newVal);
  FireScript(kOnRowPosChanged, {core::Variant(newVal)});
  return S_OK;
}

HRESULT CPaxelWData::get_SyncData(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = CanLeaveCurrentRow(m_syncDataEvent) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace folio::dataset
