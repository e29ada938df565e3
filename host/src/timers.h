// The page's timers (window.setTimeout, window.setInterval): each runs at
// or after its time on the platform's clock, in the order of their times
// (and of their setting, for equal times); a timeout once, an interval
// again every period until it is cleared.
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
    bool repeat = false;
    bool vbscript = false;  // the text is VBScript's
  };

  // The shortest period of an interval: one of 0 ms would never let the
  // page's loop go on.
  static constexpr LONG kShortestInterval = 10;

  LONG Set(core::Variant expression, LONG msec, bool repeat = false, bool vbscript = false);
  // An interval that ran is due again one period later (from `now` when it
  // fell far behind), unless it was cleared while it ran.
  void Rearm(Timer timer, core::Clock::time_point now);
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
  std::optional<LONG> m_running;  // the interval taken to run, until it is armed again
  LONG m_nextId = 1;
};

}  // namespace folio::host
