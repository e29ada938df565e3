// CPaxelBindStatusCallback<T>: the one way every control of the platform
// downloads from a URL. It binds a URL moniker (relative to the page when
// asked), hands its owner every chunk as it arrives and once more at the end,
// reports failures to the owner, and can put the first chunk through the
// cross-domain rule before any byte reaches the owner.
//
// The owner T gives two member routines, the data routine (callback, bytes,
// count; (null, 0) at the end) and the status routine (callback, code, text:
// code 3 for a redirection, else an HRESULT). An owner whose downloads time
// out holds their timer:
//   CThreadTimer& DownloadTimer();
// The owner starts that timer before it starts the download; the callback
// keeps the timer's token then, restarts the wait while data comes and
// stops it when the binding stops, touching only its own wait. An owner
// without DownloadTimer() downloads without a time-out.
//
// Every call comes on the page's thread: the binding's notifications, and
// the owner's time-out routine (CThreadTimer calls back there), which aborts
// with the time-out mark.
#pragma once

#include <memory>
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
// What bounds a bind through the site's bind host (net/page_reach.h).
enum class BindReach {
  kPage,         // the page's own fetch: only what the page may reach
  kCrossDomain,  // data whose first chunk decides who may read it (the
                 // cross-domain rule above): any site, but no file of this
                 // machine the page may not reach (E_ACCESSDENIED, unread)
  kUserChoice,   // a file the page's user chose for it
};
HRESULT BindUrl(IBindStatusCallback* callback, IOleClientSite* site, std::u16string_view url, bool resolveRelative,
                BindObjects& out, BindReach reach = BindReach::kPage);

// The display name of the page that holds the site (task allocator).
HRESULT GetContainerUrl(IOleClientSite* site, LPWSTR* url);
// The same as a text; empty when the site does not tell it.
std::u16string ContainerUrl(IOleClientSite* site);
// A URL made absolute against the page, through the site's bind host (task
// allocator); E_FAIL when the site offers no bind host.
HRESULT ResolveUrl(IOleClientSite* site, LPCWSTR relative, LPWSTR* url);

// The stream a binding hands its answer in, read exactly as far as each
// notification announces: every chunk is what arrived since the last one.
// The announced size is a DWORD: at its largest value (4 GiB and beyond) it
// no longer counts, and whatever the stream holds is read instead.
class AnnouncedStream {
 public:
  static constexpr DWORD kSizeUncounted = 0xFFFFFFFFu;

  // Keeps the medium's stream on the first notification.
  void Take(DWORD flags, const STGMEDIUM* medium) {
    if ((flags & BSCF_FIRSTDATANOTIFICATION) && !m_stream && medium && medium->tymed == TYMED_ISTREAM)
      m_stream = medium->pstm;
  }
  bool Held() const { return static_cast<bool>(m_stream); }
  bool Pending(DWORD announced) const {
    return m_stream && (announced == kSizeUncounted || announced > m_read);
  }
  void Release() { m_stream = nullptr; }
  // A new binding: nothing read yet.
  void Restart() {
    m_stream = nullptr;
    m_read = 0;
  }
  // The bytes between those read so far and `announced` (or all the stream
  // holds now), read in steps into a buffer this object keeps: no memory is
  // filled before the stream writes it, and `chunk` views the bytes until
  // the next read. E_PENDING ends a read with what came. E_OUTOFMEMORY, or
  // the stream's failure, releases the stream.
  HRESULT ReadAnnounced(DWORD announced, std::string_view& chunk);

 private:
  com::ComPtr<IStream> m_stream;
  ULONGLONG m_read = 0;
  std::unique_ptr<char[]> m_buffer;
  size_t m_capacity = 0;
};

// What the download callback and the posting callback (post_callback.h)
// share: the owner and its routines, the binding and what it holds, the
// answer's chunks as the binding announces them, the owner's time-out wait,
// and how a binding's stop is reported. `Self` is the callback class, which
// the routines receive.
template <class Self, class T>
class BindingCallbackCore {
 public:
  using DataRoutine = void (T::*)(Self* callback, const char* bytes, DWORD count);
  using StatusRoutine = void (T::*)(Self* callback, LONG code, LPCWSTR text);

  // Stops the transfer (with the time-out mark: its end reports "TimeOut").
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

 protected:
  ~BindingCallbackCore() = default;

