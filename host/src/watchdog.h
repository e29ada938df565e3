// The page's time-out, kept by a thread of its own: whatever the page's
// thread is doing (a script busy in a long built-in call, a synchronous
// download that stalls, a page too large to build in time), at the
// deadline the watchdog tells it to stop, and if it has not come back a
// grace period later, it ends the process itself.
//
// Times are on the platform's current clock (a virtual clock in tests wakes
// the watchdog when it is advanced).
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/clock.h"

namespace folio::host {

class Watchdog {
 public:
  // `timeUp` runs on the watchdog's thread once the deadline has passed;
  // `stuck` runs there `grace` later unless the watchdog was disarmed by
  // then (it does not return when it ends the process).
  Watchdog(core::Clock::time_point deadline, core::Clock::duration grace, std::function<void()> timeUp,
           std::function<void()> stuck);
  // Disarms, and waits for the thread.
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // The page's thread is done with the page: nothing more is done to it.
  // When a routine of the watchdog is running, waits for it to return.
  void Disarm();

 private:
  void Run();
  // Waits until `when` on the clock or a disarm; true when the time came.
  bool WaitUntil(core::Clock::time_point when);

  // Shared with the clock's advance notices, which may come late.
  struct Signal {
    std::mutex lock;
    std::condition_variable changed;
    bool disarmed = false;
  };

  const core::Clock::time_point m_deadline;
  const core::Clock::duration m_grace;
  std::function<void()> m_timeUp;
  std::function<void()> m_stuck;
  std::shared_ptr<Signal> m_signal = std::make_shared<Signal>();
  std::mutex m_running;  // held while a routine runs
  core::Clock* m_clock = nullptr;  // the clock subscribed to, for a virtual one
  int m_subscription = 0;
  std::thread m_thread;
};

}  // namespace folio::host
