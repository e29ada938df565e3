// The data set's interfaces as its type library (QVDATASETLib 1.0) declares
// them, for the data set itself and for every component that meets it on a
// page: the dual interface IDataSet, the buffer interfaces IDataSetBuf and
// IDataSetBufStream, the notification interface IDataSetNotify that bound
// controls implement, and the script event interface _IDataSetEvents.
// Declarations only; the data set (QvDataSet) implements IDataSet and the
// buffer interfaces, bound controls implement IDataSetNotify
// (common/dataset_sink.h).
//
// Rows are 1-based numbers (negative for rows hidden by the filter, 0 for
// none), columns 1-based positions or column ids (ASCII case ignored).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

// LIBID of the type library QVDATASETLib, version 1.0.
inline constexpr GUID LIBID_QVDATASETLib = folio::core::MakeGuid("FD9D70A9-AF03-4C47-9856-27468AFD333F");
// The coclass QvDataSet ("Data.QvDataSet.1").
inline constexpr CLSID CLSID_QvDataSet = folio::core::MakeGuid("2506B38B-0FF7-4249-BA3E-8BC1DC399FBB");
// The data set's property page ("Data.QvDataSetPropPage").
inline constexpr CLSID CLSID_QvDataSetPropPage = folio::core::MakeGuid("9C5056C3-52CC-4C74-8E38-B4218411E94F");
// The script event dispinterface, the data set's default source.
inline constexpr IID DIID__IDataSetEvents = folio::core::MakeGuid("218D948B-CA44-49EA-B43C-E94F45935ADD");

// What the data set calls on every bound control, early bound, in slot
// order. CanRowPosChange receives TRUE and answers through `change`.
struct IDataSetNotify : IDispatch {
  FOLIO_IID("55BEA7A2-CAFD-4EEE-A47C-1AB9242A63DB");
  virtual HRESULT OnLoadStarted() = 0;
  virtual HRESULT OnLayoutChanged(LONG columncount) = 0;
  virtual HRESULT OnLoadProcess(LONG rowcount) = 0;
  virtual HRESULT OnLoadCompleted(LONG rowcount) = 0;
  virtual HRESULT CanRowPosChange(LONG row, VARIANT_BOOL* change) = 0;
  virtual HRESULT OnRowPosChanged(LONG row) = 0;
  virtual HRESULT OnRowsetChanged() = 0;
  virtual HRESULT OnRowStatChanged(LONG row) = 0;
  virtual HRESULT OnRowInserted(LONG row) = 0;
  virtual HRESULT OnRowDeleted(LONG row) = 0;
  // col is the 1-based column, 0 for the whole row.
  virtual HRESULT OnColumnChanged(LONG row, LONG col) = 0;

 protected:
  ~IDataSetNotify() = default;
};

// Bulk transfer of a whole table (the transaction's way in and out). Buffers
// the data set returns come from the COM task allocator and are the
// caller's to free; buffers passed in stay the caller's.
struct IDataSetBuf : IUnknown {
  FOLIO_IID("A1C42719-D168-4FC8-B0CC-0615359C8085");
  // The send text form of the changed rows.
  virtual HRESULT GetBuffer(LONG* size, LPSTR* data) = 0;
  // The wrapped data-set buffer and the number of records in it.
  virtual HRESULT GetBuffer2(LONG* size, LPSTR* data, LONG* rows) = 0;
  // Loads a wrapped data-set buffer ("G", "S", "F", "X").
  virtual HRESULT SetBuffer2(LONG size, LPSTR data) = 0;
  // Loads an unwrapped body: nCFlag 0 first part, 1 further part, 2 end;
  // nPType 1 a table in parts, 0 one body and the end call.
  virtual HRESULT SetBufferMP(LONG size, LPSTR data, int nCFlag, int nPType) = 0;

 protected:
  ~IDataSetBuf() = default;
};

