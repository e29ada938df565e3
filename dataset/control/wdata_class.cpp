// What QvDataSet says about itself: the IDataSet member table, the script
// events, the property map, the class information and the registration.
#include "com/misc_status.h"
#include "common/control_frame.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_dispid;
using namespace common::dataset_event;
using com::FieldOf;
using com::FieldProp;
using com::FieldPropGet;
using com::Method;
using com::Optional;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IDataSet;

const com::DispatchTable& DataSetTable() {
  // The property page edits every persisted property but the time-out.
  constexpr const CLSID& kPage = CLSID_QvDataSetPropPage;
  static const com::DispatchTable table(
      I::iid, u"IDataSet",
      {
          Prop(u"Name", kName, &I::get_Name, &I::put_Name),
          PropGet(u"Text", kText, &I::get_Text),
          Prop(u"Logical", kLogical, &I::get_Logical, &I::put_Logical).Type(VT_BOOL).Saved(kPage).WrittenAt(3),
          Prop(u"DataID", kDataID, &I::get_DataID, &I::put_DataID).Saved(kPage).WrittenAt(1),
          FieldProp<I>(u"Protocol", kProtocol, FieldOf<&CPaxelWData::m_protocol>, &I::put_Protocol)
              .Type(VT_I2)
              .Saved(kPage)
              .WrittenAt(2),
          FieldProp<I>(u"ReadOnly", kReadOnly, FieldOf<&CPaxelWData::m_readOnly>, &I::put_ReadOnly)
              .Type(VT_BOOL)
              .Saved(kPage)
              .WrittenAt(7),
          Prop(u"ViewDeletedRow", kViewDeletedRow, &I::get_ViewDeletedRow, &I::put_ViewDeletedRow)
              .Type(VT_BOOL)
              .Saved(kPage)
              .WrittenAt(11),
          FieldProp<I>(u"SyncLoad", kSyncLoad, FieldOf<&CPaxelWData::m_syncLoad>, &I::put_SyncLoad)
              .Type(VT_BOOL)
              .Saved(kPage)
              .WrittenAt(8),
          FieldProp<I>(u"CacheLoad", kCacheLoad, FieldOf<&CPaxelWData::m_cacheLoad>, &I::put_CacheLoad)
              .Type(VT_BOOL)
              .Saved(kPage)
              .WrittenAt(6),
          Prop(u"SubsumExpr", kSubsumExpr, &I::get_SubsumExpr, &I::put_SubsumExpr).Saved(kPage).WrittenAt(13),
          FieldProp<I>(u"GroupExpr", kGroupExpr, FieldOf<&CPaxelWData::m_groupExpr>, &I::put_GroupExpr)
              .Saved(kPage)
              .WrittenAt(4),
          Prop(u"SortExpr", kSortExpr, &I::get_SortExpr, &I::put_SortExpr).Saved(kPage).WrittenAt(5),
          FieldProp<I>(u"UseFilter", kUseFilter, FieldOf<&CPaxelWData::m_useFilter>, &I::put_UseFilter)
              .Type(VT_BOOL)
              .Saved(kPage)
              .WrittenAt(10),
          FieldProp<I>(u"UseUpdate", kUseUpdate, FieldOf<&CPaxelWData::m_useUpdate>, &I::put_UseUpdate)
              .Type(VT_BOOL)
              .Saved(kPage)
              .WrittenAt(12),
          FieldProp<I>(u"UseChangeInfo", kUseChangeInfo, FieldOf<&CPaxelWData::m_useChangeInfo>, &I::put_UseChangeInfo)
              .Type(VT_BOOL)
              .Saved(kPage)
              .WrittenAt(9),
          FieldProp<I>(u"SecurityID", kSecurityID, FieldOf<&CPaxelWData::m_securityId>, &I::put_SecurityID)
              .Saved(kPage)
              .NotWritten(),
          PropGet(u"IsUpdated", kIsUpdated, &I::get_IsUpdated).Type(VT_BOOL),
          PropGet(u"ColumnIndex", kColumnIndex, &I::get_ColumnIndex, {u"columnid"}),
          PropGet(u"CountColumn", kCountColumn, &I::get_CountColumn),
          PropGet(u"ColumnID", kColumnID, &I::get_ColumnID, {u"column"}),
          PropGet(u"ColumnType", kColumnType, &I::get_ColumnType, {u"column"}),
          PropGet(u"ColumnProp", kColumnProp, &I::get_ColumnProp, {u"column"}),
          PropGet(u"ColumnSize", kColumnSize, &I::get_ColumnSize, {u"column"}),
          PropGet(u"ColumnDec", kColumnDec, &I::get_ColumnDec, {u"column"}),
          PropGet(u"CountIndex", kCountIndex, &I::get_CountIndex),
          PropGet(u"IndexID", kIndexID, &I::get_IndexID, {u"index"}),
          PropGet(u"IndexDirect", kIndexDirect, &I::get_IndexDirect, {u"index"}),
          PropGet(u"CountKey", kCountKey, &I::get_CountKey),
          PropGet(u"KeyID", kKeyID, &I::get_KeyID, {u"index"}),
          PropGet(u"CountRow", kCountRow, &I::get_CountRow),
          PropGet(u"CountFiltered", kCountFiltered, &I::get_CountFiltered),
          PropGet(u"RowStatus", kRowStatus, &I::get_RowStatus, {u"row"}),
          PropGet(u"SysStatus", kSysStatus, &I::get_SysStatus, {u"row"}),
          PropGet(u"RowLevel", kRowLevel, &I::get_RowLevel, {u"row"}),
          Prop(u"UserStatus", kUserStatus, &I::get_UserStatus, &I::put_UserStatus, {u"row"}),
          PropGet(u"RWStatus", kRWStatus, &I::get_RWStatus, {u"row", u"column"}),
          PropGet(u"NameStatus", kNameStatus, &I::get_NameStatus, {u"row", u"columnid"}),
          Prop(u"RowMark", kRowMark, &I::get_RowMark, &I::put_RowMark, {u"row"}),
          Prop(u"ConstValue", kConstValue, &I::get_ConstValue, &I::put_ConstValue, {u"column"}),
          Prop(u"ConstString", kConstString, &I::get_ConstString, &I::put_ConstString, {u"column"}),
          Prop(u"ColumnValue", kColumnValue, &I::get_ColumnValue, &I::put_ColumnValue, {u"row", u"column"}),
          Prop(u"NameValue", kNameValue, &I::get_NameValue, &I::put_NameValue, {u"row", u"columnid"}),
          Prop(u"ColumnString", kColumnString, &I::get_ColumnString, &I::put_ColumnString, {u"row", u"column"}),
          Prop(u"NameString", kNameString, &I::get_NameString, &I::put_NameString, {u"row", u"columnid"}),
          PropGet(u"OrgValue", kOrgValue, &I::get_OrgValue, {u"row", u"column"}),
          PropGet(u"OrgNameValue", kOrgNameValue, &I::get_OrgNameValue, {u"row", u"columnid"}),
          PropGet(u"OrgString", kOrgString, &I::get_OrgString, {u"row", u"column"}),
          PropGet(u"OrgNameString", kOrgNameString, &I::get_OrgNameString, {u"row", u"columnid"}),
          PropGet(u"EncodeString", kEncodeString, &I::get_EncodeString, {u"row", u"column"}),
          PropGet(u"NameEncodeString", kNameEncodeString, &I::get_NameEncodeString, {u"row", u"columnid"}),
          Prop(u"RowPosition", kRowPosition, &I::get_RowPosition, &I::put_RowPosition),
          PropGet(u"NameSum", kNameSum, &I::get_NameSum, {u"columnid", u"start", u"end"}),
          PropGet(u"NameMax", kNameMax, &I::get_NameMax, {u"columnid", u"start", u"end"}),
          PropGet(u"NameMin", kNameMin, &I::get_NameMin, {u"columnid", u"start", u"end"}),
          PropGet(u"NameAvg", kNameAvg, &I::get_NameAvg, {u"columnid", u"start", u"end"}),
          PropGet(u"Sum", kSum, &I::get_Sum, {u"column", u"start", u"end"}),
          PropGet(u"Max", kMax, &I::get_Max, {u"column", u"start", u"end"}),
          PropGet(u"Min", kMin, &I::get_Min, {u"column", u"start", u"end"}),
          PropGet(u"Avg", kAvg, &I::get_Avg, {u"column", u"start", u"end"}),
          PropGet(u"RealCount", kRealCount, &I::get_RealCount, {u"start", u"end"}),
          PropGet(u"LevelStartRow", kLevelStartRow, &I::get_LevelStartRow, {u"row", u"level"}),
          PropGet(u"LevelEndRow", kLevelEndRow, &I::get_LevelEndRow, {u"row", u"level"}),
          PropGet(u"NextRow", kNextRow, &I::get_NextRow, {u"row", u"offset"}),
          PropGet(u"ErrorRow", kErrorRow, &I::get_ErrorRow, {u"n"}),
          PropGet(u"ValueRow", kValueRow, &I::get_ValueRow, {u"column", u"text"}),
          PropGet(u"NameValueRow", kNameValueRow, &I::get_NameValueRow, {u"columnid", u"text"}),
          PropGet(u"SyncData", kSyncData, &I::get_SyncData).Type(VT_BOOL),
          FieldPropGet<I>(u"ErrorCode", kErrorCode, FieldOf<&CPaxelWData::m_errorCode>),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          PropGet(u"ExportData", kExportData, &I::get_ExportData,
                  {u"startrow", u"rowcnt", Param(u"includeconst", VT_BOOL)}),
          Method(u"ImportData", kImportData, &I::ImportData, {u"data"}),
          Method(u"MarkAll", kMarkAll, &I::MarkAll),
          Method(u"MarkRows", kMarkRows, &I::MarkRows, {u"from", u"to"}),
          Method(u"ClearAllMark", kClearAllMark, &I::ClearAllMark),
          Method(u"Reset", kReset, &I::Reset),
          Method(u"Append", kAppend, &I::Append),
          Method(u"ResetSubsum", kResetSubsum, &I::ResetSubsum),
          Method(u"SetDataHeader", kSetDataHeader, &I::SetDataHeader, {u"header"}),
          Method(u"AddRow", kAddRow, &I::AddRow),
          Method(u"InsertRow", kInsertRow, &I::InsertRow, {u"row"}),
          Method(u"DeleteRow", kDeleteRow, &I::DeleteRow, {u"row"}),
          Method(u"DeleteAll", kDeleteAll, &I::DeleteAll),
          Method(u"DeleteMarked", kDeleteMarked, &I::DeleteMarked),
          Method(u"ResetStatus", kResetStatus, &I::ResetStatus),
          Method(u"ResetUserStatus", kResetUserStatus, &I::ResetUserStatus),
          Method(u"ClearData", kClearData, &I::ClearData),
          Method(u"ClearAll", kClearAll, &I::ClearAll),
          Method(u"Undo", kUndo, &I::Undo, {u"row"}),
          Method(u"UndoAll", kUndoAll, &I::UndoAll),
          Method(u"UndoMarked", kUndoMarked, &I::UndoMarked),
          Method(u"Sort", kSort, &I::Sort),
          Method(u"Filter", kFilter, &I::Filter),
          FieldProp<I>(u"ReadyState", kReadyState, FieldOf<&CPaxelWData::m_readyState>),
          Method(u"AddDataSink", kAddDataSink, &I::AddDataSink, {u"sink", u"number"}),
          Method(u"RemoveDataSink", kRemoveDataSink, &I::RemoveDataSink, {u"sink"}),
          FieldProp<I>(u"EncodeColumns", kEncodeColumns, FieldOf<&CPaxelWData::m_encodeColumns>, &I::put_EncodeColumns)
              .Saved(kPage)
              .NotWritten(),
          PropGet(u"Version", kVersion, &I::get_Version),
          PropGet(u"SrvErrCode", kSrvErrCode, &I::get_SrvErrCode, {u"type", u"index"}),
          PropGet(u"SrvErrMsg", kSrvErrMsg, &I::get_SrvErrMsg, {u"type", u"index"}),
          PropGet(u"SrvErrCount", kSrvErrCount, &I::get_SrvErrCount, {u"type"}),
          FieldPropGet<I>(u"Status", kStatus, FieldOf<&CPaxelWData::m_status>),
          FieldPropGet<I>(u"StatusDetail", kStatusDetail, FieldOf<&CPaxelWData::m_statusDetail>),
          FieldProp<I>(u"TimeOut", kTimeOut, FieldOf<&CPaxelWData::m_timeOut>, &I::put_TimeOut).Saved().NotWritten(),
          Prop(u"ExtProp", kExtProp, &I::get_ExtProp, &I::put_ExtProp, {u"name", Optional(u"param")}),
          Method(u"Do", kDo, &I::Do, {u"name", Optional(u"param")}),
          FieldProp<I>(u"SortExpr2", kSortExpr2, FieldOf<&CPaxelWData::m_sortExpr2>, &I::put_SortExpr2)
              .Saved(kPage)
              .WrittenAt(14),
          Method(u"SetSendDataHeader", kSetSendDataHeader, &I::SetSendDataHeader, {Param(u"send", VT_BOOL)}),
          PropGet(u"DataHeader", kDataHeader, &I::get_DataHeader),
          FieldProp<I>(u"UseEncrypt", kUseEncrypt, FieldOf<&CPaxelWData::m_useEncrypt>, &I::put_UseEncrypt)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"EncryptMethod", kEncryptMethod, FieldOf<&CPaxelWData::m_encryptMethod>, &I::put_EncryptMethod)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"RSAPK", kRSAPK, FieldOf<&CPaxelWData::m_rsapk>, &I::put_RSAPK).Saved(kPage).NotWritten(),
          Prop(u"RunTimeCheck", kRunTimeCheck, &I::get_RunTimeCheck, &I::put_RunTimeCheck)
              .Type(VT_BOOL)
              .SavedAs(u"RUNTIMECHECK", kPage)
              .NotWritten(),
          FieldProp<I>(u"EditableSubSumColumn", kEditableSubSumColumn, FieldOf<&CPaxelWData::m_editableSubSumColumn>,
                       &I::put_EditableSubSumColumn)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          Prop(u"SizeOverCheck", kSizeOverCheck, &I::get_SizeOverCheck, &I::put_SizeOverCheck)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          Prop(u"SendUUIDKey", kSendUUIDKey, &I::get_SendUUIDKey, &I::put_SendUUIDKey)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"UUIDKeyType", kUUIDKeyType, FieldOf<&CPaxelWData::m_uuidKeyType>, &I::put_UUIDKeyType)
              .Saved(kPage)
              .NotWritten(),
      });
  return table;
}

