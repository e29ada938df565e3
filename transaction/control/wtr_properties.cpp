// The properties of the transaction: stored by their put rules (TRUE only
// at -1 for some, any non-zero value for others), marked for saving by the
// rule of each, and making the control configured (Status 1) where the
// texts of a post are set.
#include "common/size_check.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "wtr.h"

namespace folio::transaction {

using namespace common::transaction_dispid;
using core::Answer;
using core::Bstr;
using core::BstrView;

namespace {

bool IsTrue(VARIANT_BOOL value) { return value == VARIANT_TRUE; }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && core::WcsIEqualAscii(text.substr(0, prefix.size()), prefix);
}

}  // namespace

HRESULT CPaxelWTR::put_Text(BSTR newVal) { return Keep(m_text, Bstr(BstrView(newVal)), false, kText); }

HRESULT CPaxelWTR::put_Name(BSTR newVal) { return Keep(m_name, Bstr(BstrView(newVal)), false, kName); }

HRESULT CPaxelWTR::put_Action(BSTR newVal) {
  m_workAction = Bstr(BstrView(newVal));
  return Keep(m_action, Bstr(BstrView(newVal)), SysStringLen(newVal) > 0, kAction, true);
}

HRESULT CPaxelWTR::put_KeyName(BSTR newVal) {
  return Keep(m_keyName, Bstr(BstrView(newVal)), SysStringLen(newVal) > 0, kKeyName, true);
}

HRESULT CPaxelWTR::put_KeyValue(BSTR newVal) {
  return Keep(m_keyValue, Bstr(BstrView(newVal)), SysStringLen(newVal) > 0, kKeyValue, true);
}

HRESULT CPaxelWTR::put_ServerIP(BSTR newVal) {
  if (SysStringLen(newVal) > 0) Saved().Mark(kServerIP);
  // An overlong address is refused with a box; the one before stays.
  if (common::TxtCheckSizeOver(newVal, kServerIpLimit, u"ServerIP")) return S_OK;
  std::u16string server(BstrView(newVal));
  for (auto [scheme, secure] : {std::pair{u"http://", false}, std::pair{u"https://", true}}) {
    const std::u16string_view prefix(scheme);
    if (!StartsWithNoCase(server, prefix)) continue;
    m_sslFlag = secure;
    server.erase(0, prefix.size());
    if (!server.empty() && server.back() == u'/') server.pop_back();
    break;
  }
  if (!server.empty()) m_serverGiven = true;
  m_serverIp = Bstr(server);
  m_status = kStatusConfigured;
  return S_OK;
}

HRESULT CPaxelWTR::put_StatusResetType(short newVal) {
  return Keep(m_statusResetType, newVal, newVal != 0, kStatusResetType);
}

HRESULT CPaxelWTR::put_SendNullData(VARIANT_BOOL newVal) {
  return Keep(m_sendNullData, newVal, IsTrue(newVal), kSendNullData);
}

HRESULT CPaxelWTR::put_Parameters(BSTR newVal) {
  m_workParameters = Bstr(BstrView(newVal));
  return Keep(m_parameters, Bstr(BstrView(newVal)), SysStringLen(newVal) > 0, kParameters, true);
}

HRESULT CPaxelWTR::put_SSLFlag(VARIANT_BOOL newVal) { return Keep(m_sslFlag, IsTrue(newVal), IsTrue(newVal), kSSLFlag); }

HRESULT CPaxelWTR::put_SecurityID(BSTR newVal) {
  if (SysStringLen(newVal) > 0) Saved().Mark(kSecurityID);
  if (core::WcsIEqualAscii(BstrView(newVal), m_securityId.view())) return S_OK;
  m_securityId = Bstr(BstrView(newVal));
  return S_OK;
}

HRESULT CPaxelWTR::put_MakeSessionKey(VARIANT_BOOL newVal) {
  return Keep(m_makeSessionKey, newVal, !IsTrue(newVal), kMakeSessionKey);
}

HRESULT CPaxelWTR::put_Protocol(short newVal) {
  if (newVal != 0) Saved().Mark(kProtocol);
  if (newVal == m_protocol) return S_OK;
  if (FireOnRequestEdit(kProtocol) == S_FALSE) return S_FALSE;
  m_protocol = newVal;
  SetDirty(true);
  FireOnChanged(kProtocol);
  return S_OK;
}

HRESULT CPaxelWTR::put_Compress(VARIANT_BOOL newVal) { return Keep(m_compress, newVal, false, kCompress); }

HRESULT CPaxelWTR::put_TreatNoChangeAsError(VARIANT_BOOL newVal) {
  return Keep(m_treatNoChangeAsError, IsTrue(newVal), false, kTreatNoChangeAsError);
}

HRESULT CPaxelWTR::put_ParamEncode(VARIANT_BOOL newVal) {
  return Keep(m_paramEncode, newVal, newVal != VARIANT_FALSE, kParamEncode);
}

HRESULT CPaxelWTR::put_Capture(VARIANT_BOOL newVal) { return Keep(m_capture, newVal, false, kCapture); }

HRESULT CPaxelWTR::put_TimeOut(LONG newVal) {
  if (newVal <= 0) return S_OK;  // a post always has a time-out
  return Keep(m_timeOut, newVal, false, kTimeOut);
}

HRESULT CPaxelWTR::put_PacketSecurity(VARIANT_BOOL newVal) {
  return Keep(m_packetSecurity, newVal, false, kPacketSecurity);
}

HRESULT CPaxelWTR::put_StandardCD(VARIANT_BOOL newVal) { return Keep(m_standardCD, newVal, false, kStandardCD); }

HRESULT CPaxelWTR::put_UseEncrypt(VARIANT_BOOL newVal) { return Keep(m_useEncrypt, newVal, false, kUseEncrypt); }

HRESULT CPaxelWTR::put_EncryptMethod(BSTR newVal) {
  return Keep(m_encryptMethod, Bstr(BstrView(newVal)), false, kEncryptMethod);
}

HRESULT CPaxelWTR::put_RSAPK(BSTR newVal) { return Keep(m_rsapk, Bstr(BstrView(newVal)), false, kRSAPK); }

HRESULT CPaxelWTR::put_RunTimeCheck(VARIANT_BOOL newVal) {
  return Keep(m_runTimeCheck, IsTrue(newVal), false, kRunTimeCheck);
}

HRESULT CPaxelWTR::put_SendUUIDKey(VARIANT_BOOL newVal) {
  return Keep(m_sendUUIDKey, IsTrue(newVal), false, kSendUUIDKey);
}

HRESULT CPaxelWTR::put_SyncLoad(VARIANT_BOOL newVal) { return Keep(m_syncLoad, IsTrue(newVal), false, kSyncLoad); }

HRESULT CPaxelWTR::put_SendDataHeader(VARIANT_BOOL newVal) {
  return Keep(m_sendDataHeader, IsTrue(newVal), false, kSendDataHeader);
}

HRESULT CPaxelWTR::put_UUIDKeyType(LONG newVal) { return Keep(m_uuidKeyType, newVal, false, kUUIDKeyType); }

}  // namespace folio::transaction
