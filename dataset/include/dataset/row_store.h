// RowStore: the operations of a data set's record store, as the data-set
// control, its loaders, its view and its send forms use them. Two stores
// answer them: the in-memory table (CPaxelRecord) and the rows held in a
// record file (FrameStore, which leaves its columns to an in-memory table).
// The data set picks one of them when its record type is set, and every
// operation after that goes to the one it picked.
//
// Rows and columns are 0-based positions; live rows are the rows in view,
// in display order, and hidden rows the rows the filter took out of view.
// Operations answer by value and never raise, except std::bad_alloc when
// memory runs out where an operation says so.
#pragma once

#include "core/bstr.h"
#include "core/types.h"
#include "core/variant.h"
#include "dataset/buffer_context.h"
#include "dataset/row_pages.h"

namespace folio::dataset {

class CPaxelRecord;
class TaskBuffer;

// A column as the store describes it.
struct ColumnRecord {
  core::Bstr id;
  int type = 0;
  int property = 0;
  int size = 0;
  int decimals = 0;
  int storage = 0;  // bytes the value takes in the wire-compatible row size
  int offset = -1;  // const column: index in the constant list; else its value field, -1 for none
  int spare1 = -1;
  int spare2 = 0;
  // A url column: the row field that tells whether the value was set on
  // this client (by the user or a script) since the row was loaded.
  int clientField = -1;
};

class RowStore {
 public:
  RowStore() = default;
  virtual ~RowStore() = default;
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  // ---- Columns, constants, keys and sort index --------------------------
  virtual int HasChangedIndexColumn() = 0;
  virtual int GetColumnIndex(LPCWSTR id) = 0;
  virtual int AddConstColumn(LPCWSTR id, LPCWSTR value) = 0;
  virtual int AddColumn(LPCWSTR id, int type, int property, int size, int decimals) = 0;
  virtual int GetColumnCount() = 0;
  virtual int GetColumnInfo(int column, BSTR* id, int* type, int* property, int* size, int* decimals) = 0;
  virtual int ClearAll() = 0;
  virtual void ClearKeys() = 0;
  virtual void ClearIndex() = 0;
  virtual int AddKey(LPCWSTR id, int value) = 0;
  virtual int AddIndex(LPCWSTR id, int direction) = 0;
  virtual int GetKeyCount() = 0;
  virtual int GetIndexCount() = 0;
  virtual int GetKey(int position, BSTR* id, int* value) = 0;
  virtual int GetIndex(int position, BSTR* id, int* direction) = 0;

  // ---- Reading cells ----------------------------------------------------
  // An out VARIANT must hold a valid value (at least VT_EMPTY): it is cleared
  // before the answer goes in. An out BSTR is overwritten, not freed.
  virtual int GetConstValue(int column, VARIANT* value) = 0;
  virtual int GetConstString(int column, BSTR* text) = 0;
  virtual int GetCellValue(int row, int column, VARIANT* value) = 0;
  virtual int GetCellString(int row, int column, BSTR* text) = 0;
  virtual int GetHiddenCellValue(int row, int column, VARIANT* value) = 0;
  virtual int GetHiddenCellString(int row, int column, BSTR* text) = 0;
  virtual int GetOrgValue(int row, int column, VARIANT* value) = 0;
  virtual int GetOrgString(int row, int column, BSTR* text) = 0;
  virtual int GetHiddenOrgValue(int row, int column, VARIANT* value) = 0;
  virtual int GetHiddenOrgString(int row, int column, BSTR* text) = 0;

  // ---- Aggregates over live rows [first, end) ----------------------------
  virtual int GetSum(int column, VARIANT* value, int first, int end) = 0;
  virtual int GetMax(int column, VARIANT* value, int first, int end) = 0;
  virtual int GetMin(int column, VARIANT* value, int first, int end) = 0;
  virtual int GetRealRowCount(int first, int end) = 0;

