// Sending and posting window messages, within a thread and between threads.
#include "win/send.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "com/apartment.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "classes.h"
#include "hooks.h"
#include "remote_windows.h"
#include "user.h"

namespace folio::win {

namespace {

// The sender of the message the thread handles now, innermost first.
thread_local std::vector<MessageSender> t_senders;
thread_local std::vector<DWORD> t_sendKinds;  // ISMEX_* of each level

struct SenderScope {
  SenderScope(MessageSender sender, DWORD kind) {
    t_senders.push_back(sender);
    t_sendKinds.push_back(kind);
  }
  ~SenderScope() {
    t_senders.pop_back();
    t_sendKinds.pop_back();
  }
};

// A WM_COPYDATA record and its bytes, copied so that the receiver works on
// its own copy, valid for the duration of the call.
struct CopiedData {
  COPYDATASTRUCT record{};
  std::vector<BYTE> bytes;
  explicit CopiedData(LPARAM lParam) {
    auto* source = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!source) return;
    record = *source;
    if (source->lpData && source->cbData) {
      bytes.assign(static_cast<const BYTE*>(source->lpData), static_cast<const BYTE*>(source->lpData) + source->cbData);
      record.lpData = bytes.data();
    } else {
      record.lpData = nullptr;
      record.cbData = 0;
    }
  }
  LPARAM Param() { return reinterpret_cast<LPARAM>(&record); }
};

}  // namespace

MessageSender CurrentMessageSender() { return t_senders.empty() ? MessageSender{} : t_senders.back(); }

}  // namespace folio::win

