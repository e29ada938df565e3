// Post: the checks, the request in either syntax, the send (to the server
// or to a local database of the page), and the outcome; the server address
// taken from the page; the run-time timings; the mouse capture and wait
// cursor held while the post runs.
#include <new>

#include "common/bind_status_callback.h"
#include "common/browser_window.h"
#include "common/localdb_interfaces.h"
#include "common/page_elements.h"
#include "common/request_stamps.h"
#include "common/tokenizers.h"
#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/guid.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "win/cursor.h"
#include "win/input.h"
#include "wtr.h"

namespace folio::transaction {

namespace {

constexpr int kErrorNoServerIp = 50038;  // "The ServerIP property value has not been entered."
constexpr int kErrorNoAction = 50039;    // "The action property value has not been entered."
constexpr int kErrorNoKeyName = 50040;
constexpr int kErrorNoBinding = 50041;
constexpr int kResultNoChange = 50052;

// The texts of the boxes the cipher checks once showed; now the detail of
// their error.
const std::u16string kUnsupportedMethodText = u"지원하지 않는 암호화 방식입니다.";
const std::u16string kBadPublicKeyText = u"잘못된 RSAPK입니다.";

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && core::WcsIEqualAscii(text.substr(0, prefix.size()), prefix);
}

std::u16string Stamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return common::RunTimeStamp(now);
}

// A text cut at "/", blanks dropped unless kept.
std::vector<std::u16string> SplitAtSlash(std::u16string_view text, bool keepBlanks) {
  common::CTextArray parts;
  const std::u16string owned(text);
  common::TxtSplitW(owned.c_str(), parts, u"/", keepBlanks ? 0 : u' ', false, true, false, false);
  std::vector<std::u16string> out;
  for (int i = 0; i < parts.GetCount(); ++i) out.emplace_back(parts.GetAt(i) ? parts.GetAt(i) : u"");
  return out;
}

std::u16string Join(const std::vector<std::u16string>& parts, size_t from, size_t to) {
  std::u16string out;
  for (size_t i = from; i < to && i < parts.size(); ++i) {
    if (i > from) out += u'/';
    out += parts[i];
  }
  return out;
}

}  // namespace

// The mouse capture and the wait cursor of Capture: taken at the start of a
// post, given back once on every way out.
class CPaxelWTR::CaptureScope {
 public:
  explicit CaptureScope(bool take) {
    if (!take) return;
    SetCapture(common::GetBrowserServerWindow());
    m_previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_taken = true;
  }
  ~CaptureScope() { Release(); }
  void Release() {
    if (!m_taken) return;
    m_taken = false;
    SetCursor(m_previous);
    ReleaseCapture();
  }

 private:
  bool m_taken = false;
  HCURSOR m_previous = nullptr;
};

