// Waiting in a test for what another thread or process does. The test asks
// for the condition it needs, not for an amount of time: the check is made
// again, with short and growing pauses, until it holds or the bound is out.
// A loaded machine only makes the wait longer; only a failing test waits
// out the bound, which is generous for that reason.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace folio::core::testing {

// Answers whether `done` came true within `bound`.
template <class Done>
bool Eventually(Done&& done, std::chrono::steady_clock::duration bound = std::chrono::seconds(120)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  std::chrono::microseconds pause(100);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace folio::core::testing
