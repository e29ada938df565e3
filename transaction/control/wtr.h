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
#include "common/dataset_interfaces.h"
#include "common/design_view.h"
#include "common/localdb_interfaces.h"
#include "common/post_callback.h"
#include "common/security_sink.h"
#include "common/thread_timer.h"
#include "common/transaction_interfaces.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "transaction/answer_reader.h"
#include "transaction/key_value.h"
#include "transaction/web_post.h"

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
inline constexpr int kErrorNoResources = 50013;        // "Not enough resources for processing. ..."
inline constexpr int kErrorFormat = 50014;             // "An error occurred in formats while loading the data."
inline constexpr int kErrorKeyValue = 50042;           // "An error has occurred in the key value property format."
inline constexpr int kErrorDispatchCall = 50044;       // "System error in IDispatch calls."
inline constexpr int kErrorRowKept = 50086;            // "The data set kept its current row: ..."
inline constexpr int kErrorPluginSessionKey = 51000;   // "Cannot Make SessionKey in Tr's Post Methods"
inline constexpr int kErrorEncodeParameters = 51010;   // "Failed to encode Tr's Parameters Values"
inline constexpr int kErrorEncrypt = 51020;            // "Cannot Encrypt data."
inline constexpr int kErrorTimedOut = 50073;           // "Connection has timed out."
inline constexpr int kErrorRedirected = 50075;         // "Currently connected server occur an error by ..."
inline constexpr int kErrorNoServer = 50076;           // "Cannot Find Web Server."
inline constexpr int kErrorNotAccomplished = 50077;    // "Failed to accomplish service."
inline constexpr int kTextNoXmlDocument = 30063;       // "Failed in creating XMLDOMDocument instance!"

// The time-out timer's id, and the bind flags of a post that waits for its
// answer and of one that does not.
inline constexpr UINT kTimeOutTimerId = 50001;
inline constexpr DWORD kSyncPostFlags = 0xB0;
inline constexpr DWORD kAsyncPostFlags = 0x22033;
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

