// The transaction's interfaces as its type library (QvLogicalTRLib 1.0)
// declares them, for the transaction itself and for every component that
// meets it on a page: the dual interface ILogicalTr, the script event
// interface _ILogicalTrEvents, and the notification interface
// ILogicalTrNotify that objects registered through AddNotifySink implement.
// Declarations only; the transaction (QvLogicalTR) implements ILogicalTr.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

// LIBID of the type library QvLogicalTRLib, version 1.0.
inline constexpr GUID LIBID_QvLogicalTRLib = folio::core::MakeGuid("F8170D59-1225-44A7-9185-7545C7F626FB");
// The coclass QvLogicalTR ("Transaction.QvLogicalTR.1").
inline constexpr CLSID CLSID_QvLogicalTR = folio::core::MakeGuid("78E24950-4295-43D8-9B1A-1F41CD7130E5");
// Its property page ("Transaction.QvLogicalTRPropPage.1").
inline constexpr CLSID CLSID_QvLogicalTRPropPage = folio::core::MakeGuid("AAB6EA76-D0B1-4B1E-A236-5A26659C824F");
// The script event dispinterface, the transaction's default source.
inline constexpr IID DIID__ILogicalTrEvents = folio::core::MakeGuid("BEC9AC96-EA49-49B8-B787-A5B86E7CDA1E");

// What the transaction calls on every object registered with
// AddNotifySink, after the page's script heard the same event.
struct ILogicalTrNotify : IDispatch {
  FOLIO_IID("93F35CEC-008D-478E-96F0-30D25FB60CA2");
  virtual HRESULT OnSuccess() = 0;
  virtual HRESULT OnFail() = 0;

 protected:
  ~ILogicalTrNotify() = default;
};

// The transaction's dual interface, in slot order.
struct ILogicalTr : IDispatch {
  FOLIO_IID("04561DBC-1555-437A-AEEC-FB938FEA4BA5");
  virtual HRESULT put_Text(BSTR newVal) = 0;
  virtual HRESULT Post() = 0;
  virtual HRESULT put_Action(BSTR newVal) = 0;
  virtual HRESULT put_KeyName(BSTR newVal) = 0;
  virtual HRESULT put_KeyValue(BSTR newVal) = 0;
  virtual HRESULT put_ServerIP(BSTR newVal) = 0;
  virtual HRESULT put_StatusResetType(short newVal) = 0;
  virtual HRESULT put_SendNullData(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_Parameters(BSTR newVal) = 0;
  virtual HRESULT put_SSLFlag(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_SecurityID(BSTR newVal) = 0;
  virtual HRESULT put_MakeSessionKey(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_Protocol(short newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  // The server's error lines of the last answer, by their type.
  virtual HRESULT get_SrvErrCode(BSTR type, LONG index, VARIANT* pVal) = 0;
  virtual HRESULT get_SrvErrMsg(BSTR type, LONG index, BSTR* pVal) = 0;
  virtual HRESULT get_SrvErrCount(BSTR type, LONG* pVal) = 0;
  virtual HRESULT put_Compress(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_TreatNoChangeAsError(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ParamEncode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_StatusDetail(LONG* pVal) = 0;
  virtual HRESULT put_Name(BSTR newVal) = 0;
  virtual HRESULT put_Capture(VARIANT_BOOL newVal) = 0;
  // `param` is optional (VT_ERROR, DISP_E_PARAMNOTFOUND when missing).
  virtual HRESULT get_ExtProp(BSTR name, VARIANT param, BSTR* pVal) = 0;
  virtual HRESULT put_ExtProp(BSTR name, VARIANT param, BSTR newVal) = 0;
  virtual HRESULT put_TimeOut(LONG newVal) = 0;
  // Registers an object's ILogicalTrNotify (one reference per object).
  virtual HRESULT AddNotifySink(IUnknown* sink) = 0;
  virtual HRESULT RemoveNotifySink(IUnknown* sink) = 0;
  virtual HRESULT Do(BSTR name, VARIANT param) = 0;
  virtual HRESULT put_PacketSecurity(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_StandardCD(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_UseEncrypt(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_EncryptMethod(BSTR newVal) = 0;
  virtual HRESULT put_RSAPK(BSTR newVal) = 0;
  virtual HRESULT put_RunTimeCheck(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_SendUUIDKey(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_SyncLoad(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_SendDataHeader(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_UUIDKeyType(LONG newVal) = 0;

 protected:
  ~ILogicalTr() = default;
};

namespace folio::common {

// DISPIDs of ILogicalTr.
namespace transaction_dispid {
enum : DISPID {
  kText = -517,
  kPost = 1,
  kAction = 3,
  kKeyName = 4,
  kKeyValue = 5,
  kServerIP = 6,
  kErrorCode = 7,
  kErrorMsg = 8,
  kStatusResetType = 9,
  kSendNullData = 10,
  kParameters = 11,
  kSSLFlag = 12,
  kSecurityID = 13,
  kVersion = 14,
  kMakeSessionKey = 15,
  kProtocol = 16,
  kSrvErrCode = 17,
  kSrvErrMsg = 18,
  kSrvErrCount = 19,
  kCompress = 20,
  kTreatNoChangeAsError = 21,
  kParamEncode = 22,
  kStatus = 23,
  kStatusDetail = 24,
  kCapture = 25,
  kAddNotifySink = 26,
  kRemoveNotifySink = 27,
  kExtProp = 28,
  kDo = 29,
  kTimeOut = 30,
  kPacketSecurity = 31,
  kStandardCD = 32,
  kEncryptMethod = 33,
  kUseEncrypt = 34,
  kRSAPK = 35,
  kRunTimeCheck = 36,
  kSendUUIDKey = 37,
  kSyncLoad = 38,
  kSendDataHeader = 39,
  kUUIDKeyType = 40,
  kName = static_cast<DISPID>(0x80010000),
};
}  // namespace transaction_dispid

// DISPIDs of the events, on _ILogicalTrEvents and ILogicalTrNotify alike.
namespace transaction_event {
enum : DISPID {
  kOnSuccess = 1,
  kOnFail = 2,
};
}  // namespace transaction_event

}  // namespace folio::common
