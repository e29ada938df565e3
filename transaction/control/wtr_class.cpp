// What QvLogicalTR says about itself: the ILogicalTr member table, the two
// event interfaces, the property map, the class information and the
// registration.
#include "com/misc_status.h"
#include "common/control_frame.h"
#include "wtr.h"

namespace folio::transaction {

using namespace common::transaction_dispid;
using namespace common::transaction_event;
using com::Field;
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
          FieldProp<I>(u"Text", kText, Field<&CPaxelWTR::m_text>, &I::put_Text),
          Method(u"Post", kPost, &I::Post),
          FieldProp<I>(u"Action", kAction, Field<&CPaxelWTR::m_action>, &I::put_Action).Saved(kPage),
          FieldProp<I>(u"KeyName", kKeyName, Field<&CPaxelWTR::m_keyName>, &I::put_KeyName).Saved(kPage),
          FieldProp<I>(u"KeyValue", kKeyValue, Field<&CPaxelWTR::m_keyValue>, &I::put_KeyValue).Saved(kPage),
          FieldProp<I>(u"ServerIP", kServerIP, Field<&CPaxelWTR::m_serverIp>, &I::put_ServerIP).Saved(kPage),
          FieldPropGet<I>(u"ErrorCode", kErrorCode, Field<&CPaxelWTR::m_errorCode>),
          FieldPropGet<I>(u"ErrorMsg", kErrorMsg, Field<&CPaxelWTR::m_errorMsg>),
          FieldProp<I>(u"StatusResetType", kStatusResetType, Field<&CPaxelWTR::m_statusResetType>,
                       &I::put_StatusResetType)
              .Type(VT_I2)
              .Saved(kPage),
          FieldProp<I>(u"SendNullData", kSendNullData, Field<&CPaxelWTR::m_sendNullData>, &I::put_SendNullData)
              .Type(VT_BOOL)
              .Saved(kPage),
          FieldProp<I>(u"Parameters", kParameters, Field<&CPaxelWTR::m_parameters>, &I::put_Parameters).Saved(kPage),
          FieldProp<I>(u"SSLFlag", kSSLFlag, Field<&CPaxelWTR::m_sslFlag>, &I::put_SSLFlag).Saved(kPage),
          FieldProp<I>(u"SecurityID", kSecurityID, Field<&CPaxelWTR::m_securityId>, &I::put_SecurityID).Saved(kPage),
          FieldProp<I>(u"MakeSessionKey", kMakeSessionKey, Field<&CPaxelWTR::m_makeSessionKey>, &I::put_MakeSessionKey)
              .Type(VT_BOOL)
              .Saved(kPage),
          FieldProp<I>(u"Protocol", kProtocol, Field<&CPaxelWTR::m_protocol>, &I::put_Protocol)
              .Type(VT_I2)
              .Saved(kPage),
          PropGet(u"Version", kVersion, &I::get_Version),
          PropGet(u"SrvErrCode", kSrvErrCode, &I::get_SrvErrCode, {u"type", u"index"}),
          PropGet(u"SrvErrMsg", kSrvErrMsg, &I::get_SrvErrMsg, {u"type", u"index"}),
          PropGet(u"SrvErrCount", kSrvErrCount, &I::get_SrvErrCount, {u"type"}),
          FieldProp<I>(u"Compress", kCompress, Field<&CPaxelWTR::m_compress>, &I::put_Compress)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"TreatNoChangeAsError", kTreatNoChangeAsError, Field<&CPaxelWTR::m_treatNoChangeAsError>,
                       &I::put_TreatNoChangeAsError)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"ParamEncode", kParamEncode, Field<&CPaxelWTR::m_paramEncode>, &I::put_ParamEncode)
              .Type(VT_BOOL)
              .Saved(kPage),
          FieldPropGet<I>(u"Status", kStatus, Field<&CPaxelWTR::m_status>),
          PropGet(u"StatusDetail", kStatusDetail, &I::get_StatusDetail),
          FieldProp<I>(u"Name", kName, Field<&CPaxelWTR::m_name>, &I::put_Name),
          FieldProp<I>(u"Capture", kCapture, Field<&CPaxelWTR::m_capture>, &I::put_Capture).Type(VT_BOOL),
          Prop(u"ExtProp", kExtProp, &I::get_ExtProp, &I::put_ExtProp, {u"name", Optional(u"param")}),
          FieldProp<I>(u"TimeOut", kTimeOut, Field<&CPaxelWTR::m_timeOut>, &I::put_TimeOut).Saved().NotWritten(),
          Method(u"AddNotifySink", kAddNotifySink, &I::AddNotifySink, {u"sink"}),
          Method(u"RemoveNotifySink", kRemoveNotifySink, &I::RemoveNotifySink, {u"sink"}),
          Method(u"Do", kDo, &I::Do, {u"name", Optional(u"param")}),
          FieldProp<I>(u"PacketSecurity", kPacketSecurity, Field<&CPaxelWTR::m_packetSecurity>, &I::put_PacketSecurity)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"StandardCD", kStandardCD, Field<&CPaxelWTR::m_standardCD>, &I::put_StandardCD)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          FieldProp<I>(u"UseEncrypt", kUseEncrypt, Field<&CPaxelWTR::m_useEncrypt>, &I::put_UseEncrypt)
              .Type(VT_BOOL)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"EncryptMethod", kEncryptMethod, Field<&CPaxelWTR::m_encryptMethod>, &I::put_EncryptMethod)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"RSAPK", kRSAPK, Field<&CPaxelWTR::m_rsapk>, &I::put_RSAPK).Saved(kPage).NotWritten(),
          FieldProp<I>(u"RunTimeCheck", kRunTimeCheck, Field<&CPaxelWTR::m_runTimeCheck>, &I::put_RunTimeCheck)
              .SavedAs(u"RUNTIMECHECK", kPage)
              .NotWritten(),
          FieldProp<I>(u"SendUUIDKey", kSendUUIDKey, Field<&CPaxelWTR::m_sendUUIDKey>, &I::put_SendUUIDKey)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"SyncLoad", kSyncLoad, Field<&CPaxelWTR::m_syncLoad>, &I::put_SyncLoad)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"SendDataHeader", kSendDataHeader, Field<&CPaxelWTR::m_sendDataHeader>, &I::put_SendDataHeader)
              .Saved(kPage)
              .NotWritten(),
          FieldProp<I>(u"UUIDKeyType", kUUIDKeyType, Field<&CPaxelWTR::m_uuidKeyType>, &I::put_UUIDKeyType)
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
  using com::PropertyEntry;
  static const com::ControlClass cls{
      .coclass = {CLSID_QvLogicalTR,
                  u"QvLogicalTR",
                  {{&LogicalTrTable, IMPLTYPEFLAG_FDEFAULT},
                   {&LogicalTrEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
                   {&LogicalTrNotifyTable, IMPLTYPEFLAG_FSOURCE}},
                  true},
      // PARAM tags, in the order they are read.
      .properties = com::SavedProperties(LogicalTrTable(), {{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX},
                                                            {u"_cy", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentY}}),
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
