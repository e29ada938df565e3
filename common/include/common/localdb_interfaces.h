// The local database's interfaces as its type library (VARUVUDIDORALib 1.0)
// declares them: the dual interface ILocalDB that page scripts drive, the
// buffer interface ILocalDBDataBuf through which data sets ("localdb://"
// plus the element id) and transactions (ServerIP "localdb") have their
// requests answered, and the event interface _ILocalDBEvents. Declarations
// only; the local database (QvLocalDB) implements them.
//
// Every ILocalDB member answers S_OK to the script (E_POINTER for a null
// result pointer) and reports a failure in ErrorCode and ErrorMsg.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

struct VARIANT;

// LIBID of the type library VARUVUDIDORALib, version 1.0.
inline constexpr GUID LIBID_VARUVUDIDORALib = folio::core::MakeGuid("75116773-767C-4009-B15C-EF6A8C51BDAA");
// The coclass LocalDB ("VaruvUdidoRA.LocalDB.1").
inline constexpr CLSID CLSID_LocalDB = folio::core::MakeGuid("2BFF9B97-8758-4225-AD74-34BBF7AECC68");
// The event dispinterface, the control's default source.
inline constexpr IID DIID__ILocalDBEvents = folio::core::MakeGuid("54B5A846-E75F-41F7-BDCE-E021E2F95B36");

// DISPIDs of ILocalDB.
enum : DISPID {
  DISPID_LOCALDB_DSN = 100,
  DISPID_LOCALDB_TYPE = 101,
  DISPID_LOCALDB_USERID = 102,
  DISPID_LOCALDB_PASSWORD = 103,
  DISPID_LOCALDB_SELECTSQL = 110,
  DISPID_LOCALDB_INSERTSQL = 111,
  DISPID_LOCALDB_UPDATESQL = 112,
  DISPID_LOCALDB_DELETESQL = 113,
  DISPID_LOCALDB_ERRORCODE = 120,
  DISPID_LOCALDB_ERRORMSG = 121,
  DISPID_LOCALDB_CONNECT = 1,
  DISPID_LOCALDB_MOVEFIRST = 4,
  DISPID_LOCALDB_MOVELAST = 5,
  DISPID_LOCALDB_MOVENEXT = 6,
  DISPID_LOCALDB_MOVEPRE = 7,
  DISPID_LOCALDB_GETCOLUMNVALUE = 9,
  DISPID_LOCALDB_COLUMNCOUNT = 10,
  DISPID_LOCALDB_ROWCOUNT = 11,
  DISPID_LOCALDB_DISCONNECT = 13,
  DISPID_LOCALDB_BEGINTRANSACTION = 14,
  DISPID_LOCALDB_COMMIT = 15,
  DISPID_LOCALDB_ROLLBACK = 16,
  DISPID_LOCALDB_EXECSQL = 17,
  DISPID_LOCALDB_ADDCOLUMN = 19,
  DISPID_LOCALDB_SETCOLUMNVALUE = 20,
  DISPID_LOCALDB_ADDVAR = 21,
  DISPID_LOCALDB_GETVAR = 22,
  DISPID_LOCALDB_SETVAR = 23,
  DISPID_LOCALDB_SQLRUN = 24,
  DISPID_LOCALDB_SQLCLOSE = 25,
  DISPID_LOCALDB_ADDSQL = 26,
  DISPID_LOCALDB_DELCOLUMN = 28,
  DISPID_LOCALDB_LOADROW = 29,
  DISPID_LOCALDB_SAVEROW = 30,
  DISPID_LOCALDB_DELVAR = 31,
  DISPID_LOCALDB_GETDBCOLUMNNAME = 32,
  DISPID_LOCALDB_GETDBCOLUMNVALUE = 33,
  DISPID_LOCALDB_GETDBCOLUMNCOUNT = 34,
  DISPID_LOCALDB_GETDBROWCOUNT = 35,
  DISPID_LOCALDB_GETDBCOLUMNTYPE = 36,
  DISPID_LOCALDB_GETCOLUMNNAME = 37,
  DISPID_LOCALDB_GETCOLUMNTYPE = 38,
  DISPID_LOCALDB_USERDB = 39,
  DISPID_LOCALDB_GETROWSTATUS = 40,
};

