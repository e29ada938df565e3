// What QvLogicalTR says about itself: the ILogicalTr member table, the two
// event interfaces, the property map, the class information and the
// registration.
#include "com/misc_status.h"
#include "common/control_frame.h"
#include "wtr.h"

namespace folio::transaction {

using namespace common::transaction_dispid;
using namespace common::transaction_event;
using com::FieldOf;
using com::FieldProp;
using com::FieldPropGet;
using com::Method;
using com::Optional;
using com::Param;
using com::Prop;
using com::PropGet;
using I = ILogicalTr;

const com::DispatchTable& LogicalTrTable() {
  // The property page edits every persisted property but the time-out and
  // the standard code.
  constexpr const CLSID& kPage = CLSID_QvLogicalTRPropPage;
  static const com::DispatchTable table(
      I::iid, u"ILogicalTr",
      {
          FieldProp<I>(u"Text", kText, FieldOf<&CPaxelWTR::m_text>, &I::put_Text),
          Method(u"Post", kPost, &I::Post),
          FieldProp<I>(u"Action", kAction, FieldOf<&CPaxelWTR::m_action>, &I::put_Action).Saved(kPage),
          FieldProp<I>(u"KeyName", kKeyName, FieldOf<&CPaxelWTR::m_keyName>, &I::put_KeyName).Saved(kPage),
          FieldProp<I>(u"KeyValue", kKeyValue, FieldOf<&CPaxelWTR::m_keyValue>, &I::put_KeyValue).Saved(kPage),
          FieldProp<I>(u"ServerIP", kServerIP, FieldOf<&CPaxelWTR::m_serverIp>, &I::put_ServerIP).Saved(kPage),
          FieldPropGet<I>(u"ErrorCode", kErrorCode, FieldOf<&CPaxelWTR::m_errorCode>),
          FieldPropGet<I>(u"ErrorMsg", kErrorMsg, FieldOf<&CPaxelWTR::m_errorMsg>),
          FieldProp<I>(u"StatusResetType", kStatusResetType, FieldOf<&CPaxelWTR::m_statusResetType>,
                       &I::put_StatusResetType)
              .Type(VT_I2)
              .Saved(kPage),
          FieldProp<I>(u"SendNullData", kSendNullData, FieldOf<&CPaxelWTR::m_sendNullData>, &I::put_SendNullData)
              .Type(VT_BOOL)
              .Saved(kPage),
          FieldProp<I>(u"Parameters", kParameters, FieldOf<&CPaxelWTR::m_parameters>, &I::put_Parameters).Saved(kPage),
          FieldProp<I>(u"SSLFlag", kSSLFlag, FieldOf<&CPaxelWTR::m_sslFlag>, &I::put_SSLFlag).Saved(kPage),
          FieldProp<I>(u"SecurityID", kSecurityID, FieldOf<&CPaxelWTR::m_securityId>, &I::put_SecurityID).Saved(kPage),
          FieldProp<I>(u"MakeSessionKey", kMakeSessionKey, FieldOf<&CPaxelWTR::m_makeSessionKey>,
                       &I::put_MakeSessionKey)
              .Type(VT_BOOL)
              .Saved(kPage),
          FieldProp<I>(u"Protocol", kProtocol, FieldOf<&CPaxelWTR::m_protocol>, &I::put_Protocol)
              .Type(VT_I2)
              .Saved(kPage),
          PropGet(u"Version", kVersion, &I::get_Version),
          PropGet(u"SrvErrCode", kSrvErrCode, &I::get_SrvErrCode, {u"type", u"index"}),
          PropGet(u"SrvErrMsg", kSrvErrMsg, &I::get_SrvErrMsg, {u"type", u"index"}),
          PropGet(u"SrvErrCount", kSrvErrCount, &I::get_SrvErrCount, {u"type"}),
          FieldProp<I>(u"Compress", kCompress, FieldOf<&CPaxelWTR::m_compress>, &I::put_Compress)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"TreatNoChangeAsError", kTreatNoChangeAsError, FieldOf<&CPaxelWTR::m_treatNoChangeAsError>,
                       &I::put_TreatNoChangeAsError)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"ParamEncode", kParamEncode, FieldOf<&CPaxelWTR::m_paramEncode>, &I::put_ParamEncode)
              .Type(VT_BOOL)
              .Saved(kPage),
          FieldPropGet<I>(u"Status", kStatus, FieldOf<&CPaxelWTR::m_status>),
          PropGet(u"StatusDetail", kStatusDetail, &I::get_StatusDetail),
          FieldProp<I>(u"Name", kName, FieldOf<&CPaxelWTR::m_name>, &I::put_Name),
          FieldProp<I>(u"Capture", kCapture, FieldOf<&CPaxelWTR::m_capture>, &I::put_Capture).Type(VT_BOOL),
          Prop(u"ExtProp", kExtProp, &I::get_ExtProp, &I::put_ExtProp, {u"name", Optional(u"param")}),
          FieldProp<I>(u"TimeOut", kTimeOut, FieldOf<&CPaxelWTR::m_timeOut>, &I::put_TimeOut).Saved().NotWritten(),
          Method(u"AddNotifySink", kAddNotifySink, &I::AddNotifySink, {u"sink"}),
          Method(u"RemoveNotifySink", kRemoveNotifySink, &I::RemoveNotifySink, {u"sink"}),
          Method(u"Do", kDo, &I::Do, {u"name", Optional(u"param")}),
          FieldProp<I>(u"PacketSecurity", kPacketSecurity, FieldOf<&CPaxelWTR::m_packetSecurity>,
                       &I::put_PacketSecurity)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"StandardCD", kStandardCD, FieldOf<&CPaxelWTR::m_standardCD>, &I::put_StandardCD)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          FieldProp<I>(u"UseEncrypt", kUseEncrypt, FieldOf<&CPaxelWTR::m_useEncrypt>, &I::put_UseEncrypt)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"EncryptMethod", kEncryptMethod, FieldOf<&CPaxelWTR::m_encryptMethod>, &I::put_EncryptMethod)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"RSAPK", kRSAPK, FieldOf<&CPaxelWTR::m_rsapk>, &I::put_RSAPK).Saved(kPage).NotWritten(),
          FieldProp<I>(u"RunTimeCheck", kRunTimeCheck, FieldOf<&CPaxelWTR::m_runTimeCheck>, &I::put_RunTimeCheck)
              .SavedAs(u"RUNTIMECHECK", kPage)
              .NotWritten(),
          FieldProp<I>(u"SendUUIDKey", kSendUUIDKey, FieldOf<&CPaxelWTR::m_sendUUIDKey>, &I::put_SendUUIDKey)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"SyncLoad", kSyncLoad, FieldOf<&CPaxelWTR::m_syncLoad>, &I::put_SyncLoad)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"SendDataHeader", kSendDataHeader, FieldOf<&CPaxelWTR::m_sendDataHeader>,
                       &I::put_SendDataHeader)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"UUIDKeyType", kUUIDKeyType, FieldOf<&CPaxelWTR::m_uuidKeyType>, &I::put_UUIDKeyType)
              .Saved(kPage)
              .NotWritten(),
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
  static const com::ControlClass cls{
      .coclass = {CLSID_QvLogicalTR,
                  u"QvLogicalTR",
                  {{&LogicalTrTable, IMPLTYPEFLAG_FDEFAULT},
                   {&LogicalTrEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
                   {&LogicalTrNotifyTable, IMPLTYPEFLAG_FSOURCE}},
                  true},
      // PARAM tags, in the order they are read.
      .properties = com::SavedProperties(LogicalTrTable(), com::ExtentEntries()),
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
