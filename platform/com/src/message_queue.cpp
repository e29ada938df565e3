#include "com/message_queue.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "com/apartment.h"

namespace folio::com {

namespace {

std::mutex g_queuesLock;
std::unordered_map<DWORD, std::weak_ptr<MessageQueue>> g_queues;

std::mutex g_extensionLock;
std::shared_ptr<QueueExtension> g_extension;

// The calling thread's queue; closed when the thread ends.
struct ThreadQueue {
  std::shared_ptr<MessageQueue> queue;
  ~ThreadQueue() {
    if (queue) queue->Close();
  }
};
thread_local ThreadQueue t_queue;

}  // namespace

struct MessageQueue::SentCall {
  std::function<void()> fn;
  std::shared_ptr<MessageQueue> replyTo;  // the waiter's queue, woken when done
  std::mutex lock;
  std::condition_variable done;
  enum class State { Pending, Done, Cancelled } state = State::Pending;

  void Finish(State result) {
    {
      std::lock_guard guard(lock);
      state = result;
    }
    done.notify_all();
    if (replyTo) replyTo->Wake();
  }
  State Current() {
    std::lock_guard guard(lock);
    return state;
  }
};

void SetQueueExtension(std::shared_ptr<QueueExtension> extension) {
  std::lock_guard lock(g_extensionLock);
  g_extension = std::move(extension);
}

std::shared_ptr<QueueExtension> GetQueueExtension() {
  std::lock_guard lock(g_extensionLock);
  return g_extension;
}

PendingOperation::PendingOperation(PendingOperation&& other) noexcept
    : m_queue(std::move(other.m_queue)), m_id(other.m_id) {}

PendingOperation& PendingOperation::operator=(PendingOperation&& other) noexcept {
  if (this != &other) {
    End();
    m_queue = std::move(other.m_queue);
    m_id = other.m_id;
  }
  return *this;
}

void PendingOperation::End() {
  if (auto queue = std::move(m_queue)) queue->EndOperation(m_id);
}

std::shared_ptr<MessageQueue> MessageQueue::Current() {
  if (t_queue.queue && !t_queue.queue->IsClosed()) return t_queue.queue;
  auto queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
  {
    std::lock_guard lock(g_queuesLock);
    g_queues[queue->ThreadId()] = queue;
  }
  t_queue.queue = queue;
  return queue;
}

std::shared_ptr<MessageQueue> MessageQueue::CurrentIfAny() {
  if (t_queue.queue && !t_queue.queue->IsClosed()) return t_queue.queue;
  return nullptr;
}

std::shared_ptr<MessageQueue> MessageQueue::ForThread(DWORD threadId) {
  std::lock_guard lock(g_queuesLock);
  auto it = g_queues.find(threadId);
  if (it == g_queues.end()) return nullptr;
  auto queue = it->second.lock();
  return queue && !queue->IsClosed() ? queue : nullptr;
}

MessageQueue::MessageQueue(DWORD threadId) : m_threadId(threadId) {}

MessageQueue::~MessageQueue() = default;

bool MessageQueue::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard lock(m_lock);
    if (m_closed) return false;
    m_posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}});
    ++m_wakeups;
  }
  m_wake.notify_all();
  return true;
}

bool MessageQueue::PostWork(std::function<void()> work) {
  {
    std::lock_guard lock(m_lock);
    if (m_closed) return false;
    LPARAM id = m_nextWork++;
    m_work.emplace(id, std::move(work));
    m_posted.push_back(MSG{nullptr, kWorkMessage, 0, id, GetTickCount(), POINT{0, 0}});
    ++m_wakeups;
  }
  m_wake.notify_all();
  return true;
}

bool MessageQueue::Send(std::function<void()> call) {
  if (GetCurrentThreadId() == m_threadId) {
    call();
    return true;
  }
  auto sent = std::make_shared<SentCall>();
  sent->fn = std::move(call);
  sent->replyTo = CurrentIfAny();
  {
    std::lock_guard lock(m_lock);
    if (m_closed) return false;
    m_sent.push_back(sent);
    ++m_wakeups;
  }
  m_wake.notify_all();
  auto finished = [&] { return sent->Current() != SentCall::State::Pending; };
  if (sent->replyTo) {
    sent->replyTo->WaitFor(finished);
  } else {
    std::unique_lock lock(sent->lock);
    sent->done.wait(lock, [&] { return sent->state != SentCall::State::Pending; });
  }
  return sent->Current() == SentCall::State::Done;
}

