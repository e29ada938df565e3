#include "watchdog.h"

namespace folio::host {

Watchdog::Watchdog(core::Clock::time_point deadline, core::Clock::duration grace, std::function<void()> timeUp,
                   std::function<void()> stuck)
    : m_deadline(deadline), m_grace(grace), m_timeUp(std::move(timeUp)), m_stuck(std::move(stuck)) {
  core::Clock& clock = core::CurrentClock();
  // A virtual clock moves only when advanced: each advance wakes the thread.
  if (clock.IsVirtual()) {
    m_clock = &clock;
    m_subscription = clock.Subscribe([weak = std::weak_ptr<Signal>(m_signal)] {
      if (auto signal = weak.lock()) {
        std::lock_guard lock(signal->lock);
        signal->changed.notify_all();
      }
    });
  }
  m_thread = std::thread([this] { Run(); });
}

Watchdog::~Watchdog() {
  Disarm();
  if (m_thread.joinable()) m_thread.join();
  if (m_clock) m_clock->Unsubscribe(m_subscription);
}

void Watchdog::Disarm() {
  {
    std::lock_guard lock(m_signal->lock);
    m_signal->disarmed = true;
    m_signal->changed.notify_all();
  }
  std::lock_guard running(m_running);
}

bool Watchdog::WaitUntil(core::Clock::time_point when) {
  core::Clock& clock = core::CurrentClock();
  std::unique_lock lock(m_signal->lock);
  for (;;) {
    if (m_signal->disarmed) return false;
    const auto now = clock.Now();
    if (now >= when) return true;
    if (clock.IsVirtual()) m_signal->changed.wait(lock);
    else m_signal->changed.wait_for(lock, when - now);
  }
}

void Watchdog::Run() {
  // Each routine runs only while the watchdog is armed, and Disarm waits
  // for it: after Disarm nothing of the page is touched from here.
  auto armed = [this] {
    std::lock_guard lock(m_signal->lock);
    return !m_signal->disarmed;
  };
  if (!WaitUntil(m_deadline)) return;
  {
    std::lock_guard running(m_running);
    if (!armed()) return;
    if (m_timeUp) m_timeUp();
  }
  if (!WaitUntil(m_deadline + m_grace)) return;
  std::lock_guard running(m_running);
  if (armed() && m_stuck) m_stuck();
}

}  // namespace folio::host
