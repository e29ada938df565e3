// CPaxelWTR: the transaction as a page sees it, the COM face of QvLogicalTR.
// Scripts configure it by PARAMs and properties, call Post, and learn the
// outcome from Status, ErrorCode, ErrorMsg and the events OnSuccess and
// OnFail, which also reach the objects registered with AddNotifySink.
//
// Layout: every member of ILogicalTr is declared here once; its body lives
// in the source file of the concern it belongs to (wtr_<concern>.cpp), and
// the state each concern keeps sits in its own block below.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/com.h"
#include "common/security_sink.h"
#include "common/transaction_interfaces.h"
#include "core/bstr.h"
#include "core/variant.h"

namespace folio::transaction {

// The tables that describe the class (wtr_class.cpp).
const com::DispatchTable& LogicalTrTable();
const com::DispatchTable& LogicalTrEventsTable();
const com::DispatchTable& LogicalTrNotifyTable();
const com::ControlClass& LogicalTrClass();
com::ClassRegistration LogicalTrRegistration();

// Status values.
inline constexpr LONG kStatusCreated = 0;
inline constexpr LONG kStatusConfigured = 1;
inline constexpr LONG kStatusFailed = 2;
inline constexpr LONG kStatusPosting = 3;
inline constexpr LONG kStatusDone = 4;

// Catalogue numbers the control reports.
inline constexpr int kResultSucceeded = 50000;         // "Succeeded."
inline constexpr int kErrorDispatchCall = 50044;       // "System error in IDispatch calls."
inline constexpr int kServerIpLimit = 256;             // characters of ServerIP

// The diagnosis copies of ExtProp "SaveData" and Do "DbgSaveData".
struct DumpSettings {
  bool saveData = false;       // ExtProp "SaveData": each post's answer into a file of its own
  std::u16string saveDataPath;  // the file of the running post
  bool saveDataPrepared = false;
  bool useActionBlank = false;  // ExtProp "UseActionBlank": blanks of Action kept when it is split
  bool sendDump = false;        // Do "DbgSaveData" send: every request body appended
  std::u16string sendDumpPath;
  bool receiveDump = false;  // Do "DbgSaveData" receive: every answer chunk appended
  std::u16string receiveDumpPath;
};

class CPaxelWTR final : public com::Object<com::DispatchImpl<ILogicalTr, LogicalTrTable>,
                                           com::Control<LogicalTrClass>, com::SupportErrorInfoImpl<ILogicalTr>>,
                        public common::CPaxelSecurityNotifyImpl {
 public:
  CPaxelWTR();

  // ---- Properties (wtr_properties.cpp) --------------------------------------------
  HRESULT put_Text(BSTR newVal) override;
  HRESULT get_Text(BSTR* pVal) override;
  HRESULT get_Action(BSTR* pVal) override;
  HRESULT put_Action(BSTR newVal) override;
  HRESULT get_KeyName(BSTR* pVal) override;
  HRESULT put_KeyName(BSTR newVal) override;
  HRESULT get_KeyValue(BSTR* pVal) override;
  HRESULT put_KeyValue(BSTR newVal) override;
  HRESULT get_ServerIP(BSTR* pVal) override;
  HRESULT put_ServerIP(BSTR newVal) override;
  HRESULT get_StatusResetType(short* pVal) override;
  HRESULT put_StatusResetType(short newVal) override;
  HRESULT get_SendNullData(VARIANT_BOOL* pVal) override;
  HRESULT put_SendNullData(VARIANT_BOOL newVal) override;
  HRESULT get_Parameters(BSTR* pVal) override;
  HRESULT put_Parameters(BSTR newVal) override;
  HRESULT get_SSLFlag(VARIANT_BOOL* pVal) override;
  HRESULT put_SSLFlag(VARIANT_BOOL newVal) override;
  HRESULT get_SecurityID(BSTR* pVal) override;
  HRESULT put_SecurityID(BSTR newVal) override;
  HRESULT get_MakeSessionKey(VARIANT_BOOL* pVal) override;
  HRESULT put_MakeSessionKey(VARIANT_BOOL newVal) override;
  HRESULT get_Protocol(short* pVal) override;
  HRESULT put_Protocol(short newVal) override;
  HRESULT get_Compress(VARIANT_BOOL* pVal) override;
  HRESULT put_Compress(VARIANT_BOOL newVal) override;
  HRESULT get_TreatNoChangeAsError(VARIANT_BOOL* pVal) override;
  HRESULT put_TreatNoChangeAsError(VARIANT_BOOL newVal) override;
  HRESULT get_ParamEncode(VARIANT_BOOL* pVal) override;
  HRESULT put_ParamEncode(VARIANT_BOOL newVal) override;
  HRESULT get_Name(BSTR* pVal) override;
  HRESULT put_Name(BSTR newVal) override;
  HRESULT get_Capture(VARIANT_BOOL* pVal) override;
  HRESULT put_Capture(VARIANT_BOOL newVal) override;
  HRESULT get_TimeOut(LONG* pVal) override;
  HRESULT put_TimeOut(LONG newVal) override;
  HRESULT get_PacketSecurity(VARIANT_BOOL* pVal) override;
  HRESULT put_PacketSecurity(VARIANT_BOOL newVal) override;
  HRESULT get_StandardCD(VARIANT_BOOL* pVal) override;
  HRESULT put_StandardCD(VARIANT_BOOL newVal) override;
  HRESULT get_UseEncrypt(VARIANT_BOOL* pVal) override;
  HRESULT put_UseEncrypt(VARIANT_BOOL newVal) override;
  HRESULT get_EncryptMethod(BSTR* pVal) override;
  HRESULT put_EncryptMethod(BSTR newVal) override;
  HRESULT get_RSAPK(BSTR* pVal) override;
  HRESULT put_RSAPK(BSTR newVal) override;
  HRESULT get_RunTimeCheck(VARIANT_BOOL* pVal) override;
  HRESULT put_RunTimeCheck(VARIANT_BOOL newVal) override;
  HRESULT get_SendUUIDKey(VARIANT_BOOL* pVal) override;
  HRESULT put_SendUUIDKey(VARIANT_BOOL newVal) override;
  HRESULT get_SyncLoad(VARIANT_BOOL* pVal) override;
  HRESULT put_SyncLoad(VARIANT_BOOL newVal) override;
  HRESULT get_SendDataHeader(VARIANT_BOOL* pVal) override;
  HRESULT put_SendDataHeader(VARIANT_BOOL newVal) override;
  HRESULT get_UUIDKeyType(LONG* pVal) override;
  HRESULT put_UUIDKeyType(LONG newVal) override;

  // ---- Results and events (wtr_results.cpp) ----------------------------------------
  HRESULT get_ErrorCode(LONG* pVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT get_Status(LONG* pVal) override;
  HRESULT get_StatusDetail(LONG* pVal) override;
  HRESULT AddNotifySink(IUnknown* sink) override;
  HRESULT RemoveNotifySink(IUnknown* sink) override;

  // ---- The post (later issues) -------------------------------------------------------
  HRESULT Post() override;
  HRESULT get_SrvErrCode(BSTR type, LONG index, VARIANT* pVal) override;
  HRESULT get_SrvErrMsg(BSTR type, LONG index, BSTR* pVal) override;
  HRESULT get_SrvErrCount(BSTR type, LONG* pVal) override;

  // ---- Extension properties and commands (wtr_extension.cpp) --------------------------
  HRESULT get_ExtProp(BSTR name, VARIANT param, BSTR* pVal) override;
  HRESULT put_ExtProp(BSTR name, VARIANT param, BSTR newVal) override;
  HRESULT Do(BSTR name, VARIANT param) override;

  // ---- The object on its page (wtr_object.cpp) ----------------------------------------
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) override;
  IOleClientSite* NotifySite() override { return ClientSite(); }

  // ---- Reporting, for every concern of the control (wtr_results.cpp) ------------------
  // The one way an error is reported: Status 2, ErrorCode, ErrorMsg
  // ("[TRNS-n] " and the catalogue text in the page's language, then the
  // detail on a new line), and OnFail when it has not fired since the post
  // began; with SendDataHeader the rest of the post's answer is ignored.
  void SetError(int code, std::optional<std::u16string_view> detail = std::nullopt);
  // A result text without an event; Status stays. A server's result takes
  // its own text (or "[TRAN-n] " and the text of 50000); code 0 the text
  // given or "[TRAN-0] Succeeded."; any other code "[TRAN-n] ", its
  // catalogue text and the text on a new line.
  void SetResult(int code, std::optional<std::u16string_view> text = std::nullopt, bool serverResult = false);
  // 50044 with the words of the late-bound call's failure.
  void ReportDispatchError(HRESULT hr);
  // OnSuccess to the page's script, then to the registered sinks.
  void FireSuccess();

  // ---- Diagnosis copies (wtr_extension.cpp) --------------------------------------------
  // Names the save-data file of the post starting now (nothing without an
  // Action) and records whether it can be written.
  void PrepareSaveData();
  // Appends to the save-data file, the send dump or the receive dump when
  // each is on; a file that cannot be written is skipped.
  void AppendSaveData(std::string_view bytes);
  void AppendSendDump(std::string_view bytes);
  void AppendReceiveDump(std::string_view bytes);
  const DumpSettings& Dumps() const { return m_dumps; }

  // ---- For the control's own code and its tests ----------------------------------------
  UINT PageCodePage() const { return m_codePage; }
  bool StopOnError() const { return m_stopOnError; }
  // A new post: OnFail may fire again, errors stop nothing yet.
  void BeginResults();

 protected:
  ~CPaxelWTR() override;

  // The property bag writes only the marked properties, without the extent.
  HRESULT PersistSaveExtent(com::PropertyEntry::Kind, VARIANT*) override { return E_NOTIMPL; }

 private:
  // Stores a property's value, marks it for saving when `mark`, and makes
  // the control configured when `configures`.
  template <class T>
  HRESULT Keep(T& field, T value, bool mark, DISPID dispid, bool configures = false) {
    field = std::move(value);
    if (mark) Saved().Mark(dispid);
    if (configures) m_status = kStatusConfigured;
    return S_OK;
  }
  void ReadPageCodePage();
  // The control's element id on the page (its ambient display name).
  std::u16string ElementId();
  void FireFail();
  void FireToSinks(DISPID id);

  // ---- Properties --------------------------------------------------------------------
  core::Bstr m_text;
  core::Bstr m_name;
  core::Bstr m_action;            // as set
  core::Bstr m_workAction;        // what the post sends to; rebuilt by each post
  core::Bstr m_keyName;
  core::Bstr m_keyValue;
  core::Bstr m_serverIp;          // without its scheme and last "/"
  bool m_serverGiven = false;     // ServerIP once held a value; never cleared
  core::Bstr m_parameters;        // as set
  core::Bstr m_workParameters;    // what the post sends; rebuilt by each post
  short m_statusResetType = 0;
  VARIANT_BOOL m_sendNullData = VARIANT_FALSE;  // any non-zero value counts
  bool m_sslFlag = false;
  core::Bstr m_securityId;
  VARIANT_BOOL m_makeSessionKey = VARIANT_TRUE;  // TRUE only at -1
  short m_protocol = 0;
  VARIANT_BOOL m_compress = VARIANT_FALSE;        // any non-zero value counts
  bool m_treatNoChangeAsError = false;
  VARIANT_BOOL m_paramEncode = VARIANT_FALSE;     // TRUE only at -1
  VARIANT_BOOL m_capture = VARIANT_TRUE;          // any non-zero value counts
  LONG m_timeOut = 120000;
  VARIANT_BOOL m_packetSecurity = VARIANT_FALSE;  // any non-zero value counts
  VARIANT_BOOL m_standardCD = VARIANT_FALSE;      // TRUE only at -1
  VARIANT_BOOL m_useEncrypt = VARIANT_FALSE;      // TRUE only at -1
  core::Bstr m_encryptMethod;
  core::Bstr m_rsapk;
  bool m_runTimeCheck = false;
  bool m_sendUUIDKey = false;
  bool m_syncLoad = true;
  bool m_sendDataHeader = false;
  LONG m_uuidKeyType = 1;
  UINT m_codePage = 0;  // the page's; 0: the system ANSI code page and English texts

  // ---- Results -----------------------------------------------------------------------
  LONG m_errorCode = 0;
  core::Bstr m_errorMsg;
  LONG m_status = kStatusCreated;
  bool m_onFailFired = false;  // OnFail fired since the post began
  bool m_stopOnError = false;  // an error while SendDataHeader: the rest of the answer is ignored
  // Objects registered with AddNotifySink, in registration order, one
  // reference each.
  std::vector<com::ComPtr<ILogicalTrNotify>> m_notifySinks;

  // ---- Security plug-in: the sink created with the control -------------------------------
  com::ComPtr<common::CPaxelSecurity> m_security = com::Make<common::CPaxelSecurity>();

  // ---- Diagnosis copies ------------------------------------------------------------------
  DumpSettings m_dumps;
};

}  // namespace folio::transaction
