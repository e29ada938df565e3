// The binding behind IMoniker::BindToStorage of a URL moniker: it asks the
// callback what to send, runs a transfer, and turns the transfer's events
// into the callback's notifications on the binding's thread (the thread
// that called BindToStorage). The transfer reports from its own threads;
// its events wait in the binding's queue until that thread takes them: a
// synchronous bind takes them itself inside BindToStorage, an asynchronous
// one has its thread's message queue run them. The queue is bounded: while
// it holds kQueuedData bytes of body, a transfer thread delivering more
// waits (and so stops reading from the network) until the binding's thread
// has taken half of them, so that the two threads do not wake each other
// for every piece while the binding's thread is the slower.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "com/message_queue.h"
#include "com/object.h"
#include "download_stream.h"
#include "net/bind_status.h"
#include "net/protocol.h"
#include "net/transfer.h"

namespace folio::net::detail {

class Binding final : public com::Object<IBinding> {
 public:
  // BindToStorage of the URL: see net/url_moniker.h.
  static HRESULT BindToStorage(const std::u16string& url, IBindCtx* pbc, REFIID riid, void** ppvObj);

  Binding(std::u16string url, com::ComPtr<IBindStatusCallback> callback, bool async);

  HRESULT Abort() override;
  HRESULT Suspend() override { return E_NOTIMPL; }
  HRESULT Resume() override { return E_NOTIMPL; }
  HRESULT SetPriority(LONG nPriority) override;
  HRESULT GetPriority(LONG* pnPriority) override;
  HRESULT GetBindResult(CLSID* pclsidProtocol, DWORD* pdwResult, LPOLESTR* pszResult, DWORD* pdwReserved) override;

 private:
  struct Event {
    enum class Kind { Redirect, Response, Data, Complete };
    Kind kind = Kind::Complete;
    std::u16string text;  // the new URL, or the completion's text
    Response response;
    std::string bytes;
    HRESULT result = S_OK;
  };
  class Sink;
  class FilterInput;
  class FilterSink;

  // On the binding's thread.
  HRESULT Start(Request request);
  // A synchronous bind's wait, until its end or the deadline (when given).
  void RunToCompletion(std::optional<core::Clock::time_point> deadline);
  void Drain();
  void Deliver(Event& event);
  void DeliverResponse(const Response& response);
  void DeliverData(std::string& bytes);
  // The body as the callback sees it (after the filter, when there is one).
  void DeliverBody(std::string bytes);
  // The MIME filter registered for the type, started over the raw body.
  void StartFilter(const std::u16string& type);
  // Tells the filter that more of the body (or its end) is there, and
  // takes what it gives.
  void FeedFilter(DWORD flags);
  void PullFilter();
  void EndFilter();
  void DeliverStop(HRESULT result, std::u16string text);
  void Progress(ULONG progress, ULONG maximum, ULONG status, const std::u16string& text);
  void NotifyData(DWORD flags);
  // Every byte of the body that arrived so far.
  ULONGLONG Received() const;

  // From any thread.
  void Enqueue(Event event);
  // Ends the binding early with `reason` unless it has ended or is ending.
  // Answers Abort's result.
  HRESULT Cancel(HRESULT reason, std::u16string text);
  bool CancelRequested() const;

  const std::u16string m_url;
  const bool m_async;
  const std::thread::id m_thread = std::this_thread::get_id();  // the binding's thread
  const com::ComPtr<DownloadStream> m_stream;
  const std::shared_ptr<com::MessageQueue> m_queue;  // asynchronous binds: where the notifications run

  // The binding's thread only.
  com::ComPtr<IBindStatusCallback> m_callback;  // released once OnStopBinding is delivered
  com::ComPtr<IHttpNegotiate> m_negotiate;
  com::PendingOperation m_pending;             // until OnStopBinding (a synchronous bind: while it waits)
  std::u16string m_currentUrl;                 // the URL after the redirections so far
  std::u16string m_requestHeaders;
  std::optional<ULONGLONG> m_totalSize;
  int m_dataNotifications = 0;
  bool m_delivering = false;
  bool m_stopped = false;
  DWORD m_bindFlags = 0;
  com::ComPtr<IInternetProtocol> m_filter;  // while the body passes through a MIME filter
  com::ComPtr<FilterInput> m_filterInput;
  com::ComPtr<FilterSink> m_filterSink;
  bool m_pulling = false;

  std::atomic<LONG> m_priority{0};

  // Shared with the transfer's threads and with Abort.
  mutable std::mutex m_lock;
  std::condition_variable m_arrived;
  std::condition_variable m_drained;  // the binding's thread took data from the queue
  std::deque<Event> m_events;
  std::size_t m_queuedBytes = 0;  // of the data events waiting in m_events
  bool m_transferWaits = false;   // a transfer thread waits for room in the queue
  std::shared_ptr<Transfer> m_transfer;
  std::shared_ptr<com::MessageQueue> m_waiter;  // the thread of a synchronous bind, while it waits
  bool m_cancelled = false;
  HRESULT m_cancelReason = S_OK;
  std::u16string m_cancelText;
  bool m_ended = false;  // the stop is being or has been delivered
  HRESULT m_result = S_OK;
  std::u16string m_resultText;
};

}  // namespace folio::net::detail
