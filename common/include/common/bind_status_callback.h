// CPaxelBindStatusCallback<T>: the one way every control of the platform
// downloads from a URL. It binds a URL moniker (relative to the page when
// asked), hands its owner every chunk as it arrives and once more at the end,
// reports failures to the owner, and can put the first chunk through the
// cross-domain rule before any byte reaches the owner.
//
// The owner T gives two member routines, the data routine (callback, bytes,
// count; (null, 0) at the end) and the status routine (callback, code, text:
// code 3 for a redirection, else an HRESULT), and holds the time-out timer
// of its downloads:
//   CThreadTimer& DownloadTimer();
// The owner starts that timer before it starts the download; the callback
// keeps the timer's token then, restarts the wait while data comes and
// stops it when the binding stops, touching only its own wait.
//
// Every call comes on the page's thread: the binding's notifications, and
// the owner's time-out routine (CThreadTimer calls back there), which aborts
// with the time-out mark.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "com/object.h"
#include "com/ole.h"
#include "common/binding_stop.h"
#include "common/thread_timer.h"
#include "core/taskmem.h"
#include "net/urlmon.h"

namespace folio::common {

inline constexpr size_t kMaxBindUrl = 2083;  // longest URL a download takes

// The cross-domain rule over the first chunk of a download of `dataUrl` for
// the page of `site`. A chunk whose first line is "@!allow.domains" and a
// list that names the page's domain (or no list) passes when page and data
// share their scheme (the line is then dropped); otherwise page and data
// must share their security id.
struct CrossDomainVerdict {
  HRESULT result = S_OK;  // a failure refuses the chunk
  std::u16string message;
  bool dropFirstLine = false;
};
CrossDomainVerdict CheckCrossDomain(IOleClientSite* site, std::string_view chunk, std::u16string_view dataUrl,
                                    UINT codePage);
// The chunk without its first line (up to and including the first LF, CR or
// CR LF); empty when it has only one line.
std::string_view AfterFirstLine(std::string_view chunk);

// Whether the site's container is a page document (IHTMLDocument2): only
// there does the cross-domain rule apply.
bool ContainerIsDocument(IOleClientSite* site);

// What a bind set up: the moniker, its context, the URL it names (set
// before the binding begins) and the stream a synchronous bind answered.
struct BindObjects {
  com::ComPtr<IMoniker> moniker;
  com::ComPtr<IBindCtx> context;
  com::ComPtr<IStream> stream;
  std::u16string url;
  bool urlTooLong = false;
};
// Registers `callback` on a new bind context and binds `url` for a stream:
// through the site's bind host when it offers one (relative to the page
// when `resolveRelative`), else through a plain URL moniker. A moniker whose
// display name is longer than 2083 characters ends the bind with
// E_UNEXPECTED before binding (urlTooLong). Answers the bind's HRESULT.
HRESULT BindUrl(IBindStatusCallback* callback, IOleClientSite* site, std::u16string_view url, bool resolveRelative,
                BindObjects& out);

// The display name of the page that holds the site (task allocator).
HRESULT GetContainerUrl(IOleClientSite* site, LPWSTR* url);
// A URL made absolute against the page, through the site's bind host (task
// allocator); E_FAIL when the site offers no bind host.
HRESULT ResolveUrl(IOleClientSite* site, LPCWSTR relative, LPWSTR* url);

template <class T>
class CPaxelBindStatusCallback final : public com::Object<IBindStatusCallback> {
 public:
  using DataRoutine = void (T::*)(CPaxelBindStatusCallback* callback, const char* bytes, DWORD count);
  using StatusRoutine = void (T::*)(CPaxelBindStatusCallback* callback, LONG code, LPCWSTR text);

  // A new callback for one download; the owner keeps the reference.
  static HRESULT CreateInstance(com::ComPtr<CPaxelBindStatusCallback>* out) {
    if (!out) return E_POINTER;
    return com::MakeInto(out);
  }