HRESULT CPaxelWTR::Post() {
  com::ComPtr<CPaxelWTR> keep(this);  // a script may let go of the control
  BeginResults();
  m_workAction = m_action;
  m_workParameters = m_parameters;
  if (m_sendUUIDKey) {
    GUID guid{};
    CoCreateGuid(&guid);
    std::u16string parameters(m_workParameters.view());
    parameters += parameters.empty() ? u"X-UUID=" : u",X-UUID=";
    parameters += common::UuidKeyText(guid, m_uuidKeyType);
    m_workParameters = core::Bstr(parameters);
  }
  m_runTimeText.clear();
  if (m_runTimeCheck) {
    const bool query = m_workAction.view().size() > 1 && m_workAction.view().find(u'?', 1) != std::u16string_view::npos;
    m_runTimeText = (query ? u"&SP-ST=" : u"?SP-ST=") + Stamp();
  }
  CaptureScope capture(m_capture != VARIANT_FALSE);
  BeginPost();
  if (!NewCallback()) return E_FAIL;
  if (!m_securityId.empty() && m_packetSecurity != VARIANT_FALSE) PreparePlugin();
  const bool parsed = ParseKeyValue();
  if (m_useEncrypt == VARIANT_TRUE) PrepareSessionKey();
  if (!parsed) return E_FAIL;

  m_localRoute = core::WcsIEqualAscii(core::Trim(m_serverIp.view()), u"localdb");
  if (m_previousRunTime) m_workAction = core::Bstr(std::u16string(m_workAction.view()) + *m_previousRunTime);
  if (!m_localRoute && !m_serverGiven) DeriveAddressFromPage();

  // The checks; each ends the post with its error.
  auto stop = [&](int code, std::optional<std::u16string_view> detail = std::nullopt) {
    SetError(code, detail);
    EndWithoutAnswer();
    return S_OK;
  };
  if (core::ToNarrow(m_serverIp.view(), m_codePage).empty()) return stop(kErrorNoServerIp);
  if (m_workAction.empty()) return stop(kErrorNoAction);
  if (m_keyName.empty()) return stop(kErrorNoKeyName);
  if (m_localRoute && !FindLocalDB()) return stop(kErrorNoAction);
  if (m_useEncrypt == VARIANT_TRUE) {
    // A post that cannot be enciphered as asked fails, and says why, rather
    // than stay posting for ever.
    if (m_encryptMethod.view() != u"SEED") return stop(kErrorEncrypt, kUnsupportedMethodText);
    if (m_sessionKey.empty() || !m_encipheredSessionKey) return stop(kErrorEncrypt, kBadPublicKeyText);
  }
  if (!BuildRequest()) {
    m_status = kStatusFailed;
    EndWithoutAnswer();
    return S_OK;
  }

  // The send step.
  bool anyInput = false;
  for (const CKeyValueInfo& entry : m_binding.entries) anyInput |= entry.direction == kInput;
  if (!anyInput || !m_workParameters.empty()) m_hasChanges = true;
  if (!m_hasChanges && m_sendNullData == VARIANT_FALSE) {
    capture.Release();
    EndWithoutAnswer();
    if (m_treatNoChangeAsError) {
      SetError(kResultNoChange);
    } else {
      m_status = kStatusDone;
      SetResult(kResultNoChange);
      FireSuccess();
    }
    return S_OK;
  }
  if (m_dumps.saveData) PrepareSaveData();
  if (m_runTimeCheck) m_runTimeText += u"&SP-BT=" + Stamp();
  // A waited post has read its answer when the send returns; its success
  // flag is the answer reader's, which the outcome below consults.
  m_post.Send([this](std::string_view body) { return m_localRoute ? SendToLocalDB(body) : SendRequest(body); });
  if (m_runTimeCheck) {
    m_runTimeText += u"&SP-ET=" + Stamp();
    m_previousRunTime = m_runTimeText;
    m_runTimeText.clear();
  }
  capture.Release();
  if (m_sendFailed) {
    m_outcomeTaken = true;
    SetError(kErrorNoServer);
  } else if (m_syncLoad || m_localRoute) {
    // A post that waited has its answer: success, or the post's failure
    // over what the answer reported.
    TakeOutcome(kErrorNotAccomplished, true);
  }
  return S_OK;
}

void CPaxelWTR::EndWithoutAnswer() {
  m_outcomeTaken = true;
  m_receiving = false;
  ReleaseCallback();
}

bool CPaxelWTR::BuildRequest() {
  m_post.Reset();
  if (m_binding.syntaxMode == 0) {
    if (m_binding.pairs.GetCount() == 0) {
      SetError(kErrorNoBinding);
      return false;
    }
    if (!AddServiceNamesPart() || FAILED(VisitDataSets(1, false)) || !m_post.AddClosing()) {
      m_post.Reset();
      return false;
    }
    return true;
  }
  if (m_binding.entries.empty()) {
    SetError(kErrorNoBinding);
    return false;
  }
  for (CKeyValueInfo& entry : m_binding.entries) entry.Reset();
  if (!AddControlPart() || FAILED(VisitDataSets(1, false)) || !AddDataPart()) {
    for (CKeyValueInfo& entry : m_binding.entries) entry.Reset();
    m_post.Reset();
    return false;
  }
  return true;
}

