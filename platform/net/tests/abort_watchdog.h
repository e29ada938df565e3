// What a component's time-out does, on a virtual clock: once the interval
// has passed without Stop, it runs the abort it watches, on the thread that
// advances the clock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "core/clock.h"

namespace folio::net::testing {

class Watchdog {
 public:
  Watchdog(std::shared_ptr<core::VirtualClock> clock, core::Clock::duration interval)
      : m_clock(std::move(clock)), m_deadline(m_clock->Now() + interval) {
    m_token = m_clock->Subscribe([this] {
      std::function<void()> abort;
      {
        std::lock_guard lock(m_lock);
        if (!m_abort || m_clock->Now() < m_deadline) return;
        abort = std::move(m_abort);
        m_abort = nullptr;
        m_fired = true;
      }
      abort();
    });
  }
  ~Watchdog() { m_clock->Unsubscribe(m_token); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Watch(std::function<void()> abort) {
    std::lock_guard lock(m_lock);
    m_abort = std::move(abort);
  }
  void Stop() {
    std::lock_guard lock(m_lock);
    m_abort = nullptr;
  }
  bool Fired() const {
    std::lock_guard lock(m_lock);
    return m_fired;
  }

 private:
  std::shared_ptr<core::VirtualClock> m_clock;
  core::Clock::time_point m_deadline;
  mutable std::mutex m_lock;
  std::function<void()> m_abort;
  bool m_fired = false;
  int m_token = 0;
};

}  // namespace folio::net::testing
