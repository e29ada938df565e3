#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "com/com.h"
#include "test_support.h"

// A custom interface that crosses apartments through a proxy of its own.
struct ITally : IUnknown {
  FOLIO_IID("3A9C1B22-5D4E-4F60-8172-93A4B5C6D7E8");
  // Adds n and says on which thread it ran.
  virtual HRESULT Bump(LONG n, DWORD* thread) = 0;
};

// One that nobody writes a proxy for.
struct IUnproxied : IUnknown {
  FOLIO_IID("3A9C1B22-5D4E-4F60-8172-93A4B5C6D7E9");
  virtual HRESULT Nothing() = 0;
};

namespace {

using folio::com::ComPtr;
using folio::com::DispArgs;
using folio::com::MessageQueue;
using folio::core::Variant;

// Runs f on a new thread in the apartment `model` and returns its result.
template <class F>
auto OnThread(DWORD model, F f) {
  return std::async(std::launch::async, [model, f = std::move(f)]() mutable {
    CoInitializeEx(nullptr, model);
    auto result = f();
    CoUninitialize();
    return result;
  });
}

TEST(Apartment, InitialisationCountsAndKeepsItsKind) {
  auto result = OnThread(COINIT_MULTITHREADED, [] {
    std::vector<HRESULT> r;
    r.push_back(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    r.push_back(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    r.push_back(folio::com::CurrentApartmentId() == folio::com::kMultithreadedApartment ? S_OK : E_FAIL);
    CoUninitialize();
    return r;
  }).get();
  EXPECT_EQ(result, (std::vector<HRESULT>{S_FALSE, RPC_E_CHANGED_MODE, S_OK}));
  EXPECT_EQ(folio::com::CurrentApartmentId(), folio::com::kNoApartment);
  ComPtr<IUnknown> none;
  EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             none.put_void()),
            CO_E_NOTINITIALIZED);
}

TEST(MessageQueue, PostedMessagesAndWorkKeepTheirOrderAndQuitComesLast) {
  folio::com::testing::StaThread sta;
  std::vector<std::string> seen;
  const DWORD me = GetCurrentThreadId();
  ASSERT_TRUE(PostThreadMessageW(me, WM_APP + 1, 10, 0));
  ASSERT_EQ(folio::com::PostToApartment(folio::com::CurrentApartmentId(), [&] { seen.push_back("work"); }), S_OK);
  PostQuitMessage(3);
  ASSERT_TRUE(PostThreadMessageW(me, WM_APP + 2, 20, 0));
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message >= WM_APP && msg.message < folio::com::kWorkMessage) seen.push_back("app" + std::to_string(msg.wParam));
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(seen, (std::vector<std::string>{"app10", "work", "app20"}));
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_APP, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(MessageQueue, FiltersLeaveOtherMessagesQueued) {
  folio::com::testing::StaThread sta;
  const DWORD me = GetCurrentThreadId();
  PostThreadMessageW(me, WM_APP + 1, 1, 0);
  PostThreadMessageW(me, WM_USER + 1, 2, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A loop pumps, then looks for WM_QUIT, then waits: what another thread
// posted between the pump and that look must still end the wait. A Peek
// for WM_QUIT alone counts as having looked at everything; QuitPosted
// does not.
TEST(MessageQueue, AskingForQuitDoesNotHideWhatWasPostedMeanwhile) {
  auto clock = std::make_shared<folio::core::VirtualClock>();
  folio::core::ScopedClock scoped(clock);
  folio::com::testing::StaThread sta;
  auto queue = MessageQueue::Current();
  EXPECT_EQ(folio::com::PumpMessages(), 0u);
  std::thread([me = GetCurrentThreadId()] { PostThreadMessageW(me, WM_APP, 7, 0); }).join();
  EXPECT_FALSE(queue->QuitPosted());
  // The wait ends at once for the message; were it to sleep, only the
  // clock's move to its end (a real minute later) would end it.
  std::promise<void> woke;
  std::atomic<bool> clockMoved{false};
  std::thread rescuer([&] {
    if (woke.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
      clockMoved = true;
      clock->Advance(std::chrono::hours(2));
    }
  });
  queue->Wait(clock->Now() + std::chrono::hours(1));
  woke.set_value();
  rescuer.join();
  EXPECT_FALSE(clockMoved.load());
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  PostQuitMessage(0);
  EXPECT_TRUE(queue->QuitPosted());
}

// Thread A waits in its loop; B sends it a call which, while B waits, sends a
// call back to B: each waiting thread serves the calls made to it.
TEST(MessageQueue, SentCallsNestAcrossWaitingThreads) {
  folio::com::testing::StaThread sta;
  const auto a = folio::com::CurrentApartmentId();
  auto queue = MessageQueue::Current();
  folio::com::PendingOperation job = queue->BeginOperation("thread B");
  std::vector<std::string> trail;
  std::thread b([&, job = std::move(job)]() mutable {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const auto bApartment = folio::com::CurrentApartmentId();
    HRESULT hr = folio::com::CallInApartment(a, [&] {
      trail.push_back("on A");
      folio::com::CallInApartment(bApartment, [&] { trail.push_back("back on B"); });
      trail.push_back("A again");
    });
    trail.push_back(hr == S_OK ? "done" : "failed");
    CoUninitialize();
    job.End();
  });
  EXPECT_EQ(folio::com::RunMessageLoop(), folio::com::LoopEnd::Idle);
  b.join();
  EXPECT_EQ(trail, (std::vector<std::string>{"on A", "back on B", "A again", "done"}));
}

// The window layer's timers in miniature: a message made when the clock
// reaches a time. The waiting thread wakes when a virtual clock passes it.
class TimerExtension final : public folio::com::QueueExtension {
 public:
  TimerExtension(DWORD thread, folio::core::Clock::time_point due) : m_thread(thread), m_due(due) {}
  bool Generate(MessageQueue& q, HWND, UINT, UINT, bool remove, MSG* msg) override {
    if (q.ThreadId() != m_thread || m_fired || folio::core::CurrentClock().Now() < m_due) return false;
    if (remove) m_fired = true;
    *msg = MSG{nullptr, WM_TIMER, 1, 0, GetTickCount(), {}};
    return true;
  }
  std::optional<folio::core::Clock::time_point> NextDeadline(MessageQueue& q) override {
    if (q.ThreadId() != m_thread || m_fired) return std::nullopt;
    return m_due;
  }
  void DescribePending(MessageQueue& q, std::vector<std::string>& out) override {
    if (q.ThreadId() == m_thread && !m_fired) out.push_back("timer 1");
  }

 private:
  DWORD m_thread;
  folio::core::Clock::time_point m_due;
  std::atomic<bool> m_fired{false};
};

TEST(MessageQueue, WaitsFollowTheVirtualClock) {
  auto clock = std::make_shared<folio::core::VirtualClock>();
  folio::core::ScopedClock scoped(clock);
  std::promise<DWORD> started;
  std::promise<void> extensionSet;
  std::thread waiter([&] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    started.set_value(GetCurrentThreadId());
    extensionSet.get_future().wait();
    EXPECT_FALSE(MessageQueue::Current()->IsIdle());
    MSG msg;
    GetMessageW(&msg, nullptr, 0, 0);  // sleeps until the clock reaches the timer
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_GE(folio::core::CurrentClock().Now().time_since_epoch().count(), 5000);
    EXPECT_TRUE(MessageQueue::Current()->IsIdle());
    CoUninitialize();
  });
  const DWORD thread = started.get_future().get();
  auto timers = std::make_shared<TimerExtension>(thread, folio::core::Clock::time_point(std::chrono::milliseconds(5000)));
  folio::com::SetQueueExtension(timers);
  extensionSet.set_value();
  clock->Advance(std::chrono::milliseconds(4999));
  clock->Advance(std::chrono::milliseconds(1));
  waiter.join();
  folio::com::SetQueueExtension(nullptr);
}

// A thread that looks for one kind of message (a quit) between draining its
// queue and waiting must still wake for what came meanwhile: work posted by
// another thread just before the look.
TEST(MessageQueue, AFilteredLookDoesNotSwallowTheWakeUpOfOtherMessages) {
  folio::com::testing::StaThread sta;
  auto queue = MessageQueue::Current();
  folio::com::PumpMessages();
  std::thread([&] { queue->Post(nullptr, WM_APP, 0, 0); }).join();
  MSG msg;
  EXPECT_FALSE(queue->Peek(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  const auto start = std::chrono::steady_clock::now();
  queue->Wait(folio::core::CurrentClock().Now() + std::chrono::seconds(60));
  // At once, not at the deadline (the room is for a loaded machine).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  ASSERT_TRUE(queue->Peek(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  // Once everything is seen, a wait sleeps until something new comes.
  EXPECT_FALSE(queue->Peek(&msg, nullptr, 0, 0, PM_NOREMOVE));
  std::thread later([&] { queue->Post(nullptr, WM_APP + 1, 0, 0); });
  queue->Wait(folio::core::CurrentClock().Now() + std::chrono::seconds(60));
  later.join();
  ASSERT_TRUE(queue->Peek(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
}

TEST(MessageQueue, PendingOperationsKeepTheThreadBusyAndSayWhy) {
  folio::com::testing::StaThread sta;
  auto queue = MessageQueue::Current();
  EXPECT_TRUE(queue->IsIdle());
  auto download = queue->BeginOperation("download http://example/data");
  folio::com::PostToApartment(folio::com::CurrentApartmentId(), [] {});
  EXPECT_EQ(queue->DescribePending(),
            (std::vector<std::string>{"1 posted work item(s)", "download http://example/data"}));
  std::thread worker([download = std::move(download)]() mutable { download.End(); });
  EXPECT_EQ(folio::com::RunMessageLoop(), folio::com::LoopEnd::Idle);
  worker.join();
  EXPECT_TRUE(queue->IsIdle());

  auto clock = std::make_shared<folio::core::VirtualClock>();
  folio::core::ScopedClock scoped(clock);
  auto stuck = queue->BeginOperation("never ends");
  std::thread ticker([&] { clock->Advance(std::chrono::milliseconds(100)); });
  EXPECT_EQ(folio::com::RunMessageLoop(folio::core::Clock::time_point(std::chrono::milliseconds(100))),
            folio::com::LoopEnd::TimedOut);
  ticker.join();
}

// An object made on a thread: the table gives other apartments proxies, its
// own apartment the object itself, and a proxy refuses use elsewhere.
class Counter final : public folio::com::Object<IDispatch> {
 public:
  explicit Counter(std::atomic<int>* alive) : m_alive(alive) { ++*m_alive; }
  ~Counter() override { --*m_alive; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (result) {
      result->vt = VT_I4;
      result->lVal = static_cast<LONG>(GetCurrentThreadId());
    }
    return S_OK;
  }

 private:
  std::atomic<int>* m_alive;
};

TEST(GlobalInterfaceTable, GivesTheObjectItselfWithinItsApartment) {
  folio::com::testing::StaThread sta;
  std::atomic<int> alive{0};
  IGlobalInterfaceTable* git = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                             reinterpret_cast<void**>(&git)),
            S_OK);
  {
    auto counter = folio::com::Make<Counter>(&alive);
    DWORD cookie = 0;
    ASSERT_EQ(git->RegisterInterfaceInGlobal(static_cast<IDispatch*>(counter.get()), IID_IDispatch, &cookie), S_OK);
    ComPtr<IDispatch> same;
    ASSERT_EQ(git->GetInterfaceFromGlobal(cookie, IID_IDispatch, same.put_void()), S_OK);
    EXPECT_EQ(same.get(), static_cast<IDispatch*>(counter.get()));
    EXPECT_FALSE(folio::com::IsProxy(same.get()));
    EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
  }
  git->Release();
  EXPECT_EQ(alive, 0);
}

// A marshal stream that is never unmarshalled gives its reference back
// when its data is released; the data then unmarshals no more.
TEST(GlobalInterfaceTable, ReleasedMarshalDataHoldsNoReference) {
  folio::com::testing::StaThread sta;
  std::atomic<int> alive{0};
  IStream* stream = nullptr;
  {
    auto counter = folio::com::Make<Counter>(&alive);
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, static_cast<IDispatch*>(counter.get()), &stream),
              S_OK);
  }
  EXPECT_EQ(alive, 1);
  LARGE_INTEGER start{};
  ASSERT_EQ(CoReleaseMarshalData(stream), S_OK);
  EXPECT_EQ(alive, 0);
  ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
  ComPtr<IDispatch> none;
  EXPECT_FALSE(SUCCEEDED(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, none.put_void())));
  EXPECT_EQ(CoReleaseMarshalData(nullptr), E_INVALIDARG);
}

TEST(GlobalInterfaceTable, ProxiesBelongToTheirApartmentAndEndWithTheObjects) {
  std::atomic<int> alive{0};
  IGlobalInterfaceTable* git = folio::com::GlobalInterfaceTable();
  // The owner: a thread whose apartment ends while a proxy to its object is
  // still held elsewhere.
  std::promise<std::pair<DWORD, DWORD>> registered;  // thread, cookie
  std::promise<void> ownerEnded;
  std::thread owner([&] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto counter = folio::com::Make<Counter>(&alive);
    DWORD cookie = 0;
    git->RegisterInterfaceInGlobal(static_cast<IDispatch*>(counter.get()), IID_IDispatch, &cookie);
    counter = nullptr;
    registered.set_value({GetCurrentThreadId(), cookie});
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    CoUninitialize();
    ownerEnded.set_value();
  });
  const auto [ownerThread, cookie] = registered.get_future().get();

