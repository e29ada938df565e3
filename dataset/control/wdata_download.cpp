// Downloads: how a load begins, its download through the URL monikers, the
// time-out, and how the answer loader's events are carried out on the page.
#include <memory>

#include "com/registry.h"
#include "common/bind_status_callback.h"
#include "common/data_messages.h"
#include "common/message_catalog.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/request_url.h"
#include "net/file_url.h"
#include "net/page_reach.h"
#include "wdata.h"
#include "win/msgbox.h"

namespace folio::dataset {

using namespace common::dataset_event;

namespace {

constexpr UINT kLoadTimerId = 50001;
constexpr int kErrorUrlSizeOver = 50082;

// The data set's settings, under HKEY_LOCAL_MACHINE.
constexpr char16_t kDataSetSettingsKey[] = u"SOFTWARE\\Folio\\DataSet";

// "MaxInflatedMB" (REG_DWORD): the most a compressed packet body of an
// answer may inflate to, in MiB; missing or 0 gives the default.
unsigned long long MaxInflatedSize() {
  DWORD megabytes = 0;
  if (com::RegGetDword(HKEY_LOCAL_MACHINE, kDataSetSettingsKey, u"MaxInflatedMB", &megabytes) != ERROR_SUCCESS ||
      megabytes == 0)
    return kDefaultMaxInflatedSize;
  return static_cast<unsigned long long>(megabytes) << 20;
}

std::u16string LocalTimeStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return RunTimeStamp(now);
}

}  // namespace

void CPaxelWData::LetGoOfDownloads() {
  m_timer.Stop();
  ReleaseDownload();
  for (auto& download : m_leavingDownloads) download->Detach();
  m_leavingDownloads.clear();
}

void CPaxelWData::ReleaseDownload() {
  com::ComPtr<DownloadCallback> download = std::move(m_download);
  if (!download) return;
  download->Abort(false);
  // Its binding may still report its stop: the callback must not outlive
  // the data set holding its pointer to it.
  std::erase_if(m_leavingDownloads, [](const auto& d) { return d->Stopped(); });
  if (!download->Stopped()) m_leavingDownloads.push_back(std::move(download));
}

bool CPaxelWData::BeginLoad(bool append) {
  m_sinksTold = m_pageTold = true;
  ReleaseDownload();
  if (FAILED(DownloadCallback::CreateInstance(std::addressof(m_download))) || !m_download) return false;
  ++m_loadSerial;
  m_loading = true;
  m_sinksTold = m_pageTold = false;
  m_loadResult = S_OK;
  m_currentRow = -1;
  if (!append) NotifyLoadStarted();
  SyncBufferContext();
  if (append) m_answer.HeaderText() = m_headerText;
  // Append reads an "XMLAdapter://" DataID through the download too.
  const LoadRoute route = RouteOf(m_dataId.view());
  m_answer.settings.maxInflatedSize = MaxInflatedSize();
  m_answer.BeginLoad(append, route == LoadRoute::kDownload || (append && route == LoadRoute::kXmlAdapter));
  FromAnswerLoader();
  m_timer.Start(this, kLoadTimerId, static_cast<UINT>(m_timeOut), &CPaxelWData::OnLoadTimeOut, true);
  return true;
}

std::optional<std::u16string> CPaxelWData::LoadedLocalFile(std::u16string_view url) {
  if (!ClientSite()) return std::nullopt;
  const std::u16string resolved = ResolveAgainstPage(url);
  if (net::PageReachOf(common::ContainerUrl(ClientSite()), resolved) != net::PageReach::kLocalFile) return std::nullopt;
  // The dialog proposes the file, without the marks of the request.
  const std::u16string address = resolved.substr(0, resolved.find(u'?'));
  const std::optional<std::string> file =
      ScriptFile(net::FileUrlToPath(address).value_or(address), shell::ScriptFileAccess::kRead);
  if (!file) return std::u16string();
  const std::u16string path = core::Utf8ToUtf16(*file);
  return net::PathToFileUrl(path).value_or(path);
}

HRESULT CPaxelWData::DownloadRoute(bool append) {
  std::u16string url(m_dataId.view());
  if (!append && m_hasLastRunTime) url += m_lastRunTimeText;
  m_answer.settings.dataId = std::u16string(m_dataId.view());
  // A file of this machine that the page may not read itself is read only
  // as its user chooses it; any other address is the page's own fetch.
  const std::optional<std::u16string> chosen = LoadedLocalFile(url);
  if (chosen && chosen->empty()) {
    FailStart(kErrorDownload);
    return S_FALSE;
  }
  if (chosen) url = *chosen;
  const unsigned serial = m_loadSerial;
  com::ComPtr<DownloadCallback> download = m_download;
  const DWORD flags = LoadBindFlags(append, m_syncLoad != VARIANT_FALSE, m_cacheLoad != VARIANT_FALSE);
  HRESULT hr =
      download->StartAsyncDownload(this, m_codePage, &CPaxelWData::OnDownloadData, &CPaxelWData::OnDownloadStatus,
                                   url.c_str(), ClientSite(), flags, true, false, chosen.has_value());
  // A script that heard a synchronous download's end may have started
  // another load: this one is over.
  if (serial != m_loadSerial) return S_OK;
  if (!append && hr == E_UNEXPECTED && download->UrlTooLong()) {
    m_timer.Stop();
    ReportError(kErrorUrlSizeOver);
    FireScript(kOnLoadError);
    return S_FALSE;
  }
  if (!append && m_runTimeCheck) m_runTimeText += u"&SP-BT=" + LocalTimeStamp();
  // A synchronous download runs to its end inside the start. When the load
  // has ended meanwhile (completed, failed with its reason, or ended by the
  // answer's result line, whose download comes back aborted), its outcome
  // and its error have been told as an asynchronous load tells them: the
  // server's message is not replaced by a failed download.
  if (m_answer.Ended()) return S_OK;
  if (FAILED(hr) || m_answer.LastLoadResult() != S_OK) FailStart(kErrorDownload);
  return S_OK;
}

