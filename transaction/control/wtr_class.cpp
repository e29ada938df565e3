// What QvLogicalTR says about itself: the ILogicalTr member table, the two
// event interfaces, the property map, the class information and the
// registration.
#include "com/misc_status.h"
#include "common/control_frame.h"
#include "wtr.h"

namespace folio::transaction {

using namespace common::transaction_dispid;
using namespace common::transaction_event;
using com::Method;
using com::Optional;
using com::Param;
using com::Prop;
using com::PropGet;
using I = ILogicalTr;

const com::DispatchTable& LogicalTrTable() {
  static const com::DispatchTable table(
      I::iid, u"ILogicalTr",
      {
          Prop(u"Text", kText, &I::get_Text, &I::put_Text),
          Method(u"Post", kPost, &I::Post),
          Prop(u"Action", kAction, &I::get_Action, &I::put_Action),
          Prop(u"KeyName", kKeyName, &I::get_KeyName, &I::put_KeyName),
          Prop(u"KeyValue", kKeyValue, &I::get_KeyValue, &I::put_KeyValue),
          Prop(u"ServerIP", kServerIP, &I::get_ServerIP, &I::put_ServerIP),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          Prop(u"StatusResetType", kStatusResetType, &I::get_StatusResetType, &I::put_StatusResetType).Type(VT_I2),
          Prop(u"SendNullData", kSendNullData, &I::get_SendNullData, &I::put_SendNullData).Type(VT_BOOL),
          Prop(u"Parameters", kParameters, &I::get_Parameters, &I::put_Parameters),
          Prop(u"SSLFlag", kSSLFlag, &I::get_SSLFlag, &I::put_SSLFlag).Type(VT_BOOL),
          Prop(u"SecurityID", kSecurityID, &I::get_SecurityID, &I::put_SecurityID),
          Prop(u"MakeSessionKey", kMakeSessionKey, &I::get_MakeSessionKey, &I::put_MakeSessionKey).Type(VT_BOOL),
          Prop(u"Protocol", kProtocol, &I::get_Protocol, &I::put_Protocol).Type(VT_I2),
          PropGet(u"Version", kVersion, &I::get_Version),
          PropGet(u"SrvErrCode", kSrvErrCode, &I::get_SrvErrCode, {u"type", u"index"}),
          PropGet(u"SrvErrMsg", kSrvErrMsg, &I::get_SrvErrMsg, {u"type", u"index"}),
          PropGet(u"SrvErrCount", kSrvErrCount, &I::get_SrvErrCount, {u"type"}),
          Prop(u"Compress", kCompress, &I::get_Compress, &I::put_Compress).Type(VT_BOOL),
          Prop(u"TreatNoChangeAsError", kTreatNoChangeAsError, &I::get_TreatNoChangeAsError,
               &I::put_TreatNoChangeAsError)
              .Type(VT_BOOL),
          Prop(u"ParamEncode", kParamEncode, &I::get_ParamEncode, &I::put_ParamEncode).Type(VT_BOOL),
          PropGet(u"Status", kStatus, &I::get_Status),
          PropGet(u"StatusDetail", kStatusDetail, &I::get_StatusDetail),
          Prop(u"Name", kName, &I::get_Name, &I::put_Name),
          Prop(u"Capture", kCapture, &I::get_Capture, &I::put_Capture).Type(VT_BOOL),
          Prop(u"ExtProp", kExtProp, &I::get_ExtProp, &I::put_ExtProp, {u"name", Optional(u"param")}),
          Prop(u"TimeOut", kTimeOut, &I::get_TimeOut, &I::put_TimeOut),
          Method(u"AddNotifySink", kAddNotifySink, &I::AddNotifySink, {u"sink"}),
          Method(u"RemoveNotifySink", kRemoveNotifySink, &I::RemoveNotifySink, {u"sink"}),
          Method(u"Do", kDo, &I::Do, {u"name", Optional(u"param")}),
          Prop(u"PacketSecurity", kPacketSecurity, &I::get_PacketSecurity, &I::put_PacketSecurity).Type(VT_BOOL),
          Prop(u"StandardCD", kStandardCD, &I::get_StandardCD, &I::put_StandardCD).Type(VT_BOOL),
          Prop(u"UseEncrypt", kUseEncrypt, &I::get_UseEncrypt, &I::put_UseEncrypt).Type(VT_BOOL),
          Prop(u"EncryptMethod", kEncryptMethod, &I::get_EncryptMethod, &I::put_EncryptMethod),
          Prop(u"RSAPK", kRSAPK, &I::get_RSAPK, &I::put_RSAPK),
          Prop(u"RunTimeCheck", kRunTimeCheck, &I::get_RunTimeCheck, &I::put_RunTimeCheck).Type(VT_BOOL),
          Prop(u"SendUUIDKey", kSendUUIDKey, &I::get_SendUUIDKey, &I::put_SendUUIDKey).Type(VT_BOOL),
          Prop(u"SyncLoad", kSyncLoad, &I::get_SyncLoad, &I::put_SyncLoad).Type(VT_BOOL),
          Prop(u"SendDataHeader", kSendDataHeader, &I::get_SendDataHeader, &I::put_SendDataHeader).Type(VT_BOOL),
          Prop(u"UUIDKeyType", kUUIDKeyType, &I::get_UUIDKeyType, &I::put_UUIDKeyType),
      });
  return table;
}

const com::DispatchTable& LogicalTrEventsTable() {
  static const com::DispatchTable table(DIID__ILogicalTrEvents, u"_ILogicalTrEvents",
                                        {com::Event(u"OnSuccess", kOnSuccess), com::Event(u"OnFail", kOnFail)},
                                        com::DispatchTable::Kind::Dispinterface);
  return table;
}

const com::DispatchTable& LogicalTrNotifyTable() {
  using N = ILogicalTrNotify;
  static const com::DispatchTable table(
      N::iid, u"ILogicalTrNotify",
      {Method(u"OnSuccess", kOnSuccess, &N::OnSuccess), Method(u"OnFail", kOnFail, &N::OnFail)});
  return table;
}

const com::ControlClass& LogicalTrClass() {
  using com::Persisted;
  using com::PropertyEntry;
  // The property page edits every persisted property but the time-out and
  // the standard code.
  constexpr const CLSID& kPage = CLSID_QvLogicalTRPropPage;
  static const com::ControlClass cls{
      .coclass = {CLSID_QvLogicalTR,
                  u"QvLogicalTR",
                  {{&LogicalTrTable, IMPLTYPEFLAG_FDEFAULT},
                   {&LogicalTrEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
                   {&LogicalTrNotifyTable, IMPLTYPEFLAG_FSOURCE}},
                  true},
      // PARAM tags, in the order they are read.
      .properties = {{{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX},
                      {u"_cy", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentY},
                      Persisted(u"Action", kAction, kPage),
                      Persisted(u"KeyName", kKeyName, kPage),
                      Persisted(u"KeyValue", kKeyValue, kPage),
                      Persisted(u"ServerIP", kServerIP, kPage),
                      Persisted(u"StatusResetType", kStatusResetType, kPage),
                      Persisted(u"SendNullData", kSendNullData, kPage),
                      Persisted(u"Parameters", kParameters, kPage),
                      Persisted(u"SSLFlag", kSSLFlag, kPage),
                      Persisted(u"SecurityID", kSecurityID, kPage),
                      Persisted(u"MakeSessionKey", kMakeSessionKey, kPage),
                      Persisted(u"Protocol", kProtocol, kPage),
                      Persisted(u"Compress", kCompress, kPage),
                      Persisted(u"TreatNoChangeAsError", kTreatNoChangeAsError, kPage),
                      Persisted(u"ParamEncode", kParamEncode, kPage),
                      Persisted(u"TimeOut", kTimeOut),
                      Persisted(u"PacketSecurity", kPacketSecurity, kPage),
                      Persisted(u"StandardCD", kStandardCD),
                      Persisted(u"UseEncrypt", kUseEncrypt, kPage),
                      Persisted(u"EncryptMethod", kEncryptMethod, kPage),
                      Persisted(u"RSAPK", kRSAPK, kPage),
                      Persisted(u"RUNTIMECHECK", kRunTimeCheck, kPage),
                      Persisted(u"SendUUIDKey", kSendUUIDKey, kPage),
                      Persisted(u"SyncLoad", kSyncLoad, kPage),
                      Persisted(u"SendDataHeader", kSendDataHeader, kPage),
                      Persisted(u"UUIDKeyType", kUUIDKeyType, kPage)},
                     // What the property bag saves, in this order, when set.
                     {kAction, kKeyName, kKeyValue, kServerIP, kStatusResetType, kSendNullData, kParameters,
                      kSSLFlag, kSecurityID, kMakeSessionKey, kProtocol, kParamEncode}},
      .miscStatus = com::kMiscStatusInvisibleControl,
      .defaultExtent = {28, 28},
  };
  return cls;
}

com::ClassRegistration LogicalTrRegistration() {
  return common::FrameControlRegistration({.clsid = CLSID_QvLogicalTR,
                                           .coclass = u"QvLogicalTR",
                                           .progId = u"Transaction.QvLogicalTR.1",
                                           .libid = LIBID_QvLogicalTRLib,
                                           .miscStatus = com::kMiscStatusInvisibleControl,
                                           .safetyCategories = true});
}

}  // namespace folio::transaction
