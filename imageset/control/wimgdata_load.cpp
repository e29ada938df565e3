// Loading: Reset, the download's data and error routines, reading the
// answer into the picture table, and the events and notifications that go
// with them.
#include <memory>

#include "common/browser_window.h"
#include "common/data_messages.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "net/urlmon.h"
#include "win/cursor.h"
#include "win/input.h"
#include "wimgdata.h"

namespace folio::imageset {

using namespace common::imageset_event;

namespace {

constexpr int kFailedMoniker = 30045;
constexpr int kLoading = 30046;
constexpr int kPathError = 30047;
constexpr char16_t kAllocationFailed[] = u"Data Buffer Allocation Fail.";
constexpr std::u16string_view kClientMark = u"X-UIClient=N40/I";

}  // namespace

std::u16string AddImageClientMark(std::u16string_view dataId, std::u16string_view version) {
  const std::size_t question = dataId.find(u'?', 1);
  std::u16string_view base = dataId, query;
  bool hasQuery = false;
  if (question != std::u16string_view::npos) {
    base = dataId.substr(0, question);
    query = dataId.substr(question + 1);
    hasQuery = true;
  }
  bool marked = false;
  for (std::size_t i = 0; !marked && i + kClientMark.size() <= query.size(); ++i)
    marked = core::WcsIEqualAscii(query.substr(i, kClientMark.size()), kClientMark);
  std::u16string url(base);
  if (marked) {
    url += u'?';
    url += query;
    return url;
  }
  url += u'?';
  url += kClientMark;
  url += version;
  if (hasQuery && !query.empty()) {
    url += u'&';
    url += query;
  }
  return url;
}

CPaxelWImgData::~CPaxelWImgData() {
  if (m_callback) {
    m_callback->Abort(false);
    m_callback->Detach();
    m_callback = nullptr;
  }
  TakeDownWaitCursor();
  m_sinks.clear();
}

void CPaxelWImgData::OnClientSiteChanged() {
  UINT codePage = 0;
  GetAmbientCodePage(&codePage);
  m_codePage = common::NormalizePageCodePage(codePage);
}

bool CPaxelWImgData::InUserMode() {
  BOOL userMode = FALSE;
  return SUCCEEDED(GetAmbientUserMode(&userMode)) && userMode;
}

HRESULT CPaxelWImgData::Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
  HRESULT hr = com::PersistImpl::Load(pPropBag, pErrorLog);
  if (SUCCEEDED(hr) && InUserMode()) Reset();
  return hr;
}

HRESULT CPaxelWImgData::Load(IStream* pStm) {
  HRESULT hr = com::PersistImpl::Load(pStm);
  if (SUCCEEDED(hr) && InUserMode()) Reset();
  return hr;
}

// ---- Events -------------------------------------------------------------------------------

void CPaxelWImgData::Fire(DISPID event, LONG rows) {
  if (event == kOnLoadCompleted) FireEvent(event, {core::Variant(rows)});
  else FireEvent(event);
}

void CPaxelWImgData::NotifySinks(DISPID notification, LONG rows) {
  // From a copy that holds each sink: a sink may leave (or others) while
  // the sinks are told.
  const std::vector<com::ComPtr<IImageSetNotify>> sinks = m_sinks;
  for (const com::ComPtr<IImageSetNotify>& sink : sinks) {
    switch (notification) {
      case kNotifyLoadStarted: sink->OnLoadStarted(); break;
      case kNotifyLoadCompleted: sink->OnLoadCompleted(rows); break;
      default: sink->OnLoadError(); break;
    }
  }
}

void CPaxelWImgData::SetMessage(int message, std::u16string_view after) {
  char text[2048];
  common::LoadMessageText(common::DataMessageCatalog(), m_codePage, message, text, sizeof text);
  std::u16string wide = core::ToWide(text, m_codePage ? m_codePage : CP_ACP);
  wide += after;
  m_errorMsg = core::Bstr(wide);
}

void CPaxelWImgData::LoadError() {
  Fire(kOnLoadError);
  NotifySinks(kNotifyLoadError);
}

void CPaxelWImgData::ReportLoadError(int message) {
  SetMessage(message);
  LoadError();
}

// ---- The wait cursor ------------------------------------------------------------------------

void CPaxelWImgData::PutUpWaitCursor() {
  if (m_waitCursor) {
    SetCursor(m_savedCursor);
    ReleaseCapture();
  }
  if (HWND browser = common::GetBrowserServerWindow()) SetCapture(browser);
  HCURSOR replaced = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (!m_waitCursor) m_savedCursor = replaced;
  m_waitCursor = true;
}

void CPaxelWImgData::TakeDownWaitCursor() {
  if (!m_waitCursor) return;
  m_waitCursor = false;
  SetCursor(m_savedCursor);
  ReleaseCapture();
}

// ---- Reset ------------------------------------------------------------------------------------

