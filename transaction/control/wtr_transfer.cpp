// Sending a post: the callback of each post, the address and bind flags,
// the time-out timer, and what the binding reports about itself. Every
// call comes on the page's thread, the timer's too.
#include "core/codepage.h"
#include "core/wtext.h"
#include "wtr.h"

namespace folio::transaction {

namespace {

// Texts of the page's code page reach the catalogue's detail at most this long.
constexpr size_t kDetailBytes = 2047;

}  // namespace

bool CPaxelWTR::NewCallback() {
  ReleaseCallback();
  if (FAILED(PostCallback::CreateInstance(std::addressof(m_callback))) || !m_callback) return false;
  m_receiving = true;
  m_bindResult = S_OK;
  m_outcomeTaken = false;
  m_reader.Begin(m_protocol, m_codePage, m_binding.syntaxMode);
  m_post.SetSuccess(false);
  m_status = kStatusPosting;
  return true;
}

void CPaxelWTR::ReleaseCallback() {
  if (!m_callback) return;
  com::ComPtr<PostCallback> leaving = std::move(m_callback);
  m_callback = nullptr;
  leaving->Abort(false);
  leaving->Detach();
}

bool CPaxelWTR::SendRequest(std::string_view body) {
  const std::u16string url = RequestUrl(m_serverIp.view(), m_sslFlag, m_workAction.view());
  const DWORD flags = m_syncLoad ? kSyncPostFlags : kAsyncPostFlags;
  AppendSendDump(body);
  m_timer.Start(this, kTimeOutTimerId, static_cast<UINT>(m_timeOut), &CPaxelWTR::OnTimeOut, false);
  HRESULT hr = E_FAIL;
  if (com::ComPtr<PostCallback> callback = m_callback) {
    core::Bstr version;
    get_Version(&version);
    hr = callback->StartPost(this, m_codePage, &CPaxelWTR::OnResponseData, &CPaxelWTR::OnBindStatus, url.c_str(),
                             ClientSite(), body, flags, version.view());
  }
  // The answer ended it (a result packet, a fault in the answer): the stop
  // of its binding that followed is no failure of the send.
  if (FAILED(hr) && !m_receiving && SUCCEEDED(m_bindResult)) hr = S_OK;
  // A post that never started has no wait to keep.
  if (FAILED(hr)) m_timer.Stop();
  if (FAILED(hr) || FAILED(m_bindResult)) m_sendFailed = true;
  return SUCCEEDED(hr);
}

void CPaxelWTR::OnBindStatus(PostCallback* callback, LONG code, LPCWSTR text) {
  if (!callback || callback != m_callback.get()) return;
  com::ComPtr<CPaxelWTR> keep(this);  // a script may let go of the control
  m_bindResult = E_FAIL;
  const std::u16string_view said = text ? std::u16string_view(text) : std::u16string_view();
  if (code == BINDSTATUS_REDIRECTING) {
    std::string location = core::ToNarrow(said, m_codePage);
    location.resize(core::CutToBytes(location, kDetailBytes, m_codePage));
    SetError(kErrorRedirected, core::ToWide(location, m_codePage));
  } else if (said.size() >= 7 && core::WcsIEqualAscii(said.substr(0, 7), u"TimeOut")) {
    SetError(kErrorTimedOut);
  } else {
    // A post that failed after it started ends here, with what went wrong.
    SetError(kErrorNoServer, said);
  }
  // Later chunks of this post are ignored.
  ReleaseCallback();
}

void CPaxelWTR::OnTimeOut(void* owner, UINT) {
  auto* self = static_cast<CPaxelWTR*>(owner);
  self->m_timer.Stop();
  if (self->m_callback) self->m_callback->Abort(true);
}

}  // namespace folio::transaction