  // A transfer for `owner`, whose timer already began the wait for it.
  void Begin(T* owner, UINT codePage, DataRoutine data, StatusRoutine status, IOleClientSite* site,
             DWORD bindFlags) {
    m_owner = owner;
    m_codePage = codePage;
    m_bindFlags = bindFlags;
    m_data = data;
    m_status = status;
    m_site = site;
    m_timerToken = Timer() ? Timer()->CurrentToken() : 0;
    m_stopped = false;
    m_answer.Restart();
    m_active = true;
  }
  // Binds the URL for a stream. A synchronous transfer has stopped when
  // this returns, and a bind that failed never starts: what they used is
  // let go (the bind context holds the callback).
  HRESULT BindTo(std::u16string_view url, bool resolveRelative, BindReach reach = BindReach::kPage) {
    m_objects = BindObjects();
    HRESULT hr = BindUrl(Callback(), m_site.get(), url, resolveRelative, m_objects, reach);
    m_objects.stream = nullptr;
    if (m_stopped || FAILED(hr)) {
      m_objects.moniker = nullptr;
      m_objects.context = nullptr;
    }
    return hr;
  }

  HRESULT StartBinding(IBinding* binding) {
    if (!m_active) return E_FAIL;
    m_binding = binding;
    return S_OK;
  }
  void Progress(ULONG statusCode, LPCWSTR text) {
    if (statusCode == BINDSTATUS_REDIRECTING && text) {
      m_objects.url = std::u16string(text).substr(0, kMaxBindUrl);
      Status(BINDSTATUS_REDIRECTING, m_objects.url.c_str());
    }
  }
  // Reads what the notification announces and gives it to `deliver`
  // (string_view -> HRESULT; a failure refuses the transfer); the last
  // notification ends the data. A stream that cannot be read ends the
  // transfer with "STREAM read Error.".
  template <class Deliver>
  HRESULT Available(DWORD flags, DWORD announced, STGMEDIUM* medium, Deliver&& deliver) {
    const bool last = flags & BSCF_LASTDATANOTIFICATION;
    // Data is coming: the time-out's wait begins anew.
    if (!last) RestartWait();
    m_answer.Take(flags, medium);
    HRESULT result = S_OK;
    if (m_active && m_answer.Pending(announced)) {
      std::string_view chunk;
      result = m_answer.ReadAnnounced(announced, chunk);
      if (result == E_OUTOFMEMORY) return result;
      if (FAILED(result)) {
        Status(result, u"STREAM read Error.");
        if (m_binding) m_binding->Abort();
        return E_FAIL;
      }
      result = deliver(chunk);
      if (FAILED(result)) return result;
    }
    if (last) {
      m_answer.Release();
      if (m_active) Data(nullptr, 0);
      m_active = false;
    }
    return result;
  }
  // The binding's end: its failure or time-out to the status routine, or
  // the end of the data; only this transfer's wait stops (the owner may
  // have started the next); then everything is let go.
  void StopBinding(HRESULT hresult, LPCWSTR text) {
    m_stopped = true;
    const bool timedOut = m_timedOut;
    m_timedOut = false;
    const BindingStop stop = OnBindingStopped(hresult, text, timedOut, m_active);
    if (!timedOut && Timer()) Timer()->StopWait(m_timerToken);
    if (stop.report == BindingStop::kStatus) {
      m_active = false;
      Status(stop.code, stop.text.c_str());
    } else if (stop.report == BindingStop::kEndOfData) {
      Data(nullptr, 0);
    }
    m_site = nullptr;
    m_binding = nullptr;
    m_answer.Release();
    m_objects.context = nullptr;
    m_objects.moniker = nullptr;
    Detach();
    m_codePage = 0;  // CP_ACP
    m_active = false;
  }

  // News of the transfer: the time-out's wait begins anew.
  void RestartWait() {
    if (Timer()) Timer()->RestartWait(m_timerToken, 0);
  }
  void Data(const char* bytes, DWORD count) {
    if (m_owner && m_data) (m_owner->*m_data)(static_cast<Self*>(this), bytes, count);
  }
  void Status(LONG code, LPCWSTR text) {
    if (m_owner && m_status) (m_owner->*m_status)(static_cast<Self*>(this), code, text);
  }

  com::ComPtr<IOleClientSite> m_site;
  BindObjects m_objects;  // moniker, bind context and URL
  com::ComPtr<IBinding> m_binding;
  AnnouncedStream m_answer;
  UINT m_codePage = 0;
  DWORD m_bindFlags = 0;
  bool m_active = false;

