// Sending and posting between windows of one thread and of two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "com/apartment.h"
#include "com/message_queue.h"
#include "core/clock.h"
#include "win_test_support.h"

namespace folio::win::test {
namespace {

constexpr UINT kDouble = WM_USER + 1;
constexpr UINT kAskBack = WM_USER + 2;
constexpr UINT kNested = WM_USER + 3;
constexpr UINT kQuitLoop = WM_USER + 4;

// A window procedure for the tests of this file, shared by both threads.
struct Shared {
  std::atomic<HWND> mainWindow{nullptr};
  std::atomic<HWND> workerWindow{nullptr};
  std::atomic<DWORD> mainThread{0};
  std::atomic<bool> workerSawInSend{false};
  std::atomic<DWORD> workerSawSender{0};
  std::atomic<int> notified{0};
  std::atomic<int> posted{0};
};
Shared* g = nullptr;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kDouble: return static_cast<LRESULT>(wParam * 2);
    case kAskBack:
      // On the worker, while the main thread waits for this very answer:
      // ask the main thread something.
      g->workerSawInSend = InSendMessage();
      g->workerSawSender = CurrentMessageSender().threadId;
      return SendMessageW(g->mainWindow, kDouble, wParam, 0) + 1;
    case kNested:
      // Three levels: main -> worker -> main -> worker.
      if (lParam == 0) return SendMessageW(g->mainWindow, kNested, wParam + 1, 1);
      if (lParam == 1) return SendMessageW(g->workerWindow, kNested, wParam + 1, 2);
      return static_cast<LRESULT>(wParam * 100);
    case kQuitLoop: PostQuitMessage(0); return 0;
    case WM_USER + 10: ++g->notified; return 0;
    case WM_USER + 11: ++g->posted; return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

const char16_t* kClass = u"FolioSendTest";

class Sending : public ::testing::Test {
 protected:
  void SetUp() override {
    g = &shared;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = ThisModule();
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
    shared.mainThread = GetCurrentThreadId();
    shared.mainWindow = CreateWindowExW(0, kClass, u"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ThisModule(), nullptr);
  }
  void TearDown() override {
    if (worker.joinable()) {
      if (HWND w = shared.workerWindow) PostMessageW(w, kQuitLoop, 0, 0);
      worker.join();
    }
    DestroyWindow(shared.mainWindow);
    UnregisterClassW(kClass, ThisModule());
    g = nullptr;
  }
  // A thread with a window of its own that runs a message loop until told
  // to stop (kQuitLoop), then destroys its window.
  void StartWorker() {
    std::promise<void> ready;
    auto started = ready.get_future();
    worker = std::thread([this, &ready] {
      HWND w = CreateWindowExW(0, kClass, u"worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ThisModule(), nullptr);
      shared.workerWindow = w;
      ready.set_value();
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(w);
      shared.workerWindow = nullptr;
    });
    started.wait();
  }
  Shared shared;
  std::thread worker;
};

TEST_F(Sending, WithinOneThreadTheProcedureRunsAtOnce) {
  EXPECT_EQ(SendMessageW(shared.mainWindow, kDouble, 21, 0), 42);
  EXPECT_FALSE(InSendMessage());
  SetLastError(0);
  EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(0x12345678), kDouble, 1, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Sending, AnotherThreadAnswersWhileTheSenderWaitsAndServesSendsBack) {
  StartWorker();
  // The worker, answering, asks the main thread; the main thread answers
  // that while it still waits for the worker.
  EXPECT_EQ(SendMessageW(shared.workerWindow, kAskBack, 21, 0), 43);
  EXPECT_TRUE(shared.workerSawInSend);
  EXPECT_EQ(shared.workerSawSender, GetCurrentThreadId());
  EXPECT_EQ(SendMessageW(shared.workerWindow, kNested, 1, 0), 300);
}

TEST_F(Sending, AnAnswerThatNeverComesEndsWhenTheThreadEnds) {
  std::promise<void> release;
  auto released = release.get_future().share();
  std::promise<DWORD> created;
  std::thread blocked([&] {
    HWND w = CreateWindowExW(0, kClass, u"stuck", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ThisModule(), nullptr);
    shared.workerWindow = w;
    created.set_value(GetCurrentThreadId());
    released.wait();  // never serves its queue, then ends
  });
  DWORD thread = created.get_future().get();
  // Let the thread go once the send is queued there.
  std::thread watcher([&] {
    for (;;) {
      auto queue = com::MessageQueue::ForThread(thread);
      if (queue && !queue->DescribePending().empty()) break;
      std::this_thread::yield();
    }
    release.set_value();
  });
  EXPECT_EQ(SendMessageW(shared.workerWindow, kDouble, 5, 0), 0);
  watcher.join();
  blocked.join();
  EXPECT_FALSE(IsWindow(shared.workerWindow));
  shared.workerWindow = nullptr;
}

TEST_F(Sending, ATimedSendIsAnsweredInTimeOrWithdrawn) {
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutW(shared.mainWindow, kDouble, 21, 0, SMTO_ABORTIFHUNG, 100, &result), 1);
  EXPECT_EQ(result, 42u);
  StartWorker();
  EXPECT_EQ(SendMessageTimeoutW(shared.workerWindow, kAskBack, 2, 0, SMTO_NORMAL, 60000, &result), 1);
  EXPECT_EQ(result, 5u);

  // A thread that does not serve its queue: the time passes when the test
  // says so, and the message is withdrawn.
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scope(clock);
  std::promise<void> release;
  auto released = release.get_future().share();
  std::promise<HWND> created;
  std::thread stuck([&] {
    HWND w = CreateWindowExW(0, kClass, u"stuck", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ThisModule(), nullptr);
    created.set_value(w);
    released.wait();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    DestroyWindow(w);
  });
  HWND stuckWindow = created.get_future().get();
  std::thread watcher([&] {
    const DWORD thread = GetWindowThreadProcessId(stuckWindow, nullptr);
    for (;;) {
      auto queue = com::MessageQueue::ForThread(thread);
      if (queue && !queue->DescribePending().empty()) break;
      std::this_thread::yield();
    }
    clock->Advance(std::chrono::milliseconds(100));
  });
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeoutW(stuckWindow, WM_USER + 10, 0, 0, SMTO_ABORTIFHUNG, 100, &result), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  watcher.join();
  release.set_value();
  stuck.join();
  EXPECT_EQ(shared.notified, 0);  // withdrawn: it never ran
}

TEST_F(Sending, NotifyMessagesDoNotWaitAndPostedOnesWaitForTheLoop) {
  StartWorker();
  // A sent call queued there runs before its loop's posted messages.
  EXPECT_TRUE(SendNotifyMessageW(shared.workerWindow, WM_USER + 10, 0, 0));
  EXPECT_TRUE(PostMessageW(shared.workerWindow, WM_USER + 11, 0, 0));
  // A send waits for everything queued before it to be served first.
  SendMessageW(shared.workerWindow, kDouble, 0, 0);
  EXPECT_EQ(shared.notified, 1);
  PostMessageW(shared.workerWindow, kQuitLoop, 0, 0);
  worker.join();
  EXPECT_EQ(shared.posted, 1);
  // Within a thread a notify message is a plain send.
  SendNotifyMessageW(shared.mainWindow, WM_USER + 10, 0, 0);
  EXPECT_EQ(shared.notified, 2);
}

TEST_F(Sending, PostingToAWindowThatIsGoneFails) {
  HWND w = CreateWindowExW(0, kClass, u"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ThisModule(), nullptr);
  DestroyWindow(w);
  SetLastError(0);
  EXPECT_FALSE(PostMessageW(w, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // A message posted before its window went is dropped, not delivered.
  HWND v = CreateWindowExW(0, kClass, u"y", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ThisModule(), nullptr);
  PostMessageW(v, WM_USER + 11, 0, 0);
  DestroyWindow(v);
  Pump();
  EXPECT_EQ(shared.posted, 0);
}

std::vector<BYTE> g_received;
const void* g_receivedAt = nullptr;
DWORD g_copySender = 0;
HWND g_copyFrom = nullptr;

LRESULT CALLBACK CopyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    auto* bytes = static_cast<BYTE*>(cds->lpData);
    g_received.assign(bytes, bytes + cds->cbData);
    g_receivedAt = cds->lpData;
    g_copySender = CurrentMessageSender().threadId;
    g_copyFrom = reinterpret_cast<HWND>(wParam);
    bytes[0] = 'X';  // the receiver's own copy
    return static_cast<LRESULT>(cds->dwData);
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(Sending, CopyDataReachesAnotherThreadAsTheReceiversOwnCopy) {
  std::promise<HWND> made;
  std::promise<void> done;
  auto finished = done.get_future().share();
  std::thread receiver([&] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CopyProc;
    wc.hInstance = ThisModule();
    wc.lpszClassName = u"FolioCopyTest";
    RegisterClassExW(&wc);
    HWND w = CreateWindowExW(0, u"FolioCopyTest", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, ThisModule(), nullptr);
    made.set_value(w);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    DestroyWindow(w);
    UnregisterClassW(u"FolioCopyTest", ThisModule());
  });
  HWND target = made.get_future().get();
  char text[] = "script";
  COPYDATASTRUCT cds{7, sizeof text, text};
  EXPECT_EQ(SendMessageW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(shared.mainWindow.load()),
                         reinterpret_cast<LPARAM>(&cds)),
            7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_received.data())), "script");
  EXPECT_NE(g_receivedAt, static_cast<const void*>(text));
  EXPECT_STREQ(text, "script");
  EXPECT_EQ(g_copySender, GetCurrentThreadId());
  EXPECT_EQ(g_copyFrom, shared.mainWindow);
  // Its data lives only for a sent call: posting it is refused.
  EXPECT_FALSE(PostMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
  EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);
  DWORD thread = GetWindowThreadProcessId(target, nullptr);
  PostThreadMessageW(thread, WM_QUIT, 0, 0);
  receiver.join();
}

TEST_F(Sending, RegisteredMessagesShareOneNumberPerName) {
  UINT a = RegisterWindowMessageW(u"FolioTestMessage");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(u"foliotestmessage"), a);
  EXPECT_EQ(RegisterWindowMessageA("FOLIOTESTMESSAGE"), a);
  EXPECT_NE(RegisterWindowMessageW(u"FolioOtherMessage"), a);
  EXPECT_EQ(RegisterClipboardFormatW(u"FolioTestMessage"), a);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
  EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);
}

TEST_F(Sending, ModalLoopsServeSendsFromOtherThreads) {
  // A handler that runs its own loop (as a progress dialog does) still
  // answers what a worker thread sends meanwhile.
  std::atomic<bool> workerDone{false};
  std::atomic<LRESULT> answer{0};
  std::thread sender([&] {
    answer = SendMessageW(shared.mainWindow, kDouble, 8, 0);
    workerDone = true;
    PostMessageW(shared.mainWindow, WM_NULL, 0, 0);  // wakes the loop to look
  });
  MSG msg;
  while (!workerDone && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  sender.join();
  EXPECT_EQ(answer, 16);
  Pump();
}

}  // namespace
}  // namespace folio::win::test