  // Starts the download of `url` for `owner` (the timer of its downloads
  // already started for it) and answers the bind's HRESULT: a synchronous
  // download has run to its end when it returns. E_UNEXPECTED with
  // UrlTooLong(): the URL was longer than 2083 characters.
  HRESULT StartAsyncDownload(T* owner, UINT codePage, DataRoutine data, StatusRoutine status, LPCWSTR url,
                             IOleClientSite* site, DWORD bindFlags, bool resolveRelative, bool crossDomain) {
    m_owner = owner;
    m_codePage = codePage;
    m_bindFlags = bindFlags;
    m_data = data;
    m_status = status;
    m_site = site;
    m_timerToken = owner ? owner->DownloadTimer().CurrentToken() : 0;
    m_stopped = false;
    m_bytesRead = 0;
    m_active = true;
    return Bind(url ? url : u"", resolveRelative, crossDomain);
  }

  // Stops the download (with the time-out mark: its end reports "TimeOut").
  HRESULT Abort(bool timeOut) {
    if (!m_active) return S_OK;
    if (timeOut) m_timedOut = true;
    if (m_binding) m_binding->Abort();
    return S_OK;
  }

  // The owner goes away: nothing more reaches it.
  void Detach() {
    m_owner = nullptr;
    m_data = nullptr;
    m_status = nullptr;
  }

  // The URL bound (the moniker's display name), or where it was redirected.
  const std::u16string& Url() const { return m_objects.url; }
  bool UrlTooLong() const { return m_objects.urlTooLong; }
  bool Stopped() const { return m_stopped; }
  bool Active() const { return m_active; }

  // IBindStatusCallback
  HRESULT OnStartBinding(DWORD, IBinding* pib) override {
    if (!m_active) return E_FAIL;
    m_binding = pib;
    return S_OK;
  }
  HRESULT GetPriority(LONG* pnPriority) override {
    if (!pnPriority) return E_INVALIDARG;
    *pnPriority = 0;  // THREAD_PRIORITY_NORMAL
    return S_OK;
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG, ULONG, ULONG ulStatusCode, LPCWSTR szStatusText) override {
    if (ulStatusCode == BINDSTATUS_REDIRECTING && szStatusText) {
      m_objects.url = std::u16string(szStatusText).substr(0, kMaxBindUrl);
      Status(BINDSTATUS_REDIRECTING, m_objects.url.c_str());
    }
    return S_OK;
  }
  HRESULT OnStopBinding(HRESULT hresult, LPCWSTR szError) override {
    com::ComPtr<CPaxelBindStatusCallback> keep(this);
    m_stopped = true;
    const bool timedOut = m_timedOut;
    m_timedOut = false;
    const BindingStop stop = OnBindingStopped(hresult, szError, timedOut, m_active);
    // Only this download's wait stops: the owner may have started the next.
    if (!timedOut && m_owner) m_owner->DownloadTimer().StopWait(m_timerToken);
    if (stop.report == BindingStop::kStatus) {
      m_active = false;
      Status(stop.code, stop.text.c_str());
    } else if (stop.report == BindingStop::kEndOfData) {
      Data(nullptr, 0);
    }
    m_site = nullptr;
    m_binding = nullptr;
    m_stream = nullptr;
    m_objects.context = nullptr;
    m_objects.moniker = nullptr;
    Detach();
    m_codePage = 0;  // CP_ACP
    m_active = false;
    m_firstChunkChecked = false;
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) override {
    if (!grfBINDF || !pbindinfo || pbindinfo->cbSize == 0) return E_INVALIDARG;
    *grfBINDF = m_bindFlags;
    const ULONG size = pbindinfo->cbSize;
    *pbindinfo = BINDINFO{};
    pbindinfo->cbSize = size;
    pbindinfo->dwBindVerb = BINDVERB_GET;
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC*, STGMEDIUM* pstgmed) override {
    com::ComPtr<CPaxelBindStatusCallback> keep(this);
    const bool last = grfBSCF & BSCF_LASTDATANOTIFICATION;
    // Data is coming: the time-out's wait begins anew (a one-shot wait ends).
    if (!last && m_owner) m_owner->DownloadTimer().RestartWait(m_timerToken, 0);
    if ((grfBSCF & BSCF_FIRSTDATANOTIFICATION) && pstgmed && pstgmed->tymed == TYMED_ISTREAM) m_stream = pstgmed->pstm;
    HRESULT result = S_OK;
    // The size is a DWORD: at its largest value (4 GiB and beyond) it no
    // longer counts, and what the stream holds is read instead.
    const bool sizeCounts = dwSize != 0xFFFFFFFFu;
    if (m_active && m_stream && (!sizeCounts || dwSize > m_bytesRead)) {
      std::string_view chunk;
      result = ReadMissing(sizeCounts ? dwSize - m_bytesRead : 0, chunk);
      if (FAILED(result)) return result;
      std::string_view deliver = chunk;
      if (m_crossDomain && !m_firstChunkChecked) {
        m_firstChunkChecked = true;
        CrossDomainVerdict verdict = CheckCrossDomain(m_site.get(), chunk, m_objects.url, m_codePage);
        if (FAILED(verdict.result)) {
          Status(verdict.result, verdict.message.c_str());
          if (m_binding) m_binding->Abort();
          m_stream = nullptr;
          return E_FAIL;
        }
        if (verdict.dropFirstLine) deliver = AfterFirstLine(deliver);
      }
      if (m_active && !deliver.empty()) Data(deliver.data(), static_cast<DWORD>(deliver.size()));
    }
    if (last) {
      m_stream = nullptr;
      if (m_active) Data(nullptr, 0);
      m_active = false;
    }
    return result;
  }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