// DISPIDs of _ILocalDBEvents; each event takes the statement name as a
// text, except OnConnect, OnDisConnect and OnUserMain, which take nothing.
enum : DISPID {
  DISPID_LOCALDB_ONCONNECT = 201,
  DISPID_LOCALDB_ONDISCONNECT = 202,
  DISPID_LOCALDB_ONBEGIN = 203,
  DISPID_LOCALDB_ONEND = 204,
  DISPID_LOCALDB_ONBEFOREEXEC = 210,
  DISPID_LOCALDB_ONAFTEREXEC = 211,
  DISPID_LOCALDB_ONBEFOREFETCH = 212,
  DISPID_LOCALDB_ONAFTERFETCH = 213,
  DISPID_LOCALDB_ONBEFOREINSERT = 214,
  DISPID_LOCALDB_ONAFTERINSERT = 215,
  DISPID_LOCALDB_ONBEFOREUPDATE = 216,
  DISPID_LOCALDB_ONAFTERUPDATE = 217,
  DISPID_LOCALDB_ONBEFOREDELETE = 218,
  DISPID_LOCALDB_ONAFTERDELETE = 219,
  DISPID_LOCALDB_ONUSERMAIN = 220,
};

// The script interface, in slot order. Table names compare exactly, column
// and variable names without ASCII case; rows and columns count from 0.
struct ILocalDB : IDispatch {
  FOLIO_IID("24BD4ACC-9BB7-411F-9638-6878B73CBB74");
  // The data-source name or connection string, used at the next connect.
  virtual HRESULT get_DSN(BSTR* pVal) = 0;
  virtual HRESULT put_DSN(BSTR newVal) = 0;
  // "User" (ASCII case and surrounding blanks ignored): the page's script
  // answers requests itself in OnUserMain.
  virtual HRESULT get_Type(BSTR* pVal) = 0;
  virtual HRESULT put_Type(BSTR newVal) = 0;
  // Write-only in effect: reading gives an empty text.
  virtual HRESULT get_UserID(BSTR* pVal) = 0;
  virtual HRESULT put_UserID(BSTR newVal) = 0;
  virtual HRESULT get_Password(BSTR* pVal) = 0;
  virtual HRESULT put_Password(BSTR newVal) = 0;
  // The default SQL texts, with ":name" parameters.
  virtual HRESULT get_SelectSQL(BSTR* pVal) = 0;
  virtual HRESULT put_SelectSQL(BSTR newVal) = 0;
  virtual HRESULT get_InsertSQL(BSTR* pVal) = 0;
  virtual HRESULT put_InsertSQL(BSTR newVal) = 0;
  virtual HRESULT get_UpdateSQL(BSTR* pVal) = 0;
  virtual HRESULT put_UpdateSQL(BSTR newVal) = 0;
  virtual HRESULT get_DeleteSQL(BSTR* pVal) = 0;
  virtual HRESULT put_DeleteSQL(BSTR newVal) = 0;
  virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
  virtual HRESULT put_ErrorCode(LONG newVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  virtual HRESULT put_ErrorMsg(BSTR newVal) = 0;

  virtual HRESULT Connect() = 0;
  virtual HRESULT DisConnect() = 0;
  virtual HRESULT BeginTransaction() = 0;
  virtual HRESULT Commit() = 0;
  virtual HRESULT Rollback() = 0;
  // Runs the SelectSQL text in the named statement.
  virtual HRESULT SQLRun(BSTR bstrName) = 0;
  virtual HRESULT SQLClose(BSTR bstrName) = 0;
  // Runs a text once, keeping no record set.
  virtual HRESULT ExecSQL(BSTR bstrSQL) = 0;
  virtual HRESULT MoveFirst(BSTR bstrName) = 0;
  virtual HRESULT MoveLast(BSTR bstrName) = 0;
  virtual HRESULT MoveNext(BSTR bstrName) = 0;
  virtual HRESULT MovePre(BSTR bstrName) = 0;
  // Kind "select", "insert", "update" or "delete".
  virtual HRESULT AddSQL(BSTR bstrName, BSTR bstrKind, BSTR bstrSQL) = 0;
  virtual HRESULT GetDBColumnName(BSTR bstrName, LONG nColumn, BSTR* pVal) = 0;
  virtual HRESULT GetDBColumnType(BSTR bstrName, BSTR bstrColumn, BSTR* pVal) = 0;
  virtual HRESULT GetDBColumnValue(BSTR bstrName, BSTR bstrColumn, VARIANT* pVal) = 0;
  virtual HRESULT GetDBColumnCount(BSTR bstrName, LONG* pVal) = 0;
  virtual HRESULT GetDBRowCount(BSTR bstrName, LONG* pVal) = 0;
  virtual HRESULT GetColumnName(BSTR bstrTable, LONG nColumn, BSTR* pVal) = 0;
  virtual HRESULT GetColumnType(BSTR bstrTable, BSTR bstrColumn, BSTR* pVal) = 0;
  // Creates the named statement, replacing one of that name.
  virtual HRESULT UserDB(BSTR bstrName) = 0;
  virtual HRESULT GetRowStatus(BSTR bstrTable, LONG nRow, BSTR* pVal) = 0;
  virtual HRESULT AddColumn(BSTR bstrTable, BSTR bstrColumn, BSTR bstrType, int nSize, int nDecimals) = 0;
  virtual HRESULT GetColumnValue(BSTR bstrTable, BSTR bstrColumn, VARIANT* pVal) = 0;
  virtual HRESULT SetColumnValue(BSTR bstrTable, BSTR bstrColumn, VARIANT* pValue) = 0;
  virtual HRESULT DelColumn(BSTR bstrTable, BSTR bstrColumn) = 0;
  virtual HRESULT ColumnCount(BSTR bstrTable, LONG* pVal) = 0;
  virtual HRESULT RowCount(BSTR bstrTable, LONG* pVal) = 0;
  virtual HRESULT LoadRow(BSTR bstrTable, LONG nRow) = 0;
  // Status "INSERT", "UPDATE", "DELETE" or anything else for NORMAL.
  virtual HRESULT SaveRow(BSTR bstrTable, BSTR bstrStatus) = 0;
  virtual HRESULT AddVar(BSTR bstrName, BSTR bstrType, int nSize) = 0;
  virtual HRESULT GetVar(BSTR bstrName, VARIANT* pVal) = 0;
  virtual HRESULT SetVar(BSTR bstrName, VARIANT* pValue) = 0;
  virtual HRESULT DelVar(BSTR bstrName) = 0;

 protected:
  ~ILocalDB() = default;
};

struct ILocalDBDataBuf : IUnknown {
  FOLIO_IID("382A8F31-1A79-49C6-8215-E6601B6ADCC3");
  // Runs the element's select with the items of `bstrArgument` ("name=value"
  // joined by "&") and answers a packet stream in a task-allocator buffer
  // the caller frees; a size of 0 or below is no answer.
  virtual HRESULT GetData(LPSTR* pValue, LONG* pSize, BSTR bstrArgument) = 0;
  // Serves a transaction's request body (followed by a zero byte); the
  // answer as GetData's.
  virtual HRESULT TRData(LPSTR pInValue, LONG pInSize, LPSTR* pOutValue, LONG* pOutSize) = 0;

 protected:
  ~ILocalDBDataBuf() = default;
};
