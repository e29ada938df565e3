// The record store of a data-set control: each row operation goes to the
// file-backed frame while it is active, else to the in-memory store.
#include "dataset/data_frame_factory.h"

#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::dataset {
namespace {
std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }
}  // namespace

CDataFrameFactory::PropertyResult CDataFrameFactory::PutProperty(std::u16string_view name, std::u16string_view param,
                                                                 std::u16string_view value) {
  using core::WcsIEqualAscii;
  if (WcsIEqualAscii(name, u"RecordType")) {
    m_active = WcsIEqualAscii(value, u"Huge");
    if (m_active) m_frame.Reuse() = WcsIEqualAscii(param, u"Reuse");
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"HugeRecordPath")) {
    if (!value.empty()) {
      if (value.back() == u'\\' || value.back() == u'/') value.remove_suffix(1);
      m_frame.folderSetting = value;
    }
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"HugeRecordFile")) {
    m_frame.nameSet = true;
    m_frame.fileName = WcsIEqualAscii(value, u"null") ? std::u16string_view() : value;
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"IgnoreHugeFile")) {
    m_frame.ignoreKept = WcsIEqualAscii(value, u"TRUE");
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"CacheColumn")) {
    int changed = 1;
    if (WcsIEqualAscii(param, u"Add"))
      changed = m_frame.AddCacheName(value);
    else if (WcsIEqualAscii(param, u"Del"))
      changed = m_frame.DelCacheName(value);
    return changed ? PropertyResult::kChanged : PropertyResult::kUnchanged;
  }
  if (WcsIEqualAscii(name, u"HugeFilter")) {
    if (param.empty() || WcsIEqualAscii(param, u"Expression")) {
      m_frame.SetExpression(value);
    } else if (WcsIEqualAscii(param, u"ErrorMsg")) {
      m_frame.showFilterErrors = WcsIEqualAscii(value, u"true");
    } else if (WcsIEqualAscii(param, u"Clear") && value == u"yes") {
      m_frame.ClearFilter();
      return PropertyResult::kFilterCleared;
    }
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"RowRange")) {
    m_frame.SetRowRange(value);
    return PropertyResult::kRangeSet;
  }
  return PropertyResult::kNotMine;
}

// Every column change reaches the frame, active or not: the next file is
// made for the new layout.
void CDataFrameFactory::SetRecordSize(int size) { m_frame.SetRecordSize(size); }
int CDataFrameFactory::HasChangedIndexColumn() { return m_active ? 0 : CPaxelRecord::HasChangedIndexColumn(); }

// ---- Reading --------------------------------------------------------------------------------

int CDataFrameFactory::GetCellValue(int row, int column, VARIANT* value) {
  return m_active ? m_frame.CellValue(row, column, value) : CPaxelRecord::GetCellValue(row, column, value);
}
int CDataFrameFactory::GetCellString(int row, int column, BSTR* text) {
  return m_active ? m_frame.CellString(row, column, text) : CPaxelRecord::GetCellString(row, column, text);
}
int CDataFrameFactory::GetOrgValue(int row, int column, VARIANT* value) {
  return m_active ? m_frame.CellValue(row, column, value, true) : CPaxelRecord::GetOrgValue(row, column, value);
}
int CDataFrameFactory::GetOrgString(int row, int column, BSTR* text) {
  return m_active ? m_frame.CellString(row, column, text, true) : CPaxelRecord::GetOrgString(row, column, text);
}
int CDataFrameFactory::GetHiddenCellValue(int row, int column, VARIANT* value) {
  return m_active ? 0 : CPaxelRecord::GetHiddenCellValue(row, column, value);
}
int CDataFrameFactory::GetHiddenCellString(int row, int column, BSTR* text) {
  return m_active ? 0 : CPaxelRecord::GetHiddenCellString(row, column, text);
}
int CDataFrameFactory::GetHiddenOrgValue(int row, int column, VARIANT* value) {
  return m_active ? 0 : CPaxelRecord::GetHiddenOrgValue(row, column, value);
}
int CDataFrameFactory::GetHiddenOrgString(int row, int column, BSTR* text) {
  return m_active ? 0 : CPaxelRecord::GetHiddenOrgString(row, column, text);
}

