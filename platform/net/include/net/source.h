// Sources answer transfers. A source receives a channel for each transfer it
// takes on and reports through it; the channel keeps the event order, the
// exactly-once completion and the abort rules of net/transfer.h, so that no
// source has to.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "net/transfer.h"

namespace folio::net {

class TransferChannel final : public Transfer {
 public:
  TransferChannel(Request request, std::shared_ptr<TransferSink> sink);

  const Request& GetRequest() const { return m_request; }

  // Deliveries, made by the source one at a time. Each answers false once
  // the transfer is finished (aborted, completed, or ended by an error
  // status): the source then stops its work and reports nothing more.
  bool Start();
  bool Redirect(const std::u16string& newUrl);
  // An HTTP error status without kRequestErrorStatusAsData completes the
  // transfer right after OnResponse (see net/transfer.h) and answers false.
  bool Respond(const Response& response);
  bool Data(std::string_view bytes);
  void Complete(HRESULT result, const std::u16string& text = {});

  // A routine that wakes the source's worker when the transfer is aborted,
  // so that it stops at once rather than at its next delivery. It runs at
  // most once, under the channel's lock: it must be quick and must not call
  // the channel. Clearing it (nullptr) before the worker frees what it uses
  // guarantees it is not running and will not run.
  void SetCancelHook(std::function<void()> hook);

  // Drops the sink without a completion and wakes the worker: for a source
  // shutting down with the process.
  void Detach();

  void Abort() override;
  bool IsComplete() const override;

 private:
  enum class Phase { Created, Started, Responded, Finished };
  // Waits for the turn to deliver; answers the sink to deliver to, or null
  // when the transfer is finished or the phase does not allow the event.
  std::shared_ptr<TransferSink> BeginDelivery(Phase minPhase, Phase maxPhase);
  // Ends a delivery; completes with E_ABORT when Abort came meanwhile.
  void EndDelivery();
  // Ends the delivery of the completion and lets the sink go.
  void EndCompletion();
  void RunCancelHookLocked();

  const Request m_request;
  mutable std::mutex m_lock;
  std::condition_variable m_idle;
  std::shared_ptr<TransferSink> m_sink;
  std::function<void()> m_cancelHook;
  Phase m_phase = Phase::Created;
  bool m_aborted = false;
  bool m_delivering = false;
  std::thread::id m_deliverer;
};

class Source {
 public:
  virtual ~Source() = default;
  // Whether this source answers the URL (asked of installed sources only;
  // the built-in ones are chosen by scheme).
  virtual bool Claims(std::u16string_view url) const = 0;
  // Takes on a transfer whose OnStart has been delivered. Must not block:
  // work that waits runs on the source's own threads.
  virtual void Begin(std::shared_ptr<TransferChannel> channel) = 0;
};

// Installed sources are asked first, the most recently installed first;
// URLs none of them claims go to the built-in file: and http(s) sources.
void InstallSource(std::shared_ptr<Source> source);
void RemoveSource(const std::shared_ptr<Source>& source);

class ScopedSource {
 public:
  explicit ScopedSource(std::shared_ptr<Source> source) : m_source(std::move(source)) { InstallSource(m_source); }
  ~ScopedSource() { RemoveSource(m_source); }
  ScopedSource(const ScopedSource&) = delete;
  ScopedSource& operator=(const ScopedSource&) = delete;

 private:
  std::shared_ptr<Source> m_source;
};

}  // namespace folio::net
