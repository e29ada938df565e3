#include "binding.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bind_ctx_internal.h"
#include "bind_request.h"
#include "core/wtext.h"
#include "net/url.h"
#include "core/taskmem.h"

namespace folio::net::detail {

namespace {

constexpr DWORD kAspectContent = 1;  // DVASPECT_CONTENT
// How much body the queue holds before a transfer thread waits: every byte
// of it is resident memory while a large answer loads faster than the
// binding's thread reads it, and a megabyte keeps the threads' hand-overs
// to a few hundred per hundred megabytes.
constexpr std::size_t kQueuedData = 1u << 20;
const std::u16string kAbortedText = u"The download was aborted.";

ULONG Clamp(ULONGLONG value) { return static_cast<ULONG>(std::min<ULONGLONG>(value, 0xFFFFFFFFu)); }

// The URL as the page host may show it in a report of pending work: no
// user name or password, no query (which may carry a session key).
std::string DescribeUrl(std::u16string_view url) {
  UrlParts parts = SplitUrl(url);
  if (parts.hasAuthority) {
    Authority authority = SplitAuthority(parts.authority);
    parts.authority = authority.host + (authority.hasPort ? u":" + authority.port : u"");
  }
  parts.hasQuery = parts.hasFragment = false;
  return core::Utf16ToUtf8(JoinUrl(parts));
}

// The deadline the bind context's options set, on the current clock.
std::optional<core::Clock::time_point> DeadlineOf(IBindCtx* pbc) {
  BIND_OPTS options{sizeof(BIND_OPTS), 0, 0, 0};
  if (FAILED(pbc->GetBindOptions(&options)) || options.dwTickCountDeadline == 0) return std::nullopt;
  // Tick counts wrap: the deadline is the one nearest to now.
  const auto left = static_cast<LONG>(options.dwTickCountDeadline - GetTickCount());
  return core::CurrentClock().Now() + std::chrono::milliseconds(std::max<LONG>(left, 0));
}

bool IsHttp(std::u16string_view url) {
  auto scheme = UrlScheme(url);
  return scheme == u"http" || scheme == u"https";
}

}  // namespace

// Hands the transfer's events to the binding. It holds the binding until the
// transfer lets it go after the completion.
class Binding::Sink final : public TransferSink {
 public:
  explicit Sink(com::ComPtr<Binding> binding) : m_binding(std::move(binding)) {}

  void OnRedirect(const std::u16string& newUrl) override {
    Pass(Event{Event::Kind::Redirect, newUrl, {}, {}, S_OK});
  }
  void OnResponse(const Response& response) override {
    Pass(Event{Event::Kind::Response, {}, response, {}, S_OK});
  }
  void OnData(std::string_view bytes) override {
    std::string piece = m_binding->m_stream->TakeSpare();
    piece.assign(bytes);
    Pass(Event{Event::Kind::Data, {}, {}, std::move(piece), S_OK});
  }
  void OnComplete(HRESULT result, const std::u16string& text) override {
    Pass(Event{Event::Kind::Complete, text, {}, {}, result});
  }

 private:
  void Pass(Event event) {
    try {
      m_binding->Enqueue(std::move(event));
    } catch (const std::bad_alloc&) {
      // The event is lost: end the binding rather than deliver a gap.
      m_binding->Cancel(E_OUTOFMEMORY, u"Out of memory while downloading.");
    }
  }

  com::ComPtr<Binding> m_binding;
};

// The raw body, as the incoming protocol a MIME filter reads.
class Binding::FilterInput final : public com::Object<IInternetProtocol> {
 public:
  void Append(std::string bytes) { m_pending.append(bytes); }
  void End() { m_ended = true; }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return E_POINTER;
    const size_t n = std::min<size_t>(cb, m_pending.size() - m_read);
    if (n > 0) {
      std::memcpy(pv, m_pending.data() + m_read, n);
      m_read += n;
      if (m_read == m_pending.size()) {
        m_pending.clear();
        m_read = 0;
      }
      if (pcbRead) *pcbRead = static_cast<ULONG>(n);
      return S_OK;
    }
    return m_ended ? S_FALSE : E_PENDING;
  }
  HRESULT Start(LPCWSTR, IInternetProtocolSink*, IInternetBindInfo*, DWORD, ULONG_PTR) override { return E_UNEXPECTED; }
  HRESULT Continue(PROTOCOLDATA*) override { return S_OK; }
  HRESULT Abort(HRESULT, DWORD) override { return S_OK; }
  HRESULT Terminate(DWORD) override { return S_OK; }
  HRESULT Suspend() override { return E_NOTIMPL; }
  HRESULT Resume() override { return E_NOTIMPL; }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_FAIL; }
  HRESULT LockRequest(DWORD) override { return S_OK; }
  HRESULT UnlockRequest() override { return S_OK; }

 private:
  std::string m_pending;
  size_t m_read = 0;
  bool m_ended = false;
};