  folio::com::testing::StaThread sta;
  ComPtr<IDispatch> proxy;
  ASSERT_EQ(git->GetInterfaceFromGlobal(cookie, IID_IDispatch, proxy.put_void()), S_OK);
  EXPECT_TRUE(folio::com::IsProxy(proxy.get()));
  ComPtr<IDispatch> again;
  ASSERT_EQ(git->GetInterfaceFromGlobal(cookie, IID_IDispatch, again.put_void()), S_OK);
  EXPECT_EQ(again.get(), proxy.get());  // one proxy per object and apartment
  ComPtr<IPersist> notProxied;
  EXPECT_EQ(git->GetInterfaceFromGlobal(cookie, IPersist::iid, notProxied.put_void()), E_NOINTERFACE);

  DispArgs none;
  Variant where;
  ASSERT_EQ(folio::com::InvokeMethod(proxy.get(), 0, none, &where), S_OK);
  EXPECT_NE(static_cast<DWORD>(where.lVal), GetCurrentThreadId());

  // The proxy is this apartment's: another thread cannot use it.
  HRESULT elsewhere = OnThread(COINIT_MULTITHREADED, [&] {
    DispArgs args;
    return folio::com::InvokeMethod(proxy.get(), 0, args);
  }).get();
  EXPECT_EQ(elsewhere, RPC_E_WRONG_THREAD);

