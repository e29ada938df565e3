// The data-access objects (ADO) as components use them: a connection to a
// database named by an ODBC data-source name or connection string, text
// commands with positional input parameters, and record sets read whole on
// the client, with their fields and the errors a failing call leaves.
// Interfaces carry ADO's member names, enum values, class identifiers and
// interface identifiers; DISPIDs are this layer's own (scripts bind by name,
// and the default members Item and Value are DISPID 0 as in ADO).
//
// Every failing call returns a failure HRESULT and leaves error information
// on the thread (GetErrorInfo) whose description is the driver's diagnostic;
// the connection's Errors collection keeps every diagnostic record of the
// last failure with its SQLSTATE and native code.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"
#include "core/variant.h"

// Class identifiers and ProgIDs ("ADODB.Connection", "ADODB.Command",
// "ADODB.Recordset"; "ADODB.Parameter" for parameters made alone).
inline constexpr CLSID CLSID_Connection = folio::core::MakeGuid("00000514-0000-0010-8000-00AA006D2EA4");
inline constexpr CLSID CLSID_Command = folio::core::MakeGuid("00000507-0000-0010-8000-00AA006D2EA4");
inline constexpr CLSID CLSID_Recordset = folio::core::MakeGuid("00000535-0000-0010-8000-00AA006D2EA4");
inline constexpr CLSID CLSID_Parameter = folio::core::MakeGuid("0000050B-0000-0010-8000-00AA006D2EA4");

enum ObjectStateEnum : LONG {
  adStateClosed = 0,
  adStateOpen = 1,
  adStateConnecting = 2,
  adStateExecuting = 4,
  adStateFetching = 8,
};

enum CursorLocationEnum : LONG {
  adUseNone = 1,
  adUseServer = 2,
  adUseClient = 3,
  adUseClientBatch = 3,
};

enum CommandTypeEnum : LONG {
  adCmdUnspecified = -1,
  adCmdText = 1,
  adCmdTable = 2,
  adCmdStoredProc = 4,
  adCmdUnknown = 8,
  adCmdFile = 256,
  adCmdTableDirect = 512,
};

enum ConnectOptionEnum : LONG {
  adConnectUnspecified = -1,
  adAsyncConnect = 16,
};

enum ExecuteOptionEnum : LONG {
  adOptionUnspecified = -1,
  adAsyncExecute = 0x10,
  adAsyncFetch = 0x20,
  adAsyncFetchNonBlocking = 0x40,
  adExecuteNoRecords = 0x80,
};

enum ParameterDirectionEnum : LONG {
  adParamUnknown = 0,
  adParamInput = 1,
  adParamOutput = 2,
  adParamInputOutput = 3,
  adParamReturnValue = 4,
};

