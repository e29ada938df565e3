// CPaxelBindStatusCallback2<T>: the download callback's twin that posts a
// body. It binds the URL through the site's bind host as the download does
// (common/bind_status_callback.h), sends the body with the POST verb and
// the headers of a transaction request, and hands its owner every chunk of
// the answer as it arrives and (null, 0) at the end. It never applies the
// cross-domain rule: a transaction posts to the server it names, which may
// not be the page's.
//
// The owner T gives the data routine (callback, bytes, count) and the
// status routine (callback, code, text: 3 for a redirection, else an
// HRESULT, "TimeOut" after a time-out), and holds the time-out timer:
//   CThreadTimer& DownloadTimer();
// started for the post before StartPost; the callback keeps the wait's
// token, begins the wait anew on every response, progress and chunk, and
// stops only its own wait when the binding stops.
#pragma once

#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "com/global_memory.h"
#include "common/bind_status_callback.h"

namespace folio::common {

// The boundary of a transaction's multipart body.
inline constexpr std::string_view kTransactionBoundary = "mellow77&quartzel&tavrel&pilgor&rondel&19981231";

// The request headers of a post, each ended by CR LF: its multipart form
// with that boundary, and the client tag with the control's version.
std::u16string PostRequestHeaders(std::u16string_view clientVersion);

// The size of BINDINFO as the posting callback reports it, whatever this
// platform's layout of the structure.
inline constexpr ULONG kPostBindInfoSize = 84;

template <class T>
class CPaxelBindStatusCallback2 final : public com::Object<IBindStatusCallback, IHttpNegotiate>,
                                        public BindingCallbackCore<CPaxelBindStatusCallback2<T>, T> {
  using Core = BindingCallbackCore<CPaxelBindStatusCallback2<T>, T>;

 public:
  using typename Core::DataRoutine;
  using typename Core::StatusRoutine;

  CPaxelBindStatusCallback2() : m_headers(PostRequestHeaders(u"")) {
    this->m_bindFlags = BINDF_PULLDATA | BINDF_NOWRITECACHE | BINDF_GETNEWESTVERSION;
  }

  // A new callback for one post; the owner keeps the reference.
  static HRESULT CreateInstance(com::ComPtr<CPaxelBindStatusCallback2>* out) {
    if (!out) return E_POINTER;
    return com::MakeInto(out);
  }

  // Keeps a copy of the body (E_OUTOFMEMORY when it cannot) and starts the
  // post of `url` (made absolute against the page through the site's bind
  // host). A synchronous post has run to its end when it returns.
  HRESULT StartPost(T* owner, UINT codePage, DataRoutine data, StatusRoutine status, LPCWSTR url,
                    IOleClientSite* site, std::string_view body, DWORD bindFlags, std::u16string_view clientVersion) {
    HRESULT hr = SetPostData(body.data(), body.size());
    if (FAILED(hr)) return hr;
    m_headers = PostRequestHeaders(clientVersion);
    this->Begin(owner, codePage, data, status, site, bindFlags);
    hr = this->BindTo(url ? url : u"", true);
    if (FAILED(hr)) this->m_active = false;
    return hr;
  }

  // Replaces the body with a copy of `length` bytes in a fixed, zeroed
  // block; a null body sends none. A body the binding's length field cannot
  // describe (4 GiB or more) cannot be handed over either.
  HRESULT SetPostData(const char* body, size_t length) {
    FreeBody();
    if (!body) return S_OK;
    if (length > std::numeric_limits<DWORD>::max()) return E_OUTOFMEMORY;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, length);
    if (!block) return E_OUTOFMEMORY;
    if (length) std::memcpy(GlobalLock(block), body, length);
    GlobalUnlock(block);
    m_body = block;
    m_bodyLength = length;
    return S_OK;
  }

  // The verb the binding is told (BINDVERB_POST unless changed).
  void SetVerb(DWORD verb) { m_verb = verb; }

  // IBindStatusCallback
  HRESULT OnStartBinding(DWORD, IBinding* pib) override { return this->StartBinding(pib); }
  HRESULT GetPriority(LONG* pnPriority) override {
    if (pnPriority) *pnPriority = 0;
    return S_OK;
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG, ULONG, ULONG ulStatusCode, LPCWSTR szStatusText) override {
    com::ComPtr<CPaxelBindStatusCallback2> keep(this);
    this->RestartWait();
    this->Progress(ulStatusCode, szStatusText);
    return S_OK;
  }
  HRESULT OnStopBinding(HRESULT hresult, LPCWSTR szError) override {
    com::ComPtr<CPaxelBindStatusCallback2> keep(this);
    this->StopBinding(hresult, szError);
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) override {
    if (!grfBINDF || !pbindinfo) return E_INVALIDARG;
    *grfBINDF = this->m_bindFlags;
    pbindinfo->cbSize = kPostBindInfoSize;
    pbindinfo->dwBindVerb = m_verb;
    pbindinfo->szExtraInfo = nullptr;
    pbindinfo->stgmedData = STGMEDIUM{};
    pbindinfo->stgmedData.tymed = TYMED_NULL;
    pbindinfo->grfBindInfoF = 0;
    pbindinfo->szCustomVerb = nullptr;
    pbindinfo->cbstgmedData = 0;
    if (m_verb == BINDVERB_GET) return S_OK;
    if (m_verb != BINDVERB_POST) return E_FAIL;
    if (m_body) {
      // The block stays the callback's: the binding releases the callback,
      // not the block.
      pbindinfo->stgmedData.tymed = TYMED_HGLOBAL;
      pbindinfo->stgmedData.hGlobal = m_body;
      pbindinfo->stgmedData.pUnkForRelease = static_cast<IBindStatusCallback*>(this);
      AddRef();
      pbindinfo->cbstgmedData = static_cast<DWORD>(m_bodyLength);
    }
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC*, STGMEDIUM* pstgmed) override {
    com::ComPtr<CPaxelBindStatusCallback2> keep(this);
    return this->Available(grfBSCF, dwSize, pstgmed, [this](std::string_view chunk) -> HRESULT {
      if (!chunk.empty()) this->Data(chunk.data(), static_cast<DWORD>(chunk.size()));
      return S_OK;
    });
  }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  // IHttpNegotiate
  HRESULT BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* pszAdditionalHeaders) override {
    if (!pszAdditionalHeaders) return E_POINTER;
    *pszAdditionalHeaders = nullptr;
    if (m_verb != BINDVERB_POST || !m_body) return S_OK;
    const size_t bytes = (m_headers.size() + 1) * sizeof(char16_t);
    auto* headers = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!headers) return E_OUTOFMEMORY;
    std::memcpy(headers, m_headers.c_str(), bytes);
    *pszAdditionalHeaders = headers;
    return S_OK;
  }
  HRESULT OnResponse(DWORD, LPCWSTR, LPCWSTR, LPWSTR* pszAdditionalRequestHeaders) override {
    this->RestartWait();
    if (!pszAdditionalRequestHeaders) return E_POINTER;
    *pszAdditionalRequestHeaders = nullptr;
    return S_OK;
  }

 private:
  ~CPaxelBindStatusCallback2() override { FreeBody(); }

  void FreeBody() {
    if (m_body) GlobalFree(m_body);
    m_body = nullptr;
    m_bodyLength = 0;
  }

  HGLOBAL m_body = nullptr;
  size_t m_bodyLength = 0;
  DWORD m_verb = BINDVERB_POST;
  std::u16string m_headers;
};

}  // namespace folio::common
