// The pictures of an output request: fetched once pagination has
// registered them, before the request goes on to its output.
#include <memory>
#include <string_view>
#include <vector>

#include "common/message_catalog.h"
#include "core/codepage.h"
#include "download_dialog.h"
#include "net/bind_status.h"
#include "report/report_messages.h"
#include "win/input.h"
#include "wrep.h"

namespace folio::report {

std::u16string CPaxelWRep::MessageText(int number) const {
  return common::LoadMessageTextW(ReportMessageCatalog(), PageCodePage(), number);
}

HWND CPaxelWRep::ProgressWindow() const { return m_download ? m_download->Window() : nullptr; }

void CPaxelWRep::StartImageDownloads() {
  const UINT codePage = PageCodePage();
  std::vector<std::string_view> urls;
  for (int i = 0; i < m_images.Count(); ++i) urls.push_back(m_images.Entry(i)->Url());

  if (AllInternetSources(urls)) {
    std::vector<CDownLoadDlg::Job> jobs;
    const std::u16string page = common::ContainerUrl(ClientSite());
    for (int i = 0; i < m_images.Count(); ++i)
      jobs.push_back({m_images.Entry(i), core::ToWide(m_images.Entry(i)->Url(), codePage), page});
    CDownLoadDlg dialog(this);
    dialog.RunWorker(GetActiveWindow(), std::move(jobs));
    FinishAction();
    return;
  }

  // The buffer's pictures are fetched before GetBuffer answers, and are
  // held to the page's cross-domain rule: the document goes to script.
  const bool buffer = m_action == kActionBuffer;
  DWORD flags = buffer ? BINDF_FWD_BACK : BINDF_FWD_BACK | BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
  flags |= m_imagSyncFlag == VARIANT_TRUE ? BINDF_PRAGMA_NO_CACHE | BINDF_NOWRITECACHE | BINDF_GETNEWESTVERSION
                                          : BINDF_ENFORCERESTRICTED | BINDF_NEEDFILE;
  m_imageBindFlags = flags;
  m_downloadPending = false;
  m_images.SetOwner(this);
  if (m_download) m_download->Close();
  m_download = std::make_unique<CDownLoadDlg>(this);
  m_download->Open(GetActiveWindow());
  SetDownloadCount(m_images.Remaining());

  bool started = false;
  // A synchronous download may end the request inside its start: the
  // entries are walked by index and the walk stops then.
  for (int i = 0; i < m_images.Count(); ++i) {
    CFileDown* entry = m_images.Entry(i);
    if (!entry || !IsDownloadedSource(entry->Url())) continue;
    if (started && !m_downloadPending) break;
    m_downloadPending = true;
    started = true;
    com::ComPtr<CImageCallback> callback;
    if (FAILED(CImageCallback::CreateInstance(std::addressof(callback)))) continue;
    entry->SetCallback(callback);
    const std::u16string url = core::ToWide(entry->Url(), codePage);
    const HRESULT hr = callback->StartAsyncDownload(this, codePage, &CReportSink::OnImageData,
                                                    &CReportSink::OnDownloadError, url.c_str(), ClientSite(), flags,
                                                    true, buffer);
    // A download that could not start ends at once, without a picture.
    if (FAILED(hr) && m_downloadPending && entry->Callback() == callback.get())
      m_images.OnData(callback.get(), nullptr, 0);
  }
  if (!started) FinishAction();
}

void CPaxelWRep::OnImageData(CImageCallback* callback, const char* data, DWORD length) {
  if (m_downloadPending) m_images.OnData(callback, data, length);
}

// A failure ends the download: its picture is complete without bytes
// (50070 follows when none arrived).
void CPaxelWRep::OnDownloadError(CImageCallback* callback, LONG code, LPCWSTR text) {
  if (code == BINDSTATUS_REDIRECTING || !m_downloadPending) return;
  const std::u16string detail = text ? core::ToWide(core::ToNarrow(text, PageCodePage()), PageCodePage()) : u"";
  ReportError(kErrLoading, detail);
  if (m_downloadPending) m_images.OnData(callback, nullptr, 0);
}

void CPaxelWRep::SetDownloadCount(int count) {
  if (!m_download) return;
  m_download->SetCount(count);
  if (count == 0) m_download->Close();
}

void CPaxelWRep::CancelImageDownloads() {
  if (!m_downloadPending) return;
  FinishAction();
}

}  // namespace folio::report
