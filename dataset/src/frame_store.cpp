// The record store's operations on rows held in a record file: reads,
// sums, marks, hiding and the rows' own text go to the frame; columns go to
// the in-memory table; what the mode does not offer answers 0.
#include "dataset/frame_store.h"

#include <algorithm>
#include <string>

#include "core/codepage.h"

namespace folio::dataset {
namespace {
std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }
}  // namespace

FrameStore::FrameStore(CPaxelRecord& columns) : m_columns(columns), m_frame(columns) {
  // Every column change reaches the frame, whichever store is in use: the
  // next file is made for the new layout.
  m_columns.SetLayoutListener([this](int size) { m_frame.SetRecordSize(size); });
}

FrameStore::~FrameStore() { m_columns.SetLayoutListener(nullptr); }

// ---- Columns: the in-memory table's ------------------------------------------------------------

int FrameStore::HasChangedIndexColumn() { return 0; }
int FrameStore::GetColumnIndex(LPCWSTR id) { return m_columns.GetColumnIndex(id); }
int FrameStore::AddConstColumn(LPCWSTR id, LPCWSTR value) { return m_columns.AddConstColumn(id, value); }
int FrameStore::AddColumn(LPCWSTR id, int type, int property, int size, int decimals) {
  return m_columns.AddColumn(id, type, property, size, decimals);
}
int FrameStore::GetColumnCount() { return m_columns.GetColumnCount(); }
int FrameStore::GetColumnInfo(int column, BSTR* id, int* type, int* property, int* size, int* decimals) {
  return m_columns.GetColumnInfo(column, id, type, property, size, decimals);
}
// The columns go, and the rows the table held; the record file's rows stay.
int FrameStore::ClearAll() { return m_columns.ClearAll(); }
void FrameStore::ClearKeys() { m_columns.ClearKeys(); }
void FrameStore::ClearIndex() { m_columns.ClearIndex(); }
int FrameStore::AddKey(LPCWSTR id, int value) { return m_columns.AddKey(id, value); }
int FrameStore::AddIndex(LPCWSTR id, int direction) { return m_columns.AddIndex(id, direction); }
int FrameStore::GetKeyCount() { return m_columns.GetKeyCount(); }
int FrameStore::GetIndexCount() { return m_columns.GetIndexCount(); }
int FrameStore::GetKey(int position, BSTR* id, int* value) { return m_columns.GetKey(position, id, value); }
int FrameStore::GetIndex(int position, BSTR* id, int* direction) { return m_columns.GetIndex(position, id, direction); }
void FrameStore::AddBufferColumns(CBinaryDataBuffer& buffer, UINT codePage) {
  m_columns.AddBufferColumns(buffer, codePage);
}
const ColumnRecord* FrameStore::Column(int column) const { return m_columns.Column(column); }

// ---- Reading ----------------------------------------------------------------------------------

// A column that is no constant answers its value in the first row, as the
// in-memory table does.
int FrameStore::GetConstValue(int column, VARIANT* value) {
  const ColumnRecord* c = m_columns.Column(column);
  if (!c || !value) return 0;
  return c->property == kPropConst ? m_columns.GetConstValue(column, value) : m_frame.CellValue(0, column, value);
}
int FrameStore::GetConstString(int column, BSTR* text) {
  const ColumnRecord* c = m_columns.Column(column);
  if (!c || !text) return 0;
  return c->property == kPropConst ? m_columns.GetConstString(column, text) : m_frame.CellString(0, column, text);
}
int FrameStore::GetCellValue(int row, int column, VARIANT* value) { return m_frame.CellValue(row, column, value); }
int FrameStore::GetCellString(int row, int column, BSTR* text) { return m_frame.CellString(row, column, text); }
int FrameStore::GetOrgValue(int row, int column, VARIANT* value) {
  return m_frame.CellValue(row, column, value, true);
}
int FrameStore::GetOrgString(int row, int column, BSTR* text) { return m_frame.CellString(row, column, text, true); }
int FrameStore::GetHiddenCellValue(int, int, VARIANT*) { return 0; }
int FrameStore::GetHiddenCellString(int, int, BSTR*) { return 0; }
int FrameStore::GetHiddenOrgValue(int, int, VARIANT*) { return 0; }
int FrameStore::GetHiddenOrgString(int, int, BSTR*) { return 0; }

