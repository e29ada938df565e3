// The clock timers and time-outs read. The host runs on real time; tests
// install a virtual clock and advance it instead of sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/types.h"

namespace folio::core {

class Clock {
 public:
  using duration = std::chrono::milliseconds;
  using time_point = std::chrono::time_point<std::chrono::steady_clock, duration>;
  using wall_time = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;
  // Monotonic time, in milliseconds.
  virtual time_point Now() const = 0;
  // Calendar time (for dates shown or stored).
  virtual wall_time WallNow() const = 0;
  virtual bool IsVirtual() const { return false; }

  // Called after the clock moves (virtual clocks only), so that loops waiting
  // for a time can look again. Returns a token for Unsubscribe.
  int Subscribe(std::function<void()> onAdvance);
  void Unsubscribe(int token);

 protected:
  void NotifyAdvance();

 private:
  std::mutex m_subscribersLock;
  std::vector<std::pair<int, std::function<void()>>> m_subscribers;
  int m_nextToken = 1;
};

class SystemClock final : public Clock {
 public:
  time_point Now() const override;
  wall_time WallNow() const override;
};

class VirtualClock final : public Clock {
 public:
  // Starts at monotonic time 0 and at the given calendar time.
  explicit VirtualClock(wall_time wallStart = wall_time{std::chrono::seconds{946684800}});  // 2000-01-01
  time_point Now() const override;
  wall_time WallNow() const override;
  bool IsVirtual() const override { return true; }
  void Advance(duration by);
  void AdvanceTo(time_point when);

 private:
  mutable std::mutex m_lock;
  time_point m_now{};
  wall_time m_wallStart;
};

// The process's clock. Defaults to a SystemClock; a test installs its own
// and puts the old one back (ScopedClock).
Clock& CurrentClock();
std::shared_ptr<Clock> SetCurrentClock(std::shared_ptr<Clock> clock);

class ScopedClock {
 public:
  explicit ScopedClock(std::shared_ptr<Clock> clock) : m_previous(SetCurrentClock(std::move(clock))) {}
  ~ScopedClock() { SetCurrentClock(std::move(m_previous)); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::shared_ptr<Clock> m_previous;
};

// Waits on state->changed, `guard` held on state->lock, until `over` holds
// or the deadline passes on the current clock; answers whether `over` held.
// A virtual clock wakes the wait when it moves. `State` has the members
// `lock` (a std::mutex) and `changed` (a std::condition_variable) and is
// shared, so that a clock that moves after the wait ended wakes nothing.
template <class State, class Over>
bool WaitUntil(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& guard, Clock::time_point deadline,
               Over over) {
  Clock& clock = CurrentClock();
  int subscription = 0;
  if (clock.IsVirtual()) {
    guard.unlock();
    subscription = clock.Subscribe([weak = std::weak_ptr<State>(state)] {
      if (auto s = weak.lock()) {
        std::lock_guard g(s->lock);
        s->changed.notify_all();
      }
    });
    guard.lock();
  }
  bool met = false;
  for (;;) {
    if (over()) {
      met = true;
      break;
    }
    const Clock::time_point now = clock.Now();
    if (now >= deadline) break;
    if (clock.IsVirtual()) {
      state->changed.wait(guard);
    } else {
      state->changed.wait_for(guard, deadline - now);
    }
  }
  if (subscription) {
    guard.unlock();
    clock.Unsubscribe(subscription);
    guard.lock();
  }
  return met;
}

}  // namespace folio::core

// Milliseconds of the current clock, as GetTickCount reports them.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);