bool MessageQueue::SendNotify(std::function<void()> call) {
  auto sent = std::make_shared<SentCall>();
  sent->fn = std::move(call);
  {
    std::lock_guard lock(m_lock);
    if (m_closed) return false;
    m_sent.push_back(std::move(sent));
    ++m_wakeups;
  }
  m_wake.notify_all();
  return true;
}

bool MessageQueue::ServeSentCalls() {
  bool served = false;
  for (;;) {
    std::shared_ptr<SentCall> call;
    {
      std::lock_guard lock(m_lock);
      if (m_sent.empty()) break;
      call = std::move(m_sent.front());
      m_sent.pop_front();
    }
    try {
      call->fn();
    } catch (...) {
      std::fprintf(stderr, "folio: a call sent to thread %u threw; it was stopped there\n", m_threadId);
    }
    call->Finish(SentCall::State::Done);
    served = true;
  }
  return served;
}

bool MessageQueue::WaitFor(const std::function<bool()>& done, std::optional<core::Clock::time_point> until) {
  core::Clock& clock = core::CurrentClock();
  // A virtual clock moves only when advanced, which wakes us to look again.
  struct Subscription {
    core::Clock& clock;
    int token = 0;
    ~Subscription() {
      if (token) clock.Unsubscribe(token);
    }
  } subscription{clock};
  if (until && clock.IsVirtual()) {
    std::weak_ptr<MessageQueue> self = weak_from_this();
    subscription.token = clock.Subscribe([self] {
      if (auto queue = self.lock()) queue->Wake();
    });
  }
  for (;;) {
    std::uint64_t seen;
    {
      std::lock_guard lock(m_lock);
      seen = m_wakeups;
    }
    ServeSentCalls();
    if (done()) return true;
    if (until && clock.Now() >= *until) return false;
    std::unique_lock lock(m_lock);
    auto changed = [&] { return m_wakeups != seen || !m_sent.empty(); };
    if (until && !clock.IsVirtual()) {
      m_wake.wait_until(lock,
                        std::chrono::steady_clock::time_point(
                            std::chrono::duration_cast<std::chrono::steady_clock::duration>(until->time_since_epoch())),
                        changed);
    } else {
      m_wake.wait(lock, changed);
    }
  }
}

bool MessageQueue::MatchesFilter(const MSG& msg, HWND filter, UINT min, UINT max, QueueExtension* extension) const {
  if ((min || max) && (msg.message < min || msg.message > max)) return false;
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msg.hwnd == nullptr;
  if (!msg.hwnd) return false;
  return extension ? extension->MatchesWindow(filter, msg.hwnd) : filter == msg.hwnd;
}

bool MessageQueue::Peek(MSG* msg, HWND filter, UINT min, UINT max, UINT flags) {
  if (!PeekOnce(msg, filter, min, max, flags)) return false;
  if (auto extension = GetQueueExtension()) extension->Retrieved(*this, *msg, flags & PM_REMOVE);
  return true;
}

bool MessageQueue::PeekOnce(MSG* msg, HWND filter, UINT min, UINT max, UINT flags) {
  if (!msg) return false;
  const bool remove = flags & PM_REMOVE;
  std::uint64_t looking;
  {
    std::lock_guard lock(m_lock);
    looking = m_wakeups;
  }
  ServeSentCalls();
  // The window layer's extension is looked up once for the walk, not per message.
  const std::shared_ptr<QueueExtension> windows =
      filter && filter != reinterpret_cast<HWND>(-1) ? GetQueueExtension() : nullptr;
  for (;;) {
    {
      std::lock_guard lock(m_lock);
      // One walk finds the first message the filter takes and whether it passes
      // over any: it stops once it knows both. A look without a filter takes
      // the first message and passes over none.
      auto it = m_posted.end();
      bool passedOver = false;
      if (filter || min || max) {
        for (auto at = m_posted.begin(); at != m_posted.end() && (it == m_posted.end() || !passedOver); ++at) {
          if (!MatchesFilter(*at, filter, min, max, windows.get()))
            passedOver = true;
          else if (it == m_posted.end())
            it = at;
        }
      } else {
        it = m_posted.begin();
      }
      // What arrived before this look has been seen, unless the filter passed
      // over some of it: a thread that peeks for one kind of message and then
      // waits must still wake for the others that came meanwhile.
      if (!passedOver) m_checkedAt = looking;
      if (it != m_posted.end()) {
        *msg = *it;
        if (remove) m_posted.erase(it);
        return true;
      }
      if (m_quit && (filter == nullptr || filter == reinterpret_cast<HWND>(-1)) &&
          (!(min || max) || (WM_QUIT >= min && WM_QUIT <= max))) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, GetTickCount(), POINT{0, 0}};
        if (remove) m_quit = false;
        return true;
      }
    }
    auto extension = GetQueueExtension();
    if (!extension) return false;
    if (extension->Generate(*this, filter, min, max, remove, msg)) return true;
    // Generate may have made something that posted messages and woke the
    // queue (an input method's step, made in turn with the input, posts the
    // characters of its result): they come before the input after it, and
    // the look starts again.
    std::lock_guard lock(m_lock);
    if (m_wakeups == looking) return false;
    looking = m_wakeups;
  }
}

