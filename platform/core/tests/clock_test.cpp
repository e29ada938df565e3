#include <gtest/gtest.h>

#include "core/clock.h"

using namespace folio::core;
using namespace std::chrono_literals;

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
  auto clock = std::make_shared<VirtualClock>();
  ScopedClock scope(clock);
  EXPECT_TRUE(CurrentClock().IsVirtual());
  EXPECT_EQ(GetTickCount64(), 0u);
  int woken = 0;
  int token = clock->Subscribe([&] { ++woken; });
  clock->Advance(1500ms);
  EXPECT_EQ(GetTickCount(), 1500u);
  clock->AdvanceTo(Clock::time_point(1000ms));  // never backwards
  EXPECT_EQ(GetTickCount(), 1500u);
  EXPECT_EQ(woken, 2);
  clock->Unsubscribe(token);
  clock->Advance(1ms);
  EXPECT_EQ(woken, 2);
}

TEST(Clock, VirtualCalendarTimeFollowsTheVirtualClock) {
  auto clock = std::make_shared<VirtualClock>();
  ScopedClock scope(clock);
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_EQ(st.wYear, 2000);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wDayOfWeek, 6);  // a Saturday
  clock->Advance(std::chrono::hours(24 * 31) + 90s + 250ms);
  GetSystemTime(&st);
  EXPECT_EQ(st.wMonth, 2);
  EXPECT_EQ(st.wMinute, 1);
  EXPECT_EQ(st.wSecond, 30);
  EXPECT_EQ(st.wMilliseconds, 250);
}

TEST(Clock, ScopedClockRestoresTheSystemClock) {
  {
    ScopedClock scope(std::make_shared<VirtualClock>());
    EXPECT_TRUE(CurrentClock().IsVirtual());
  }
  EXPECT_FALSE(CurrentClock().IsVirtual());
  auto a = GetTickCount64();
  EXPECT_GE(GetTickCount64(), a);
}
