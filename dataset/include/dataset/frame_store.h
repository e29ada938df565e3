// FrameStore: the rows of a data set held in a record file (CDataFrame)
// instead of memory, behind the record store's operations. Columns, keys,
// the sort index and constants stay in the in-memory table the store is
// made over, so the column model, the data header and the sort definition
// work the same whichever store the data set uses; every column appended
// there lays out the next record file too.
//
// The mode is for loading, viewing, filtering, sorting, summing and
// reading large data: changing, deleting and sending rows are not offered
// in it, and those operations answer 0 and change nothing.
#pragma once

#include "dataset/data_frame.h"
#include "dataset/record_store.h"
#include "dataset/row_store.h"

namespace folio::dataset {

class FrameStore final : public RowStore {
 public:
  // `columns` outlives the store.
  explicit FrameStore(CPaxelRecord& columns);
  ~FrameStore() override;

  CDataFrame& Frame() { return m_frame; }

  // ---- Columns, constants, keys and sort index --------------------------
  int HasChangedIndexColumn() override;
  int GetColumnIndex(LPCWSTR id) override;
  int AddConstColumn(LPCWSTR id, LPCWSTR value) override;
  int AddColumn(LPCWSTR id, int type, int property, int size, int decimals) override;
  int GetColumnCount() override;
  int GetColumnInfo(int column, BSTR* id, int* type, int* property, int* size, int* decimals) override;
  int ClearAll() override;  // the record file's rows stay
  void ClearKeys() override;
  void ClearIndex() override;
  int AddKey(LPCWSTR id, int value) override;
  int AddIndex(LPCWSTR id, int direction) override;
  int GetKeyCount() override;
  int GetIndexCount() override;
  int GetKey(int position, BSTR* id, int* value) override;
  int GetIndex(int position, BSTR* id, int* direction) override;

  // ---- Reading cells ----------------------------------------------------
  int GetConstValue(int column, VARIANT* value) override;
  int GetConstString(int column, BSTR* text) override;
  int GetCellValue(int row, int column, VARIANT* value) override;
  int GetCellString(int row, int column, BSTR* text) override;
  int GetHiddenCellValue(int row, int column, VARIANT* value) override;
  int GetHiddenCellString(int row, int column, BSTR* text) override;
  int GetOrgValue(int row, int column, VARIANT* value) override;
  int GetOrgString(int row, int column, BSTR* text) override;
  int GetHiddenOrgValue(int row, int column, VARIANT* value) override;
  int GetHiddenOrgString(int row, int column, BSTR* text) override;

  // ---- Aggregates over live rows [first, end) ----------------------------
  int GetSum(int column, VARIANT* value, int first, int end) override;
  int GetMax(int column, VARIANT* value, int first, int end) override;
  int GetMin(int column, VARIANT* value, int first, int end) override;
  int GetRealRowCount(int first, int end) override;

  // ---- Writing constants and cells ----------------------------------------
  int SetConstValue(int column, const VARIANT& value, bool check) override;
  int SetConstString(int column, LPCWSTR text, bool check) override;
  int SetConstStringA(int column, UINT codePage, LPCSTR text, bool check) override;
  int SetCellValue(int row, int column, const VARIANT& value, bool track) override;
  int SetCellString(int row, int column, LPCWSTR text, bool track) override;
  int SetCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) override;
  int SetHiddenCellValue(int row, int column, const VARIANT& value, bool track) override;
  int SetHiddenCellString(int row, int column, LPCWSTR text, bool track) override;
  int SetHiddenCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) override;
  int SetCellStringA(int row, int column, UINT codePage, LPCSTR text, bool track) override;

  // ---- Rows -----------------------------------------------------------------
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

  // ---- Send text form: nothing leaves a file-backed data set -----------
  int GetSendHeaderText(BSTR* text) override;
  int GetChangedRowsText(BSTR* text, bool useUpdate) override;
  int GetInsertedRowsText(BSTR* text) override;
  int GetSendHeaderA(UINT codePage, TaskBuffer& out) override;
  int GetChangedRowsBuffer(const BufferContext& context, TaskBuffer& out, bool useUpdate) override;
  int GetInsertedRowsBuffer(const BufferContext& context, TaskBuffer& out) override;
  int FindErrorRow(int n, bool useUpdate) override;
  int GetDataHeaderText(BSTR* text) override;

  // ---- Data-set buffer ---------------------------------------------------
  int BuildBinaryHeader(BufferContext& context, CBinaryDataBuffer& buffer) override;
  int GetChangedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer, bool useUpdate) override;
  int GetInsertedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer) override;
  // The buffer's rows go to the record file (its columns, without either
  // flag, replacing the table's first).
  int LoadFromBuffer(CBinaryDataBuffer& buffer, UINT codePage, int appendFlag, int partFlag) override;
  void AddBufferColumns(CBinaryDataBuffer& buffer, UINT codePage) override;
  bool TakesStagedRows() override { return false; }
  bool AdoptRows(CPaxelRecord&) override { return false; }
  const ColumnRecord* Column(int column) const override;

 private:
  CPaxelRecord& m_columns;
  CDataFrame m_frame;
};

}  // namespace folio::dataset
