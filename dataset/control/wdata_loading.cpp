// Loading: DataID, Reset and Append, and the request URL a load sends.
#include "common/session_key.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/request_url.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_dispid;
using namespace common::dataset_event;

namespace {
constexpr int kErrorUrlSizeOver = 50082;
constexpr int kErrorCannotEncrypt = 51020;
const std::u16string kUnsupportedMethodText = u"지원하지 않는 암호화 방식입니다.";
const std::u16string kBadPublicKeyText = u"잘못된 RSAPK입니다.";
}  // namespace

HRESULT CPaxelWData::put_DataID(BSTR newVal) {
  // A null text is the empty one: clearing DataID is no error.
  std::u16string_view text = core::BstrView(newVal);
  if (text.size() > kMaxDataIdLength) {
    ReportError(kErrorUrlSizeOver);
    FireScript(kOnLoadError);
    text = {};
  }
  if (text == m_dataId.view()) return S_OK;
  m_dataId = core::Bstr(text);
  m_rawDataId = core::Bstr(text);
  m_status = 1;
  if (m_logical) {
    if (!m_follower) m_follower = com::Make<common::CPaxelDataset>();
    if (m_follower) {
      m_follower->Connect(this, m_dataId.get(), 0, 1);
      m_followed = m_follower->Source();
    }
  }
  if (!text.empty()) Saved().Mark(kDataID);
  return S_OK;
}

HRESULT CPaxelWData::Reset() {
  m_dataId = m_rawDataId;
  if (!InUserMode()) return S_OK;
  if (m_codePage == 0) ReadPageCodePage();
  m_errorMsg.Reset();
  m_errorCode = 0;
  m_appendLoad = VARIANT_FALSE;
  m_answerForm = 0;
  m_status = 3;
  m_headerText.clear();
  if (m_logical) {
    BuildCrossTab();
    return S_OK;
  }
  if (RouteOf(m_dataId.view()) != LoadRoute::kXmlAdapter && (m_cacheLoad || m_loading) &&
      m_lastDataId.view() == m_dataId.view())
    return S_OK;
  if (m_hugeRecord && StartFrameLoad()) return S_OK;
  Store().ClearAll();
  m_currentRow = -1;
  if (m_dataId.empty()) return S_OK;
  return StartLoad(false);
}

HRESULT CPaxelWData::Append() {
  if (!InUserMode()) return S_OK;
  if (m_codePage == 0) ReadPageCodePage();
  if (m_logical || m_headerText.empty()) return Reset();
  m_appendLoad = VARIANT_TRUE;
  m_answerForm = 0;
  m_errorCode = 0;
  m_errorMsg.Reset();
  m_status = 3;
  if ((m_cacheLoad || m_loading) && m_lastDataId.view() == m_dataId.view()) return S_OK;
  if (m_dataId.empty()) return S_OK;
  return StartLoad(true);
}

HRESULT CPaxelWData::StartLoad(bool append) {
  if (!BeginLoad(append)) return E_FAIL;
  if (!append && m_ext.dataDump) PrepareDataDump();
  if (!BuildRequestUrl(append)) return S_OK;
  if (RouteOf(m_dataId.view()) == LoadRoute::kLocalDb) return LocalDbRoute();
  if (!append && RouteOf(m_dataId.view()) == LoadRoute::kXmlAdapter) return XmlAdapterRoute();
  return DownloadRoute(append);
}

bool CPaxelWData::BuildRequestUrl(bool append) {
  core::Bstr version;
  get_Version(&version);
  std::u16string url = AddClientMark(m_dataId.view(), version.view());
  if (m_sendUUIDKey) {
    GUID guid{};
    CoCreateGuid(&guid);
    url = AddUuidKey(url, UuidKeyText(guid, m_uuidKeyType));
  }
  if (!append && m_runTimeCheck) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    m_runTimeText += u"&SP-ST=" + RunTimeStamp(now);
  }
  if (!append && m_useEncrypt) {
    common::EncipheredLoadRequest request =
        common::PrepareEncipheredLoad(m_encryptMethod.view(), core::ToNarrow(m_rsapk.view(), CP_UTF8));
    m_sessionKey = request.sessionKey;
    m_answer.settings.sessionKey = m_sessionKey;
    if (request.status != common::EncipheredLoadStatus::kReady) {
      // The load cannot be made as asked: it fails, and says why, rather
      // than leave the data set waiting for a load that never starts.
      const std::u16string detail = request.status == common::EncipheredLoadStatus::kUnsupportedMethod
                                        ? kUnsupportedMethodText
                                        : request.status == common::EncipheredLoadStatus::kBadPublicKey
                                              ? kBadPublicKeyText
                                              : std::u16string();
      m_dataId = core::Bstr(url);
      FailStart(kErrorCannotEncrypt, &detail);
      return false;
    }
    url += core::ToWide(request.urlAddition, CP_UTF8);
  }
  m_dataId = core::Bstr(url);
  return true;
}

}  // namespace folio::dataset
