#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "com/apartment.h"
#include "shell/process.h"
#include "shell/threads.h"

namespace {

struct Gate {
  std::atomic<bool> open{false};
  std::atomic<DWORD> seenId{0};
  DWORD code = 0;
};

DWORD WaitAtGate(LPVOID parameter) {
  auto* gate = static_cast<Gate*>(parameter);
  gate->seenId = GetCurrentThreadId();
  while (!gate->open) std::this_thread::yield();
  return gate->code;
}

// A thread runs until its routine returns: still active before, its
// routine's result after; the handle may go before the thread does.
TEST(Threads, ExitCodeIdAndWaitFollowTheRoutine) {
  for (DWORD code : {0u, 1u, 77u}) {
    Gate gate;
    gate.code = code;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(GetThreadId(thread), id);
    DWORD exit = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &exit));
    EXPECT_EQ(exit, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    gate.open = true;
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(gate.seenId.load(), id);
    ASSERT_TRUE(GetExitCodeThread(thread, &exit));
    EXPECT_EQ(exit, code);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(GetExitCodeThread(thread, &exit));
  }
  // Closed while it runs: the thread goes on to its end.
  static Gate closed;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &closed, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(CloseHandle(thread));
  closed.open = true;
  while (closed.seenId == 0) std::this_thread::yield();

  Gate gate;
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(CreateThread(nullptr, 0, WaitAtGate, &gate, CREATE_SUSPENDED, nullptr), nullptr);
}

TEST(Threads, InterlockedCountsAreNotLost) {
  LONG counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
  EXPECT_EQ(InterlockedDecrement(&counter), 39999);
  EXPECT_EQ(InterlockedExchange(&counter, 5), 39999);
  EXPECT_EQ(counter, 5);
}

}  // namespace
