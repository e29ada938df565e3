// Rows added, inserted and deleted by the page, with the current row and
// the subtotal rows kept right, and the notifications in their order.
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;

namespace {

constexpr int kErrorNoColumns = 50014;

enum Which { kLiveRows, kAllRows, kMarkedRows };

}  // namespace

RowId CPaxelWData::CurrentRecord() {
  if (m_currentRow < 0 || Store().GetSysStatus(m_currentRow) == kRowSubtotal) return kNoRow;
  return Store().GetRow(m_currentRow);
}

bool CPaxelWData::FindCurrentAgain(RowId record) {
  int found = record == kNoRow ? -1 : Store().FindRow(record);
  if (found < 0) found = RowCount() > 0 ? 0 : -1;
  const bool moved = found != m_currentRow;
  m_currentRow = found;
  return moved;
}

void CPaxelWData::NotifyRowset(RowsetFollow follow) {
  // A bound control or the script may move the current row while it hears
  // OnRowsetChanged; it has then sent its own OnRowPosChanged.
  auto follows = [&](LONG before) {
    return follow == RowsetFollow::kPositionAlways || (follow != RowsetFollow::kNothing && m_currentRow == before);
  };
  LONG before = m_currentRow;
  SinksRowsetChanged();
  if (follows(before)) {
    if (follow == RowsetFollow::kColumn)
      SinksColumnChanged(m_currentRow + 1, 0);
    else
      SinksRowPosChanged(m_currentRow + 1);
  }
  before = m_currentRow;
  FireScript(kOnRowsetChanged);
  if (follows(before)) {
    const core::Variant pos(m_currentRow + 1);
    if (follow == RowsetFollow::kColumn)
      FireScript(kOnColumnChanged, {pos, core::Variant(u"All")});
    else
      FireScript(kOnRowPosChanged, {pos});
  }
}

// ---- Adding and inserting ---------------------------------------------------------------

HRESULT CPaxelWData::AddRowAt(LONG row, bool append) {
  if (m_readOnly) return S_OK;
  if (Store().GetColumnCount() == 0) {
    ReportError(kErrorNoColumns, u"(No Columns)");
    FireScript(kOnDataError, {core::Variant(m_currentRow + 1), core::Variant(u"NULL")});
    return S_OK;
  }
  if (!CanLeaveCurrentRow()) return S_OK;
  const int count = RowCount();
  if (!append && row <= 0) return S_FALSE;
  int at = append || row > count ? count : static_cast<int>(row - 1);
  // The new row goes into a group, never between a group and its subtotal rows.
  if (!append) at = m_subtotals.InsertPosition(Store(), at);
  const int made = Store().InsertRowTextW(at, nullptr, kRowInserted, 0);
  if (made < 0) return S_FALSE;
  // It takes its group's texts from the group's subtotal row. (Nothing
  // follows an appended row.)
  if (!append) m_subtotals.FillNewRow(Store(), made);

  m_status = 4;
  Store().ClearAllMarks();
  Store().SetRowMark(made, 1);
  m_currentRow = made;
  const LONG n = made + 1;
  SinksRowPosChanged(n);
  FireScript(kOnRowPosChanged, {core::Variant(n)});
  SinksRowInserted(n);
  FireScript(kOnRowInserted, {core::Variant(n)});
  return S_OK;
}

HRESULT CPaxelWData::AddRow() { return AddRowAt(0, true); }
HRESULT CPaxelWData::InsertRow(LONG row) { return AddRowAt(row, false); }

// ---- Deleting ------------------------------------------------------------------------------

HRESULT CPaxelWData::DeleteRow(LONG row) {
  if (m_readOnly) return S_OK;
  if (row == 0) {
    DeleteRows(kLiveRows);
    return S_OK;
  }
  if (row < 0) {
    if (Store().DeleteHiddenRow(FilteredAt(row), !m_viewDeletedRow)) {
      SinksRowDeleted(row);
      FireScript(kOnRowDeleted, {core::Variant(row)});
    }
    return S_OK;
  }
  const int at = LiveAt(row);
  if (Store().GetSysStatus(at) == kRowSubtotal) return S_OK;
  const bool hide = !m_viewDeletedRow;
  const int before = RowCount();
  if (!Store().DeleteRow(at, hide)) return S_OK;
  m_subtotals.AfterRowDeleted(Store(), at);
  const int removed = before - RowCount();

  if (m_currentRow == at) {
    m_currentRow = std::min(at, RowCount() - 1);
    const LONG pos = m_currentRow + 1;
    SinksRowPosChanged(pos);
    FireScript(kOnRowPosChanged, {core::Variant(pos)});
  } else if (m_currentRow > at) {
    // The script hears of the move before the bound controls do.
    m_currentRow = std::max(m_currentRow - removed, RowCount() > 0 ? 0 : -1);
    const LONG pos = m_currentRow + 1;
    FireScript(kOnRowPosChanged, {core::Variant(pos)});
    SinksRowPosChanged(pos);
  }
  SinksRowDeleted(row);
  FireScript(kOnRowDeleted, {core::Variant(row)});
  return S_OK;
}

void CPaxelWData::DeleteRows(int which) {
  const bool hide = !m_viewDeletedRow;
  const RowId record = Store().GetRow(m_currentRow);
  int deleted = 0;
  switch (which) {
    case kLiveRows: deleted = Store().DeleteAllRows(hide); break;
    case kAllRows: deleted = Store().DeleteAll(hide); break;
    default: deleted = Store().DeleteMarkedRows(hide); break;
  }
  if (deleted == 0) return;
  // Inserted rows leave the list even while deleted rows stay in view.
  FindCurrentAgain(record);
  if (m_viewDeletedRow) {
    NotifyRowset(which == kLiveRows ? RowsetFollow::kPosition : RowsetFollow::kColumn);
    return;
  }
  if (which == kAllRows) m_currentRow = -1;
  NotifyRowset(RowsetFollow::kPositionAlways);
}

HRESULT CPaxelWData::DeleteAll() {
  if (!m_readOnly) DeleteRows(kAllRows);
  return S_OK;
}

HRESULT CPaxelWData::DeleteMarked() {
  if (!m_readOnly) DeleteRows(kMarkedRows);
  return S_OK;
}

}  // namespace folio::dataset