const com::DispatchTable& DataSetEventsTable() {
  static const com::DispatchTable table(
      DIID__IDataSetEvents, u"_IDataSetEvents",
      {
          com::Event(u"OnReadyStateChange", kOnReadyStateChange),
          com::Event(u"OnLoadStarted", kOnLoadStarted),
          com::Event(u"OnLayoutChanged", kOnLayoutChanged, {Param(u"columncount", VT_I4)}),
          com::Event(u"OnLoadProcess", kOnLoadProcess, {Param(u"rowcount", VT_I4)}),
          com::Event(u"OnLoadCompleted", kOnLoadCompleted, {Param(u"rowcount", VT_I4)}),
          com::Event(u"OnLoadError", kOnLoadError),
          com::Event(u"OnDataError", kOnDataError, {Param(u"row", VT_I4), Param(u"colid", VT_BSTR)}),
          com::Event(u"CanRowPosChange", kCanRowPosChange, {Param(u"row", VT_I4)}).Type(VT_BOOL),
          com::Event(u"OnRowPosChanged", kOnRowPosChanged, {Param(u"row", VT_I4)}),
          com::Event(u"OnRowsetChanged", kOnRowsetChanged),
          com::Event(u"OnRowInserted", kOnRowInserted, {Param(u"row", VT_I4)}),
          com::Event(u"OnRowDeleted", kOnRowDeleted, {Param(u"row", VT_I4)}),
          com::Event(u"OnColumnChanged", kOnColumnChanged, {Param(u"row", VT_I4), Param(u"colid", VT_BSTR)}),
          com::Event(u"OnFilter", kOnFilter, {Param(u"row", VT_I4)}).Type(VT_BOOL),
          com::Event(u"OnLoadExcelSuccess", kOnLoadExcelSuccess),
      },
      com::DispatchTable::Kind::Dispinterface);
  return table;
}