  ASSERT_TRUE(PostThreadMessageW(ownerThread, WM_QUIT, 0, 0));
  ownerEnded.get_future().wait();
  owner.join();
  EXPECT_EQ(alive, 0);  // let go when its apartment ended
  EXPECT_EQ(folio::com::InvokeMethod(proxy.get(), 0, none, &where), RPC_E_DISCONNECTED);
  ComPtr<IDispatch> late;
  EXPECT_EQ(git->GetInterfaceFromGlobal(cookie, IID_IDispatch, late.put_void()), RPC_E_DISCONNECTED);
  EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
  EXPECT_EQ(folio::com::PostToApartment(static_cast<folio::com::ApartmentId>(1), [] {}), RPC_E_DISCONNECTED);
}

TEST(GlobalInterfaceTable, ObjectsOfTheMultithreadedApartmentAreUsedDirectly) {
  std::atomic<int> alive{0};
  IGlobalInterfaceTable* git = folio::com::GlobalInterfaceTable();
  std::promise<void> done;
  std::promise<DWORD> registered;
  std::thread mta([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    auto counter = folio::com::Make<Counter>(&alive);
    DWORD cookie = 0;
    git->RegisterInterfaceInGlobal(static_cast<IDispatch*>(counter.get()), IID_IDispatch, &cookie);
    registered.set_value(cookie);
    done.get_future().wait();
    CoUninitialize();
  });
  const DWORD cookie = registered.get_future().get();
  {
    folio::com::testing::StaThread sta;
    ComPtr<IDispatch> direct;
    ASSERT_EQ(git->GetInterfaceFromGlobal(cookie, IID_IDispatch, direct.put_void()), S_OK);
    EXPECT_FALSE(folio::com::IsProxy(direct.get()));
    DispArgs none;
    Variant where;
    ASSERT_EQ(folio::com::InvokeMethod(direct.get(), 0, none, &where), S_OK);
    EXPECT_EQ(static_cast<DWORD>(where.lVal), GetCurrentThreadId());
    EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
  }
  done.set_value();
  mta.join();
  EXPECT_EQ(alive, 0);
}