void CPaxelWData::FailStart(int error, const std::u16string* detail) {
  m_timer.Stop();
  ToAnswerLoader();
  LoadEvents events = m_answer.StartFailed(error, detail);
  FromAnswerLoader();
  RunLoadEvents(events);
}

void CPaxelWData::OnDownloadData(DownloadCallback* callback, const char* bytes, DWORD count) {
  if (callback != m_download.get()) return;
  if (bytes && count) CopyReceived(bytes, count);
  ToAnswerLoader();
  LoadStep step = bytes ? m_answer.Receive(bytes, count) : m_answer.ReceiveEnd();
  FromAnswerLoader();
  RunLoadStep(step);
}

void CPaxelWData::OnDownloadStatus(DownloadCallback* callback, LONG code, LPCWSTR text) {
  if (callback != m_download.get()) return;
  ToAnswerLoader();
  LoadEvents events = m_answer.DownloadStatus(code, text ? text : u"");
  FromAnswerLoader();
  RunLoadEvents(events);
}

void CPaxelWData::OnLoadTimeOut(void* owner, UINT) {
  auto* self = static_cast<CPaxelWData*>(owner);
  self->m_timer.Stop();
  if (self->m_download) self->m_download->Abort(true);
}

void CPaxelWData::ToAnswerLoader() {
  SyncBufferContext();
  m_answer.currentRow = m_currentRow;
  m_answer.settings.useEncrypt = m_useEncrypt != VARIANT_FALSE;
  m_answer.settings.sessionKey = m_sessionKey;
  m_answer.settings.protocol = m_protocol;
  m_answer.settings.dataId = std::u16string(m_dataId.view());
  m_answer.settings.rawSave = m_ext.rawSave;
}

void CPaxelWData::FromAnswerLoader() {
  m_currentRow = m_answer.currentRow;
  m_loading = m_answer.Loading();
  m_loadResult = m_answer.LastLoadResult();
  m_answerForm = m_answer.Form();
  m_appendLoad = m_answer.Appending() ? VARIANT_TRUE : VARIANT_FALSE;
  m_headerText = m_answer.HeaderText();
  m_lastDataId = core::Bstr(m_answer.LastCompletedDataId());
}

void CPaxelWData::RunLoadEvents(const LoadEvents& events) {
  const unsigned serial = m_loadSerial;
  for (const LoadEvent& e : events) {
    if (serial != m_loadSerial) return;
    switch (e.kind) {
      case LoadEvent::kAbortDownload:
        if (m_download) m_download->Abort(false);
        break;
      case LoadEvent::kReleaseDownload: ReleaseDownload(); break;
      case LoadEvent::kMessageBox: {
        char text[1024];
        common::LoadMessageText(common::DataMessageCatalog(), m_codePage, static_cast<int>(e.value), text,
                                sizeof text);
        const std::u16string wide = core::ToWide(text, m_codePage);
        MessageBoxW(nullptr, wide.c_str(), e.text.c_str(), MB_OK);
        break;
      }
      default:
        if (e.notice == LoadNotice::kLoadCompleted && e.kind == LoadEvent::kNotifySinks) m_sinksTold = true;
        if ((e.notice == LoadNotice::kLoadCompleted || e.notice == LoadNotice::kLoadError) &&
            e.kind == LoadEvent::kFirePage)
          m_pageTold = true;
        CarryOutLoadEvents(LoadEvents{e});
        break;
    }
  }
}

void CPaxelWData::RunLoadStep(const LoadStep& step) {
  const unsigned serial = m_loadSerial;
  RunLoadEvents(step.events);
  if (step.completes && serial == m_loadSerial) CompleteLoad();
}

void CPaxelWData::CompleteLoad() {
  // In file-backed mode the load's record file is finished once, before the
  // view reads it: filter, sort and sums need the finished file.
  if (m_hugeRecord) m_stores.Frame().Finish();
  RefreshView();
  if (m_runTimeCheck) {
    m_runTimeText += u"&SP-ET=" + LocalTimeStamp();
    m_lastRunTimeText = std::move(m_runTimeText);
    m_hasLastRunTime = true;
    m_runTimeText.clear();
  }
  ToAnswerLoader();
  LoadEvents events = m_answer.CompleteLoad();
  FromAnswerLoader();
  RunLoadEvents(events);
}

}  // namespace folio::dataset
