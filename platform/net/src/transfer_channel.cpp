#include <cassert>

#include "core/wtext.h"
#include "net/http_status.h"
#include "net/page_reach.h"
#include "net/source.h"

namespace folio::net {

namespace {
const std::u16string kAbortedText = u"The download was aborted.";
}

TransferChannel::TransferChannel(Request request, std::shared_ptr<TransferSink> sink)
    : m_request(std::move(request)), m_sink(std::move(sink)) {}

std::shared_ptr<TransferSink> TransferChannel::BeginDelivery(Phase minPhase, Phase maxPhase) {
  std::unique_lock lock(m_lock);
  if (m_delivering && m_deliverer == std::this_thread::get_id()) {
    assert(!"a source delivered from inside one of its own events");
    return nullptr;
  }
  m_idle.wait(lock, [&] { return !m_delivering; });
  if (m_aborted || m_phase == Phase::Finished || !m_sink) return nullptr;
  if (m_phase < minPhase || m_phase > maxPhase) {
    assert(!"a source delivered an event out of order");
    return nullptr;
  }
  m_delivering = true;
  m_deliverer = std::this_thread::get_id();
  return m_sink;
}

void TransferChannel::EndDelivery() {
  std::shared_ptr<TransferSink> sink;
  {
    std::lock_guard lock(m_lock);
    if (!m_aborted || m_phase == Phase::Finished) {
      m_delivering = false;
      m_idle.notify_all();
      return;
    }
    // Abort came from inside the event just delivered: its completion
    // follows now, on this thread.
    m_phase = Phase::Finished;
    sink = m_sink;
  }
  sink->OnComplete(E_ABORT, kAbortedText);
  EndCompletion();
}

void TransferChannel::EndCompletion() {
  std::shared_ptr<TransferSink> released;
  {
    std::lock_guard lock(m_lock);
    released = std::move(m_sink);
    m_delivering = false;
    m_idle.notify_all();
  }
  // The sink may hold the last reference to something that aborts or
  // releases this transfer: let it go outside the lock.
}

void TransferChannel::RunCancelHookLocked() {
  if (auto hook = std::move(m_cancelHook)) {
    m_cancelHook = nullptr;
    hook();
  }
}

bool TransferChannel::Start() {
  auto sink = BeginDelivery(Phase::Created, Phase::Created);
  if (!sink) return false;
  {
    std::lock_guard lock(m_lock);
    m_phase = Phase::Started;
  }
  sink->OnStart();
  EndDelivery();
  return !IsComplete();
}

bool TransferChannel::Redirect(const std::u16string& newUrl) {
  // A page's transfer is not led anywhere the page could not go itself.
  if (!m_request.page.empty() && PageReachOf(m_request.page, newUrl) != PageReach::kAllowed) {
    Complete(E_ACCESSDENIED, AccessDeniedText(newUrl));
    return false;
  }
  auto sink = BeginDelivery(Phase::Started, Phase::Started);
  if (!sink) return false;
  sink->OnRedirect(newUrl);
  EndDelivery();
  return !IsComplete();
}

bool TransferChannel::Respond(const Response& response) {
  auto sink = BeginDelivery(Phase::Started, Phase::Started);
  if (!sink) return false;
  bool errorStatus = response.statusCode >= 400 && !(m_request.flags & kRequestErrorStatusAsData);
  {
    std::lock_guard lock(m_lock);
    m_phase = Phase::Responded;
  }
  sink->OnResponse(response);
  if (!errorStatus) {
    EndDelivery();
    return !IsComplete();
  }
  bool abortedMeanwhile;
  {
    std::lock_guard lock(m_lock);
    abortedMeanwhile = m_aborted;  // an Abort from inside OnResponse wins over the status
    if (!abortedMeanwhile) m_phase = Phase::Finished;
  }
  if (abortedMeanwhile) {
    EndDelivery();
    return false;
  }
  std::u16string text = u"HTTP " + core::FormatUInt(response.statusCode);
  if (!response.statusText.empty()) text += u" " + response.statusText;
  sink->OnComplete(HttpStatusResult(response.statusCode), text);
  EndCompletion();
  return false;
}

bool TransferChannel::Data(std::string_view bytes) {
  auto sink = BeginDelivery(Phase::Responded, Phase::Responded);
  if (!sink) return false;
  if (!bytes.empty()) sink->OnData(bytes);
  EndDelivery();
  return !IsComplete();
}

void TransferChannel::Complete(HRESULT result, const std::u16string& text) {
  auto sink = BeginDelivery(Phase::Started, Phase::Responded);
  if (!sink) return;
  {
    std::lock_guard lock(m_lock);
    m_phase = Phase::Finished;
  }
  sink->OnComplete(result, text);
  EndCompletion();
}

void TransferChannel::SetCancelHook(std::function<void()> hook) {
  std::lock_guard lock(m_lock);
  m_cancelHook = std::move(hook);
  if (m_aborted) RunCancelHookLocked();
}

void TransferChannel::Detach() {
  std::shared_ptr<TransferSink> released;
  std::lock_guard lock(m_lock);
  m_aborted = true;
  m_phase = Phase::Finished;
  RunCancelHookLocked();
  released = std::move(m_sink);
}

void TransferChannel::Abort() {
  std::shared_ptr<TransferSink> sink;
  {
    std::unique_lock lock(m_lock);
    if (m_aborted || m_phase == Phase::Finished) return;
    m_aborted = true;
    RunCancelHookLocked();
    if (m_delivering) {
      // The thread delivering completes the transfer when its event returns.
      if (m_deliverer == std::this_thread::get_id()) return;
      m_idle.wait(lock, [&] { return !m_delivering; });
      return;
    }
    m_phase = Phase::Finished;
    m_delivering = true;
    m_deliverer = std::this_thread::get_id();
    sink = m_sink;
  }
  if (sink) sink->OnComplete(E_ABORT, kAbortedText);
  EndCompletion();
}

bool TransferChannel::IsComplete() const {
  std::lock_guard lock(m_lock);
  return m_aborted || m_phase == Phase::Finished;
}

}  // namespace folio::net
