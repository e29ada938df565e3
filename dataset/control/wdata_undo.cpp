// Undo, status reset and clearing, and deleted rows shown or hidden: the
// operations that change many rows at once and then find the current row
// again by its record.
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_dispid;
using namespace common::dataset_event;

HRESULT CPaxelWData::Undo(LONG row) {
  if (row == 0) return UndoAll();
  if (row < 0) {
    Store().UndoHiddenRow(FilteredAt(row));
    return S_OK;
  }
  // An inserted row is undone by taking it away.
  if (Store().GetSysStatus(LiveAt(row)) == kRowInserted) return DeleteRow(row);
  if (Store().UndoRow(LiveAt(row))) {
    SinksColumnChanged(row, 0);
    FireScript(kOnColumnChanged, {core::Variant(row), core::Variant(u"All")});
  }
  return S_OK;
}

HRESULT CPaxelWData::UndoAll() {
  const RowId record = CurrentRecord();
  int changed = m_viewDeletedRow ? 0 : Store().ShowDeletedRows();
  const bool sortChanged = Store().HasChangedIndexColumn() != 0;
  changed += Store().UndoAllRows();
  if (changed == 0) return S_OK;
  if (m_useFilter) FilterPass();
  if (Store().GetIndexCount() > 0 && sortChanged) Store().SortRows();
  RebuildSubtotals();
  // Found after the view is in order again, so that it names the same row.
  FindCurrentAgain(record);
  NotifyRowset(RowsetFollow::kColumn);
  // The bound controls hear where they stand when that is the first row.
  if (m_currentRow == 0) SinksRowPosChanged(1);
  return S_OK;
}

HRESULT CPaxelWData::UndoMarked() {
  const RowId record = CurrentRecord();
  if (Store().UndoMarkedRows() == 0) return S_OK;
  FindCurrentAgain(record);
  NotifyRowset(RowsetFollow::kColumn);
  return S_OK;
}

HRESULT CPaxelWData::ResetStatus() {
  const RowId record = Store().GetRow(m_currentRow);
  if (Store().ResetStatus() == 0) return S_OK;
  const int found = record == kNoRow ? -1 : Store().FindRow(record);
  if (found >= 0) {
    m_currentRow = found;
    NotifyRowset(RowsetFollow::kNothing);
    return S_OK;
  }
  m_currentRow = RowCount() > 0 ? 0 : -1;
  NotifyRowset(RowsetFollow::kPosition);
  return S_OK;
}

HRESULT CPaxelWData::ClearData() {
  const int dropped = Store().ClearRows();
  m_currentRow = -1;
  m_status = 1;
  if (dropped > 0) NotifyRowset(RowsetFollow::kPositionAlways);
  return S_OK;
}

// Rows, constants, keys and columns: the table a data header starts from.
HRESULT CPaxelWData::ClearAll() {
  ClearTable();
  return S_OK;
}

HRESULT CPaxelWData::put_ViewDeletedRow(VARIANT_BOOL newVal) {
  if (newVal) Saved().Mark(kViewDeletedRow);
  const bool show = newVal != VARIANT_FALSE;
  if (show == (m_viewDeletedRow != VARIANT_FALSE)) return S_OK;
  m_viewDeletedRow = show ? VARIANT_TRUE : VARIANT_FALSE;

  const RowId record = CurrentRecord();
  if (show) {
    if (Store().ShowDeletedRows() == 0) return S_OK;
    if (m_useFilter) FilterPass();
    if (Store().GetIndexCount() > 0) Store().SortRows();
    RebuildSubtotals();
  } else {
    if (Store().HideDeletedRows() == 0) return S_OK;
    if (const int found = record == kNoRow ? -1 : Store().FindRow(record); found >= 0) {
      m_currentRow = found;
      NotifyRowset(RowsetFollow::kNothing);
      return S_OK;
    }
  }
  FindCurrentAgain(record);
  NotifyRowset(RowsetFollow::kPosition);
  return S_OK;
}

}  // namespace folio::dataset