// What a MIME filter reports to, and asks about its binding.
class Binding::FilterSink final : public com::Object<IInternetProtocolSink, IInternetBindInfo> {
 public:
  explicit FilterSink(Binding* binding) : m_binding(binding) {}
  void Detach() { m_binding = nullptr; }

  HRESULT Switch(PROTOCOLDATA*) override { return E_NOTIMPL; }
  HRESULT ReportProgress(ULONG status, LPCWSTR text) override {
    if (!m_binding) return E_UNEXPECTED;
    m_binding->Progress(0, 0, status, text ? std::u16string(text) : std::u16string());
    return S_OK;
  }
  HRESULT ReportData(DWORD, ULONG, ULONG) override {
    if (!m_binding) return E_UNEXPECTED;
    m_binding->PullFilter();
    return S_OK;
  }
  HRESULT ReportResult(HRESULT, DWORD, LPCWSTR) override { return S_OK; }

  HRESULT GetBindInfo(DWORD* flags, BINDINFO* info) override {
    if (!flags || !info) return E_POINTER;
    if (!m_binding) return E_UNEXPECTED;
    *flags = m_binding->m_bindFlags;
    const ULONG size = info->cbSize;
    *info = BINDINFO{};
    info->cbSize = size;
    return S_OK;
  }
  HRESULT GetBindString(ULONG type, LPOLESTR* strings, ULONG count, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!strings || count == 0) return E_INVALIDARG;
    if (!m_binding) return E_UNEXPECTED;
    if (type != BINDSTRING_URL) return E_NOTIMPL;
    strings[0] = folio::core::TaskMemString(m_binding->m_currentUrl);
    if (!strings[0]) return E_OUTOFMEMORY;
    if (fetched) *fetched = 1;
    return S_OK;
  }

 private:
  Binding* m_binding;  // cleared when the filter ends
};

Binding::Binding(std::u16string url, com::ComPtr<IBindStatusCallback> callback, bool async)
    : m_url(url),
      m_async(async),
      m_stream(com::Make<DownloadStream>(url, !async)),
      m_queue(async ? com::MessageQueue::Current() : nullptr),
      m_callback(std::move(callback)),
      m_currentUrl(std::move(url)) {}