namespace folio::win::detail {

namespace {

WNDPROC CurrentProc(HWND hwnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  return w ? w->proc : nullptr;
}

// A sent message on the window's own thread: the WH_CALLWNDPROC hooks, the
// window procedure, the WH_CALLWNDPROCRET hooks.
LRESULT DeliverSent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool fromThisThread) {
  if (HasHooks(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
    RunHooks(WH_CALLWNDPROC, HC_ACTION, fromThisThread, reinterpret_cast<LPARAM>(&cwp));
  }
  WNDPROC proc = CurrentProc(hwnd);
  if (!proc) return 0;
  LRESULT result = proc(hwnd, msg, wParam, lParam);
  if (HasHooks(WH_CALLWNDPROCRET)) {
    CWPRETSTRUCT ret{result, lParam, wParam, msg, hwnd};
    RunHooks(WH_CALLWNDPROCRET, HC_ACTION, fromThisThread, reinterpret_cast<LPARAM>(&ret));
  }
  return result;
}

bool TargetThread(HWND hwnd, DWORD& threadId) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  if (!w) return false;
  threadId = w->threadId;
  return true;
}

LRESULT SendToThread(HWND hwnd, DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam, bool* delivered,
                     const MessageSender* as = nullptr) {
  if (delivered) *delivered = false;
  if (threadId == 0) {
    // The desktop and the message-only root belong to no thread: their
    // default handling runs on the caller's.
    if (delivered) *delivered = true;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (threadId == folio::win::detail::ThisThread()) {
    if (delivered) *delivered = true;
    if (msg == WM_COPYDATA) {
      CopiedData copy(lParam);
      SenderScope scope(MessageSender{}, ISMEX_NOSEND);
      return DeliverSent(hwnd, msg, wParam, copy.Param(), true);
    }
    return DeliverSent(hwnd, msg, wParam, lParam, true);
  }
  auto queue = com::MessageQueue::ForThread(threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The sender gets a queue of its own, so that what the receiver sends back
  // while we wait is served here.
  com::MessageQueue::Current();
  MessageSender sender = as ? *as : MessageSender{folio::win::detail::ThisThread(), GetCurrentProcessId()};
  LRESULT result = 0;
  bool ran = queue->Send([&] {
    SenderScope scope(sender, ISMEX_SEND);
    if (msg == WM_COPYDATA) {
      CopiedData copy(lParam);
      result = DeliverSent(hwnd, msg, wParam, copy.Param(), false);
    } else {
      result = DeliverSent(hwnd, msg, wParam, lParam, false);
    }
  });
  if (delivered) *delivered = ran;
  return ran ? result : 0;
}

std::vector<HWND> TopLevelWindows() {
  auto lock = LockUser();
  Window* desktop = FindWindowLocked(U().desktop);
  return desktop ? desktop->children : std::vector<HWND>{};
}

}  // namespace

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD threadId = 0;
  if (!TargetThread(hwnd, threadId)) {
    LRESULT result = 0;
    if (IsForeignHandle(hwnd) && RemoteSend(hwnd, msg, wParam, lParam, &result)) return result;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return SendToThread(hwnd, threadId, msg, wParam, lParam, nullptr);
}

namespace {

// Messages posted by other processes, with their senders, until dispatched.
struct ForeignPost {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  DWORD processId;
};
std::mutex g_foreignLock;
std::deque<ForeignPost> g_foreignPosts;
std::atomic<bool> g_anyForeignPost{false};
// Posts that were never dispatched (their window went) are forgotten once
// this many have come after them.
constexpr size_t kForeignPostsKept = 4096;

bool Same(const ForeignPost& p, const MSG& m) {
  return p.hwnd == m.hwnd && p.msg == m.message && p.wParam == m.wParam && p.lParam == m.lParam;
}

}  // namespace

BOOL PostAs(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD processId) {
  {
    std::lock_guard guard(g_foreignLock);
    if (g_foreignPosts.size() >= kForeignPostsKept) g_foreignPosts.pop_front();
    g_foreignPosts.push_back({hwnd, msg, wParam, lParam, processId});
    g_anyForeignPost = true;
  }
  if (PostMessageW(hwnd, msg, wParam, lParam)) return TRUE;
  std::lock_guard guard(g_foreignLock);
  const MSG posted{hwnd, msg, wParam, lParam, 0, POINT{0, 0}};
  for (auto it = g_foreignPosts.rbegin(); it != g_foreignPosts.rend(); ++it)
    if (Same(*it, posted)) {
      g_foreignPosts.erase(std::next(it).base());
      break;
    }
  g_anyForeignPost = !g_foreignPosts.empty();
  return FALSE;
}

LRESULT DispatchPosted(const MSG& msg, WNDPROC proc) {
  std::optional<DWORD> from;
  if (g_anyForeignPost.load(std::memory_order_relaxed)) {
    std::lock_guard guard(g_foreignLock);
    for (auto it = g_foreignPosts.begin(); it != g_foreignPosts.end(); ++it)
      if (Same(*it, msg)) {
        from = it->processId;
        g_foreignPosts.erase(it);
        break;
      }
    g_anyForeignPost = !g_foreignPosts.empty();
  }
  if (!from) return proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  folio::win::SenderScope scope(MessageSender{0, *from}, ISMEX_NOSEND);
  return proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

LRESULT SendAs(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, MessageSender sender, bool* delivered) {
  DWORD threadId = 0;
  if (!TargetThread(hwnd, threadId) || threadId == 0) {
    if (delivered) *delivered = false;
    return 0;
  }
  return SendToThread(hwnd, threadId, msg, wParam, lParam, delivered, &sender);
}

bool RunOnWindowThread(HWND hwnd, const std::function<void()>& work) {
  DWORD threadId = 0;
  if (!TargetThread(hwnd, threadId)) return false;
  if (threadId == 0 || threadId == folio::win::detail::ThisThread()) {
    work();
    return true;
  }
  auto queue = com::MessageQueue::ForThread(threadId);
  if (!queue) return false;
  com::MessageQueue::Current();
  MessageSender sender{folio::win::detail::ThisThread(), GetCurrentProcessId()};
  return queue->Send([&] {
    SenderScope scope(sender, ISMEX_SEND);
    work();
  });
}

}  // namespace folio::win::detail

using namespace folio::win::detail;
using folio::win::CurrentMessageSender;

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND top : TopLevelWindows()) Send(top, Msg, wParam, lParam);
    return 0;
  }
  return Send(hWnd, Msg, wParam, lParam);
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_SETTEXT: {
      std::u16string text = lParam ? folio::core::ToWide(reinterpret_cast<LPCSTR>(lParam), CP_THREAD_ACP) : u"";
      return SendMessageW(hWnd, Msg, wParam, lParam ? reinterpret_cast<LPARAM>(text.c_str()) : 0);
    }
    case WM_GETTEXTLENGTH: {
      LRESULT length = SendMessageW(hWnd, Msg, 0, 0);
      if (length <= 0) return length;
      std::u16string text(static_cast<size_t>(length) + 1, u'\0');
      LRESULT got = SendMessageW(hWnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
      return static_cast<LRESULT>(folio::core::ToNarrow(text, CP_THREAD_ACP).size());
    }
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      LRESULT length = SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0);
      std::u16string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
      LRESULT got = SendMessageW(hWnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
      std::string narrow = folio::core::ToNarrow(text, CP_THREAD_ACP);
      size_t n = folio::core::CutToBytes(narrow, wParam - 1, CP_THREAD_ACP);
      std::memcpy(reinterpret_cast<char*>(lParam), narrow.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    default: return SendMessageW(hWnd, Msg, wParam, lParam);
  }
}