int CDataFrameFactory::GetSum(int column, VARIANT* value, int first, int end) {
  return m_active ? m_frame.Sum(column, value, first, end) : CPaxelRecord::GetSum(column, value, first, end);
}
int CDataFrameFactory::GetMax(int column, VARIANT* value, int first, int end) {
  return m_active ? m_frame.Extreme(column, value, first, end, 1) : CPaxelRecord::GetMax(column, value, first, end);
}
int CDataFrameFactory::GetMin(int column, VARIANT* value, int first, int end) {
  return m_active ? m_frame.Extreme(column, value, first, end, -1) : CPaxelRecord::GetMin(column, value, first, end);
}
int CDataFrameFactory::GetRealRowCount(int first, int end) {
  return m_active ? m_frame.RealRowCount(first, end) : CPaxelRecord::GetRealRowCount(first, end);
}

// ---- Writing --------------------------------------------------------------------------------

int CDataFrameFactory::SetConstValue(int column, const VARIANT& value, bool check) {
  return m_active ? 0 : CPaxelRecord::SetConstValue(column, value, check);
}
int CDataFrameFactory::SetConstString(int column, LPCWSTR text, bool check) {
  return m_active ? 0 : CPaxelRecord::SetConstString(column, text, check);
}
int CDataFrameFactory::SetCellValue(int row, int column, const VARIANT& value, bool track) {
  return m_active ? m_frame.SetCellValue(row, column, value, track)
                  : CPaxelRecord::SetCellValue(row, column, value, track);
}
int CDataFrameFactory::SetCellString(int row, int column, LPCWSTR text, bool track) {
  return m_active ? m_frame.SetCellText(row, column, View(text), !text, track, true)
                  : CPaxelRecord::SetCellString(row, column, text, track);
}
int CDataFrameFactory::SetCellStringA(int row, int column, UINT codePage, LPCSTR text, bool track) {
  if (!m_active) return CPaxelRecord::SetCellStringA(row, column, codePage, text, track);
  std::u16string wide;
  if (text && *text) {
    const int n = static_cast<int>(std::char_traits<char>::length(text));
    wide.resize(static_cast<size_t>(n));
    wide.resize(static_cast<size_t>(std::max(0, MultiByteToWideChar(codePage, 0, text, n, wide.data(), n))));
  }
  return m_frame.SetCellText(row, column, wide, !text, track, true);
}
int CDataFrameFactory::SetCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) {
  return m_active ? 0 : CPaxelRecord::SetCellStringCP(row, column, codePage, text, track);
}
int CDataFrameFactory::SetHiddenCellValue(int row, int column, const VARIANT& value, bool track) {
  return m_active ? 0 : CPaxelRecord::SetHiddenCellValue(row, column, value, track);
}
int CDataFrameFactory::SetHiddenCellString(int row, int column, LPCWSTR text, bool track) {
  return m_active ? 0 : CPaxelRecord::SetHiddenCellString(row, column, text, track);
}
int CDataFrameFactory::SetHiddenCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) {
  return m_active ? 0 : CPaxelRecord::SetHiddenCellStringCP(row, column, codePage, text, track);
}

// ---- Rows --------------------------------------------------------------------------------------

RowId CDataFrameFactory::GetRow(int row) { return m_active ? kNoRow : CPaxelRecord::GetRow(row); }
int CDataFrameFactory::FindRow(RowId record) { return m_active ? 0 : CPaxelRecord::FindRow(record); }
int CDataFrameFactory::GetRowCount() { return m_active ? m_frame.RowCount() : CPaxelRecord::GetRowCount(); }
int CDataFrameFactory::GetHiddenRowCount() {
  return m_active ? m_frame.HiddenRowCount() : CPaxelRecord::GetHiddenRowCount();
}
int CDataFrameFactory::GetRowLevel(int row) { return m_active ? m_frame.RowLevel(row) : CPaxelRecord::GetRowLevel(row); }
int CDataFrameFactory::GetRowStatus(int row) {
  return m_active ? m_frame.RowStatus(row) : CPaxelRecord::GetRowStatus(row);
}
int CDataFrameFactory::GetHiddenRowStatus(int row) { return m_active ? 0 : CPaxelRecord::GetHiddenRowStatus(row); }
int CDataFrameFactory::GetSysStatus(int row) { return m_active ? m_frame.SysStatus(row) : CPaxelRecord::GetSysStatus(row); }
int CDataFrameFactory::GetHiddenSysStatus(int row) { return m_active ? 0 : CPaxelRecord::GetHiddenSysStatus(row); }
int CDataFrameFactory::GetUserStatus(int row) {
  return m_active ? m_frame.UserStatus(row) : CPaxelRecord::GetUserStatus(row);
}
int CDataFrameFactory::GetHiddenUserStatus(int row) { return m_active ? 0 : CPaxelRecord::GetHiddenUserStatus(row); }
int CDataFrameFactory::SetUserStatus(int row, int status) {
  return m_active ? 0 : CPaxelRecord::SetUserStatus(row, status);
}
int CDataFrameFactory::SetHiddenUserStatus(int row, int status) {
  return m_active ? 0 : CPaxelRecord::SetHiddenUserStatus(row, status);
}
int CDataFrameFactory::GetRowMark(int row) { return m_active ? m_frame.RowMark(row) : CPaxelRecord::GetRowMark(row); }
int CDataFrameFactory::SetRowMark(int row, int mark) {
  return m_active ? m_frame.SetRowMark(row, mark) : CPaxelRecord::SetRowMark(row, mark);
}
int CDataFrameFactory::GetCellRWStatus(int row, int column) {
  return m_active ? m_frame.CellRWStatus(row, column) : CPaxelRecord::GetCellRWStatus(row, column);
}
int CDataFrameFactory::GetHiddenCellRWStatus(int row, int column) {
  return m_active ? 0 : CPaxelRecord::GetHiddenCellRWStatus(row, column);
}

