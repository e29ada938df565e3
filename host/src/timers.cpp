#include "timers.h"

#include <algorithm>

#include "core/wtext.h"

namespace folio::host {

LONG TimerQueue::Set(core::Variant expression, LONG msec, bool repeat, bool vbscript) {
  Timer timer;
  timer.id = m_nextId++;
  timer.repeat = repeat;
  timer.vbscript = vbscript;
  timer.msec = std::max<LONG>(msec, repeat ? kShortestInterval : 0);
  timer.due = core::CurrentClock().Now() + core::Clock::duration(timer.msec);
  timer.expression = std::move(expression);
  m_timers.push_back(std::move(timer));
  return m_timers.back().id;
}

bool TimerQueue::Clear(LONG id) {
  // An interval cleared while it runs is not armed again.
  if (m_running && *m_running == id) m_running.reset();
  auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer& t) { return t.id == id; });
  if (it == m_timers.end()) return false;
  m_timers.erase(it);
  return true;
}

void TimerQueue::Rearm(Timer timer, core::Clock::time_point now) {
  const bool cleared = !m_running || *m_running != timer.id;
  m_running.reset();
  if (!timer.repeat || cleared) return;
  // Due a period after it was due, so that intervals and timeouts keep
  // their order however late the page's loop came to them; one that fell
  // far behind starts again from now instead of running many times at once.
  const core::Clock::duration period(timer.msec);
  timer.due += period;
  if (timer.due + 10 * period < now) timer.due = now + period;
  m_timers.push_back(std::move(timer));
}

std::optional<core::Clock::time_point> TimerQueue::NextDue() const {
  std::optional<core::Clock::time_point> next;
  for (const Timer& t : m_timers)
    if (!next || t.due < *next) next = t.due;
  return next;
}

std::optional<TimerQueue::Timer> TimerQueue::TakeDue(core::Clock::time_point now) {
  auto first = m_timers.end();
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
    if (it->due <= now && (first == m_timers.end() || it->due < first->due)) first = it;
  if (first == m_timers.end()) return std::nullopt;
  Timer timer = std::move(*first);
  m_timers.erase(first);
  if (timer.repeat) m_running = timer.id;
  return timer;
}

std::vector<std::string> TimerQueue::Describe() const {
  std::vector<std::string> out;
  for (const Timer& t : m_timers) {
    const std::string method = t.repeat ? "setInterval" : "setTimeout";
    std::string what = t.expression.vt == VT_BSTR
                           ? method + "(\"" + folio::core::Utf16ToUtf8(folio::core::BstrView(t.expression.bstrVal)) + "\")"
                           : method + "(function)";
    out.push_back("a timer of " + std::to_string(t.msec) + " ms set by " + what);
  }
  return out;
}

}  // namespace folio::host