 private:
  IBindStatusCallback* Callback() { return static_cast<Self*>(this); }
  // The owner's download timer; none for an owner without time-outs.
  CThreadTimer* Timer() {
    if constexpr (requires(T& owner) { owner.DownloadTimer(); }) {
      return m_owner ? &m_owner->DownloadTimer() : nullptr;
    } else {
      return nullptr;
    }
  }

  T* m_owner = nullptr;
  DataRoutine m_data = nullptr;
  StatusRoutine m_status = nullptr;
  bool m_stopped = false;
  bool m_timedOut = false;
  CThreadTimer::Token m_timerToken = 0;
};

template <class T>
class CPaxelBindStatusCallback final : public com::Object<IBindStatusCallback>,
                                       public BindingCallbackCore<CPaxelBindStatusCallback<T>, T> {
  using Core = BindingCallbackCore<CPaxelBindStatusCallback<T>, T>;

 public:
  using typename Core::DataRoutine;
  using typename Core::StatusRoutine;

  // A new callback for one download; the owner keeps the reference.
  static HRESULT CreateInstance(com::ComPtr<CPaxelBindStatusCallback>* out) {
    if (!out) return E_POINTER;
    return com::MakeInto(out);
  }

  // Starts the download of `url` for `owner` (the timer of its downloads
  // already started for it) and answers the bind's HRESULT: a synchronous
  // download has run to its end when it returns. E_UNEXPECTED with
  // UrlTooLong(): the URL was longer than 2083 characters. With
  // `chosenByUser` the URL names a file the page's user chose for it (the
  // files rule), which the page's reach does not bound.
  HRESULT StartAsyncDownload(T* owner, UINT codePage, DataRoutine data, StatusRoutine status, LPCWSTR url,
                             IOleClientSite* site, DWORD bindFlags, bool resolveRelative, bool crossDomain,
                             bool chosenByUser = false) {
    this->Begin(owner, codePage, data, status, site, bindFlags);
    m_firstChunkChecked = false;
    m_crossDomain = crossDomain && ContainerIsDocument(this->m_site.get());
    return this->BindTo(url ? url : u"", resolveRelative,
                        chosenByUser    ? BindReach::kUserChoice
                        : m_crossDomain ? BindReach::kCrossDomain
                                        : BindReach::kPage);
  }

  // IBindStatusCallback
  HRESULT OnStartBinding(DWORD, IBinding* pib) override { return this->StartBinding(pib); }
  HRESULT GetPriority(LONG* pnPriority) override {
    if (!pnPriority) return E_INVALIDARG;
    *pnPriority = 0;  // THREAD_PRIORITY_NORMAL
    return S_OK;
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG, ULONG, ULONG ulStatusCode, LPCWSTR szStatusText) override {
    this->Progress(ulStatusCode, szStatusText);
    return S_OK;
  }
  HRESULT OnStopBinding(HRESULT hresult, LPCWSTR szError) override {
    com::ComPtr<CPaxelBindStatusCallback> keep(this);
    this->StopBinding(hresult, szError);
    m_firstChunkChecked = false;
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) override {
    if (!grfBINDF || !pbindinfo || pbindinfo->cbSize == 0) return E_INVALIDARG;
    *grfBINDF = this->m_bindFlags;
    const ULONG size = pbindinfo->cbSize;
    *pbindinfo = BINDINFO{};
    pbindinfo->cbSize = size;
    pbindinfo->dwBindVerb = BINDVERB_GET;
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC*, STGMEDIUM* pstgmed) override {
    com::ComPtr<CPaxelBindStatusCallback> keep(this);
    return this->Available(grfBSCF, dwSize, pstgmed, [this](std::string_view chunk) -> HRESULT {
      std::string_view deliver = chunk;
      if (m_crossDomain && !m_firstChunkChecked) {
        m_firstChunkChecked = true;
        CrossDomainVerdict verdict = CheckCrossDomain(this->m_site.get(), chunk, this->Url(), this->m_codePage);
        if (FAILED(verdict.result)) {
          this->Status(verdict.result, verdict.message.c_str());
          if (this->m_binding) this->m_binding->Abort();
          this->m_answer.Release();
          return E_FAIL;
        }
        if (verdict.dropFirstLine) deliver = AfterFirstLine(deliver);
      }
      if (this->m_active && !deliver.empty()) this->Data(deliver.data(), static_cast<DWORD>(deliver.size()));
      return S_OK;
    });
  }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

 private:
  bool m_crossDomain = false;
  bool m_firstChunkChecked = false;
};

}  // namespace folio::common