const com::ControlClass& DataSetClass() {
  static const com::ControlClass cls{
      .coclass = {CLSID_QvDataSet,
                  u"QvDataSet",
                  {{&DataSetTable, IMPLTYPEFLAG_FDEFAULT},
                   {&DataSetEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
                   {&common::DataSetNotifyTable, IMPLTYPEFLAG_FSOURCE}},
                  true},
      // PARAM tags, in the order they are read.
      .properties = com::SavedProperties(DataSetTable(), com::ExtentEntries()),
      .miscStatus = com::kMiscStatusInvisibleControl,
      .defaultExtent = {28, 28},
      // Script sinks sit in the global interface table, so that a worker
      // thread can fire the events (they run on the page's thread).
      .eventHolding = com::ConnectionPoint::Holding::GlobalTable,
  };
  return cls;
}

com::ClassRegistration DataSetRegistration() {
  com::ClassRegistration r = common::FrameControlRegistration({.clsid = CLSID_QvDataSet,
                                                               .coclass = u"QvDataSet",
                                                               .progId = u"Data.QvDataSet.1",
                                                               .libid = LIBID_QVDATASETLib,
                                                               .miscStatus = com::kMiscStatusInvisibleControl});
  // Not among the objects a container offers to insert.
  r.insertable = false;
  return r;
}

}  // namespace folio::dataset
