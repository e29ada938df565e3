// The text area's download: Reset starts it, the data routine gathers the
// bytes and puts them into the window at the end, the status routine ends
// a failed one.
#include "common/browser_window.h"
#include "core/codepage.h"
#include "net/urlmon.h"
#include "textarea/textarea_messages.h"
#include "win/cursor.h"
#include "win/win.h"
#include "wtextarea.h"

namespace folio::textarea {

// ---- The wait cursor ------------------------------------------------------------------------

// While downloading, the browser's window holds the mouse and the wait
// cursor shows.
void CPaxelWTextArea::BeginWait() {
  if (m_waiting) return;
  if (HWND browser = common::GetBrowserServerWindow()) SetCapture(browser);
  m_savedCursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  m_waiting = true;
}

void CPaxelWTextArea::EndWait() {
  if (!m_waiting) return;
  m_waiting = false;
  SetCursor(m_savedCursor);
  ReleaseCapture();
}

// ---- Reset ------------------------------------------------------------------------------------

HRESULT CPaxelWTextArea::Reset() {
  BOOL userMode = TRUE;
  if (SUCCEEDED(GetAmbientUserMode(&userMode)) && !userMode) return S_OK;
  if (m_src.view().empty()) {
    if (m_rich) SetWindowTextW(m_rich, u"");
    ApplyFont();
    ApplyTextColor();
    m_modified = false;
    return S_OK;
  }
  com::ComPtr<CPaxelWTextArea> hold(this);  // the page may let go of the control as it hears
  // A new download replaces the one before: that one is heard no more.
  if (m_callback) {
    com::ComPtr<Callback> old = std::move(m_callback);
    old->Detach();
    old->Abort(false);
  }
  m_received.clear();
  m_result = S_OK;
  const std::u16string src(m_src.view());
  BeginWait();
  com::ComPtr<Callback> callback;
  HRESULT hr = Callback::CreateInstance(std::addressof(callback));
  if (SUCCEEDED(hr) && callback) {
    m_callback = callback;
    m_downloading = true;
    DWORD flags = m_syncLoad ? BINDF_DIRECT_READ : BINDF_DIRECT_READ | BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
    flags |= m_cacheLoad ? BINDF_GETFROMCACHE_IF_NET_FAIL | BINDF_NEEDFILE
                         : BINDF_PRAGMA_NO_CACHE | BINDF_NOWRITECACHE | BINDF_GETNEWESTVERSION;
    // Relative to the page; the cross-domain rule applies on a page.
    hr = callback->StartAsyncDownload(this, PageCodePage(), &CPaxelWTextArea::OnDownloadData,
                                      &CPaxelWTextArea::OnDownloadStatus, src.c_str(), ClientSite(), flags, true, true);
  }
  // A download that could not start, or a synchronous one that has failed
  // already, names its URL (the failure took Src away).
  if (FAILED(hr) || m_result == E_FAIL) {
    SetError(kErrPath, src);
    if (callback) {
      callback->Detach();
      callback->Abort(false);
    }
    if (m_callback == callback) m_callback = nullptr;
    m_downloading = false;
    EndWait();
    FireEvent(event::kOnDownFailed);
    m_result = E_FAIL;
    return S_OK;
  }
  m_modified = false;
  return S_OK;
}

void CPaxelWTextArea::EndDownload(Callback* callback) {
  m_downloading = false;
  if (m_callback.get() == callback) {
    m_callback->Detach();
    m_callback = nullptr;
  }
}

// ---- The download's routines --------------------------------------------------------------------

void CPaxelWTextArea::OnDownloadData(Callback* callback, const char* bytes, DWORD count) {
  if (callback != m_callback.get() || !m_downloading) return;
  com::ComPtr<CPaxelWTextArea> hold(this);
  if (bytes && count) {
    if (m_result != S_OK) return;
    // More than the window can hold is a failure, not a growing buffer.
    bool kept = m_received.size() + count <= kDownloadLimit;
    if (kept) {
      try {
        m_received.append(bytes, count);
      } catch (const std::bad_alloc&) {
        kept = false;
      }
    }
    if (!kept) {
      m_received.clear();
      m_received.shrink_to_fit();
      m_result = E_FAIL;
      SetError(kErrBuffer);
      FireEvent(event::kOnDownFailed);
      callback->Abort(false);
    }
    return;
  }
  // The end.
  if (m_result == S_OK) {
    EndWait();
    const LONG size = m_received.empty() ? 0 : static_cast<LONG>(m_received.size() + 1);
    FireEvent(event::kOnDownCompleted, {core::Variant(static_cast<int>(size))});
  }
  EndWait();
  // Downloaded text is read in the system's code page.
  if (!m_received.empty()) {
    SetWindowTextNarrow(m_received, CP_ACP);
    m_reference = m_received;
  } else if (m_rich) {
    SetWindowTextW(m_rich, u"");
  }
  ApplyFont();
  ApplyTextColor();
  m_received.clear();
  m_received.shrink_to_fit();
  m_modified = false;
  EndDownload(callback);
  if (m_result == S_OK) FireEvent(event::kOnLoadCompleted);
}

void CPaxelWTextArea::OnDownloadStatus(Callback* callback, LONG code, LPCWSTR) {
  if (code == BINDSTATUS_REDIRECTING) return;  // news, not a failure
  if (callback != m_callback.get() || !m_downloading) return;
  com::ComPtr<CPaxelWTextArea> hold(this);
  if (m_result != S_OK) {
    // The failure was told already (the buffer's): the download just ends.
    EndWait();
    EndDownload(callback);
    return;
  }
  m_result = E_FAIL;
  m_received.clear();
  m_received.shrink_to_fit();
  m_src = core::Bstr();
  EndWait();
  EndDownload(callback);
  FireEvent(event::kOnDownCompleted, {core::Variant(0)});
  FireEvent(event::kOnDownFailed);
}

}  // namespace folio::textarea
