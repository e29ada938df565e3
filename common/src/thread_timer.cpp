#include "common/thread_timer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "com/message_queue.h"
#include "core/clock.h"

namespace folio::common {

using Clock = core::Clock;

// What the timer shares with its workers and with the call backs on their
// way to the page's thread. `signals` stands for the event: Stop and Restart
// count it up, a worker waits until it moves.
struct CThreadTimer::State {
  std::mutex lock;
  std::condition_variable changed;
  Token token = 0;
  std::uint64_t signals = 0;
  bool running = false;
  bool alive = true;
  void* owner = nullptr;
  UINT id = 0;
  UINT interval = 0;
  Clock::time_point waitFrom{};  // when the current wait began (Start, Restart)
  Routine routine = nullptr;
  std::shared_ptr<com::MessageQueue> queue;  // the page's
};

using core::WaitUntil;

CThreadTimer::CThreadTimer() : m_state(std::make_shared<State>()) {}

CThreadTimer::~CThreadTimer() {
  {
    std::lock_guard guard(m_state->lock);
    m_state->alive = false;
    m_state->running = false;
    ++m_state->signals;
  }
  m_state->changed.notify_all();
  JoinWorkers();
}

void CThreadTimer::JoinWorkers() {
  for (std::thread& worker : m_workers)
    if (worker.joinable()) worker.join();
  m_workers.clear();
}

UINT CThreadTimer::Start(void* owner, UINT id, UINT interval, Routine routine, bool oneShot) {
  auto queue = com::MessageQueue::Current();
  Token token;
  std::uint64_t signals;
  {
    std::lock_guard guard(m_state->lock);
    m_state->owner = owner;
    m_state->id = id;
    m_state->interval = interval;
    m_state->routine = routine;
    m_state->queue = queue;
    // The wait that ran before ends: its token is no longer the current one.
    token = ++m_state->token;
    signals = ++m_state->signals;
    m_state->waitFrom = core::CurrentClock().Now();
    m_state->running = true;
  }
  m_state->changed.notify_all();
  // The workers of earlier waits have ended or are ending now.
  JoinWorkers();
  try {
    m_workers.emplace_back(Work, m_state, token, signals, oneShot);
  } catch (const std::system_error&) {
    std::lock_guard guard(m_state->lock);
    m_state->running = false;
    return 0;
  }
  return id;
}

int CThreadTimer::Stop() {
  {
    std::lock_guard guard(m_state->lock);
    m_state->running = false;
    ++m_state->signals;
  }
  m_state->changed.notify_all();
  return 1;
}

int CThreadTimer::Restart(UINT interval) {
  {
    std::lock_guard guard(m_state->lock);
    if (interval != 0) m_state->interval = interval;
    m_state->waitFrom = core::CurrentClock().Now();
    ++m_state->signals;
  }
  m_state->changed.notify_all();
  return 1;
}

int CThreadTimer::StopWait(Token token) {
  {
    std::lock_guard guard(m_state->lock);
    if (token != m_state->token) return 0;
  }
  return Stop();
}

int CThreadTimer::RestartWait(Token token, UINT interval) {
  {
    std::lock_guard guard(m_state->lock);
    if (token != m_state->token) return 0;
  }
  return Restart(interval);
}

CThreadTimer::Token CThreadTimer::CurrentToken() const {
  std::lock_guard guard(m_state->lock);
  return m_state->token;
}

bool CThreadTimer::IsRunning() const {
  std::lock_guard guard(m_state->lock);
  return m_state->running;
}

UINT CThreadTimer::Interval() const {
  std::lock_guard guard(m_state->lock);
  return m_state->interval;
}

void CThreadTimer::Work(std::shared_ptr<State> state, Token token, std::uint64_t seen, bool oneShot) {
  std::unique_lock guard(state->lock);
  for (;;) {
    if (!state->alive || state->token != token) return;
    // The wait counts from the Start or Restart that began it, not from
    // when this thread came to run.
    const Clock::time_point deadline = state->waitFrom + std::chrono::milliseconds(state->interval);
    const bool signalled = WaitUntil(state, guard, deadline, [&] {
      return state->signals != seen || !state->alive || state->token != token;
    });
    if (!signalled) {
      // The wait ran out: the routine runs on the page's thread, and only
      // while this wait is still the timer's.
      std::weak_ptr<State> weak = state;
      auto queue = state->queue;
      guard.unlock();
      if (queue) {
        queue->SendNotify([weak, token] {
          auto s = weak.lock();
          if (!s) return;
          void* owner;
          UINT id;
          Routine routine;
          {
            std::lock_guard g(s->lock);
            if (!s->alive || s->token != token || !s->routine) return;
            owner = s->owner;
            id = s->id;
            routine = s->routine;
          }
          routine(owner, id);
        });
      }
      guard.lock();
    }
    // A one-shot worker ends after its wait, whatever ended it; a looping
    // one goes on while the timer runs, with a new full wait.
    if (oneShot || !state->running) return;
    if (!signalled) state->waitFrom = deadline;
    seen = state->signals;
  }
}

}  // namespace folio::common