HRESULT Binding::BindToStorage(const std::u16string& url, IBindCtx* pbc, REFIID riid, void** ppvObj) {
  if (!ppvObj) return E_POINTER;
  *ppvObj = nullptr;
  if (!pbc) return E_INVALIDARG;
  if (riid != IStream::iid && riid != ISequentialStream::iid && riid != IID_IUnknown) return E_NOINTERFACE;
  try {
    com::ComPtr<IBindStatusCallback> callback = RegisteredCallback(pbc);
    Request request;
    request.url = url;
    request.page = BindPageOf(pbc);
    DWORD bindFlags = 0;
    HRESULT hr = ReadBindInfo(callback.get(), request, bindFlags);
    if (FAILED(hr)) return hr;
    bool async = callback && (bindFlags & BINDF_ASYNCHRONOUS);
    com::ComPtr<Binding> binding;
    hr = com::MakeInto(std::addressof(binding), url, callback, async);
    if (FAILED(hr)) return hr;
    binding->m_bindFlags = bindFlags;
    if (!binding->m_stream) return E_OUTOFMEMORY;
    hr = binding->Start(std::move(request));
    if (FAILED(hr)) return hr;
    if (async) return MK_S_ASYNCHRONOUS;
    binding->RunToCompletion(DeadlineOf(pbc));
    if (FAILED(binding->m_result)) return binding->m_result;
    return binding->m_stream->QueryInterface(riid, ppvObj);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Binding::Start(Request request) {
  if (m_callback) {
    HRESULT hr = m_callback->OnStartBinding(0, this);
    if (FAILED(hr)) {
      m_callback = nullptr;  // refused: the bind ends before it began
      return hr;
    }
    LONG priority = 0;
    if (SUCCEEDED(m_callback->GetPriority(&priority))) m_priority = priority;
  }
  if (m_async)
    m_pending = m_queue->BeginOperation("download of " + DescribeUrl(m_url),
                                        [self = com::ComPtr<Binding>(this)] { self->Abort(); });
  if (IsHttp(m_url)) m_negotiate = FindHttpNegotiate(m_callback.get());
  if (m_negotiate) {
    LPWSTR more = nullptr;
    HRESULT hr = m_negotiate->BeginningTransaction(m_url.c_str(), u"", 0, &more);
    if (SUCCEEDED(hr) && more) request.headers += NormalizeHeaderLines(more);
    CoTaskMemFree(more);
    if (FAILED(hr)) {
      Enqueue(Event{Event::Kind::Complete, u"The request was refused before it was sent.", {}, {}, hr});
      return S_OK;
    }
  }
  m_requestHeaders = request.headers;
  if (CancelRequested()) {  // aborted from OnStartBinding or GetPriority
    Enqueue(Event{Event::Kind::Complete, kAbortedText, {}, {}, E_ABORT});
    return S_OK;
  }
  auto transfer = StartTransfer(std::move(request), std::make_shared<Sink>(com::ComPtr<Binding>(this)));
  bool abortNow;
  {
    std::lock_guard lock(m_lock);
    m_transfer = transfer;
    abortNow = m_cancelled;
  }
  if (abortNow) transfer->Abort();  // Abort came from another thread meanwhile
  return S_OK;
}

void Binding::RunToCompletion(std::optional<core::Clock::time_point> deadline) {
  // The calling thread keeps serving what other threads send it (its
  // downloads' time-outs) while it waits, and the wait is work of its
  // queue that its owner can end.
  std::shared_ptr<com::MessageQueue> waiter = com::MessageQueue::CurrentIfAny();
  {
    std::lock_guard lock(m_lock);
    m_waiter = waiter;
  }
  if (waiter)
    m_pending = waiter->BeginOperation("download of " + DescribeUrl(m_url),
                                       [self = com::ComPtr<Binding>(this)] { self->Abort(); });
  auto arrived = [&] {
    std::lock_guard lock(m_lock);
    return !m_events.empty();
  };
  while (!m_stopped) {
    bool inTime = true;
    if (waiter) {
      inTime = waiter->WaitServingSentCalls(arrived, deadline);
    } else if (deadline) {
      std::unique_lock lock(m_lock);
      // Without a queue the wait is on real time, whatever the clock.
      const auto left = *deadline - core::CurrentClock().Now();
      inTime = m_arrived.wait_for(lock, std::max(left, core::Clock::duration::zero()),
                                  [&] { return !m_events.empty(); });
    } else {
      std::unique_lock lock(m_lock);
      m_arrived.wait(lock, [&] { return !m_events.empty(); });
    }
    if (!inTime) {
      // The transfer completes on its abort, and its completion brings the stop.
      Cancel(MK_E_EXCEEDEDDEADLINE, u"The download did not end by its deadline.");
      deadline.reset();
    }
    Drain();
  }
  m_pending.End();
  std::lock_guard lock(m_lock);
  m_waiter = nullptr;
}

void Binding::Enqueue(Event event) {
  std::shared_ptr<com::MessageQueue> waiter;
  {
    std::unique_lock lock(m_lock);
    if (event.kind == Event::Kind::Data) {
      // Back-pressure on a transfer thread; the binding's own thread (a
      // source that delivers on it) never waits for itself. An abort ends
      // the wait: by Cancel, or by whoever aborts the transfer itself.
      if (std::this_thread::get_id() != m_thread && m_queuedBytes >= kQueuedData) {
        auto stop = [this] { return m_cancelled || m_ended || (m_transfer && m_transfer->IsComplete()); };
        while (m_queuedBytes > kQueuedData / 2 && !stop()) {
          m_transferWaits = true;
          m_drained.wait_for(lock, std::chrono::milliseconds(20));
        }
        m_transferWaits = false;
      }
      m_queuedBytes += event.bytes.size();
    }
    m_events.push_back(std::move(event));
    waiter = m_waiter;
  }
  if (!m_async) {
    m_arrived.notify_all();
    if (waiter) waiter->Wake();
    return;
  }
  com::ComPtr<Binding> self(this);
  if (!m_queue->PostWork([self] { self->Drain(); })) {
    // The apartment has gone: nobody is left to hear the rest.
    std::shared_ptr<Transfer> transfer;
    {
      std::lock_guard lock(m_lock);
      transfer = m_transfer;
    }
    if (transfer) transfer->Abort();
  }
}

void Binding::Drain() {
  // A notification running further up this thread's stack (a callback that
  // runs a message loop) goes on with the queue once it returns.
  if (m_delivering) return;
  m_delivering = true;
  com::ComPtr<Binding> keep(this);
  while (!m_stopped) {
    Event event;
    bool room = false;  // a waiting transfer thread may go on
    {
      std::lock_guard lock(m_lock);
      if (m_events.empty()) break;
      event = std::move(m_events.front());
      m_events.pop_front();
      if (event.kind == Event::Kind::Data) {
        m_queuedBytes -= event.bytes.size();
        room = m_transferWaits && m_queuedBytes <= kQueuedData / 2;
      }
    }
    if (room) m_drained.notify_all();
    Deliver(event);
  }
  m_delivering = false;
}

void Binding::Deliver(Event& event) {
  if (event.kind == Event::Kind::Complete) {
    DeliverStop(event.result, std::move(event.text));
    return;
  }
  if (CancelRequested()) return;  // nothing more after Abort but the stop
  switch (event.kind) {
    case Event::Kind::Redirect:
      m_currentUrl = event.text;
      Progress(0, 0, BINDSTATUS_REDIRECTING, event.text);
      break;
    case Event::Kind::Response:
      DeliverResponse(event.response);
      break;
    case Event::Kind::Data:
      DeliverData(event.bytes);
      break;
    case Event::Kind::Complete:
      break;
  }
}

void Binding::DeliverResponse(const Response& response) {
  m_totalSize = response.totalSize;
  if (m_negotiate && response.statusCode != 0) {
    LPWSTR more = nullptr;
    HRESULT hr = m_negotiate->OnResponse(response.statusCode, response.headers.c_str(), m_requestHeaders.c_str(),
                                         &more);
    CoTaskMemFree(more);  // headers for a second attempt: none is made
    if (FAILED(hr)) {
      Cancel(hr, u"The response was refused.");
      return;
    }
  }
  // An error status ends the transfer next, without a body to type.
  if (response.statusCode < 400 && !response.mimeType.empty()) {
    Progress(0, 0, BINDSTATUS_MIMETYPEAVAILABLE, response.mimeType);
    if (!CancelRequested()) StartFilter(response.mimeType);
  }
}

void Binding::StartFilter(const std::u16string& type) {
  com::ComPtr<IInternetProtocol> filter = CreateMimeFilter(type);
  if (!filter) return;
  auto input = com::Make<FilterInput>();
  auto sink = com::Make<FilterSink>(this);
  PROTOCOLFILTERDATA data{sizeof(PROTOCOLFILTERDATA), sink.get(), input.get(), nullptr, 0};
  if (FAILED(filter->Start(type.c_str(), sink.get(), sink.get(), PI_FILTER_MODE, reinterpret_cast<ULONG_PTR>(&data)))) {
    sink->Detach();
    return;  // the body passes as it is
  }
  m_filter = std::move(filter);
  m_filterInput = std::move(input);
  m_filterSink = std::move(sink);
}

void Binding::FeedFilter(DWORD flags) {
  com::ComPtr<IInternetProtocol> filter = m_filter;
  // A filter hears of new data as the incoming protocol's sink and passes
  // that on to its own sink, which reads it; one that does not is read all
  // the same.
  if (auto sink = filter.As<IInternetProtocolSink>())
    sink->ReportData(flags, Clamp(m_stream->Size()), m_totalSize ? Clamp(*m_totalSize) : 0);
  PullFilter();
}

void Binding::PullFilter() {
  if (m_pulling || !m_filter) return;
  m_pulling = true;
  com::ComPtr<IInternetProtocol> filter = m_filter;
  std::string buffer(16384, '\0');
  while (!CancelRequested()) {
    ULONG read = 0;
    HRESULT hr = filter->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read);
    read = std::min<ULONG>(read, static_cast<ULONG>(buffer.size()));
    if (read > 0) DeliverBody(buffer.substr(0, read));
    if (FAILED(hr) && hr != E_PENDING) {
      Cancel(hr, u"The data's filter failed.");
      break;
    }
    if (hr != S_OK || read == 0) break;  // E_PENDING: more when more comes; S_FALSE: the end
  }
  m_pulling = false;
}

void Binding::EndFilter() {
  if (!m_filter) return;
  com::ComPtr<IInternetProtocol> filter = std::move(m_filter);
  filter->Terminate(0);
  m_filterSink->Detach();
  m_filterSink = nullptr;
  m_filterInput = nullptr;
}

void Binding::DeliverData(std::string& bytes) {
  if (m_filter) {
    m_filterInput->Append(std::move(bytes));
    FeedFilter(BSCF_INTERMEDIATEDATANOTIFICATION);
    return;
  }
  DeliverBody(std::move(bytes));
}

void Binding::DeliverBody(std::string bytes) {
  m_stream->Append(std::move(bytes));
  bool first = m_dataNotifications == 0;
  Progress(Clamp(Received()), m_totalSize ? Clamp(*m_totalSize) : 0,
           first ? BINDSTATUS_BEGINDOWNLOADDATA : BINDSTATUS_DOWNLOADINGDATA, m_currentUrl);
  if (CancelRequested()) return;
  NotifyData(first ? BSCF_FIRSTDATANOTIFICATION : BSCF_INTERMEDIATEDATANOTIFICATION);
}

void Binding::DeliverStop(HRESULT result, std::u16string text) {
  if (m_filter && SUCCEEDED(result) && !CancelRequested()) {
    // The end of the body reaches the filter, which gives what it kept (a
    // filter that fails now ends the binding with its failure).
    m_filterInput->End();
    FeedFilter(BSCF_LASTDATANOTIFICATION);
  }
  {
    std::lock_guard lock(m_lock);
    m_ended = true;
    if (m_cancelled) {
      result = m_cancelReason;
      text = m_cancelText;
    }
    m_result = result;
    m_resultText = text;
  }
  EndFilter();
  if (SUCCEEDED(result)) {
    const ULONG received = Clamp(Received());
    Progress(received, m_totalSize ? Clamp(*m_totalSize) : received, BINDSTATUS_ENDDOWNLOADDATA, m_currentUrl);
    NotifyData(BSCF_LASTDATANOTIFICATION | (m_dataNotifications == 0 ? BSCF_FIRSTDATANOTIFICATION : 0));
  }
  m_stream->Finish();
  m_stopped = true;
  {
    std::lock_guard lock(m_lock);
    m_transfer.reset();  // it has completed
  }
  m_negotiate = nullptr;
  com::ComPtr<IBindStatusCallback> callback = std::move(m_callback);
  if (callback) callback->OnStopBinding(result, text.empty() ? nullptr : text.c_str());
  m_pending.End();
}

void Binding::Progress(ULONG progress, ULONG maximum, ULONG status, const std::u16string& text) {
  com::ComPtr<IBindStatusCallback> callback = m_callback;
  if (callback) callback->OnProgress(progress, maximum, status, text.empty() ? nullptr : text.c_str());
}

void Binding::NotifyData(DWORD flags) {
  ++m_dataNotifications;
  com::ComPtr<IBindStatusCallback> callback = m_callback;
  if (!callback) return;
  FORMATETC format{0, nullptr, kAspectContent, -1, TYMED_ISTREAM};
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = m_stream.get();
  medium.pUnkForRelease = nullptr;
  // The size is a DWORD: past 4 GiB it stays at its largest value, and the
  // callback reads what the stream holds.
  callback->OnDataAvailable(flags, Clamp(Received()), &format, &medium);
}

ULONGLONG Binding::Received() const { return m_stream->Size(); }

HRESULT Binding::Cancel(HRESULT reason, std::u16string text) {
  std::shared_ptr<Transfer> transfer;
  {
    std::lock_guard lock(m_lock);
    if (m_ended) return INET_E_RESULT_DISPATCHED;
    if (m_cancelled) return E_FAIL;
    m_cancelled = true;
    m_cancelReason = reason;
    m_cancelText = std::move(text);
    transfer = m_transfer;
  }
  m_drained.notify_all();  // a transfer thread waiting for room stops waiting
  // The transfer completes, and its completion brings the stop. A binding
  // whose transfer has not started yet starts none.
  if (transfer) transfer->Abort();
  return S_OK;
}

bool Binding::CancelRequested() const {
  std::lock_guard lock(m_lock);
  return m_cancelled;
}

HRESULT Binding::Abort() { return Cancel(E_ABORT, kAbortedText); }

HRESULT Binding::SetPriority(LONG nPriority) {
  m_priority = nPriority;  // kept for GetPriority; transfers run at one priority here
  return S_OK;
}

HRESULT Binding::GetPriority(LONG* pnPriority) {
  if (!pnPriority) return E_INVALIDARG;
  *pnPriority = m_priority;
  return S_OK;
}

HRESULT Binding::GetBindResult(CLSID* pclsidProtocol, DWORD* pdwResult, LPOLESTR* pszResult, DWORD*) {
  if (!pdwResult || !pszResult) return E_INVALIDARG;
  *pszResult = nullptr;
  std::lock_guard lock(m_lock);
  if (!m_ended) return E_UNEXPECTED;
  if (pclsidProtocol) *pclsidProtocol = CLSID{};
  *pdwResult = static_cast<DWORD>(m_result);
  if (!m_resultText.empty()) {
    *pszResult = folio::core::TaskMemString(m_resultText);
    if (!*pszResult) return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace folio::net::detail
