// The time-out timer on a virtual clock: the routine runs on the thread
// that started the timer, once the interval has passed without a restart
// or a stop, and a wait that another Start replaced neither calls back nor
// can be stopped or restarted in the name of the new one.
#include <gtest/gtest.h>

#include <vector>

#include "com/message_queue.h"
#include "common/thread_timer.h"
#include "core/clock.h"
#include "test_support.h"

namespace folio::common {
namespace {

using namespace std::chrono_literals;

struct Calls {
  std::vector<UINT> ids;
  std::vector<DWORD> threads;
};

void Record(void* owner, UINT id) {
  auto* calls = static_cast<Calls*>(owner);
  calls->ids.push_back(id);
  calls->threads.push_back(GetCurrentThreadId());
}

class ThreadTimerTest : public ::testing::Test {
 protected:
  // Serves the page's queue until the routine has been called `n` times
  // (the worker's call back travels there on its own time).
  void ServeUntil(size_t n) { ServeUntil(calls, n); }
  static void ServeUntil(Calls& c, size_t n) {
    com::testing::PumpUntil([&] { return c.ids.size() >= n; });
  }

  com::testing::StaThread sta;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  Calls calls;
};

TEST_F(ThreadTimerTest, CallsBackOnTheStartingThreadOnceTheIntervalHasPassed) {
  CThreadTimer timer;
  EXPECT_EQ(timer.Start(&calls, 50001, 1000, Record, true), 50001u);
  EXPECT_TRUE(timer.IsRunning());
  clock->Advance(999ms);
  com::PumpMessages();
  EXPECT_TRUE(calls.ids.empty());
  clock->Advance(1ms);
  ServeUntil(1);
  ASSERT_EQ(calls.ids, std::vector<UINT>{50001});
  EXPECT_EQ(calls.threads[0], GetCurrentThreadId());
  // A one-shot timer calls once.
  clock->Advance(5000ms);
  com::PumpMessages();
  EXPECT_EQ(calls.ids.size(), 1u);
}

TEST_F(ThreadTimerTest, AReplacedWaitCannotBeStoppedOrRestartedForTheNewOne) {
  CThreadTimer timer;
  timer.Start(&calls, 1, 1000, Record, true);
  const CThreadTimer::Token first = timer.CurrentToken();
  clock->Advance(600ms);
  // A second load begins its own full wait.
  timer.Start(&calls, 2, 1000, Record, true);
  const CThreadTimer::Token second = timer.CurrentToken();
  EXPECT_NE(first, second);
  // The first load's late stop and restart touch nothing.
  EXPECT_EQ(timer.StopWait(first), 0);
  EXPECT_EQ(timer.RestartWait(first, 0), 0);
  EXPECT_TRUE(timer.IsRunning());
  clock->Advance(600ms);  // the first wait would have run out here
  com::PumpMessages();
  EXPECT_TRUE(calls.ids.empty());
  clock->Advance(400ms);
  ServeUntil(1);
  EXPECT_EQ(calls.ids, std::vector<UINT>{2});
  // The current load's own stop works.
  EXPECT_EQ(timer.StopWait(second), 1);
  EXPECT_FALSE(timer.IsRunning());
}

TEST_F(ThreadTimerTest, ARestartEndsAOneShotWaitAndBeginsALoopingOneAnew) {
  CThreadTimer oneShot;
  oneShot.Start(&calls, 1, 1000, Record, true);
  clock->Advance(900ms);
  EXPECT_EQ(oneShot.Restart(), 1);
  EXPECT_TRUE(oneShot.IsRunning());

  Calls looped;
  CThreadTimer looping;
  looping.Start(&looped, 7, 1000, Record, false);
  clock->Advance(900ms);
  looping.Restart(500);  // a new full wait, of the new interval
  EXPECT_EQ(looping.Interval(), 500u);
  clock->Advance(400ms);
  com::PumpMessages();
  EXPECT_TRUE(looped.ids.empty());
  clock->Advance(100ms);
  ServeUntil(looped, 1);
  EXPECT_EQ(looped.ids, std::vector<UINT>{7});
  looping.Stop();
  EXPECT_FALSE(looping.IsRunning());

  // The one-shot wait that was restarted never called back.
  clock->Advance(5000ms);
  com::PumpMessages();
  EXPECT_TRUE(calls.ids.empty());
}

TEST_F(ThreadTimerTest, ACallBackOnItsWayIsDroppedWhenTheTimerGoes) {
  {
    CThreadTimer timer;
    timer.Start(&calls, 1, 10, Record, true);
    clock->Advance(10ms);
    // The call back may already wait in the queue; the timer goes first.
  }
  clock->Advance(10ms);
  com::PumpMessages();
  EXPECT_TRUE(calls.ids.empty());
}

}  // namespace
}  // namespace folio::common