class CPaxelWTR final : public com::Object<com::DispatchImpl<ILogicalTr, LogicalTrTable>, com::Control<LogicalTrClass>,
                                           com::SupportErrorInfoImpl<ILogicalTr>, common::DesignTimeView>,
                        public common::CPaxelSecurityNotifyImpl {
 public:
  using com::ControlCore::GetExtent;  // IOleObject's, beside the view's
  CPaxelWTR();

  // ---- Properties (wtr_properties.cpp) --------------------------------------------
  HRESULT put_Text(BSTR newVal) override;
  HRESULT put_Action(BSTR newVal) override;
  HRESULT put_KeyName(BSTR newVal) override;
  HRESULT put_KeyValue(BSTR newVal) override;
  HRESULT put_ServerIP(BSTR newVal) override;
  HRESULT put_StatusResetType(short newVal) override;
  HRESULT put_SendNullData(VARIANT_BOOL newVal) override;
  HRESULT put_Parameters(BSTR newVal) override;
  HRESULT put_SSLFlag(VARIANT_BOOL newVal) override;
  HRESULT put_SecurityID(BSTR newVal) override;
  HRESULT put_MakeSessionKey(VARIANT_BOOL newVal) override;
  HRESULT put_Protocol(short newVal) override;
  HRESULT put_Compress(VARIANT_BOOL newVal) override;
  HRESULT put_TreatNoChangeAsError(VARIANT_BOOL newVal) override;
  HRESULT put_ParamEncode(VARIANT_BOOL newVal) override;
  HRESULT put_Name(BSTR newVal) override;
  HRESULT put_Capture(VARIANT_BOOL newVal) override;
  HRESULT put_TimeOut(LONG newVal) override;
  HRESULT put_PacketSecurity(VARIANT_BOOL newVal) override;
  HRESULT put_StandardCD(VARIANT_BOOL newVal) override;
  HRESULT put_UseEncrypt(VARIANT_BOOL newVal) override;
  HRESULT put_EncryptMethod(BSTR newVal) override;
  HRESULT put_RSAPK(BSTR newVal) override;
  HRESULT put_RunTimeCheck(VARIANT_BOOL newVal) override;
  HRESULT put_SendUUIDKey(VARIANT_BOOL newVal) override;
  HRESULT put_SyncLoad(VARIANT_BOOL newVal) override;
  HRESULT put_SendDataHeader(VARIANT_BOOL newVal) override;
  HRESULT put_UUIDKeyType(LONG newVal) override;

  // ---- Results and events (wtr_results.cpp) ----------------------------------------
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

  // ---- The binding (wtr_binding.cpp) --------------------------------------------------
  // Parses KeyValue under KeyName afresh (50042 with its usage when it is
  // malformed) and sets the request's framing; whether it parsed.
  bool ParseKeyValue();
  // The server named a row of a service (older syntax only) or of a page
  // data set: that data set's current row moves to it. 1 when a data set
  // was found and told.
  int MarkErrorRowByService(std::string_view service, LONG row);
  int MarkErrorRowByDataSet(std::optional<std::string_view> elementId, LONG row);
  // ErrorRow (row) read late-bound, then put as RowPosition; a failing call
  // is reported (50044) and answered.
  HRESULT MarkErrorRow(IDispatch* dataSet, LONG row);

  // ---- Protecting a post (wtr_security.cpp) -------------------------------------------
  // Finds the plug-in named by SecurityID anew and asks whether it is
  // ready; says so in a box when it is not ("Failed to init PaxelSecurity!").
  void PreparePlugin();
  // A new session key and its RSA-enciphered form (none when RSAPK cannot
  // encipher it).
  void PrepareSessionKey();

  // ---- The request's parts (wtr_request.cpp) --------------------------------------------
  // Each reports what fails (50013, 51000, 51010, 51020) and answers
  // whether the part was added.
  bool AddServiceNamesPart();
  bool AddControlPart();
  // The data part and the closing boundary.
  bool AddDataPart();

  // ---- Post (wtr_post.cpp) ----------------------------------------------------------------
  // The request of the parsed binding, in its syntax; false when a part
  // failed (reported by the part).
  bool BuildRequest();
  // ServerIP and the working Action from the page's address and Action.
  void DeriveAddressFromPage();
  // The local database of the page named by Action (trimmed, ASCII case
  // ignored): the first such element answering ILocalDB and ILocalDBDataBuf.
  bool FindLocalDB();
  // The request handed to the local database under the time-out; its
  // answer read at once.
  bool SendToLocalDB(std::string_view body);
  // The local database's whole answer: read as a post's answer is, without
  // a transfer to end.
  void OnLocalDBAnswer(const char* bytes, LONG size);
  // A post ended before anything was sent: its callback goes, no outcome
  // follows from it.
  void EndWithoutAnswer();
  const std::optional<std::u16string>& PreviousRunTime() const { return m_previousRunTime; }
  std::u16string_view WorkAction() const { return m_workAction.view(); }

  // ---- Sending (wtr_transfer.cpp) --------------------------------------------------------
  using PostCallback = common::CPaxelBindStatusCallback2<CPaxelWTR>;
  // The time-out timer of posts.
  common::CThreadTimer& DownloadTimer() { return m_timer; }
  // A new callback for the post starting now (the one before is let go):
  // receiving, no bind result yet, Status 3. False when none could be made.
  bool NewCallback();
  // Posts the body to the address of ServerIP and Action (waiting for the
  // answer with SyncLoad) under the time-out; the dump of DbgSaveData
  // "send" gets the body. False, with the send-failed flag, when the post
  // could not start or its binding failed.
  bool SendRequest(std::string_view body);
  // The callback's status routine: a redirection (50075 with the new
  // location), a time-out (50073) or a failure (50076 with its text) ends
  // the post; the callback is let go, so nothing more of it is heard.
  void OnBindStatus(PostCallback* callback, LONG code, LPCWSTR text);
  // On the page's thread, when a post's wait ran out.
  static void OnTimeOut(void* owner, UINT id);
  bool SendFailed() const { return m_sendFailed; }
  HRESULT BindResult() const { return m_bindResult; }
  PostCallback* CurrentCallback() const { return m_callback.get(); }

  // ---- The answer (wtr_answer.cpp) --------------------------------------------------------
  // The callback's data routine: every chunk, then (null, 0) at the end.
  // Only the current post's callback is heard; its end decides an
  // asynchronous post.
  void OnResponseData(PostCallback* callback, const char* bytes, DWORD count);
  // How a post ends, once: the completion step when the answer succeeded
  // and nothing failed; else `failure` (replacing an earlier error's texts
  // when `always`).
  void TakeOutcome(int failure, bool always);
  // The completion step: outputs loaded, inputs reset, every page data set
  // of the binding delivered (else 50042), then the result text and
  // OnSuccess.
  void CompletePost();
  const AnswerReader& Reader() const { return m_reader; }

  // ---- Gathering and delivering (wtr_walks.cpp) ---------------------------------------
  // Direction 1 before the post (inputs gathered; older syntax: their
  // parts added), 0 after the answer (outputs loaded, inputs reset unless
  // outputsOnly).
  HRESULT VisitDataSets(int direction, bool outputsOnly);
  bool HasChanges() const { return m_hasChanges; }

  // ---- For the control's own code and its tests ----------------------------------------
  // A post begins: OnFail may fire again, nothing stops the answer, and the
  // result of the post before is cleared.
  void BeginPost();
  KeyValueBinding& Binding() { return m_binding; }
  CWebPost2& Request() { return m_post; }
  const std::string& SessionKey() const { return m_sessionKey; }
  UINT PageCodePage() const { return m_codePage; }
  bool StopOnError() const { return m_stopOnError; }
  // A new post: OnFail may fire again, errors stop nothing yet.
  void BeginResults();

 protected:
  ~CPaxelWTR() override;

  // The property bag writes only the marked properties, without the extent.
  HRESULT PersistSaveExtent(com::PropertyEntry::Kind, VARIANT*) override { return E_NOTIMPL; }

 private:
  // The table binds the plain properties to their fields.
  friend const com::DispatchTable& LogicalTrTable();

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
  // Stops the post under way, if any, and lets go of its callback.
  void ReleaseCallback();
  // The answer of the current post has ended: its callback goes, and an
  // asynchronous post takes its outcome.
  void EndTransfer();

  // What the answer does to the post.
  class AnswerTarget final : public AnswerSink {
   public:
    explicit AnswerTarget(CPaxelWTR& owner) : m_owner(owner) {}
    void Error(int code, std::optional<std::u16string> detail) override;
    void Result(int code, std::optional<std::u16string> text, bool serverResult) override;
    bool DeliverPart(std::string_view name, std::string_view body, char part, char kind) override;
    bool BeginPart(std::string_view name, char part, char kind, long long bodySize) override;
    void FeedPart(std::string_view bytes) override;
    void EndPart(bool whole) override;
    bool DeliverMessageDataSet(std::string_view name, std::string_view wrapped) override;
    void MarkErrorRow(std::string_view service, LONG row) override;
    void NoXmlDocument() override;
    DecipheredBody Decipher(std::string_view body) override;

   private:
    // The first entry receiving output for the page data set.
    CKeyValueInfo* OutputEntry(std::string_view name);
    // A part's bytes stored by the entry, then handed to the data sets.
    void Deliver(std::string_view name, std::string_view bytes, char position, char kind);
    CPaxelWTR& m_owner;
    // The part whose body goes to its data set as it comes (BeginPart).
    struct PartStream {
      com::ComPtr<IDataSetBufStream> dataSet;
      std::string name;
      char kind = 0;
      bool endAfter = false;  // a table in one packet: the end follows its rows
      bool failed = false;    // a piece the data set could not take
    };
    std::optional<PartStream> m_part;
  };

  // ---- Gathering and delivering (wtr_walks.cpp) ---------------------------------------
  struct BinaryBuffer {
    std::string bytes;
    LONG size = 0;  // -1: the data set failed, reported
    LONG rows = 0;
  };
  HRESULT VisitBindings(int direction, bool outputsOnly);
  HRESULT VisitPairs(int direction);
  HRESULT GatherInput(IDispatch* element, CKeyValueInfo& entry);
  BinaryBuffer GetBinaryBuffer(IDispatch* dataSet, const CKeyValueInfo& entry);
  HRESULT AddServicePart(IDispatch* element, std::u16string_view id, const std::string& service);
  HRESULT ResetInput(IDispatch* element, CKeyValueInfo& entry);
  HRESULT ResetPairDataSet(IDispatch* element);
  HRESULT LoadOutput(IDispatch* element, CKeyValueInfo& entry);
  void PutBuffer(IDispatch* dataSet, const CKeyValueInfo& entry);
  // "ResetStatus" or "Reset" by StatusResetType.
  HRESULT CallReset(IDispatch* dataSet);
  // FALSE when the data set refuses to leave its current row (E_FAIL).
  HRESULT ReadSyncData(IDispatch* dataSet, std::u16string_view id);
  // A late-bound call without arguments; its failure is reported (50044)
  // unless the name is unknown.
  HRESULT CallByName(IDispatch* object, std::u16string_view name, WORD flags, VARIANT* result);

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

  bool StandardCD() const { return m_standardCD == VARIANT_TRUE; }

  // ---- The binding and the request -------------------------------------------------------
  KeyValueBinding m_binding;
  CWebPost2 m_post;

  // ---- Security: the plug-in's sink created with the control, the plug-in's
  // crypto interface and readiness for the running post, the session key
  // of UseEncrypt and its enciphered form.
  com::ComPtr<common::CPaxelSecurity> m_security = com::Make<common::CPaxelSecurity>();
  com::ComPtr<IQvSecurityCrypto> m_crypto;
  bool m_pluginReady = false;
  std::string m_sessionKey;
  std::optional<std::string> m_encipheredSessionKey;

  // ---- The transfer: the current callback (one reference), the timer, and
  // what the post learnt of its transfer.
  com::ComPtr<PostCallback> m_callback;
  common::CThreadTimer m_timer;
  bool m_receiving = false;  // the answer is taken only while set
  HRESULT m_bindResult = S_OK;
  bool m_sendFailed = false;
  bool m_outcomeTaken = false;  // the post has ended with its outcome
  bool m_hasChanges = false;    // the post has something to send
  AnswerTarget m_answerTarget{*this};
  AnswerReader m_reader{m_answerTarget};

  // ---- Post: the run-time timings of this post and of the last that sent
  // with RunTimeCheck (never cleared), the route, the local database found.
  class CaptureScope;
  std::u16string m_runTimeText;
  std::optional<std::u16string> m_previousRunTime;
  bool m_localRoute = false;
  com::ComPtr<ILocalDBDataBuf> m_localDb;

  // ---- Diagnosis copies ------------------------------------------------------------------
  DumpSettings m_dumps;
};

}  // namespace folio::transaction
