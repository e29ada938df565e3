// Timers on the virtual clock.
#include <gtest/gtest.h>

#include <thread>

#include "com/apartment.h"
#include "com/message_queue.h"
#include "win_test_support.h"

namespace folio::win::test {
namespace {

std::vector<std::string> g_fired;
int g_procCalls = 0;

void CALLBACK TimerProc(HWND, UINT msg, UINT_PTR id, DWORD time) {
  if (msg == WM_TIMER) g_fired.push_back("proc " + std::to_string(id) + " @" + std::to_string(time));
  ++g_procCalls;
}

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fired.clear();
    g_procCalls = 0;
    Pump();  // nothing left over from before
    w = rec.Create("w", WS_POPUP);
    rec.On(WM_TIMER, [](HWND, UINT, WPARAM id, LPARAM) {
      g_fired.push_back(std::to_string(id) + " @" + std::to_string(GetTickCount()));
      return std::optional<LRESULT>(0);
    });
  }
  // Moves the clock in steps, serving the queue after each.
  void Run(int ms, int step) {
    for (int t = 0; t < ms; t += step) {
      time.Advance(step);
      Pump();
    }
  }
  VirtualTime time;
  Recorder rec;
  HWND w = nullptr;
};

TEST_F(Timers, FireAtTheirVirtualTimesAndStopWhenKilled) {
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
  EXPECT_EQ(SetTimer(w, 2, 250, nullptr), 2u);
  Run(500, 50);
  EXPECT_EQ(g_fired, (std::vector<std::string>{"1 @100", "1 @200", "2 @250", "1 @300", "1 @400", "1 @500", "2 @500"}));
  g_fired.clear();
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  Run(300, 50);
  EXPECT_EQ(g_fired, (std::vector<std::string>{"2 @750"}));
  KillTimer(w, 2);
  g_fired.clear();
  Run(1000, 100);
  EXPECT_TRUE(g_fired.empty());
}

TEST_F(Timers, ALateTimerFiresOnceAndKeepsItsRhythm) {
  SetTimer(w, 7, 100, nullptr);
  time.Advance(1050);
  Pump();
  EXPECT_EQ(g_fired, std::vector<std::string>{"7 @1050"});
  g_fired.clear();
  Run(200, 10);
  EXPECT_EQ(g_fired, (std::vector<std::string>{"7 @1100", "7 @1200"}));
}

TEST_F(Timers, SettingAgainRestartsAndTheShortestIntervalIsTenMilliseconds) {
  SetTimer(w, 1, 100, nullptr);
  Run(60, 10);
  SetTimer(w, 1, 100, nullptr);  // restarts from now (60)
  Run(140, 10);
  EXPECT_EQ(g_fired, std::vector<std::string>{"1 @160"});
  KillTimer(w, 1);
  g_fired.clear();
  SetTimer(w, 3, 1, nullptr);
  Run(30, 1);
  EXPECT_EQ(g_fired, (std::vector<std::string>{"3 @210", "3 @220", "3 @230"}));
}

TEST_F(Timers, ThreadTimersCallTheirProcedure) {
  UINT_PTR id = SetTimer(nullptr, 0, 100, TimerProc);
  ASSERT_NE(id, 0u);
  UINT_PTR second = SetTimer(nullptr, 0, 100, TimerProc);
  EXPECT_NE(second, id);  // each gets its own id
  EXPECT_TRUE(KillTimer(nullptr, second));
  Run(100, 100);
  EXPECT_EQ(g_procCalls, 1);
  EXPECT_EQ(g_fired.front(), "proc " + std::to_string(id) + " @100");
  KillTimer(nullptr, id);
  // A window timer with a procedure calls it in place of the window's.
  g_fired.clear();
  SetTimer(w, 9, 50, TimerProc);
  Run(50, 50);
  EXPECT_EQ(g_fired, std::vector<std::string>{"proc 9 @150"});
}

TEST_F(Timers, AForgedTimerMessageCallsNothing) {
  // Only a live timer's own procedure is ever called from WM_TIMER.
  PostMessageW(w, WM_TIMER, 5, reinterpret_cast<LPARAM>(&TimerProc));
  PostThreadMessageW(GetCurrentThreadId(), WM_TIMER, 5, reinterpret_cast<LPARAM>(&TimerProc));
  Pump();
  EXPECT_EQ(g_procCalls, 0);
}

TEST_F(Timers, ATimerKeepsTheLoopBusyAndIsDescribed) {
  SetTimer(w, 1, 100, nullptr);
  auto queue = com::MessageQueue::Current();
  EXPECT_FALSE(queue->IsIdle());
  auto pending = queue->DescribePending();
  EXPECT_NE(std::find(pending.begin(), pending.end(), "1 timer(s)"), pending.end()) << ::testing::PrintToString(pending);
  KillTimer(w, 1);
  EXPECT_TRUE(queue->IsIdle()) << ::testing::PrintToString(queue->DescribePending());
  // A window of another thread takes no timer from this one.
  HWND other = nullptr;
  std::thread([&] {
    other = CreateWindowExW(0, Recorder::kClass, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, ThisModule(), nullptr);
  }).join();
  EXPECT_FALSE(IsWindow(other));  // its thread ended and took it along
}

TEST_F(Timers, AWaitingThreadWakesWhenVirtualTimeReachesItsTimer) {
  std::atomic<int> ticks{0};
  std::atomic<bool> ready{false};
  std::thread waiter([&] {
    UINT_PTR id = SetTimer(nullptr, 0, 100, nullptr);
    ready = true;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
      if (msg.message == WM_TIMER && msg.wParam == id && ++ticks == 2) break;
    KillTimer(nullptr, id);
  });
  while (!ready) std::this_thread::yield();
  time.Advance(100);
  while (ticks < 1) std::this_thread::yield();
  time.Advance(100);
  waiter.join();
  EXPECT_EQ(ticks, 2);
}

TEST_F(Timers, TenThousandTicks) {
  int ticks = 0;
  rec.On(WM_TIMER, [&](HWND, UINT, WPARAM, LPARAM) {
    ++ticks;
    return std::optional<LRESULT>(0);
  });
  SetTimer(w, 1, 10, nullptr);
  for (int i = 0; i < 10000; ++i) {
    time.Advance(10);
    Pump();
  }
  KillTimer(w, 1);
  EXPECT_EQ(ticks, 10000);
}

}  // namespace
}  // namespace folio::win::test