// A source whose sinks live in the global interface table: a worker thread
// fires, each sink runs on its own thread.
class Source final : public folio::com::Object<folio::com::ConnectionPointContainerImpl> {
 public:
  folio::com::ConnectionPoint m_events{this, IID_IDispatch, nullptr, folio::com::ConnectionPoint::Holding::GlobalTable};
};

TEST(ConnectionPoint, SinksInTheGlobalTableAreCalledOnTheirOwnThread) {
  folio::com::testing::StaThread sta;
  std::atomic<int> alive{0};
  auto source = folio::com::Make<Source>();
  auto sink = folio::com::Make<Counter>(&alive);
  DWORD cookie = 0;
  ASSERT_EQ(source->m_events.Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);
  auto queue = MessageQueue::Current();
  auto job = queue->BeginOperation("firing thread");
  Variant answer;
  HRESULT fired = E_FAIL;
  std::thread worker([&, job = std::move(job)]() mutable {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    fired = source->m_events.Fire(7, {}, &answer);
    CoUninitialize();
    job.End();
  });
  folio::com::RunMessageLoop();
  worker.join();
  EXPECT_EQ(fired, S_OK);
  EXPECT_EQ(static_cast<DWORD>(answer.lVal), GetCurrentThreadId());
  EXPECT_EQ(source->m_events.Unadvise(cookie), S_OK);
  sink = nullptr;
  EXPECT_EQ(alive, 0);
}