// SetBufferMP's body handed over in pieces as it arrives, so that neither
// side holds it whole: BeginBodyMP with SetBufferMP's flags and the body's
// size, FeedBodyMP for each piece in order, then EndBodyMP, which loads it
// and tells what SetBufferMP tells (its answer is SetBufferMP's). An
// EndBodyMP with `whole` false forgets a body cut short: nothing changes
// and nothing is told. A Begin forgets a body not ended.
struct IDataSetBufStream : IUnknown {
  FOLIO_IID("F34CE31C-C72D-44CF-B228-467A5B3C1095");
  virtual HRESULT BeginBodyMP(LONGLONG size, int nCFlag, int nPType) = 0;
  virtual HRESULT FeedBodyMP(LONG size, LPCSTR data) = 0;
  virtual HRESULT EndBodyMP(VARIANT_BOOL whole) = 0;

 protected:
  ~IDataSetBufStream() = default;
};

// The data set's dual interface, in slot order.
struct IDataSet : IDispatch {
  FOLIO_IID("D64C10B2-2BD9-40F6-BE32-CAD4FF3BF0E1");
  virtual HRESULT get_Name(BSTR* pVal) = 0;
  virtual HRESULT put_Name(BSTR newVal) = 0;
  virtual HRESULT get_Text(BSTR* pVal) = 0;
  virtual HRESULT get_Logical(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_Logical(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_DataID(BSTR* pVal) = 0;
  virtual HRESULT put_DataID(BSTR newVal) = 0;
  virtual HRESULT put_Protocol(short newVal) = 0;
  virtual HRESULT put_ReadOnly(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ViewDeletedRow(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_ViewDeletedRow(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_SyncLoad(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_CacheLoad(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_SecurityID(BSTR newVal) = 0;
  virtual HRESULT get_SubsumExpr(BSTR* pVal) = 0;
  virtual HRESULT put_SubsumExpr(BSTR newVal) = 0;
  virtual HRESULT put_GroupExpr(BSTR newVal) = 0;
  virtual HRESULT get_SortExpr(BSTR* pVal) = 0;
  virtual HRESULT put_SortExpr(BSTR newVal) = 0;
  virtual HRESULT put_UseFilter(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_UseUpdate(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_UseChangeInfo(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_IsUpdated(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT get_ColumnIndex(BSTR columnId, LONG* pVal) = 0;
  virtual HRESULT get_CountColumn(LONG* pVal) = 0;
  virtual HRESULT get_ColumnID(LONG column, BSTR* pVal) = 0;
  virtual HRESULT get_ColumnType(LONG column, LONG* pVal) = 0;
  virtual HRESULT get_ColumnProp(LONG column, LONG* pVal) = 0;
  virtual HRESULT get_ColumnSize(LONG column, LONG* pVal) = 0;
  virtual HRESULT get_ColumnDec(LONG column, LONG* pVal) = 0;
  virtual HRESULT get_CountIndex(LONG* pVal) = 0;
  virtual HRESULT get_IndexID(LONG index, BSTR* pVal) = 0;
  virtual HRESULT get_IndexDirect(LONG index, LONG* pVal) = 0;
  virtual HRESULT get_CountKey(LONG* pVal) = 0;
  virtual HRESULT get_KeyID(LONG index, BSTR* pVal) = 0;
  virtual HRESULT get_CountRow(LONG* pVal) = 0;
  virtual HRESULT get_CountFiltered(LONG* pVal) = 0;
  virtual HRESULT get_RowStatus(LONG row, LONG* pVal) = 0;
  virtual HRESULT get_SysStatus(LONG row, LONG* pVal) = 0;
  virtual HRESULT get_RowLevel(LONG row, LONG* pVal) = 0;
  virtual HRESULT get_UserStatus(LONG row, LONG* pVal) = 0;
  virtual HRESULT put_UserStatus(LONG row, LONG newVal) = 0;
  virtual HRESULT get_RWStatus(LONG row, LONG column, LONG* pVal) = 0;
  virtual HRESULT get_NameStatus(LONG row, BSTR columnId, LONG* pVal) = 0;
  virtual HRESULT get_RowMark(LONG row, LONG* pVal) = 0;
  virtual HRESULT put_RowMark(LONG row, LONG newVal) = 0;
  virtual HRESULT get_ConstValue(LONG column, VARIANT* pVal) = 0;
  virtual HRESULT put_ConstValue(LONG column, VARIANT newVal) = 0;
  virtual HRESULT get_ConstString(LONG column, BSTR* pVal) = 0;
  virtual HRESULT put_ConstString(LONG column, BSTR newVal) = 0;
  virtual HRESULT get_ColumnValue(LONG row, LONG column, VARIANT* pVal) = 0;
  virtual HRESULT put_ColumnValue(LONG row, LONG column, VARIANT newVal) = 0;
  virtual HRESULT get_NameValue(LONG row, BSTR columnId, VARIANT* pVal) = 0;
  virtual HRESULT put_NameValue(LONG row, BSTR columnId, VARIANT newVal) = 0;
  virtual HRESULT get_ColumnString(LONG row, LONG column, BSTR* pVal) = 0;
  virtual HRESULT put_ColumnString(LONG row, LONG column, BSTR newVal) = 0;
  virtual HRESULT get_NameString(LONG row, BSTR columnId, BSTR* pVal) = 0;
  virtual HRESULT put_NameString(LONG row, BSTR columnId, BSTR newVal) = 0;
  virtual HRESULT get_OrgValue(LONG row, LONG column, VARIANT* pVal) = 0;
  virtual HRESULT get_OrgNameValue(LONG row, BSTR columnId, VARIANT* pVal) = 0;
  virtual HRESULT get_OrgString(LONG row, LONG column, BSTR* pVal) = 0;
  virtual HRESULT get_OrgNameString(LONG row, BSTR columnId, BSTR* pVal) = 0;
  virtual HRESULT get_EncodeString(LONG row, LONG column, BSTR* pVal) = 0;
  virtual HRESULT get_NameEncodeString(LONG row, BSTR columnId, BSTR* pVal) = 0;
  virtual HRESULT get_RowPosition(LONG* pVal) = 0;
  virtual HRESULT put_RowPosition(LONG newVal) = 0;
  virtual HRESULT get_NameSum(BSTR columnId, LONG start, LONG end, VARIANT* pVal) = 0;
  virtual HRESULT get_NameMax(BSTR columnId, LONG start, LONG end, VARIANT* pVal) = 0;
  virtual HRESULT get_NameMin(BSTR columnId, LONG start, LONG end, VARIANT* pVal) = 0;
  virtual HRESULT get_NameAvg(BSTR columnId, LONG start, LONG end, double* pVal) = 0;
  virtual HRESULT get_Sum(LONG column, LONG start, LONG end, VARIANT* pVal) = 0;
  virtual HRESULT get_Max(LONG column, LONG start, LONG end, VARIANT* pVal) = 0;
  virtual HRESULT get_Min(LONG column, LONG start, LONG end, VARIANT* pVal) = 0;
  virtual HRESULT get_Avg(LONG column, LONG start, LONG end, double* pVal) = 0;
  virtual HRESULT get_RealCount(LONG start, LONG end, LONG* pVal) = 0;
  virtual HRESULT get_LevelStartRow(LONG row, LONG level, LONG* pVal) = 0;
  virtual HRESULT get_LevelEndRow(LONG row, LONG level, LONG* pVal) = 0;
  virtual HRESULT get_NextRow(LONG row, LONG offset, LONG* pVal) = 0;
  virtual HRESULT get_ErrorRow(LONG n, LONG* pVal) = 0;
  virtual HRESULT get_ValueRow(LONG column, BSTR text, LONG* pVal) = 0;
  virtual HRESULT get_NameValueRow(BSTR columnId, BSTR text, LONG* pVal) = 0;
  virtual HRESULT get_SyncData(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  virtual HRESULT get_ExportData(LONG startrow, LONG rowcnt, VARIANT_BOOL includeconst, BSTR* pVal) = 0;
  virtual HRESULT ImportData(BSTR data) = 0;
  virtual HRESULT MarkAll() = 0;
  virtual HRESULT MarkRows(LONG from, LONG to) = 0;
  virtual HRESULT ClearAllMark() = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Append() = 0;
  virtual HRESULT ResetSubsum() = 0;
  virtual HRESULT SetDataHeader(BSTR header) = 0;
  virtual HRESULT AddRow() = 0;
  virtual HRESULT InsertRow(LONG row) = 0;
  virtual HRESULT DeleteRow(LONG row) = 0;
  virtual HRESULT DeleteAll() = 0;
  virtual HRESULT DeleteMarked() = 0;
  virtual HRESULT ResetStatus() = 0;
  virtual HRESULT ResetUserStatus() = 0;
  virtual HRESULT ClearData() = 0;
  virtual HRESULT ClearAll() = 0;
  virtual HRESULT Undo(LONG row) = 0;
  virtual HRESULT UndoAll() = 0;
  virtual HRESULT UndoMarked() = 0;
  virtual HRESULT Sort() = 0;
  virtual HRESULT Filter() = 0;
  // Registers a bound control's IDataSetNotify sink; `number` is kept with
  // it and means nothing to the data set.
  virtual HRESULT AddDataSink(IUnknown* sink, LONG number) = 0;
  virtual HRESULT RemoveDataSink(IUnknown* sink) = 0;
  virtual HRESULT put_EncodeColumns(BSTR newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  virtual HRESULT get_SrvErrCode(BSTR type, LONG index, VARIANT* pVal) = 0;
  virtual HRESULT get_SrvErrMsg(BSTR type, LONG index, BSTR* pVal) = 0;
  virtual HRESULT get_SrvErrCount(BSTR type, LONG* pVal) = 0;
  virtual HRESULT put_TimeOut(LONG newVal) = 0;
  // `param` is optional (VT_ERROR, DISP_E_PARAMNOTFOUND when missing).
  virtual HRESULT get_ExtProp(BSTR name, VARIANT param, BSTR* pVal) = 0;
  virtual HRESULT put_ExtProp(BSTR name, VARIANT param, BSTR newVal) = 0;
  virtual HRESULT Do(BSTR name, VARIANT param) = 0;
  virtual HRESULT put_SortExpr2(BSTR newVal) = 0;
  virtual HRESULT SetSendDataHeader(VARIANT_BOOL send) = 0;
  virtual HRESULT get_DataHeader(BSTR* pVal) = 0;
  virtual HRESULT put_UseEncrypt(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_EncryptMethod(BSTR newVal) = 0;
  virtual HRESULT put_RSAPK(BSTR newVal) = 0;
  virtual HRESULT put_EditableSubSumColumn(VARIANT_BOOL newVal) = 0;
  // RunTimeCheck, SizeOverCheck and SendUUIDKey read back 1 or 0.
  virtual HRESULT get_RunTimeCheck(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_RunTimeCheck(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_SizeOverCheck(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_SizeOverCheck(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_SendUUIDKey(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_SendUUIDKey(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_UUIDKeyType(LONG newVal) = 0;

 protected:
  ~IDataSet() = default;
};

namespace folio::common {

// DISPIDs of IDataSet.
namespace dataset_dispid {
enum : DISPID {
  kName = static_cast<DISPID>(0x80010000),
  kText = -517,
  kLogical = 1,
  kDataID = 2,
  kSecurityID = 3,
  kReadOnly = 4,
  kViewDeletedRow = 5,
  kSyncLoad = 6,
  kCacheLoad = 7,
  kStatus = 8,
  kStatusDetail = 9,
  kSubsumExpr = 10,
  kGroupExpr = 11,
  kSortExpr = 12,
  kUseFilter = 13,
  kUseUpdate = 14,
  kUseChangeInfo = 15,
  kIsUpdated = 20,
  kCountIndex = 21,
  kIndexID = 23,
  kIndexDirect = 25,
  kCountKey = 26,
  kKeyID = 27,
  kColumnIndex = 40,
  kCountColumn = 41,
  kColumnID = 43,
  kColumnType = 45,
  kColumnProp = 46,
  kColumnSize = 47,
  kColumnDec = 48,
  kCountRow = 51,
  kCountFiltered = 52,
  kRowLevel = 60,
  kRowStatus = 61,
  kRWStatus = 62,
  kNameStatus = 63,
  kRowMark = 64,
  kSysStatus = 65,
  kUserStatus = 66,
  kConstValue = 71,
  kConstString = 72,
  kColumnValue = 73,
  kNameValue = 74,
  kColumnString = 75,
  kNameString = 76,
  kOrgValue = 77,
  kOrgNameValue = 78,
  kOrgString = 79,
  kOrgNameString = 80,
  kEncodeString = 81,
  kNameEncodeString = 82,
  kRowPosition = 85,
  kLevelStartRow = 86,
  kLevelEndRow = 87,
  kNextRow = 88,
  kNameSum = 91,
  kNameMax = 92,
  kNameMin = 93,
  kNameAvg = 94,
  kSum = 96,
  kMax = 97,
  kMin = 98,
  kAvg = 99,
  kRealCount = 100,
  kErrorRow = 101,
  kValueRow = 102,
  kNameValueRow = 103,
  kEncryptMethod = 107,
  kUseEncrypt = 108,
  kRSAPK = 109,
  kSyncData = 110,
  kErrorCode = 111,
  kErrorMsg = 112,
  kRunTimeCheck = 113,
  kSizeOverCheck = 114,
  kSendUUIDKey = 115,
  kUUIDKeyType = 116,
  kMarkAll = 191,
  kMarkRows = 192,
  kClearAllMark = 199,
  kReset = 200,
  kAppend = 201,
  kSetDataHeader = 202,
  kResetSubsum = 203,
  kProtocol = 204,
  kSrvErrCode = 205,
  kSrvErrMsg = 206,
  kSrvErrCount = 207,
  kAddRow = 211,
  kInsertRow = 212,
  kDeleteRow = 213,
  kDeleteAll = 214,
  kDeleteMarked = 215,
  kResetStatus = 221,
  kClearData = 222,
  kClearAll = 223,
  kResetUserStatus = 224,
  kUndo = 231,
  kUndoAll = 232,
  kUndoMarked = 233,
  kSort = 251,
  kFilter = 252,
  kExtProp = 261,
  kDo = 262,
  kSortExpr2 = 264,
  kDataHeader = 265,
  kEditableSubSumColumn = 266,
  kSetSendDataHeader = 267,
  kTimeOut = 271,
  kAddDataSink = 300,
  kRemoveDataSink = 301,
  kExportData = 401,
  kImportData = 402,
  kEncodeColumns = 600,
  kVersion = 700,
  kReadyState = -525,
};
}  // namespace dataset_dispid

// DISPIDs of the script events (_IDataSetEvents) and of IDataSetNotify,
// which share their numbers; OnRowStatChanged goes to bound controls only,
// the error, filter and Excel events to scripts only.
namespace dataset_event {
enum : DISPID {
  kOnReadyStateChange = -609,
  kOnLoadStarted = 1,
  kOnLayoutChanged = 2,
  kOnLoadProcess = 3,
  kOnLoadCompleted = 4,
  kOnLoadError = 5,
  kOnDataError = 6,
  kCanRowPosChange = 11,
  kOnRowPosChanged = 12,
  kOnRowStatChanged = 20,
  kOnRowsetChanged = 21,
  kOnRowInserted = 22,
  kOnRowDeleted = 23,
  kOnColumnChanged = 24,
  kOnFilter = 31,
  kOnLoadExcelSuccess = 32,
};
}  // namespace dataset_event

}  // namespace folio::common