int CDataFrameFactory::InsertRowTextA(int position, UINT codePage, LPCSTR line, int status, int level) {
  return m_active ? m_frame.InsertRowTextA(position, codePage, line, status, level)
                  : CPaxelRecord::InsertRowTextA(position, codePage, line, status, level);
}
// With a text the frame takes nothing in; without one it adds a blank row.
int CDataFrameFactory::InsertRowTextW(int position, LPCWSTR line, int status, int level) {
  if (!m_active) return CPaxelRecord::InsertRowTextW(position, line, status, level);
  return line ? position : m_frame.InsertBlank(position, status, level);
}
int CDataFrameFactory::AppendRowTextA(UINT codePage, LPCSTR line, int status, int level) {
  return InsertRowTextA(GetRowCount(), codePage, line, status, level);
}
int CDataFrameFactory::AppendRowTextW(LPCWSTR line, int status, int level) {
  return InsertRowTextW(GetRowCount(), line, status, level);
}

int CDataFrameFactory::DeleteRow(int row, bool hide) { return m_active ? 0 : CPaxelRecord::DeleteRow(row, hide); }
int CDataFrameFactory::DeleteHiddenRow(int row, bool hide) {
  return m_active ? 0 : CPaxelRecord::DeleteHiddenRow(row, hide);
}
int CDataFrameFactory::DeleteAllRows(bool hide) { return m_active ? 0 : CPaxelRecord::DeleteAllRows(hide); }
int CDataFrameFactory::DeleteAllHiddenRows(bool hide) { return m_active ? 0 : CPaxelRecord::DeleteAllHiddenRows(hide); }
int CDataFrameFactory::DeleteAll(bool hide) { return m_active ? 0 : CPaxelRecord::DeleteAll(hide); }
int CDataFrameFactory::DeleteMarkedRows(bool hide) { return m_active ? 0 : CPaxelRecord::DeleteMarkedRows(hide); }
int CDataFrameFactory::HideDeletedRows() { return m_active ? 0 : CPaxelRecord::HideDeletedRows(); }
int CDataFrameFactory::ShowDeletedRows() { return m_active ? 0 : CPaxelRecord::ShowDeletedRows(); }
int CDataFrameFactory::HideRow(int row) { return m_active ? m_frame.HideRow(row) : CPaxelRecord::HideRow(row); }
int CDataFrameFactory::ShowRow(int row) { return m_active ? m_frame.ShowRow(row) : CPaxelRecord::ShowRow(row); }

int CDataFrameFactory::UndoRow(int row) { return m_active ? 0 : CPaxelRecord::UndoRow(row); }
int CDataFrameFactory::UndoHiddenRow(int row) { return m_active ? 0 : CPaxelRecord::UndoHiddenRow(row); }
int CDataFrameFactory::UndoAllRows() { return m_active ? 0 : CPaxelRecord::UndoAllRows(); }
int CDataFrameFactory::UndoMarkedRows() { return m_active ? 0 : CPaxelRecord::UndoMarkedRows(); }
int CDataFrameFactory::ResetStatus() { return m_active ? 0 : CPaxelRecord::ResetStatus(); }
int CDataFrameFactory::ResetUserStatus() { return m_active ? 0 : CPaxelRecord::ResetUserStatus(); }
int CDataFrameFactory::RemoveSubsumRows() {
  return m_active ? m_frame.RemoveSubsumRows() : CPaxelRecord::RemoveSubsumRows();
}
int CDataFrameFactory::ClearAll() {
  m_keepFrame = true;
  const int result = CPaxelRecord::ClearAll();
  m_keepFrame = false;
  return result;
}

