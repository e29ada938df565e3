// A data set for tests of the controls that read one: every member of
// IDataSet answers E_NOTIMPL; a test's fake overrides what it serves
// (fake_dataset.h is a table of rows with levels and statuses).
#pragma once

#include "com/object.h"
#include "common/dataset_interfaces.h"
#include "core/variant.h"

namespace folio::common::testing {

class FakeDataSetBase : public IDataSet {
 public:
  using folio_interfaces = com::Interfaces<IDataSet>;
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_Name(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_Name(BSTR) override { return E_NOTIMPL; }
  HRESULT get_Text(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_Logical(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_Logical(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_DataID(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_DataID(BSTR) override { return E_NOTIMPL; }
  HRESULT put_Protocol(short) override { return E_NOTIMPL; }
  HRESULT put_ReadOnly(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_ViewDeletedRow(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_ViewDeletedRow(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_SyncLoad(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_CacheLoad(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_SecurityID(BSTR) override { return E_NOTIMPL; }
  HRESULT get_SubsumExpr(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_SubsumExpr(BSTR) override { return E_NOTIMPL; }
  HRESULT put_GroupExpr(BSTR) override { return E_NOTIMPL; }
  HRESULT get_SortExpr(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_SortExpr(BSTR) override { return E_NOTIMPL; }
  HRESULT put_UseFilter(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_UseUpdate(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_UseChangeInfo(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_IsUpdated(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_ColumnIndex(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT get_CountColumn(LONG*) override { return E_NOTIMPL; }
  HRESULT get_ColumnID(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_ColumnType(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_ColumnProp(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_ColumnSize(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_ColumnDec(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_CountIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT get_IndexID(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_IndexDirect(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_CountKey(LONG*) override { return E_NOTIMPL; }
  HRESULT get_KeyID(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_CountRow(LONG*) override { return E_NOTIMPL; }
  HRESULT get_CountFiltered(LONG*) override { return E_NOTIMPL; }
  HRESULT get_RowStatus(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_SysStatus(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_RowLevel(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_UserStatus(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT put_UserStatus(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT get_RWStatus(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_NameStatus(LONG, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT get_RowMark(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT put_RowMark(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT get_ConstValue(LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_ConstValue(LONG, VARIANT) override { return E_NOTIMPL; }
  HRESULT get_ConstString(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT put_ConstString(LONG, BSTR) override { return E_NOTIMPL; }
  HRESULT get_ColumnValue(LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_ColumnValue(LONG, LONG, VARIANT) override { return E_NOTIMPL; }
  HRESULT get_NameValue(LONG, BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_NameValue(LONG, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT get_ColumnString(LONG, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT put_ColumnString(LONG, LONG, BSTR) override { return E_NOTIMPL; }
  HRESULT get_NameString(LONG, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT put_NameString(LONG, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT get_OrgValue(LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_OrgNameValue(LONG, BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_OrgString(LONG, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_OrgNameString(LONG, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_EncodeString(LONG, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_NameEncodeString(LONG, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_RowPosition(LONG*) override { return E_NOTIMPL; }
  HRESULT put_RowPosition(LONG) override { return E_NOTIMPL; }
  HRESULT get_NameSum(BSTR, LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_NameMax(BSTR, LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_NameMin(BSTR, LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_NameAvg(BSTR, LONG, LONG, double*) override { return E_NOTIMPL; }
  HRESULT get_Sum(LONG, LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_Max(LONG, LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_Min(LONG, LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_Avg(LONG, LONG, LONG, double*) override { return E_NOTIMPL; }
  HRESULT get_RealCount(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_LevelStartRow(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_LevelEndRow(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_NextRow(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_ErrorRow(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_ValueRow(LONG, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT get_NameValueRow(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT get_SyncData(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_ErrorMsg(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_ExportData(LONG, LONG, VARIANT_BOOL, BSTR*) override { return E_NOTIMPL; }
  HRESULT ImportData(BSTR) override { return E_NOTIMPL; }
  HRESULT MarkAll() override { return E_NOTIMPL; }
  HRESULT MarkRows(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT ClearAllMark() override { return E_NOTIMPL; }
  HRESULT Reset() override { return E_NOTIMPL; }
  HRESULT Append() override { return E_NOTIMPL; }
  HRESULT ResetSubsum() override { return E_NOTIMPL; }
  HRESULT SetDataHeader(BSTR) override { return E_NOTIMPL; }
  HRESULT AddRow() override { return E_NOTIMPL; }
  HRESULT InsertRow(LONG) override { return E_NOTIMPL; }
  HRESULT DeleteRow(LONG) override { return E_NOTIMPL; }
  HRESULT DeleteAll() override { return E_NOTIMPL; }
  HRESULT DeleteMarked() override { return E_NOTIMPL; }
  HRESULT ResetStatus() override { return E_NOTIMPL; }
  HRESULT ResetUserStatus() override { return E_NOTIMPL; }
  HRESULT ClearData() override { return E_NOTIMPL; }
  HRESULT ClearAll() override { return E_NOTIMPL; }
  HRESULT Undo(LONG) override { return E_NOTIMPL; }
  HRESULT UndoAll() override { return E_NOTIMPL; }
  HRESULT UndoMarked() override { return E_NOTIMPL; }
  HRESULT Sort() override { return E_NOTIMPL; }
  HRESULT Filter() override { return E_NOTIMPL; }
  HRESULT AddDataSink(IUnknown*, LONG) override { return E_NOTIMPL; }
  HRESULT RemoveDataSink(IUnknown*) override { return E_NOTIMPL; }
  HRESULT put_EncodeColumns(BSTR) override { return E_NOTIMPL; }
  HRESULT get_Version(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_SrvErrCode(BSTR, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_SrvErrMsg(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_SrvErrCount(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT put_TimeOut(LONG) override { return E_NOTIMPL; }
  HRESULT get_ExtProp(BSTR, VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT put_ExtProp(BSTR, VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT Do(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT put_SortExpr2(BSTR) override { return E_NOTIMPL; }
  HRESULT SetSendDataHeader(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_DataHeader(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_UseEncrypt(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_EncryptMethod(BSTR) override { return E_NOTIMPL; }
  HRESULT put_RSAPK(BSTR) override { return E_NOTIMPL; }
  HRESULT put_EditableSubSumColumn(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_RunTimeCheck(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_RunTimeCheck(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_SizeOverCheck(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_SizeOverCheck(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_SendUUIDKey(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_SendUUIDKey(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_UUIDKeyType(LONG) override { return E_NOTIMPL; }

 protected:
  ~FakeDataSetBase() = default;
};

}  // namespace folio::common::testing