int FrameStore::GetSum(int column, VARIANT* value, int first, int end) {
  return m_frame.Sum(column, value, first, end);
}
int FrameStore::GetMax(int column, VARIANT* value, int first, int end) {
  return m_frame.Extreme(column, value, first, end, 1);
}
int FrameStore::GetMin(int column, VARIANT* value, int first, int end) {
  return m_frame.Extreme(column, value, first, end, -1);
}
int FrameStore::GetRealRowCount(int first, int end) { return m_frame.RealRowCount(first, end); }

// ---- Writing ----------------------------------------------------------------------------------

int FrameStore::SetConstValue(int, const VARIANT&, bool) { return 0; }
int FrameStore::SetConstString(int, LPCWSTR, bool) { return 0; }
int FrameStore::SetConstStringA(int column, UINT codePage, LPCSTR text, bool check) {
  return m_columns.SetConstStringA(column, codePage, text, check);
}
int FrameStore::SetCellValue(int row, int column, const VARIANT& value, bool track) {
  return m_frame.SetCellValue(row, column, value, track);
}
int FrameStore::SetCellString(int row, int column, LPCWSTR text, bool track) {
  return m_frame.SetCellText(row, column, View(text), !text, track, true);
}
int FrameStore::SetCellStringA(int row, int column, UINT codePage, LPCSTR text, bool track) {
  std::u16string wide;
  if (text && *text) {
    const int n = static_cast<int>(std::char_traits<char>::length(text));
    wide.resize(static_cast<size_t>(n));
    wide.resize(static_cast<size_t>(std::max(0, MultiByteToWideChar(codePage, 0, text, n, wide.data(), n))));
  }
  return m_frame.SetCellText(row, column, wide, !text, track, true);
}
int FrameStore::SetCellStringCP(int, int, UINT, LPCWSTR, bool) { return 0; }
int FrameStore::SetHiddenCellValue(int, int, const VARIANT&, bool) { return 0; }
int FrameStore::SetHiddenCellString(int, int, LPCWSTR, bool) { return 0; }
int FrameStore::SetHiddenCellStringCP(int, int, UINT, LPCWSTR, bool) { return 0; }

// ---- Rows -------------------------------------------------------------------------------------

RowId FrameStore::GetRow(int) { return kNoRow; }
int FrameStore::FindRow(RowId) { return 0; }
int FrameStore::GetRowCount() { return m_frame.RowCount(); }
int FrameStore::GetHiddenRowCount() { return m_frame.HiddenRowCount(); }
int FrameStore::GetRowLevel(int row) { return m_frame.RowLevel(row); }
int FrameStore::GetRowStatus(int row) { return m_frame.RowStatus(row); }
int FrameStore::GetHiddenRowStatus(int) { return 0; }
int FrameStore::GetSysStatus(int row) { return m_frame.SysStatus(row); }
int FrameStore::GetHiddenSysStatus(int) { return 0; }
int FrameStore::GetUserStatus(int row) { return m_frame.UserStatus(row); }
int FrameStore::GetHiddenUserStatus(int) { return 0; }
int FrameStore::SetUserStatus(int, int) { return 0; }
int FrameStore::SetHiddenUserStatus(int, int) { return 0; }
int FrameStore::GetRowMark(int row) { return m_frame.RowMark(row); }
int FrameStore::SetRowMark(int row, int mark) { return m_frame.SetRowMark(row, mark); }
int FrameStore::GetCellRWStatus(int row, int column) { return m_frame.CellRWStatus(row, column); }
int FrameStore::GetHiddenCellRWStatus(int, int) { return 0; }

