// The window manager's part in every thread's message queue: routing
// messages to windows, WM_PAINT and WM_TIMER made when asked, input routed
// as it is taken, hooks on what is retrieved, translation in the standard
// loops, and the windows of a thread that ends.
#include <algorithm>
#include <mutex>

#include "com/apartment.h"
#include "com/message_queue.h"
#include "hooks.h"
#include "paint_internal.h"
#include "queue_hooks.h"
#include "teardown.h"
#include "remote_windows.h"
#include "user.h"
#include "win/input.h"
#include "win/paint.h"

namespace folio::win::detail {

bool PassesFilter(HWND hwnd, UINT message, HWND filter, UINT min, UINT max) {
  if ((min || max) && (message < min || message > max)) return false;
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  if (!hwnd) return false;
  if (filter == hwnd) return true;
  auto lock = LockUser();
  return IsDescendantOf(filter, hwnd);
}

namespace {

class WindowQueueExtension final : public com::QueueExtension {
 public:
  bool MatchesWindow(HWND filter, HWND hwnd) override {
    if (filter == hwnd) return true;
    auto lock = LockUser();
    return IsDescendantOf(filter, hwnd);
  }

  bool Generate(com::MessageQueue& queue, HWND filter, UINT min, UINT max, bool remove, MSG* msg) override {
    const DWORD thread = queue.ThreadId();
    if (TakeInputMessage(thread, filter, min, max, remove, msg)) return true;
    if ((!(min || max) || (WM_PAINT >= min && WM_PAINT <= max)) && filter != reinterpret_cast<HWND>(-1)) {
      if (HWND hwnd = NextWindowToPaint(thread, filter)) {
        POINT pt;
        GetCursorPos(&pt);
        *msg = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), pt};
        return true;
      }
    }
    return TakeTimerMessage(thread, filter, min, max, remove, msg);
  }

  std::optional<core::Clock::time_point> NextDeadline(com::MessageQueue& queue) override {
    auto timer = NextTimerDue(queue.ThreadId());
    auto hover = NextHoverDue(queue.ThreadId());
    if (timer && hover) return std::min(*timer, *hover);
    return timer ? timer : hover;
  }

  void Retrieved(com::MessageQueue&, MSG& msg, bool removed) override {
    if (msg.pt.x == 0 && msg.pt.y == 0 && msg.message != WM_QUIT) GetCursorPos(&msg.pt);
    if (HasHooks(WH_GETMESSAGE))
      RunHooks(WH_GETMESSAGE, HC_ACTION, removed ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&msg));
    if (removed) {
      auto lock = LockUser();
      ThreadInput& t = ThreadState(folio::win::detail::ThisThread());
      t.lastMessageTime = msg.time;
      t.lastMessagePos = msg.pt;
    }
  }

  bool PreDispatch(MSG& msg) override { return PreTranslateMessage(msg); }

  LRESULT Dispatch(const MSG& msg) override {
    const DWORD thread = folio::win::detail::ThisThread();
    if (msg.message == WM_TIMER && msg.lParam) {
      // Only a live timer's own procedure is called: a posted WM_TIMER with
      // some other address in lParam calls nothing.
      auto proc = reinterpret_cast<TIMERPROC>(msg.lParam);
      if (!IsLiveTimerProc(thread, msg.hwnd, msg.wParam, proc)) return 0;
      proc(msg.hwnd, WM_TIMER, msg.wParam, GetTickCount());
      return 0;
    }
    if (!msg.hwnd) return 0;
    WNDPROC proc = nullptr;
    {
      auto lock = LockUser();
      Window* w = FindWindowLocked(msg.hwnd);
      if (!w || w->threadId != thread) return 0;
      proc = w->proc;
    }
    return proc ? DispatchPosted(msg, proc) : 0;
  }

  void DescribePending(com::MessageQueue& queue, std::vector<std::string>& out) override {
    size_t timers = 0, input = 0;
    {
      auto lock = LockUser();
      if (ThreadInput* t = ThreadStateIfAny(queue.ThreadId())) {
        timers = t->timers.size();
        input = t->input.size();
      }
    }
    if (timers) out.push_back(std::to_string(timers) + " timer(s)");
    if (input) out.push_back(std::to_string(input) + " input event(s)");
  }

  void QueueClosing(com::MessageQueue& queue) override { ThreadEnded(queue.ThreadId()); }

 private:
  // The thread is gone: its windows go without messages (there is no thread
  // left to run their procedures), with its timers, hooks and input state.
  static void ThreadEnded(DWORD thread) {
    std::vector<HWND> gone;
    {
      auto lock = LockUser();
      for (auto& [handle, w] : U().windows)
        if (w->threadId == thread && !IsRootHandle(handle)) gone.push_back(handle);
    }
    for (HWND h : gone) WindowGoing(h);
    {
      auto lock = LockUser();
      for (HWND h : gone) RemoveWindowLocked(h);
      DropThreadHooksLocked(thread);
      U().threads.erase(thread);
    }
    for (HWND h : gone) WindowGone(h);
  }
};

}  // namespace

void InstallQueueExtension() {
  static std::once_flag once;
  std::call_once(once, [] { com::SetQueueExtension(std::make_shared<WindowQueueExtension>()); });
}

namespace {
// Queues learn of windows as soon as the window manager is loaded.
[[maybe_unused]] const bool g_installed = (InstallQueueExtension(), true);
}  // namespace

}  // namespace folio::win::detail