bool MessageQueue::Get(MSG* msg, HWND filter, UINT min, UINT max) {
  while (!Peek(msg, filter, min, max, PM_REMOVE)) Wait();
  return msg->message != WM_QUIT;
}

void MessageQueue::Wait(std::optional<core::Clock::time_point> until) {
  std::uint64_t seen;
  {
    std::lock_guard lock(m_lock);
    seen = m_checkedAt;
    if (m_wakeups != seen || m_closed) return;
  }
  auto extension = GetQueueExtension();
  std::optional<core::Clock::time_point> deadline = extension ? extension->NextDeadline(*this) : std::nullopt;
  if (until && (!deadline || *until < *deadline)) deadline = until;
  core::Clock& clock = core::CurrentClock();
  int token = 0;
  if (deadline && clock.IsVirtual()) {
    std::weak_ptr<MessageQueue> self = weak_from_this();
    token = clock.Subscribe([self] {
      if (auto queue = self.lock()) queue->Wake();
    });
  }
  if (!deadline || clock.Now() < *deadline) {
    std::unique_lock lock(m_lock);
    auto changed = [&] { return m_wakeups != seen || m_closed; };
    if (deadline && !clock.IsVirtual()) {
      auto when = std::chrono::steady_clock::time_point(
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline->time_since_epoch()));
      m_wake.wait_until(lock, when, changed);
    } else if (deadline) {
      // Virtual time only moves when the clock is advanced, which wakes us;
      // look at the clock again after each wake-up.
      m_wake.wait(lock, [&] { return changed() || clock.Now() >= *deadline; });
    } else {
      m_wake.wait(lock, changed);
    }
  }
  if (token) clock.Unsubscribe(token);
}

bool MessageQueue::QuitPosted() {
  std::lock_guard lock(m_lock);
  return m_quit;
}

void MessageQueue::Quit(int exitCode) {
  {
    std::lock_guard lock(m_lock);
    m_quit = true;
    m_quitCode = exitCode;
    ++m_wakeups;
  }
  m_wake.notify_all();
}

bool MessageQueue::RunWork(const MSG& msg) {
  std::function<void()> work;
  {
    std::lock_guard lock(m_lock);
    auto it = m_work.find(msg.lParam);
    if (it == m_work.end()) return false;
    work = std::move(it->second);
    m_work.erase(it);
  }
  try {
    work();
  } catch (...) {
    std::fprintf(stderr, "folio: work posted to thread %u threw; it was stopped there\n", m_threadId);
  }
  return true;
}

PendingOperation MessageQueue::BeginOperation(std::string description, std::function<void()> cancel) {
  std::lock_guard lock(m_lock);
  std::uint64_t id = m_nextOperation++;
  m_operations.emplace(id, Operation{std::move(description), std::move(cancel)});
  return PendingOperation(shared_from_this(), id);
}

void MessageQueue::EndOperation(std::uint64_t id) {
  std::function<void()> cancel;  // let go of outside the lock: it may hold the operation's owner
  {
    std::lock_guard lock(m_lock);
    auto it = m_operations.find(id);
    if (it != m_operations.end()) {
      cancel = std::move(it->second.cancel);
      m_operations.erase(it);
    }
    ++m_wakeups;
  }
  m_wake.notify_all();
}

void MessageQueue::CancelOperations() {
  std::vector<std::function<void()>> cancels;
  {
    std::lock_guard lock(m_lock);
    for (auto& [id, operation] : m_operations)
      if (operation.cancel) cancels.push_back(std::exchange(operation.cancel, nullptr));
  }
  // Outside the lock: ending an operation comes back to this queue.
  for (auto& cancel : cancels) cancel();
}