int FrameStore::InsertRowTextA(int position, UINT codePage, LPCSTR line, int status, int level) {
  return m_frame.InsertRowTextA(position, codePage, line, status, level);
}
// With a text the frame takes nothing in; without one it adds a blank row.
int FrameStore::InsertRowTextW(int position, LPCWSTR line, int status, int level) {
  return line ? position : m_frame.InsertBlank(position, status, level);
}
int FrameStore::AppendRowTextA(UINT codePage, LPCSTR line, int status, int level) {
  return InsertRowTextA(GetRowCount(), codePage, line, status, level);
}
int FrameStore::AppendRowTextW(LPCWSTR line, int status, int level) {
  return InsertRowTextW(GetRowCount(), line, status, level);
}

int FrameStore::DeleteRow(int, bool) { return 0; }
int FrameStore::DeleteHiddenRow(int, bool) { return 0; }
int FrameStore::DeleteAllRows(bool) { return 0; }
int FrameStore::DeleteAllHiddenRows(bool) { return 0; }
int FrameStore::DeleteAll(bool) { return 0; }
int FrameStore::DeleteMarkedRows(bool) { return 0; }
int FrameStore::HideDeletedRows() { return 0; }
int FrameStore::ShowDeletedRows() { return 0; }
int FrameStore::HideRow(int row) { return m_frame.HideRow(row); }
int FrameStore::ShowRow(int row) { return m_frame.ShowRow(row); }

int FrameStore::UndoRow(int) { return 0; }
int FrameStore::UndoHiddenRow(int) { return 0; }
int FrameStore::UndoAllRows() { return 0; }
int FrameStore::UndoMarkedRows() { return 0; }
int FrameStore::ResetStatus() { return 0; }
int FrameStore::ResetUserStatus() { return 0; }
int FrameStore::RemoveSubsumRows() { return m_frame.RemoveSubsumRows(); }
// The record file's rows go, and any the table held; answers the file's.
int FrameStore::ClearRows() {
  const int count = m_frame.ClearRows();
  m_columns.ClearRows();
  return count;
}

int FrameStore::MarkAll() { return 0; }
int FrameStore::MarkRows(int first, int last) { return m_frame.MarkRows(first, last); }
int FrameStore::ClearAllMarks() { return m_frame.ClearAllMarks(); }

int FrameStore::FindRowByValue(int column, LPCWSTR text) { return m_frame.FindRowByValue(column, text); }
int FrameStore::FindHiddenRowByValue(int, LPCWSTR) { return 0; }
int FrameStore::FindEmptyRequiredColumn(int) { return 0; }
int FrameStore::FindDuplicateKeyRow(int) { return 0; }
int FrameStore::FindDuplicateKeyHiddenRow(int) { return 0; }
int FrameStore::SortRows() { return m_frame.SortRows(); }
int FrameStore::ExportText(int, int, int, BSTR*) { return 0; }

// ---- Sending: nothing leaves a file-backed data set --------------------------------------------

int FrameStore::GetSendHeaderText(BSTR*) { return 0; }
int FrameStore::GetChangedRowsText(BSTR*, bool) { return 0; }
int FrameStore::GetInsertedRowsText(BSTR*) { return 0; }
int FrameStore::GetSendHeaderA(UINT, TaskBuffer&) { return 0; }
int FrameStore::GetChangedRowsBuffer(const BufferContext&, TaskBuffer&, bool) { return 0; }
int FrameStore::GetInsertedRowsBuffer(const BufferContext&, TaskBuffer&) { return 0; }
int FrameStore::FindErrorRow(int, bool) { return 0; }
int FrameStore::GetDataHeaderText(BSTR*) { return 0; }
int FrameStore::BuildBinaryHeader(BufferContext&, CBinaryDataBuffer&) { return 0; }
int FrameStore::GetChangedRowsBinary(const BufferContext&, CBinaryDataBuffer&, bool) { return 0; }
int FrameStore::GetInsertedRowsBinary(const BufferContext&, CBinaryDataBuffer&) { return 0; }

int FrameStore::LoadFromBuffer(CBinaryDataBuffer& buffer, UINT codePage, int appendFlag, int partFlag) {
  if ((appendFlag & 0xFFFF) == 0 && partFlag == 0) {
    // A new table: the rows of the last one go, its file with them.
    m_frame.ClearRows();
    AddBufferColumns(buffer, codePage);
  }
  return m_frame.ImportRows(buffer, codePage) ? 1 : 0;
}

}  // namespace folio::dataset
