// The page's timers (window.setTimeout): each runs once, at or after its
// time on the platform's clock, in the order of their times (and of their
// setting, for equal times).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/variant.h"

namespace folio::host {

class TimerQueue {
 public:
  struct Timer {
    LONG id = 0;
    core::Clock::time_point due;
    core::Variant expression;  // script text (VT_BSTR) or a function (VT_DISPATCH)
    LONG msec = 0;
  };

  LONG Set(core::Variant expression, LONG msec);
  // False when no such timer waits (it ran, was cleared, or never was).
  bool Clear(LONG id);
  bool Empty() const { return m_timers.empty(); }
  std::optional<core::Clock::time_point> NextDue() const;
  // Takes the first timer that is due at `now`, if any.
  std::optional<Timer> TakeDue(core::Clock::time_point now);
  // "a timer of 600000 ms set by setTimeout(\"refresh()\")", one per timer.
  std::vector<std::string> Describe() const;
  void Clear() { m_timers.clear(); }

 private:
  std::vector<Timer> m_timers;  // in the order they were set
  LONG m_nextId = 1;
};

}  // namespace folio::host