void CPaxelWTR::DeriveAddressFromPage() {
  LPWSTR url = nullptr;
  if (FAILED(common::GetContainerUrl(ClientSite(), &url)) || !url) return;
  const std::u16string page(url);
  CoTaskMemFree(url);
  m_serverIp = core::Bstr(page);
  const bool keepBlanks = m_dumps.useActionBlank;
  const std::vector<std::u16string> pageParts = SplitAtSlash(page, keepBlanks);
  if (pageParts.empty()) return;
  size_t hostAt = 0;
  if (StartsWithNoCase(pageParts[0], u"http") || StartsWithNoCase(pageParts[0], u"file")) {
    hostAt = 2;
    if (StartsWithNoCase(pageParts[0], u"https")) m_sslFlag = true;
  }
  if (hostAt >= pageParts.size()) return;
  const std::u16string& host = pageParts[hostAt];
  const std::u16string_view action = m_workAction.view();
  const std::vector<std::u16string> actionParts = SplitAtSlash(action, keepBlanks);
  if (action.empty()) return;
  std::u16string combined = host;
  if (action.front() == u'/') {
    combined += u"/" + Join(actionParts, 1, actionParts.size());
  } else {
    combined += u"/";
    for (size_t i = hostAt + 1; i + 1 < pageParts.size(); ++i) combined += pageParts[i] + u"/";
    combined += Join(actionParts, 0, actionParts.size());
  }
  const std::vector<std::u16string> parts = SplitAtSlash(combined, true);
  if (parts.empty()) return;
  m_serverIp = core::Bstr(parts[0]);
  m_workAction = core::Bstr(u"/" + Join(parts, 1, parts.size()));
}

bool CPaxelWTR::FindLocalDB() {
  m_localDb = nullptr;
  com::ComPtr<ILocalDBDataBuf> buffer;
  if (FAILED(common::FindPageElement(ClientSite(), core::Trim(m_workAction.view()), ILocalDB::iid,
                                     ILocalDBDataBuf::iid, buffer.put_void())))
    return false;
  m_localDb = buffer;
  return true;
}

bool CPaxelWTR::SendToLocalDB(std::string_view body) {
  AppendSendDump(body);
  if (!m_localDb || body.size() >= static_cast<size_t>(LONG_MAX)) {
    m_sendFailed = true;
    return false;
  }
  std::string request;
  try {
    request.assign(body);  // ends with its terminating zero
  } catch (const std::bad_alloc&) {
    m_sendFailed = true;
    return false;
  }
  com::ComPtr<ILocalDBDataBuf> database = m_localDb;
  m_timer.Start(this, kTimeOutTimerId, static_cast<UINT>(m_timeOut), &CPaxelWTR::OnTimeOut, false);
  LPSTR answer = nullptr;
  LONG size = 0;
  const HRESULT hr = database->TRData(request.data(), static_cast<LONG>(body.size()), &answer, &size);
  m_timer.Stop();
  OnLocalDBAnswer(answer, size);
  CoTaskMemFree(answer);
  if (FAILED(hr)) m_sendFailed = true;
  return SUCCEEDED(hr);
}

void CPaxelWTR::OnLocalDBAnswer(const char* bytes, LONG size) {
  const std::string_view answer = bytes && size > 0 ? std::string_view(bytes, static_cast<size_t>(size))
                                                    : std::string_view();
  AppendSaveData(answer);
  // The answer comes whole and at once: no transfer to end or complete.
  if (m_receiving) {
    m_reader.TakeWhole(answer);
    m_post.SetSuccess(m_reader.Success());
  }
  m_receiving = false;
  ReleaseCallback();
}

}  // namespace folio::transaction
