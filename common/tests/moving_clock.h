// The virtual clock moved a quarter second at a time by a thread of its
// own, so that modal dialogs waiting for their timers go on.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/clock.h"

namespace folio::common::testing {

class MovingClock {
 public:
  MovingClock()
      : m_ticker([this] {
          while (!m_stop) {
            clock->Advance(std::chrono::milliseconds(250));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~MovingClock() {
    m_stop = true;
    m_ticker.join();
  }
  MovingClock(const MovingClock&) = delete;
  MovingClock& operator=(const MovingClock&) = delete;

  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();

 private:
  core::ScopedClock m_scoped{clock};
  std::atomic<bool> m_stop{false};
  std::thread m_ticker;
};

}  // namespace folio::common::testing