std::vector<std::string> MessageQueue::DescribePending() {
  std::vector<std::string> out;
  {
    std::lock_guard lock(m_lock);
    size_t work = m_work.size();
    size_t messages = m_posted.size() - std::min(work, m_posted.size());
    if (work) out.push_back(std::to_string(work) + " posted work item(s)");
    if (messages) out.push_back(std::to_string(messages) + " posted message(s)");
    if (!m_sent.empty()) out.push_back(std::to_string(m_sent.size()) + " call(s) from other threads");
    std::vector<std::pair<std::uint64_t, std::string>> ops;
    for (const auto& [id, operation] : m_operations) ops.emplace_back(id, operation.description);
    std::sort(ops.begin(), ops.end());
    for (auto& op : ops) out.push_back(std::move(op.second));
  }
  if (auto extension = GetQueueExtension()) extension->DescribePending(*this, out);
  return out;
}

bool MessageQueue::IsIdle() { return DescribePending().empty(); }

void MessageQueue::Wake() {
  {
    std::lock_guard lock(m_lock);
    ++m_wakeups;
  }
  m_wake.notify_all();
}

void MessageQueue::Close() {
  std::deque<std::shared_ptr<SentCall>> sent;
  std::unordered_map<LPARAM, std::function<void()>> work;
  std::vector<std::function<void()>> cancels;
  {
    std::lock_guard lock(m_lock);
    if (m_closed) return;
    m_closed = true;
    sent.swap(m_sent);
    work.swap(m_work);
    m_posted.clear();
    // Nobody is left to end early what is still running.
    for (auto& [id, operation] : m_operations) cancels.push_back(std::exchange(operation.cancel, nullptr));
    ++m_wakeups;
  }
  m_wake.notify_all();
  {
    std::lock_guard lock(g_queuesLock);
    auto it = g_queues.find(m_threadId);
    if (it != g_queues.end() && it->second.lock().get() == this) g_queues.erase(it);
  }
  for (auto& call : sent) call->Finish(SentCall::State::Cancelled);
  work.clear();  // drops what the work held, on this (the queue's) thread
  cancels.clear();
  if (auto extension = GetQueueExtension()) extension->QueueClosing(*this);
}

bool MessageQueue::IsClosed() const {
  std::lock_guard lock(m_lock);
  return m_closed;
}

namespace {
void DispatchUnlessConsumed(MSG& msg) {
  auto extension = GetQueueExtension();
  if (extension && extension->PreDispatch(msg)) return;
  DispatchMessageW(&msg);
}
}  // namespace

size_t PumpMessages() {
  auto queue = MessageQueue::Current();
  size_t count = 0;
  MSG msg;
  while (queue->Peek(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) break;
    if (!queue->Peek(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    DispatchUnlessConsumed(msg);
    ++count;
  }
  return count;
}

LoopEnd RunMessageLoop(std::optional<core::Clock::time_point> deadline, int* quitCode) {
  auto queue = MessageQueue::Current();
  for (;;) {
    MSG msg;
    while (queue->Peek(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        if (quitCode) *quitCode = static_cast<int>(msg.wParam);
        return LoopEnd::Quit;
      }
      DispatchUnlessConsumed(msg);
    }
    if (queue->IsIdle()) return LoopEnd::Idle;
    if (deadline && core::CurrentClock().Now() >= *deadline) return LoopEnd::TimedOut;
    queue->Wait(deadline);
  }
}

}  // namespace folio::com

using folio::com::MessageQueue;

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto queue = MessageQueue::ForThread(idThread);
  if (!queue || !queue->Post(nullptr, Msg, wParam, lParam)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int nExitCode) { MessageQueue::Current()->Quit(nExitCode); }

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) return -1;
  return MessageQueue::Current()->Get(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax) ? TRUE : FALSE;
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  return MessageQueue::Current()->Peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg) ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (!lpMsg->hwnd && lpMsg->message == folio::com::kWorkMessage) {
    MessageQueue::Current()->RunWork(*lpMsg);
    return 0;
  }
  auto extension = folio::com::GetQueueExtension();
  return extension ? extension->Dispatch(*lpMsg) : 0;
}

BOOL WaitMessage() {
  MessageQueue::Current()->Wait();
  return TRUE;
}
