// A transfer sink for tests: records every event, checks the order rules
// of net/transfer.h as events come, and lets a test wait for the end.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/wtext.h"
#include "net/transfer.h"

namespace folio::net::testing {

class RecordingSink : public TransferSink {
 public:
  void OnStart() override { Record("start", [] {}); }
  void OnRedirect(const std::u16string& url) override {
    Record("redirect " + core::Utf16ToUtf8(url), [] {});
  }
  void OnResponse(const Response& response) override {
    Record("response " + std::to_string(response.statusCode), [&] { m_response = response; });
  }
  void OnData(std::string_view bytes) override {
    Record("data", [&] { m_data += bytes; });
    if (onData) onData(*this);
  }
  void OnComplete(HRESULT result, const std::u16string& text) override {
    Record("complete", [&] {
      m_result = result;
      m_text = text;
      ++m_completions;
    });
  }

  // Called after each OnData, on the delivering thread.
  std::function<void(RecordingSink&)> onData;

  // Waits for the completion (at most ten seconds, so that a fault fails
  // the test rather than hanging it).
  bool WaitComplete() { return WaitFor([&] { return m_completions > 0; }); }
  bool WaitData(size_t bytes) { return WaitFor([&] { return m_data.size() >= bytes || m_completions > 0; }); }

  // The events, with consecutive "data" events folded into one.
  std::vector<std::string> Events() const {
    std::lock_guard guard(m_lock);
    std::vector<std::string> folded;
    for (const auto& e : m_events)
      if (folded.empty() || e != "data" || folded.back() != "data") folded.push_back(e);
    return folded;
  }
  size_t DataEvents() const {
    std::lock_guard guard(m_lock);
    return static_cast<size_t>(std::count(m_events.begin(), m_events.end(), "data"));
  }
  std::string Data() const {
    std::lock_guard guard(m_lock);
    return m_data;
  }
  Response GetResponse() const {
    std::lock_guard guard(m_lock);
    return m_response;
  }
  HRESULT Result() const {
    std::lock_guard guard(m_lock);
    return m_result;
  }
  std::string Text() const {
    std::lock_guard guard(m_lock);
    return core::Utf16ToUtf8(m_text);
  }
  int Completions() const {
    std::lock_guard guard(m_lock);
    return m_completions;
  }
  // Threads other than the first event's that delivered events.
  std::set<std::thread::id> Threads() const {
    std::lock_guard guard(m_lock);
    return m_threads;
  }
  // Whether an event came after the completion, or while another was running.
  bool BrokeTheRules() const { return m_lateOrOverlapping.load(); }

 private:
  template <class F>
  void Record(std::string event, F&& update) {
    if (m_inside.exchange(true)) m_lateOrOverlapping = true;
    {
      std::lock_guard guard(m_lock);
      if (m_completions > 0) m_lateOrOverlapping = true;
      m_events.push_back(std::move(event));
      m_threads.insert(std::this_thread::get_id());
      update();
    }
    m_inside = false;
    m_changed.notify_all();
  }

  template <class Pred>
  bool WaitFor(Pred pred) {
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::seconds(10), pred);
  }

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_events;
  std::set<std::thread::id> m_threads;
  std::string m_data;
  Response m_response;
  HRESULT m_result = S_OK;
  std::u16string m_text;
  int m_completions = 0;
  std::atomic<bool> m_inside{false};
  std::atomic<bool> m_lateOrOverlapping{false};
};

}  // namespace folio::net::testing
