// CLocalDBControl: the local database as a page sees it, the COM face of
// QvLocalDB ("VaruvUdidoRA.LocalDB"). Its members are the CLocalDB core's;
// this face converts their arguments, fires the core's events to the page
// through _ILocalDBEvents, answers data sets and transactions through
// ILocalDBDataBuf, and decides by the page's zone whether SQL may run.
#pragma once

#include <string>

#include "com/com.h"
#include "common/localdb_interfaces.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "localdb/local_db.h"

namespace folio::localdb {

// The tables that describe the class (ldb_class.cpp).
const com::DispatchTable& LocalDBTable();
const com::DispatchTable& LocalDBEventsTable();
const com::ControlClass& LocalDBClass();
com::ClassRegistration LocalDBRegistration();

class CLocalDBControl final
    : public com::Object<com::DispatchImpl<ILocalDB, LocalDBTable>, ILocalDBDataBuf, com::Control<LocalDBClass>,
                         com::SupportErrorInfoImpl<ILocalDB>, IViewObject2>,
      public CLocalDB {
 public:
  CLocalDBControl();

  // ---- Properties ----------------------------------------------------------------
  HRESULT get_DSN(BSTR* pVal) override;
  HRESULT put_DSN(BSTR newVal) override;
  HRESULT get_Type(BSTR* pVal) override;
  HRESULT put_Type(BSTR newVal) override;
  HRESULT get_UserID(BSTR* pVal) override;
  HRESULT put_UserID(BSTR newVal) override;
  HRESULT get_Password(BSTR* pVal) override;
  HRESULT put_Password(BSTR newVal) override;
  HRESULT get_SelectSQL(BSTR* pVal) override;
  HRESULT put_SelectSQL(BSTR newVal) override;
  HRESULT get_InsertSQL(BSTR* pVal) override;
  HRESULT put_InsertSQL(BSTR newVal) override;
  HRESULT get_UpdateSQL(BSTR* pVal) override;
  HRESULT put_UpdateSQL(BSTR newVal) override;
  HRESULT get_DeleteSQL(BSTR* pVal) override;
  HRESULT put_DeleteSQL(BSTR newVal) override;
  HRESULT get_ErrorCode(LONG* pVal) override;
  HRESULT put_ErrorCode(LONG newVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT put_ErrorMsg(BSTR newVal) override;

  // ---- Members ----------------------------------------------------------------------
  HRESULT Connect() override;
  HRESULT DisConnect() override;
  HRESULT BeginTransaction() override;
  HRESULT Commit() override;
  HRESULT Rollback() override;
  HRESULT SQLRun(BSTR bstrName) override;
  HRESULT SQLClose(BSTR bstrName) override;
  HRESULT ExecSQL(BSTR bstrSQL) override;
  HRESULT MoveFirst(BSTR bstrName) override;
  HRESULT MoveLast(BSTR bstrName) override;
  HRESULT MoveNext(BSTR bstrName) override;
  HRESULT MovePre(BSTR bstrName) override;
  HRESULT AddSQL(BSTR bstrName, BSTR bstrKind, BSTR bstrSQL) override;
  HRESULT GetDBColumnName(BSTR bstrName, LONG nColumn, BSTR* pVal) override;
  HRESULT GetDBColumnType(BSTR bstrName, BSTR bstrColumn, BSTR* pVal) override;
  HRESULT GetDBColumnValue(BSTR bstrName, BSTR bstrColumn, VARIANT* pVal) override;
  HRESULT GetDBColumnCount(BSTR bstrName, LONG* pVal) override;
  HRESULT GetDBRowCount(BSTR bstrName, LONG* pVal) override;
  HRESULT GetColumnName(BSTR bstrTable, LONG nColumn, BSTR* pVal) override;
  HRESULT GetColumnType(BSTR bstrTable, BSTR bstrColumn, BSTR* pVal) override;
  HRESULT UserDB(BSTR bstrName) override;
  HRESULT GetRowStatus(BSTR bstrTable, LONG nRow, BSTR* pVal) override;
  HRESULT AddColumn(BSTR bstrTable, BSTR bstrColumn, BSTR bstrType, int nSize, int nDecimals) override;
  HRESULT GetColumnValue(BSTR bstrTable, BSTR bstrColumn, VARIANT* pVal) override;
  HRESULT SetColumnValue(BSTR bstrTable, BSTR bstrColumn, VARIANT* pValue) override;
  HRESULT DelColumn(BSTR bstrTable, BSTR bstrColumn) override;
  HRESULT ColumnCount(BSTR bstrTable, LONG* pVal) override;
  HRESULT RowCount(BSTR bstrTable, LONG* pVal) override;
  HRESULT LoadRow(BSTR bstrTable, LONG nRow) override;
  HRESULT SaveRow(BSTR bstrTable, BSTR bstrStatus) override;
  HRESULT AddVar(BSTR bstrName, BSTR bstrType, int nSize) override;
  HRESULT GetVar(BSTR bstrName, VARIANT* pVal) override;
  HRESULT SetVar(BSTR bstrName, VARIANT* pValue) override;
  HRESULT DelVar(BSTR bstrName) override;

  // ---- ILocalDBDataBuf ------------------------------------------------------------
  HRESULT GetData(LPSTR* pValue, LONG* pSize, BSTR bstrArgument) override;
  HRESULT TRData(LPSTR pInValue, LONG pInSize, LPSTR* pOutValue, LONG* pOutSize) override;

  // ---- IViewObject2: the placeholder drawing ----------------------------------
  HRESULT Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
               LPCRECTL lprcBounds, LPCRECTL lprcWBounds, BOOL(*pfnContinue)(ULONG_PTR), ULONG_PTR dwContinue) override;
  HRESULT GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** ppColorSet) override;
  HRESULT Freeze(DWORD, LONG, void*, DWORD* pdwFreeze) override;
  HRESULT Unfreeze(DWORD) override;
  HRESULT SetAdvise(DWORD, DWORD, IAdviseSink*) override;
  HRESULT GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) override;
  HRESULT GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, LPSIZEL lpsizel) override;
  using com::ControlCore::GetExtent;  // IOleObject's, beside IViewObject2's

 protected:
  void FireEvent(DISPID id, std::u16string_view statement) override;
  bool PageMayUseDatabase() override;
  bool PageMayNameFiles() override;
  std::optional<std::u16string> ChooseDatabaseFile(std::u16string_view path) override;

 private:
  HRESULT TakeSaved(BSTR in, std::u16string& field, DISPID id);
};

}  // namespace folio::localdb