 private:
  HRESULT Bind(std::u16string_view url, bool resolveRelative, bool crossDomain) {
    m_bytesRead = 0;
    m_firstChunkChecked = false;
    m_crossDomain = crossDomain && ContainerIsDocument(m_site.get());
    m_objects = BindObjects();
    HRESULT hr = BindUrl(this, m_site.get(), url, resolveRelative, m_objects);
    // A synchronous download has stopped already, and a bind that failed
    // never starts: let go of what it used (the context holds this callback).
    m_objects.stream = nullptr;
    if (m_stopped || FAILED(hr)) {
      m_objects.moniker = nullptr;
      m_objects.context = nullptr;
    }
    return hr;
  }

  // Reads `count` bytes the stream holds beyond those read so far; with a
  // count of 0, whatever it holds now. The bytes go to a buffer the
  // callback keeps (no memory is filled before the stream writes it), and
  // `chunk` views them until the next read.
  HRESULT ReadMissing(ULONGLONG count, std::string_view& chunk) {
    constexpr ULONG kStep = 1u << 20;
    size_t filled = 0;
    for (;;) {
      const ULONG want = static_cast<ULONG>(count ? std::min<ULONGLONG>(count - filled, kStep) : kStep);
      if (filled + want > m_readCapacity) {
        const size_t capacity = std::max<size_t>(filled + want, m_readCapacity * 2);
        std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
        if (!grown) {
          m_stream = nullptr;
          return E_OUTOFMEMORY;
        }
        if (filled) std::memcpy(grown.get(), m_readBuffer.get(), filled);
        m_readBuffer = std::move(grown);
        m_readCapacity = capacity;
      }
      ULONG got = 0;
      HRESULT hr = m_stream->Read(m_readBuffer.get() + filled, want, &got);
      filled += got;
      m_bytesRead += got;
      if (hr == E_PENDING) break;  // all there is for now
      if (FAILED(hr)) {
        Status(hr, u"STREAM read Error.");
        if (m_binding) m_binding->Abort();
        return E_FAIL;
      }
      if (got < want || (count && filled >= count)) break;
    }
    chunk = std::string_view(m_readBuffer.get(), filled);
    return S_OK;
  }

  void Data(const char* bytes, DWORD count) {
    if (m_owner && m_data) (m_owner->*m_data)(this, bytes, count);
  }
  void Status(LONG code, LPCWSTR text) {
    if (m_owner && m_status) (m_owner->*m_status)(this, code, text);
  }

  com::ComPtr<IOleClientSite> m_site;
  BindObjects m_objects;  // moniker, bind context and URL
  com::ComPtr<IBinding> m_binding;
  com::ComPtr<IStream> m_stream;
  T* m_owner = nullptr;
  DataRoutine m_data = nullptr;
  StatusRoutine m_status = nullptr;
  UINT m_codePage = 0;
  bool m_crossDomain = false;
  ULONGLONG m_bytesRead = 0;
  std::unique_ptr<char[]> m_readBuffer;  // what the last read took from the stream
  size_t m_readCapacity = 0;
  bool m_firstChunkChecked = false;
  bool m_active = false;
  DWORD m_bindFlags = 0;
  bool m_stopped = false;
  bool m_timedOut = false;
  CThreadTimer::Token m_timerToken = 0;
};

}  // namespace folio::common
