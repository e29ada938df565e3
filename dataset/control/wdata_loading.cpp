// Loading: DataID, Reset and Append.
#include "core/wtext.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_dispid;
using namespace common::dataset_event;

namespace {
constexpr size_t kMaxUrl = 2083;
constexpr int kErrorUrlSizeOver = 50082;
constexpr std::u16string_view kXmlAdapterPrefix = u"XMLAdapter://";

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && core::WcsIEqualAscii(text.substr(0, prefix.size()), prefix);
}
}  // namespace

HRESULT CPaxelWData::put_DataID(BSTR newVal) {
  // A null text is the empty one: clearing DataID is no error.
  std::u16string_view text = core::BstrView(newVal);
  if (text.size() > kMaxUrl) {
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
  if (!StartsWithNoCase(m_dataId.view(), kXmlAdapterPrefix) && (m_cacheLoad || m_loading) &&
      m_lastDataId.view() == m_dataId.view())
    return S_OK;
  if (m_hugeRecord && StartFrameLoad()) return S_OK;
  m_store.ClearAll();
  m_currentRow = -1;
  if (m_dataId.empty()) return S_OK;
  return StartLoad(false);
}

// The download, the local-database and the XML-adapter routes are not
// built yet.
HRESULT CPaxelWData::StartLoad(bool) { return E_NOTIMPL; }

HRESULT CPaxelWData::Append() { return E_NOTIMPL; }

}  // namespace folio::dataset
