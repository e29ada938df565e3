// Editing rows and cells: constants and cells, rows added, inserted and
// deleted, marks, undo, status reset and clearing, deleted rows in view.
#include "wdata.h"

namespace folio::dataset {

HRESULT CPaxelWData::put_ViewDeletedRow(VARIANT_BOOL newVal) {
  if (newVal) Saved().Mark(common::dataset_dispid::kViewDeletedRow);
  m_viewDeletedRow = newVal;
  return S_OK;
}

// Not built yet.
HRESULT CPaxelWData::put_UserStatus(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelWData::put_RowMark(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelWData::put_ConstValue(LONG, VARIANT) { return E_NOTIMPL; }
HRESULT CPaxelWData::put_ConstString(LONG, BSTR) { return E_NOTIMPL; }
HRESULT CPaxelWData::put_ColumnValue(LONG, LONG, VARIANT) { return E_NOTIMPL; }
HRESULT CPaxelWData::put_NameValue(LONG, BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT CPaxelWData::put_ColumnString(LONG, LONG, BSTR) { return E_NOTIMPL; }
HRESULT CPaxelWData::put_NameString(LONG, BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CPaxelWData::MarkAll() { return E_NOTIMPL; }
HRESULT CPaxelWData::MarkRows(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelWData::ClearAllMark() { return E_NOTIMPL; }
HRESULT CPaxelWData::AddRow() { return E_NOTIMPL; }
HRESULT CPaxelWData::InsertRow(LONG) { return E_NOTIMPL; }
HRESULT CPaxelWData::DeleteRow(LONG) { return E_NOTIMPL; }
HRESULT CPaxelWData::DeleteAll() { return E_NOTIMPL; }
HRESULT CPaxelWData::DeleteMarked() { return E_NOTIMPL; }
HRESULT CPaxelWData::ResetStatus() { return E_NOTIMPL; }
HRESULT CPaxelWData::ResetUserStatus() { return E_NOTIMPL; }
HRESULT CPaxelWData::ClearData() { return E_NOTIMPL; }
HRESULT CPaxelWData::ClearAll() { return E_NOTIMPL; }
HRESULT CPaxelWData::Undo(LONG) { return E_NOTIMPL; }
HRESULT CPaxelWData::UndoAll() { return E_NOTIMPL; }
HRESULT CPaxelWData::UndoMarked() { return E_NOTIMPL; }

}  // namespace folio::dataset
