// CThreadTimer: the time-out timer of downloads. A worker thread waits for
// the interval; when the wait runs out, the owner's routine is called back
// on the thread that started the timer (the page's), never on the worker:
// the routine may then touch the owner's state (its download) freely.
//
// Every Start begins a new wait under a new token. The download that the
// wait guards keeps the token and passes it to Restart and Stop, so that a
// late stop of a download that was replaced cannot stop (or restart) the
// wait of the download that replaced it; a call back of a replaced wait is
// dropped on the page's thread.
//
// Waits follow the current clock (core/clock.h): under a virtual clock the
// wait runs out when a test advances the clock past it.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/types.h"

namespace folio::common {

class CThreadTimer {
 public:
  using Routine = void (*)(void* owner, UINT id);
  using Token = std::uint64_t;

  CThreadTimer();
  // Ends any wait and waits for the workers to end; a call back already on
  // its way to the page's thread is dropped.
  virtual ~CThreadTimer();
  CThreadTimer(const CThreadTimer&) = delete;
  CThreadTimer& operator=(const CThreadTimer&) = delete;

  // Stores owner, id, interval (milliseconds) and routine and begins a new
  // wait on a worker of its own, ending the wait that ran before: one-shot
  // (the routine at most once; a Restart or Stop ends the worker without a
  // call) or looping (a Restart begins a new full wait, a Stop ends it).
  // The calling thread must have a message queue (an apartment thread);
  // the routine runs there. Answers the id, 0 when no worker could start.
  UINT Start(void* owner, UINT id, UINT interval, Routine routine, bool oneShot);
  // Ends the current wait: the running flag clears; answers 1.
  int Stop();
  // Restarts the current wait (a one-shot worker ends; the running flag
  // stays): a non-zero interval replaces the stored one; answers 1.
  int Restart(UINT interval = 0);
  // The same for the wait of `token` only; 0 when another wait has begun
  // since (the call is ignored).
  int StopWait(Token token);
  int RestartWait(Token token, UINT interval = 0);

  // The token of the last Start (0 before the first).
  Token CurrentToken() const;
  bool IsRunning() const;
  UINT Interval() const;

 private:
  struct State;
  static void Work(std::shared_ptr<State> state, Token token, std::uint64_t seen, bool oneShot);
  void JoinWorkers();

  std::shared_ptr<State> m_state;
  std::vector<std::thread> m_workers;
};

}  // namespace folio::common