enum DataTypeEnum : LONG {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adIDispatch = 9,
  adError = 10,
  adBoolean = 11,
  adVariant = 12,
  adIUnknown = 13,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adUnsignedSmallInt = 18,
  adUnsignedInt = 19,
  adBigInt = 20,
  adUnsignedBigInt = 21,
  adFileTime = 64,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adUserDefined = 132,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adChapter = 136,
  adPropVariant = 138,
  adVarNumeric = 139,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

// ADO's own failures (facility "control", code = ErrorValueEnum).
inline constexpr HRESULT ADO_E_NO_CURRENT_RECORD = FOLIO_HR(0x800A0BCD);  // adErrNoCurrentRecord 3021
inline constexpr HRESULT ADO_E_INVALID_ARGUMENT = FOLIO_HR(0x800A0BB9);   // adErrInvalidArgument 3001
inline constexpr HRESULT ADO_E_ITEM_NOT_FOUND = FOLIO_HR(0x800A0CC1);     // adErrItemNotFound 3265
inline constexpr HRESULT ADO_E_FEATURE_NOT_AVAILABLE = FOLIO_HR(0x800A0CB3);  // adErrFeatureNotAvailable 3251
inline constexpr HRESULT ADO_E_IN_TRANSACTION = FOLIO_HR(0x800A0CAE);     // adErrInTransaction 3246
inline constexpr HRESULT ADO_E_OBJECT_CLOSED = FOLIO_HR(0x800A0E78);      // adErrObjectClosed 3704
inline constexpr HRESULT ADO_E_OBJECT_OPEN = FOLIO_HR(0x800A0E79);        // adErrObjectOpen 3705
inline constexpr HRESULT ADO_E_PROVIDER_NOT_FOUND = FOLIO_HR(0x800A0E7A);  // adErrProviderNotFound 3706
inline constexpr HRESULT ADO_E_INVALID_CONNECTION = FOLIO_HR(0x800A0E7D);  // adErrInvalidConnection 3709
inline constexpr HRESULT ADO_E_DATA_CONVERSION = FOLIO_HR(0x800A0D5D);     // adErrDataConversion 3421
// No transaction is active (a commit or rollback without a begin).
inline constexpr HRESULT XACT_E_NOTRANSACTION = FOLIO_HR(0x8004D00E);

struct _Connection;
struct _Recordset;

// One diagnostic record of a failure.
struct Error : IDispatch {
  FOLIO_IID("00000500-0000-0010-8000-00AA006D2EA4");
  // The failure's HRESULT.
  virtual HRESULT get_Number(LONG* pl) = 0;
  virtual HRESULT get_Source(BSTR* pbstr) = 0;
  virtual HRESULT get_Description(BSTR* pbstr) = 0;
  virtual HRESULT get_SQLState(BSTR* pbstr) = 0;
  virtual HRESULT get_NativeError(LONG* pl) = 0;

 protected:
  ~Error() = default;
};

// The records of the connection's last failure, in the driver's order.
struct Errors : IDispatch {
  FOLIO_IID("00000501-0000-0010-8000-00AA006D2EA4");
  virtual HRESULT get_Count(LONG* c) = 0;
  // Index 0 to Count - 1.
  virtual HRESULT get_Item(VARIANT Index, Error** ppvObject) = 0;
  virtual HRESULT Clear() = 0;

 protected:
  ~Errors() = default;
};

struct _Connection : IDispatch {
  FOLIO_IID("00000550-0000-0010-8000-00AA006D2EA4");
  // Seconds to wait for the login (15 until set); 0 waits as long as the
  // driver does.
  virtual HRESULT get_ConnectionTimeout(LONG* plTimeout) = 0;
  virtual HRESULT put_ConnectionTimeout(LONG lTimeout) = 0;
  virtual HRESULT get_State(LONG* plObjState) = 0;
  // Record sets are always read whole on the client; the value is kept.
  virtual HRESULT get_CursorLocation(LONG* plCursorLoc) = 0;
  virtual HRESULT put_CursorLocation(LONG lCursorLoc) = 0;
  // A text without "=" names an ODBC data source; a text with "=" is an
  // ODBC connection string ("Driver=SQLite3;Database=/path/app.db"), where
  // "Provider=MSDASQL" is allowed and any other provider refused. UserID
  // and Password, when given, go in as UID and PWD.
  virtual HRESULT Open(BSTR ConnectionString, BSTR UserID, BSTR Password, LONG Options) = 0;
  // Fails while a transaction is open (roll it back or commit it first).
  virtual HRESULT Close() = 0;
  // One transaction at a time: *TransactionLevel is 1.
  virtual HRESULT BeginTrans(LONG* TransactionLevel) = 0;
  virtual HRESULT CommitTrans() = 0;
  virtual HRESULT RollbackTrans() = 0;
  virtual HRESULT get_Errors(Errors** ppvObject) = 0;

 protected:
  ~_Connection() = default;
};

struct _Parameter : IDispatch {
  FOLIO_IID("0000050C-0000-0010-8000-00AA006D2EA4");
  virtual HRESULT get_Name(BSTR* pbstr) = 0;
  virtual HRESULT put_Name(BSTR bstr) = 0;
  virtual HRESULT get_Value(VARIANT* pvar) = 0;
  virtual HRESULT put_Value(VARIANT val) = 0;
  virtual HRESULT get_Type(LONG* psDataType) = 0;
  // adInteger, adDouble, adDBDate and adVarChar; other types are refused.
  virtual HRESULT put_Type(LONG sDataType) = 0;
  virtual HRESULT get_Direction(LONG* plParmDirection) = 0;
  // Input parameters only.
  virtual HRESULT put_Direction(LONG lParmDirection) = 0;
  virtual HRESULT get_Size(LONG* pl) = 0;
  virtual HRESULT put_Size(LONG l) = 0;

