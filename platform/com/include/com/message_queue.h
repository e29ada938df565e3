// The per-thread message queue and the calls of a message loop. Each thread
// that asks gets one queue; a single-threaded apartment is a thread with a
// queue. The queue carries, in this order of service:
//   1. sent calls: work another thread runs here synchronously and waits for
//      (cross-apartment calls through proxies; SendMessage to a window of
//      this thread in the window layer). They are served by every
//      GetMessage/PeekMessage, and while this thread itself waits for a call
//      it sent elsewhere, so calls can nest across threads without deadlock;
//   2. posted messages (PostThreadMessage, PostMessage, work posted to the
//      apartment), first in, first out;
//   3. WM_QUIT once PostQuitMessage was called and nothing is posted;
//   4. messages the window layer makes when asked (WM_PAINT, WM_TIMER),
//      through a QueueExtension.
// Waits follow the current clock: a wait for a timer wakes when a virtual
// clock is advanced past it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "core/types.h"
#include "core/windef.h"

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;
using PMSG = MSG*;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Posts to a thread's queue (creating none): FALSE with ERROR_INVALID_THREAD_ID
// when the thread has no queue.
BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostThreadMessage(DWORD t, UINT m, WPARAM w, LPARAM l) { return PostThreadMessageW(t, m, w, l); }
void PostQuitMessage(int nExitCode);
// Waits for a message: TRUE for a message, FALSE for WM_QUIT.
BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
inline BOOL GetMessage(LPMSG m, HWND h, UINT a, UINT b) { return GetMessageW(m, h, a, b); }
BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
inline BOOL PeekMessage(LPMSG m, HWND h, UINT a, UINT b, UINT r) { return PeekMessageW(m, h, a, b, r); }
// Runs posted work; hands window messages to the window layer.
LRESULT DispatchMessageW(const MSG* lpMsg);
inline LRESULT DispatchMessage(const MSG* m) { return DispatchMessageW(m); }
// Waits until something arrives in the calling thread's queue.
BOOL WaitMessage();

inline constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

namespace folio::com {

// Posted work travels as this thread message (lParam names the work), so
// that it keeps its place among other posted messages and modal loops run
// it. The window layer allocates registered messages above it.
inline constexpr UINT kWorkMessage = 0xC000;
inline constexpr UINT kFirstRegisteredMessage = 0xC001;

class MessageQueue;

// What the window layer adds to every queue. One extension serves the
// process; it is asked with the queue it acts for.
class QueueExtension {
 public:
  virtual ~QueueExtension() = default;
  // Whether a message for `hwnd` passes a retrieval filter naming the window
  // `filter` (neither null nor (HWND)-1): the window or one of its children.
  virtual bool MatchesWindow(HWND filter, HWND hwnd) { return filter == hwnd; }
  // A message made on demand (WM_PAINT, WM_TIMER) when nothing posted
  // matches. `remove` says whether the caller takes it.
  virtual bool Generate(MessageQueue&, HWND, UINT, UINT, bool, MSG*) { return false; }
  // When Generate may next have something (a timer), so waits can end then.
  virtual std::optional<core::Clock::time_point> NextDeadline(MessageQueue&) { return std::nullopt; }
  // Sees every message GetMessage/PeekMessage is about to return (the
  // window layer's WH_GETMESSAGE hooks); it may change it.
  virtual void Retrieved(MessageQueue&, MSG&, bool /*removed*/) {}
  // Offered each message the standard loops (PumpMessages, RunMessageLoop)
  // take, before they dispatch it: the window layer translates keys and runs
  // accelerator filters here. True when the message was consumed.
  virtual bool PreDispatch(MSG&) { return false; }
  // Delivers a message addressed to a window, or one without a window that
  // is not posted work (a thread timer's WM_TIMER).
  virtual LRESULT Dispatch(const MSG&) { return 0; }
  // What the window layer still has pending for the queue (timers), for the
  // page host's "is anything pending" and its time-out report.
  virtual void DescribePending(MessageQueue&, std::vector<std::string>&) {}
  // The queue is going away (its thread left its apartment or ended).
  virtual void QueueClosing(MessageQueue&) {}
};

// Installs the window layer's extension (null removes it).
void SetQueueExtension(std::shared_ptr<QueueExtension> extension);
std::shared_ptr<QueueExtension> GetQueueExtension();

// Something a module has started and will finish later (a download, a
// worker's job): while any is alive the queue's thread is not idle. Ending it
// (destroying the token, on any thread) wakes the thread.
class PendingOperation {
 public:
  PendingOperation() = default;
  PendingOperation(PendingOperation&& other) noexcept;
  PendingOperation& operator=(PendingOperation&& other) noexcept;
  ~PendingOperation() { End(); }
  void End();
  explicit operator bool() const { return m_queue != nullptr; }