namespace {

// One window, with the time-out.
LRESULT SendOneWithTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeout, DWORD_PTR* result) {
  DWORD threadId = 0;
  if (!TargetThread(hwnd, threadId)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (threadId == 0 || threadId == folio::win::detail::ThisThread() || msg == WM_COPYDATA) {
    bool delivered = false;
    LRESULT answer = SendToThread(hwnd, threadId, msg, wParam, lParam, &delivered);
    if (result) *result = static_cast<DWORD_PTR>(answer);
    return delivered ? 1 : 0;
  }
  auto queue = folio::com::MessageQueue::ForThread(threadId);
  auto own = folio::com::MessageQueue::Current();
  // What the two threads share: the receiver runs the message unless the
  // sender has withdrawn it, and says when it is done.
  struct Shared {
    std::mutex lock;
    bool withdrawn = false;
    std::atomic<bool> done{false};
    LRESULT answer = 0;
  };
  auto shared = std::make_shared<Shared>();
  folio::win::MessageSender sender{folio::win::detail::ThisThread(), GetCurrentProcessId()};
  std::weak_ptr<folio::com::MessageQueue> replyTo = own;
  if (!queue || !queue->SendNotify([=] {
        std::lock_guard guard(shared->lock);
        if (shared->withdrawn) return;
        folio::win::SenderScope scope(sender, ISMEX_SEND);
        shared->answer = DeliverSent(hwnd, msg, wParam, lParam, false);
        shared->done = true;
        if (auto back = replyTo.lock()) back->Wake();
      })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const auto deadline = folio::core::CurrentClock().Now() + std::chrono::milliseconds(timeout);
  for (;;) {
    own->ServeSentCalls();
    if (shared->done) break;
    if (folio::core::CurrentClock().Now() >= deadline) {
      // Withdrawn, unless its window runs it right now.
      std::unique_lock guard(shared->lock, std::try_to_lock);
      if (guard.owns_lock() && !shared->done) {
        shared->withdrawn = true;
        SetLastError(ERROR_TIMEOUT);
        return 0;
      }
    }
    own->Wait(deadline);
  }
  if (result) *result = static_cast<DWORD_PTR>(shared->answer);
  return 1;
}

}  // namespace

LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT, UINT uTimeout,
                            PDWORD_PTR lpdwResult) {
  if (lpdwResult) *lpdwResult = 0;
  if (hWnd == HWND_BROADCAST) {
    for (HWND top : TopLevelWindows()) SendOneWithTimeout(top, Msg, wParam, lParam, uTimeout, nullptr);
    return 1;
  }
  return SendOneWithTimeout(hWnd, Msg, wParam, lParam, uTimeout, lpdwResult);
}

BOOL SendNotifyMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND top : TopLevelWindows()) SendNotifyMessageW(top, Msg, wParam, lParam);
    return TRUE;
  }
  DWORD threadId = 0;
  if (!TargetThread(hWnd, threadId)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (threadId == 0 || threadId == folio::win::detail::ThisThread()) {
    SendToThread(hWnd, threadId, Msg, wParam, lParam, nullptr);
    return TRUE;
  }
  auto queue = folio::com::MessageQueue::ForThread(threadId);
  folio::win::MessageSender sender{folio::win::detail::ThisThread(), GetCurrentProcessId()};
  if (!queue || !queue->SendNotify([=] {
        folio::win::SenderScope scope(sender, ISMEX_NOTIFY);
        DeliverSent(hWnd, Msg, wParam, lParam, false);
      })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg == WM_COPYDATA) {
    // Its data lives only as long as a sent call.
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (!hWnd) return PostThreadMessageW(folio::win::detail::ThisThread(), Msg, wParam, lParam);
  if (hWnd == HWND_BROADCAST) {
    for (HWND top : TopLevelWindows()) PostMessageW(top, Msg, wParam, lParam);
    return TRUE;
  }
  DWORD threadId = 0;
  if (!TargetThread(hWnd, threadId) || threadId == 0) {
    if (IsForeignHandle(hWnd) && RemotePost(hWnd, Msg, wParam, lParam)) return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto queue = folio::com::MessageQueue::ForThread(threadId);
  if (!queue || !queue->Post(hWnd, Msg, wParam, lParam)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL InSendMessage() { return InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY) ? TRUE : FALSE; }

DWORD InSendMessageEx(LPVOID) { return folio::win::t_sendKinds.empty() ? ISMEX_NOSEND : folio::win::t_sendKinds.back(); }

UINT RegisterWindowMessageW(LPCWSTR lpString) {
  if (!lpString || !*lpString) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto lock = LockUser();
  std::u16string_view name(lpString);
  // Registered messages live in the string part of the atom table.
  if (name[0] == u'#') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return AddAtomLocked(U(), name);
}

UINT RegisterWindowMessageA(LPCSTR lpString) {
  if (!lpString) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name = folio::core::ToWide(lpString, CP_THREAD_ACP);
  return RegisterWindowMessageW(name.c_str());
}