class Tally final : public folio::com::Object<ITally, IUnproxied> {
 public:
  HRESULT Nothing() override { return S_OK; }
  HRESULT Bump(LONG n, DWORD* thread) override {
    *thread = GetCurrentThreadId();
    if (n < 0) return folio::com::ReportError(CLSID_NULL, ITally::iid, u"cannot count down", E_INVALIDARG);
    total += n;
    return S_OK;
  }
  LONG total = 0;
};

class TallyProxy final : public folio::com::InterfaceProxy<ITally> {
 public:
  using InterfaceProxy::InterfaceProxy;
  HRESULT Bump(LONG n, DWORD* thread) override {
    return Call([&](ITally* target) { return target->Bump(n, thread); });
  }
};

TEST(GlobalInterfaceTable, RegisteredProxiesCarryOtherInterfaces) {
  folio::com::testing::StaThread sta;
  IGlobalInterfaceTable* git = folio::com::GlobalInterfaceTable();
  auto tally = folio::com::Make<Tally>();
  DWORD cookie = 0;
  ASSERT_EQ(git->RegisterInterfaceInGlobal(static_cast<ITally*>(tally.get()), ITally::iid, &cookie), S_OK);
  // Calls Bump from another apartment while this one serves the calls.
  std::u16string refusal;
  auto fromAnotherApartment = [&] {
    std::pair<HRESULT, DWORD> result{E_FAIL, 0};
    auto job = MessageQueue::Current()->BeginOperation("caller");
    std::thread caller([&, job = std::move(job)]() mutable {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      {
        ComPtr<ITally> proxy;
        result.first = git->GetInterfaceFromGlobal(cookie, ITally::iid, proxy.put_void());
        if (SUCCEEDED(result.first)) result.first = proxy->Bump(5, &result.second);
        // A failure's error information comes back with it.
        DWORD ignored = 0;
        if (proxy && proxy->Bump(-1, &ignored) == E_INVALIDARG) {
          ComPtr<IErrorInfo> error;
          folio::core::Bstr text;
          if (GetErrorInfo(0, error.put()) == S_OK) error->GetDescription(&text);
          refusal = text.view();
        }
      }
      CoUninitialize();
      job.End();
    });
    folio::com::RunMessageLoop();
    caller.join();
    return result;
  };
  folio::com::RegisterProxy<ITally, TallyProxy>();
  auto after = fromAnotherApartment();
  EXPECT_EQ(after.first, S_OK);
  EXPECT_EQ(after.second, GetCurrentThreadId());
  EXPECT_EQ(tally->total, 5);
  EXPECT_EQ(refusal, u"cannot count down");

  // Without a proxy for an interface, another apartment cannot have it.
  auto job = MessageQueue::Current()->BeginOperation("caller");
  HRESULT unproxied = S_OK;
  std::thread caller([&, job = std::move(job)]() mutable {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      ComPtr<IUnproxied> none;
      unproxied = git->GetInterfaceFromGlobal(cookie, IUnproxied::iid, none.put_void());
    }
    CoUninitialize();
    job.End();
  });
  folio::com::RunMessageLoop();
  caller.join();
  EXPECT_EQ(unproxied, E_NOINTERFACE);
  git->RevokeInterfaceFromGlobal(cookie);
}

}  // namespace