  // ---- Writing constants and cells ----------------------------------------
  virtual int SetConstValue(int column, const VARIANT& value, bool check) = 0;
  virtual int SetConstString(int column, LPCWSTR text, bool check) = 0;
  virtual int SetConstStringA(int column, UINT codePage, LPCSTR text, bool check) = 0;
  virtual int SetCellValue(int row, int column, const VARIANT& value, bool track) = 0;
  virtual int SetCellString(int row, int column, LPCWSTR text, bool track) = 0;
  virtual int SetCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) = 0;
  virtual int SetHiddenCellValue(int row, int column, const VARIANT& value, bool track) = 0;
  virtual int SetHiddenCellString(int row, int column, LPCWSTR text, bool track) = 0;
  virtual int SetHiddenCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) = 0;
  virtual int SetCellStringA(int row, int column, UINT codePage, LPCSTR text, bool track) = 0;

  // ---- Rows -----------------------------------------------------------------
  virtual RowId GetRow(int row) = 0;
  virtual int FindRow(RowId record) = 0;
  virtual int GetRowCount() = 0;
  virtual int GetHiddenRowCount() = 0;
  virtual int GetRowLevel(int row) = 0;
  virtual int GetRowStatus(int row) = 0;
  virtual int GetHiddenRowStatus(int row) = 0;
  virtual int GetSysStatus(int row) = 0;
  virtual int GetHiddenSysStatus(int row) = 0;
  virtual int GetUserStatus(int row) = 0;
  virtual int GetHiddenUserStatus(int row) = 0;
  virtual int SetUserStatus(int row, int status) = 0;
  virtual int SetHiddenUserStatus(int row, int status) = 0;
  virtual int GetRowMark(int row) = 0;
  virtual int SetRowMark(int row, int mark) = 0;
  virtual int GetCellRWStatus(int row, int column) = 0;
  virtual int GetHiddenCellRWStatus(int row, int column) = 0;

  virtual int InsertRowTextA(int position, UINT codePage, LPCSTR line, int status, int level) = 0;
  virtual int InsertRowTextW(int position, LPCWSTR line, int status, int level) = 0;
  virtual int AppendRowTextA(UINT codePage, LPCSTR line, int status, int level) = 0;
  virtual int AppendRowTextW(LPCWSTR line, int status, int level) = 0;

  virtual int DeleteRow(int row, bool hide) = 0;
  virtual int DeleteHiddenRow(int row, bool hide) = 0;
  virtual int DeleteAllRows(bool hide) = 0;
  virtual int DeleteAllHiddenRows(bool hide) = 0;
  virtual int DeleteAll(bool hide) = 0;
  virtual int DeleteMarkedRows(bool hide) = 0;
  virtual int HideDeletedRows() = 0;
  virtual int ShowDeletedRows() = 0;
  virtual int HideRow(int row) = 0;
  virtual int ShowRow(int row) = 0;

  virtual int UndoRow(int row) = 0;
  virtual int UndoHiddenRow(int row) = 0;
  virtual int UndoAllRows() = 0;
  virtual int UndoMarkedRows() = 0;
  virtual int ResetStatus() = 0;
  virtual int ResetUserStatus() = 0;
  virtual int RemoveSubsumRows() = 0;
  virtual int ClearRows() = 0;

  virtual int MarkAll() = 0;
  virtual int MarkRows(int first, int last) = 0;
  virtual int ClearAllMarks() = 0;

  virtual int FindRowByValue(int column, LPCWSTR text) = 0;
  virtual int FindHiddenRowByValue(int column, LPCWSTR text) = 0;
  virtual int FindEmptyRequiredColumn(int row) = 0;
  virtual int FindDuplicateKeyRow(int row) = 0;
  virtual int FindDuplicateKeyHiddenRow(int row) = 0;
  virtual int SortRows() = 0;

  // Rows first..first+count-1 (1-based) as comma-separated lines ending in CR LF.
  virtual int ExportText(int first, int count, int withConst, BSTR* text) = 0;

  // ---- Send text form ------------------------------------------------------
  // Wide: the header line (answers the columns written), the changed rows or
  // every row as inserted, appended to `text` (answer the rows written).
  virtual int GetSendHeaderText(BSTR* text) = 0;
  virtual int GetChangedRowsText(BSTR* text, bool useUpdate) = 0;
  virtual int GetInsertedRowsText(BSTR* text) = 0;
  // Narrow, in the code page, with attached data: the header answers the
  // columns written or -1; the rows the rows written, or kWriteNoMemory or
  // kWriteFailed (the buffer then given up).
  virtual int GetSendHeaderA(UINT codePage, TaskBuffer& out) = 0;
  virtual int GetChangedRowsBuffer(const BufferContext& context, TaskBuffer& out, bool useUpdate) = 0;
  virtual int GetInsertedRowsBuffer(const BufferContext& context, TaskBuffer& out) = 0;
  // The row sent n-th (1-based) among the changed rows: the number of
  // SentRow, 0 for none.
  virtual int FindErrorRow(int n, bool useUpdate) = 0;
  // The data-header text of the columns (answers the columns written).
  virtual int GetDataHeaderText(BSTR* text) = 0;

  // ---- Data-set buffer ------------------------------------------------------
  // The column table: answers the wire columns, 0 when there is none, -1
  // when the table is refused. Consumes the context's send-data-header flag.
  virtual int BuildBinaryHeader(BufferContext& context, CBinaryDataBuffer& buffer) = 0;
  // The records: answer the records written, or kWriteFailed, kWriteNoFile
  // or kWriteNoMemory.
  virtual int GetChangedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer, bool useUpdate) = 0;
  virtual int GetInsertedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer) = 0;
  // Imports a buffer read whole. Without the append flag (its low 16 bits)
  // and the part flag the columns are built from its column table; every
  // record becomes a normal row at the end, its values stored untracked.
  // Answers 1; 0 when the rows have no place to go (a record file that
  // cannot be made). Throws std::bad_alloc when memory runs out.
  virtual int LoadFromBuffer(CBinaryDataBuffer& buffer, UINT codePage, int appendFlag, int partFlag) = 0;

  // The columns of a buffer's column table, added in order.
  virtual void AddBufferColumns(CBinaryDataBuffer& buffer, UINT codePage) = 0;
  // A table read as it comes is built in a store of its own and handed over
  // whole once it is accepted. Whether this store can take rows so (a
  // file-backed store cannot).
  virtual bool TakesStagedRows() = 0;
  // Takes the rows of `staged`, whose columns were made from the same
  // column table as this store's, into this store, which holds no row;
  // `staged` is left without rows. False (nothing taken) when the layouts
  // differ or this store cannot take them.
  virtual bool AdoptRows(CPaxelRecord& staged) = 0;

  // A column's description, null when there is no such column.
  virtual const ColumnRecord* Column(int column) const = 0;
};

}  // namespace folio::dataset