 protected:
  ~_Parameter() = default;
};

// The parameters of a command, bound to its "?" markers in append order.
struct Parameters : IDispatch {
  FOLIO_IID("0000050D-0000-0010-8000-00AA006D2EA4");
  virtual HRESULT get_Count(LONG* c) = 0;
  // By 0-based position or by name.
  virtual HRESULT get_Item(VARIANT Index, _Parameter** ppvObject) = 0;
  // A parameter made by CreateParameter (or "ADODB.Parameter").
  virtual HRESULT Append(IDispatch* Object) = 0;

 protected:
  ~Parameters() = default;
};

struct _Command : IDispatch {
  FOLIO_IID("986761E8-7269-4890-AA65-AD7C03697A6D");
  virtual HRESULT get_ActiveConnection(_Connection** ppvObject) = 0;
  virtual HRESULT putref_ActiveConnection(_Connection* pCon) = 0;
  virtual HRESULT get_CommandText(BSTR* pbstr) = 0;
  virtual HRESULT put_CommandText(BSTR bstr) = 0;
  // Text commands only (adCmdText or adCmdUnspecified).
  virtual HRESULT get_CommandType(LONG* plCmdType) = 0;
  virtual HRESULT put_CommandType(LONG lCmdType) = 0;
  virtual HRESULT get_Parameters(Parameters** ppvObject) = 0;
  virtual HRESULT CreateParameter(BSTR Name, LONG Type, LONG Direction, LONG Size, VARIANT Value,
                                  _Parameter** ppiprm) = 0;
  // Runs the text with the parameters. A statement that gives rows answers
  // an open record set holding all of them; any other answers a closed one
  // (none with adExecuteNoRecords). RecordsAffected, when not null, gets the
  // driver's count of rows changed; Parameters (an array of values) is not
  // supported and must be missing.
  virtual HRESULT Execute(VARIANT* RecordsAffected, VARIANT* Parameters, LONG Options, _Recordset** ppiRs) = 0;

 protected:
  ~_Command() = default;
};

struct Field : IDispatch {
  FOLIO_IID("00000569-0000-0010-8000-00AA006D2EA4");
  virtual HRESULT get_Name(BSTR* pbstr) = 0;
  // A DataTypeEnum value.
  virtual HRESULT get_Type(LONG* pDataType) = 0;
  virtual HRESULT get_DefinedSize(LONG* pl) = 0;
  // The value in the current record: VT_NULL for a database NULL, integers
  // (VT_I1, VT_UI1, VT_I2, VT_I4, VT_I8), VT_BOOL, VT_R4, VT_R8, VT_DECIMAL,
  // VT_DATE, VT_BSTR, or a byte array (VT_ARRAY | VT_UI1).
  virtual HRESULT get_Value(VARIANT* pvar) = 0;

 protected:
  ~Field() = default;
};

struct Fields : IDispatch {
  FOLIO_IID("00000564-0000-0010-8000-00AA006D2EA4");
  virtual HRESULT get_Count(LONG* c) = 0;
  // By 0-based position or by name (ASCII case ignored).
  virtual HRESULT get_Item(VARIANT Index, Field** ppvObject) = 0;

 protected:
  ~Fields() = default;
};

struct _Recordset : IDispatch {
  FOLIO_IID("00000556-0000-0010-8000-00AA006D2EA4");
  virtual HRESULT get_State(LONG* plObjState) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT get_BOF(VARIANT_BOOL* pb) = 0;
  virtual HRESULT get_EOF(VARIANT_BOOL* pb) = 0;
  virtual HRESULT MoveFirst() = 0;
  virtual HRESULT MoveLast() = 0;
  virtual HRESULT MoveNext() = 0;
  virtual HRESULT MovePrevious() = 0;
  virtual HRESULT get_Fields(Fields** ppvObject) = 0;

 protected:
  ~_Recordset() = default;
};