HRESULT CPaxelWImgData::Reset() {
  if (!InUserMode() || m_dataId.empty()) return S_OK;
  PutUpWaitCursor();

  // A new load replaces the one before: that download stops.
  if (m_callback) {
    com::ComPtr<Callback> old = std::move(m_callback);
    old->Detach();
    old->Abort(false);
  }
  com::ComPtr<Callback> created;
  if (FAILED(Callback::CreateInstance(std::addressof(created))) || !created) {
    TakeDownWaitCursor();
    ReportLoadError(kFailedMoniker);
    return S_OK;
  }
  m_callback = created;
  com::ComPtr<Callback> callback = created;
  m_loadResult = S_OK;
  m_loading = true;
  m_answer.Clear();

  DWORD flags = BINDF_DIRECT_READ;
  if (!m_syncLoad) flags |= BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
  flags |= m_cacheLoad ? BINDF_NEEDFILE | BINDF_GETFROMCACHE_IF_NET_FAIL
                       : BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE | BINDF_PRAGMA_NO_CACHE;
  SetMessage(kLoading);
  // The mark and the version travel with the URL; DataID keeps them, so a
  // later Reset does not add them again.
  m_dataId = core::Bstr(AddImageClientMark(m_dataId.view(), ImageSetVersion()));

  // The image set does not apply the cross-domain rule to its answers.
  HRESULT hr = callback->StartAsyncDownload(this, m_codePage, &CPaxelWImgData::OnDownloadData,
                                            &CPaxelWImgData::OnDownloadError, m_dataId.get(), ClientSite(), flags,
                                            true, false);
  if (m_loadResult != S_OK) return S_OK;  // a synchronous load failed and has said so
  if (SUCCEEDED(hr)) {
    TakeDownWaitCursor();
    Fire(kOnLoadStarted);
    NotifySinks(kNotifyLoadStarted);
    return S_OK;
  }
  SetMessage(kPathError, std::u16string(m_dataId.view()) + u"]");
  if (m_callback == callback) {
    callback->Abort(false);
    EndLoad();
  }
  TakeDownWaitCursor();
  LoadError();
  m_loadResult = E_FAIL;
  return S_OK;
}

void CPaxelWImgData::EndLoad() {
  m_loading = false;
  m_answer.Clear();
  if (m_callback) {
    m_callback->Detach();
    m_callback = nullptr;
  }
}

// ---- The download's routines --------------------------------------------------------------------

void CPaxelWImgData::OnDownloadData(Callback* callback, const char* bytes, DWORD count) {
  if (callback != m_callback.get() || !m_loading) return;
  com::ComPtr<IImageSet> hold(this);  // the script may let go of the image set while it hears of the load
  if (bytes && count) {
    if (!m_answer.Append(std::string_view(bytes, count))) {
      m_errorMsg = core::Bstr(std::u16string_view(kAllocationFailed));
      LoadError();
      callback->Abort(false);
      return;
    }
    PutUpWaitCursor();
    if (m_answer.Protocol() == 0) {
      AnswerStatus status = m_answer.Recognise();
      if (status.kind == AnswerStatus::kReported) {
        // The answer cannot be read: the load ends here.
        m_loadResult = E_FAIL;
        SetMessage(status.message);
        EndLoad();
        TakeDownWaitCursor();
        LoadError();
        callback->Abort(false);
      }
    }
    return;
  }
  if (m_answer.Protocol() == 0) {
    m_loadResult = E_FAIL;
    ReportLoadError(m_answer.UnrecognisedEnd());
  }
  if (m_loadResult == S_OK) {
    TakeDownWaitCursor();
    ReadAnswer();
  }
  if (m_callback.get() == callback) EndLoad();
  TakeDownWaitCursor();
}

void CPaxelWImgData::ReadAnswer() {
  m_table.Clear();
  AnswerStatus status = m_answer.Read(m_table, m_codePage);
  if (m_answer.ErrorCode()) m_errorCode = *m_answer.ErrorCode();
  if (m_answer.ErrorText()) m_errorMsg = core::Bstr(*m_answer.ErrorText());
  if (status.ok()) {
    const LONG rows = m_table.RowCount();
    Fire(kOnLoadCompleted, rows);
    NotifySinks(kNotifyLoadCompleted, rows);
    return;
  }
  if (status.kind == AnswerStatus::kReported) ReportLoadError(status.message);
  else if (status.kind == AnswerStatus::kLoadError) LoadError();
  Fire(kOnDataError);
}

void CPaxelWImgData::OnDownloadError(Callback* callback, LONG code, LPCWSTR) {
  if (callback != m_callback.get()) return;
  // A redirection is no error: the download goes on.
  if (code == BINDSTATUS_REDIRECTING) return;
  com::ComPtr<IImageSet> hold(this);
  m_loadResult = E_FAIL;
  EndLoad();
  // The message of a download under way would otherwise be left to explain
  // the failure: the path that failed is named instead, as when the
  // download cannot start.
  SetMessage(kPathError, std::u16string(m_dataId.view()) + u"]");
  m_dataId = core::Bstr();
  TakeDownWaitCursor();
  LoadError();
}

}  // namespace folio::imageset
