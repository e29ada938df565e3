// CDataFrameFactory: the record store a data-set control owns. It is the
// in-memory store (CPaxelRecord) and, once "RecordType" is "Huge", holds
// its rows in a record file instead (CDataFrame): every row operation then
// goes to the frame. Columns, keys, the sort index and constants stay in
// memory in both modes. Changing, deleting and sending rows are not offered
// while the frame is active: those operations answer 0 and change nothing.
#pragma once

#include <string_view>

#include "dataset/data_frame.h"
#include "dataset/record_store.h"

namespace folio::dataset {

class CDataFrameFactory : public CPaxelRecord {
 public:
  CDataFrameFactory() = default;

  bool Active() const { return m_active; }
  void SetActive(bool active) { m_active = active; }
  CDataFrame& Frame() { return m_frame; }

  // The extension properties of the file-backed mode. kNotMine: not one
  // of them; kChanged / kUnchanged: the put's S_OK / S_FALSE; kFilterCleared
  // and kRangeSet: the caller refreshes the view and notifies.
  enum class PropertyResult { kNotMine, kChanged, kUnchanged, kFilterCleared, kRangeSet };
  PropertyResult PutProperty(std::u16string_view name, std::u16string_view param, std::u16string_view value);

  // ---- The record store's operations --------------------------------------------------
  void SetRecordSize(int size) override;
  int ClearAll() override;  // the frame's rows stay
  int HasChangedIndexColumn() override;

  int GetCellValue(int row, int column, VARIANT* value) override;
  int GetCellString(int row, int column, BSTR* text) override;
  int GetHiddenCellValue(int row, int column, VARIANT* value) override;
  int GetHiddenCellString(int row, int column, BSTR* text) override;
  int GetOrgValue(int row, int column, VARIANT* value) override;
  int GetOrgString(int row, int column, BSTR* text) override;
  int GetHiddenOrgValue(int row, int column, VARIANT* value) override;
  int GetHiddenOrgString(int row, int column, BSTR* text) override;

  int GetSum(int column, VARIANT* value, int first, int end) override;
  int GetMax(int column, VARIANT* value, int first, int end) override;
  int GetMin(int column, VARIANT* value, int first, int end) override;
  int GetRealRowCount(int first, int end) override;

  int SetConstValue(int column, const VARIANT& value, bool check) override;
  int SetConstString(int column, LPCWSTR text, bool check) override;
  int SetCellValue(int row, int column, const VARIANT& value, bool track) override;
  int SetCellString(int row, int column, LPCWSTR text, bool track) override;
  int SetCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) override;
  int SetHiddenCellValue(int row, int column, const VARIANT& value, bool track) override;
  int SetHiddenCellString(int row, int column, LPCWSTR text, bool track) override;
  int SetHiddenCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) override;
  int SetCellStringA(int row, int column, UINT codePage, LPCSTR text, bool track) override;

  RowId GetRow(int row) override;
  int FindRow(RowId record) override;
  int GetRowCount() override;
  int GetHiddenRowCount() override;
  int GetRowLevel(int row) override;
  int GetRowStatus(int row) override;
  int GetHiddenRowStatus(int row) override;
  int GetSysStatus(int row) override;
  int GetHiddenSysStatus(int row) override;
  int GetUserStatus(int row) override;
  int GetHiddenUserStatus(int row) override;
  int SetUserStatus(int row, int status) override;
  int SetHiddenUserStatus(int row, int status) override;
  int GetRowMark(int row) override;
  int SetRowMark(int row, int mark) override;
  int GetCellRWStatus(int row, int column) override;
  int GetHiddenCellRWStatus(int row, int column) override;

  int InsertRowTextA(int position, UINT codePage, LPCSTR line, int status, int level) override;
  int InsertRowTextW(int position, LPCWSTR line, int status, int level) override;
  int AppendRowTextA(UINT codePage, LPCSTR line, int status, int level) override;
  int AppendRowTextW(LPCWSTR line, int status, int level) override;

  int DeleteRow(int row, bool hide) override;
  int DeleteHiddenRow(int row, bool hide) override;
  int DeleteAllRows(bool hide) override;
  int DeleteAllHiddenRows(bool hide) override;
  int DeleteAll(bool hide) override;
  int DeleteMarkedRows(bool hide) override;
  int HideDeletedRows() override;
  int ShowDeletedRows() override;
  int HideRow(int row) override;
  int ShowRow(int row) override;

  int UndoRow(int row) override;
  int UndoHiddenRow(int row) override;
  int UndoAllRows() override;
  int UndoMarkedRows() override;
  int ResetStatus() override;
  int ResetUserStatus() override;
  int RemoveSubsumRows() override;
  int ClearRows() override;

  int MarkAll() override;
  int MarkRows(int first, int last) override;
  int ClearAllMarks() override;

  int FindRowByValue(int column, LPCWSTR text) override;
  int FindHiddenRowByValue(int column, LPCWSTR text) override;
  int FindEmptyRequiredColumn(int row) override;
  int FindDuplicateKeyRow(int row) override;
  int FindDuplicateKeyHiddenRow(int row) override;
  int SortRows() override;
  int ExportText(int first, int count, int withConst, BSTR* text) override;

  int GetSendHeaderText(BSTR* text) override;
  int GetChangedRowsText(BSTR* text, bool useUpdate) override;
  int GetInsertedRowsText(BSTR* text) override;
  int GetSendHeaderA(UINT codePage, TaskBuffer& out) override;
  int GetChangedRowsBuffer(const BufferContext& context, TaskBuffer& out, bool useUpdate) override;
  int GetInsertedRowsBuffer(const BufferContext& context, TaskBuffer& out) override;
  int FindErrorRow(int n, bool useUpdate) override;
  int GetDataHeaderText(BSTR* text) override;
  int BuildBinaryHeader(BufferContext& context, CBinaryDataBuffer& buffer) override;
  int GetChangedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer, bool useUpdate) override;
  // Active: the buffer's rows go to the record file (its columns, without
  // either flag, replacing the table's first).
  int LoadFromBuffer(CBinaryDataBuffer& buffer, UINT codePage, int appendFlag, int partFlag) override;
  bool TakesStagedRows() override { return !m_active; }
  bool AdoptRows(CPaxelRecord& staged) override { return !m_active && CPaxelRecord::AdoptRows(staged); }
  int GetInsertedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer) override;

 private:
  CDataFrame m_frame{*this};
  bool m_active = false;
  bool m_keepFrame = false;  // ClearAll under way
};

}  // namespace folio::dataset