int CDataFrameFactory::LoadFromBuffer(CBinaryDataBuffer& buffer, UINT codePage, int appendFlag, int partFlag) {
  if (!m_active) return CPaxelRecord::LoadFromBuffer(buffer, codePage, appendFlag, partFlag);
  if ((appendFlag & 0xFFFF) == 0 && partFlag == 0) {
    // A new table: the rows of the last one go, its file with them.
    m_frame.ClearRows();
    AddBufferColumns(buffer, codePage);
  }
  return m_frame.ImportRows(buffer, codePage) ? 1 : 0;
}

int CDataFrameFactory::ClearRows() {
  if (!m_active || m_keepFrame) return CPaxelRecord::ClearRows();
  const int count = m_frame.ClearRows();
  CPaxelRecord::ClearRows();
  return count;
}

int CDataFrameFactory::MarkAll() { return m_active ? 0 : CPaxelRecord::MarkAll(); }
int CDataFrameFactory::MarkRows(int first, int last) {
  return m_active ? m_frame.MarkRows(first, last) : CPaxelRecord::MarkRows(first, last);
}
int CDataFrameFactory::ClearAllMarks() { return m_active ? m_frame.ClearAllMarks() : CPaxelRecord::ClearAllMarks(); }

int CDataFrameFactory::FindRowByValue(int column, LPCWSTR text) {
  return m_active ? m_frame.FindRowByValue(column, text) : CPaxelRecord::FindRowByValue(column, text);
}
int CDataFrameFactory::FindHiddenRowByValue(int column, LPCWSTR text) {
  return m_active ? 0 : CPaxelRecord::FindHiddenRowByValue(column, text);
}
int CDataFrameFactory::FindEmptyRequiredColumn(int row) {
  return m_active ? 0 : CPaxelRecord::FindEmptyRequiredColumn(row);
}
int CDataFrameFactory::FindDuplicateKeyRow(int row) { return m_active ? 0 : CPaxelRecord::FindDuplicateKeyRow(row); }
int CDataFrameFactory::FindDuplicateKeyHiddenRow(int row) {
  return m_active ? 0 : CPaxelRecord::FindDuplicateKeyHiddenRow(row);
}
int CDataFrameFactory::SortRows() { return m_active ? m_frame.SortRows() : CPaxelRecord::SortRows(); }
int CDataFrameFactory::ExportText(int first, int count, int withConst, BSTR* text) {
  return m_active ? 0 : CPaxelRecord::ExportText(first, count, withConst, text);
}

// ---- Sending: nothing leaves a file-backed data set ----------------------------------------

int CDataFrameFactory::GetSendHeaderText(BSTR* text) { return m_active ? 0 : CPaxelRecord::GetSendHeaderText(text); }
int CDataFrameFactory::GetChangedRowsText(BSTR* text, bool useUpdate) {
  return m_active ? 0 : CPaxelRecord::GetChangedRowsText(text, useUpdate);
}
int CDataFrameFactory::GetInsertedRowsText(BSTR* text) {
  return m_active ? 0 : CPaxelRecord::GetInsertedRowsText(text);
}
int CDataFrameFactory::GetSendHeaderA(UINT codePage, TaskBuffer& out) {
  return m_active ? 0 : CPaxelRecord::GetSendHeaderA(codePage, out);
}
int CDataFrameFactory::GetChangedRowsBuffer(const BufferContext& context, TaskBuffer& out, bool useUpdate) {
  return m_active ? 0 : CPaxelRecord::GetChangedRowsBuffer(context, out, useUpdate);
}
int CDataFrameFactory::GetInsertedRowsBuffer(const BufferContext& context, TaskBuffer& out) {
  return m_active ? 0 : CPaxelRecord::GetInsertedRowsBuffer(context, out);
}
int CDataFrameFactory::FindErrorRow(int n, bool useUpdate) {
  return m_active ? 0 : CPaxelRecord::FindErrorRow(n, useUpdate);
}
int CDataFrameFactory::GetDataHeaderText(BSTR* text) { return m_active ? 0 : CPaxelRecord::GetDataHeaderText(text); }
int CDataFrameFactory::BuildBinaryHeader(BufferContext& context, CBinaryDataBuffer& buffer) {
  return m_active ? 0 : CPaxelRecord::BuildBinaryHeader(context, buffer);
}
int CDataFrameFactory::GetChangedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer, bool useUpdate) {
  return m_active ? 0 : CPaxelRecord::GetChangedRowsBinary(context, buffer, useUpdate);
}
int CDataFrameFactory::GetInsertedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer) {
  return m_active ? 0 : CPaxelRecord::GetInsertedRowsBinary(context, buffer);
}

}  // namespace folio::dataset
