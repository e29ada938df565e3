// SetTimer / KillTimer and the WM_TIMER messages the queue makes from them.
#include "win/timer.h"

#include <algorithm>

#include "com/apartment.h"
#include "core/hresult.h"
#include "queue_hooks.h"
#include "user.h"
#include "win/input.h"

namespace folio::win::detail {

bool TakeTimerMessage(DWORD threadId, HWND filter, UINT min, UINT max, bool remove, MSG* msg) {
  if ((min || max) && (WM_TIMER < min || WM_TIMER > max)) return false;
  std::vector<Timer> due;
  const auto now = core::CurrentClock().Now();
  {
    auto lock = LockUser();
    ThreadInput* t = ThreadStateIfAny(threadId);
    if (!t) return false;
    for (const Timer& timer : t->timers)
      if (timer.due <= now) due.push_back(timer);
  }
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due < b.due : a.serial < b.serial;
  });
  for (const Timer& timer : due) {
    if (!PassesFilter(timer.hwnd, WM_TIMER, filter, min, max)) continue;
    POINT pt;
    GetCursorPos(&pt);
    *msg = MSG{timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc), GetTickCount(), pt};
    if (remove) {
      auto lock = LockUser();
      ThreadInput* t = ThreadStateIfAny(threadId);
      if (!t) return true;
      for (Timer& live : t->timers)
        if (live.serial == timer.serial) {
          // A timer that fell behind fires once and keeps its rhythm.
          const auto interval = core::Clock::duration(live.interval);
          auto late = now - live.due;
          live.due += interval * (late / interval + 1);
        }
    }
    return true;
  }
  return false;
}

std::optional<core::Clock::time_point> NextTimerDue(DWORD threadId) {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(threadId);
  std::optional<core::Clock::time_point> next;
  if (!t) return next;
  for (const Timer& timer : t->timers)
    if (!next || timer.due < *next) next = timer.due;
  return next;
}

bool IsLiveTimerProc(DWORD threadId, HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(threadId);
  return t && std::any_of(t->timers.begin(), t->timers.end(), [&](const Timer& timer) {
           return timer.hwnd == hwnd && timer.id == id && timer.proc == proc;
         });
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  uElapse = std::clamp(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  const DWORD thread = folio::win::detail::ThisThread();
  // A thread with timers needs a queue to receive them.
  folio::com::MessageQueue::Current();
  const auto now = folio::core::CurrentClock().Now();
  UINT_PTR result = 0;
  {
    auto lock = LockUser();
    if (hWnd) {
      Window* w = FindWindowLocked(hWnd);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      if (w->threadId != thread) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
      }
    }
    ThreadInput& t = ThreadState(thread);
    auto existing = std::find_if(t.timers.begin(), t.timers.end(), [&](const Timer& timer) {
      return timer.hwnd == hWnd && timer.id == nIDEvent && (hWnd || nIDEvent);
    });
    Timer timer;
    if (existing != t.timers.end()) {
      timer = *existing;
      t.timers.erase(existing);
    } else {
      timer.hwnd = hWnd;
      timer.id = nIDEvent;
      if (!hWnd) {
        // Thread timers get an id of their own, never one in use.
        UINT_PTR id = U().nextThreadTimer;
        while (std::any_of(t.timers.begin(), t.timers.end(), [&](const Timer& x) { return !x.hwnd && x.id == id; }))
          id = id > 1 ? id - 1 : 0x7FFF;
        U().nextThreadTimer = id > 1 ? id - 1 : 0x7FFF;
        timer.id = id;
      }
    }
    timer.interval = uElapse;
    timer.proc = lpTimerFunc;
    timer.due = now + folio::core::Clock::duration(uElapse);
    timer.serial = U().nextTimerSerial++;
    t.timers.push_back(timer);
    result = hWnd ? (nIDEvent ? nIDEvent : 1) : timer.id;
  }
  // A thread waiting for its next deadline looks again.
  if (auto queue = folio::com::MessageQueue::CurrentIfAny()) queue->Wake();
  return result;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  if (t) {
    auto it = std::find_if(t->timers.begin(), t->timers.end(), [&](const Timer& timer) {
      return timer.hwnd == hWnd && timer.id == uIDEvent;
    });
    if (it != t->timers.end()) {
      t->timers.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