 private:
  friend class MessageQueue;
  PendingOperation(std::shared_ptr<MessageQueue> queue, std::uint64_t id) : m_queue(std::move(queue)), m_id(id) {}
  std::shared_ptr<MessageQueue> m_queue;
  std::uint64_t m_id = 0;
};

class MessageQueue : public std::enable_shared_from_this<MessageQueue> {
 public:
  // The calling thread's queue, made on first use.
  static std::shared_ptr<MessageQueue> Current();
  // A thread's queue, or null when it has none (or it was closed).
  static std::shared_ptr<MessageQueue> ForThread(DWORD threadId);
  // The calling thread's queue if it has one.
  static std::shared_ptr<MessageQueue> CurrentIfAny();

  explicit MessageQueue(DWORD threadId);
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  DWORD ThreadId() const { return m_threadId; }

  // From any thread. False when the queue is closed.
  bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool PostWork(std::function<void()> work);
  // Runs `call` on this queue's thread and waits for it to finish. The
  // caller, while it waits, serves the sent calls of its own queue. False
  // when this queue closed before the call ran. Runs it at once when the
  // caller is this queue's thread.
  bool Send(std::function<void()> call);
  // Queues `call` among the sent calls without waiting for it
  // (SendNotifyMessage). False when this queue is closed.
  bool SendNotify(std::function<void()> call);

  // On the queue's thread.
  bool Peek(MSG* msg, HWND filter, UINT min, UINT max, UINT flags);
  // False for WM_QUIT.
  bool Get(MSG* msg, HWND filter, UINT min, UINT max);
  // Serves sent calls now; true when it served any.
  bool ServeSentCalls();
  // Blocks until `done` holds, serving the calls sent to this thread
  // meanwhile, as a thread does that waits for a call it sent elsewhere: a
  // synchronous operation (a download) so leaves the thread open to what
  // other threads send it (a time-out). Whoever changes what `done` reads
  // wakes the queue (Wake).
  // With `until`, it gives up at that time on the current clock and answers
  // false; true once `done` holds.
  bool WaitServingSentCalls(const std::function<bool()>& done,
                            std::optional<core::Clock::time_point> until = std::nullopt) {
    return WaitFor(done, until);
  }
  // Blocks until something new may have arrived since the thread last
  // looked (Peek): a posted message, a sent call, a wake-up, a clock advance,
  // the next deadline of the window layer, or `until`.
  void Wait(std::optional<core::Clock::time_point> until = std::nullopt);
  void Quit(int exitCode);
  // Whether a WM_QUIT waits to be taken. Unlike a Peek for WM_QUIT alone it
  // does not count as having looked: a Wait after it still wakes for what
  // was posted since the last full look.
  bool QuitPosted();
  // Runs the posted work an MSG names (DispatchMessage does this).
  bool RunWork(const MSG& msg);

  // `cancel`, when given, ends the operation early; it may be called from
  // any thread, at most once, until the operation ends (and the queue keeps
  // what it holds until then).
  PendingOperation BeginOperation(std::string description, std::function<void()> cancel = {});
  // Asks every operation that can be ended early to end (any thread): the
  // page host's way to stop what its page started when its time is up.
  void CancelOperations();
  // Nothing posted, sent or pending (operations, timers of the window layer).
  bool IsIdle();
  std::vector<std::string> DescribePending();
  // Wakes the thread if it waits (to look at IsIdle again, say).
  void Wake();
  // Ends the queue: pending sent calls fail, posted work is dropped.
  void Close();
  bool IsClosed() const;

 private:
  friend class PendingOperation;
  struct SentCall;
  // Whether a retrieval filter takes the message; `extension` answers for
  // window filters (null: the window itself only).
  bool MatchesFilter(const MSG& msg, HWND filter, UINT min, UINT max, QueueExtension* extension) const;
  bool PeekOnce(MSG* msg, HWND filter, UINT min, UINT max, UINT flags);
  bool TakeQuit(MSG* msg, bool remove);
  void EndOperation(std::uint64_t id);
  bool WaitFor(const std::function<bool()>& done, std::optional<core::Clock::time_point> until = std::nullopt);

  const DWORD m_threadId;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::uint64_t m_wakeups = 0;
  std::uint64_t m_checkedAt = ~std::uint64_t{0};  // m_wakeups when Peek last looked
  bool m_closed = false;
  std::deque<MSG> m_posted;
  std::deque<std::shared_ptr<SentCall>> m_sent;
  std::unordered_map<LPARAM, std::function<void()>> m_work;
  LPARAM m_nextWork = 1;
  bool m_quit = false;
  int m_quitCode = 0;
  struct Operation {
    std::string description;
    std::function<void()> cancel;
  };
  std::unordered_map<std::uint64_t, Operation> m_operations;
  std::uint64_t m_nextOperation = 1;
};

// Message loops over the calling thread's queue.
// Dispatches everything that is ready now, without waiting; returns how many
// messages it dispatched. A WM_QUIT stays for the next GetMessage.
size_t PumpMessages();
enum class LoopEnd { Idle, Quit, TimedOut };
// Runs the loop until the thread has nothing pending, until WM_QUIT, or until
// `deadline` on the current clock.
LoopEnd RunMessageLoop(std::optional<core::Clock::time_point> deadline = std::nullopt, int* quitCode = nullptr);

}  // namespace folio::com
