#include "core/clock.h"

#include <algorithm>
#include <ctime>

namespace folio::core {

int Clock::Subscribe(std::function<void()> onAdvance) {
  std::lock_guard lock(m_subscribersLock);
  int token = m_nextToken++;
  m_subscribers.emplace_back(token, std::move(onAdvance));
  return token;
}

void Clock::Unsubscribe(int token) {
  std::lock_guard lock(m_subscribersLock);
  std::erase_if(m_subscribers, [token](const auto& s) { return s.first == token; });
}

void Clock::NotifyAdvance() {
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard lock(m_subscribersLock);
    for (auto& s : m_subscribers) callbacks.push_back(s.second);
  }
  for (auto& cb : callbacks) cb();
}

Clock::time_point SystemClock::Now() const {
  return std::chrono::time_point_cast<duration>(std::chrono::steady_clock::now());
}

Clock::wall_time SystemClock::WallNow() const { return std::chrono::system_clock::now(); }

VirtualClock::VirtualClock(wall_time wallStart) : m_wallStart(wallStart) {}

Clock::time_point VirtualClock::Now() const {
  std::lock_guard lock(m_lock);
  return m_now;
}

Clock::wall_time VirtualClock::WallNow() const {
  std::lock_guard lock(m_lock);
  return m_wallStart + m_now.time_since_epoch();
}

void VirtualClock::Advance(duration by) {
  {
    std::lock_guard lock(m_lock);
    m_now += std::max(by, duration::zero());
  }
  NotifyAdvance();
}

void VirtualClock::AdvanceTo(time_point when) {
  {
    std::lock_guard lock(m_lock);
    m_now = std::max(m_now, when);
  }
  NotifyAdvance();
}

namespace {
std::mutex g_clockLock;
std::shared_ptr<Clock> g_clock = std::make_shared<SystemClock>();
}  // namespace

Clock& CurrentClock() {
  std::lock_guard lock(g_clockLock);
  return *g_clock;
}

std::shared_ptr<Clock> SetCurrentClock(std::shared_ptr<Clock> clock) {
  if (!clock) clock = std::make_shared<SystemClock>();
  std::lock_guard lock(g_clockLock);
  std::swap(g_clock, clock);
  return clock;
}

namespace {
void ToSystemTime(Clock::wall_time t, bool local, SYSTEMTIME* st) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  if (local) localtime_r(&secs, &tm);
  else gmtime_r(&secs, &tm);
  st->wYear = static_cast<WORD>(tm.tm_year + 1900);
  st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st->wDay = static_cast<WORD>(tm.tm_mday);
  st->wHour = static_cast<WORD>(tm.tm_hour);
  st->wMinute = static_cast<WORD>(tm.tm_min);
  st->wSecond = static_cast<WORD>(tm.tm_sec);
  st->wMilliseconds = static_cast<WORD>(ms % 1000);
}
}  // namespace

}  // namespace folio::core

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() {
  return static_cast<ULONGLONG>(folio::core::CurrentClock().Now().time_since_epoch().count());
}

void GetLocalTime(SYSTEMTIME* st) {
  if (st) folio::core::ToSystemTime(folio::core::CurrentClock().WallNow(), true, st);
}

void GetSystemTime(SYSTEMTIME* st) {
  if (st) folio::core::ToSystemTime(folio::core::CurrentClock().WallNow(), false, st);
}
