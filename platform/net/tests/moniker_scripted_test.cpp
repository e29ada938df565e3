// URL monikers over the scripted source: the same callbacks as over the
// network, step by step on a virtual clock, so that waits and time-outs
// take no real time.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "com/message_queue.h"
#include "core/clock.h"
#include "net/scripted_source.h"
#include "recording_callback.h"
#include "abort_watchdog.h"

using namespace folio;
using namespace std::chrono_literals;
using com::ComPtr;
using net::Script;
using net::testing::BindUrl;
using net::testing::RecordingCallback;
using net::testing::Watchdog;
using Calls = std::vector<std::string>;
using DataNote = RecordingCallback::DataNote;

namespace {

class ScriptedMoniker : public ::testing::Test {
 protected:
  ScriptedMoniker()
      : m_clock(std::make_shared<core::VirtualClock>()),
        m_source(std::make_shared<net::ScriptedSource>(m_clock)),
        m_installed(m_source) {}

  static ComPtr<RecordingCallback> Callback(bool async) {
    auto callback = com::Make<RecordingCallback>();
    callback->bindFlags = async ? BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE : BINDF_PULLDATA;
    return callback;
  }
  // The calls made since the last look.
  static Calls NewCalls(const RecordingCallback& callback, size_t& seen) {
    auto calls = callback.Calls();
    Calls fresh(calls.begin() + static_cast<std::ptrdiff_t>(std::min(seen, calls.size())), calls.end());
    seen = calls.size();
    return fresh;
  }

  std::shared_ptr<core::VirtualClock> m_clock;
  std::shared_ptr<net::ScriptedSource> m_source;
  net::ScopedSource m_installed;
};

}  // namespace

TEST_F(ScriptedMoniker, AsynchronousCallbacksFollowTheScriptOnVirtualTime) {
  m_source->On(u"http://server.test/data*",
               Script().Respond(200, u"text/csv").Data("a,").At(5s).Data("b,c").At(10s).Finish());
  auto callback = Callback(true);
  size_t seen = 0;
  ASSERT_EQ(BindUrl(u"http://server.test/data?id=1", callback.get()), MK_S_ASYNCHRONOUS);
  EXPECT_EQ(NewCalls(*callback, seen), (Calls{"GetBindInfo", "OnStartBinding", "GetPriority",
                                              "BeginningTransaction http://server.test/data?id=1"}));
  // What was due at once waits in the queue for this thread.
  com::PumpMessages();
  EXPECT_EQ(NewCalls(*callback, seen),
            (Calls{"OnResponse 200", "OnProgress 13 0/0 text/csv", "OnProgress 4 2/5 http://server.test/data?id=1",
                   "OnDataAvailable 1 2"}));
  m_clock->Advance(4999ms);
  com::PumpMessages();
  EXPECT_EQ(NewCalls(*callback, seen), Calls{});
  m_clock->Advance(1ms);
  com::PumpMessages();
  EXPECT_EQ(NewCalls(*callback, seen),
            (Calls{"OnProgress 5 5/5 http://server.test/data?id=1", "OnDataAvailable 2 5"}));
  EXPECT_FALSE(com::MessageQueue::Current()->IsIdle());
  m_clock->Advance(5s);
  com::PumpMessages();
  EXPECT_EQ(NewCalls(*callback, seen), (Calls{"OnProgress 6 5/5 http://server.test/data?id=1",
                                              "OnDataAvailable 4 5", "OnStopBinding 00000000"}));
  EXPECT_EQ(callback->Data(), "a,b,c");
  EXPECT_TRUE(com::MessageQueue::Current()->IsIdle());
  EXPECT_FALSE(callback->BrokeTheRules());
}

TEST_F(ScriptedMoniker, ATimeOutAbortsAHangingAsynchronousDownloadInNoRealTime) {
  m_source->On(u"http://server.test/hang", Script().Respond(200).Data("part"));  // then nothing
  auto callback = Callback(true);
  Watchdog watchdog(m_clock, 120s);
  ASSERT_EQ(BindUrl(u"http://server.test/hang", callback.get()), MK_S_ASYNCHRONOUS);
  ComPtr<IBinding> binding = callback->Binding();
  watchdog.Watch([binding] { EXPECT_EQ(binding->Abort(), S_OK); });
  com::PumpMessages();
  EXPECT_EQ(callback->Data(), "part");
  m_clock->Advance(119s);
  com::PumpMessages();
  EXPECT_EQ(callback->Stops(), 0);
  m_clock->Advance(1s);
  EXPECT_TRUE(watchdog.Fired());
  EXPECT_EQ(callback->Stops(), 0);  // the stop comes through this thread's queue
  com::PumpMessages();
  EXPECT_EQ(callback->Stops(), 1);
  EXPECT_EQ(callback->StopResult(), E_ABORT);
  EXPECT_EQ(callback->DataNotes(), (std::vector<DataNote>{{BSCF_FIRSTDATANOTIFICATION, 4}}));
  EXPECT_TRUE(com::MessageQueue::Current()->IsIdle());
  EXPECT_EQ(m_source->Running(), 0u);
}

TEST_F(ScriptedMoniker, ATimeOutOnTheTimersThreadEndsASynchronousBind) {
  m_source->On(u"http://server.test/hang", Script().Respond(200).Data("part"));
  auto callback = Callback(false);
  Watchdog watchdog(m_clock, 120s);
  std::promise<void> firstData;
  std::thread timer;
  callback->afterData = [&](RecordingCallback& c) {
    ComPtr<IBinding> binding = c.Binding();
    watchdog.Watch([binding] { binding->Abort(); });
    firstData.set_value();
  };
  // The clock moves on another thread while this one waits in BindToStorage.
  timer = std::thread([&] {
    firstData.get_future().wait();
    m_clock->Advance(120s);
  });
  ComPtr<IStream> stream;
  EXPECT_EQ(BindUrl(u"http://server.test/hang", callback.get(), &stream), E_ABORT);
  timer.join();
  EXPECT_TRUE(watchdog.Fired());
  EXPECT_FALSE(stream);
  EXPECT_EQ(callback->Data(), "part");
  EXPECT_EQ(callback->Stops(), 1);
  EXPECT_EQ(callback->Threads(), (std::set<DWORD>{GetCurrentThreadId()}));
}

TEST_F(ScriptedMoniker, AnAbortBeforeTheRequestSendsNothingAndStillStops) {
  m_source->On(u"http://server.test/*", Script::Ok("never"));
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous" : "synchronous");
    auto callback = Callback(async);
    callback->afterStart = [](RecordingCallback& c) { EXPECT_EQ(c.Binding()->Abort(), S_OK); };
    EXPECT_EQ(BindUrl(u"http://server.test/a", callback.get()), async ? MK_S_ASYNCHRONOUS : E_ABORT);
    com::PumpMessages();
    EXPECT_EQ(callback->Calls().back(), "OnStopBinding 80004004");
    EXPECT_EQ(callback->Stops(), 1);
    EXPECT_TRUE(callback->DataNotes().empty());
  }
  EXPECT_TRUE(m_source->Requests().empty());
}

TEST_F(ScriptedMoniker, ABindRefusedBeforeItStartsAnswersTheRefusalAndNeverStops) {
  m_source->On(u"http://server.test/*", Script::Ok("never"));
  struct Case {
    const char* name;
    std::function<void(RecordingCallback&)> setUp;
    HRESULT result;
    Calls calls;
  };
  const Case cases[] = {
      {"bind information refused", [](RecordingCallback& c) { c.bindInfoResult = E_INVALIDARG; }, E_INVALIDARG,
       {"GetBindInfo"}},
      {"start refused", [](RecordingCallback& c) { c.startResult = E_FAIL; }, E_FAIL,
       {"GetBindInfo", "OnStartBinding"}},
      {"verb not offered", [](RecordingCallback& c) { c.verb = BINDVERB_PUT; }, E_NOTIMPL, {"GetBindInfo"}},
      {"body length beyond its block",
       [](RecordingCallback& c) {
         c.verb = BINDVERB_POST;
         c.postBody = "12345";
         c.claimedBodyLength = 6;
       },
       E_INVALIDARG, {"GetBindInfo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto callback = Callback(true);
    c.setUp(*callback);
    EXPECT_EQ(BindUrl(u"http://server.test/a", callback.get()), c.result);
    com::PumpMessages();
    EXPECT_EQ(callback->Calls(), c.calls);
    EXPECT_TRUE(com::MessageQueue::Current()->IsIdle());
  }
  EXPECT_TRUE(m_source->Requests().empty());
}

TEST_F(ScriptedMoniker, TheStreamAnswersPendingUntilTheEndAndFalseAfterIt) {
  m_source->On(u"http://server.test/data", Script().Respond(200).Data("abc").At(1s).Finish());
  auto callback = Callback(true);
  std::vector<HRESULT> reads;
  callback->afterData = [&](RecordingCallback& c) {
    ComPtr<IStream> stream = c.Stream();
    if (!stream) return;
    char buffer[8];
    ULONG got = 99;
    reads.push_back(stream->Read(buffer, sizeof buffer, &got));
    EXPECT_EQ(got, 0u);
  };
  ASSERT_EQ(BindUrl(u"http://server.test/data", callback.get()), MK_S_ASYNCHRONOUS);
  com::PumpMessages();
  ComPtr<IStream> stream = callback->Stream();
  ASSERT_TRUE(stream);
  m_clock->Advance(1s);
  com::PumpMessages();
  EXPECT_EQ(reads, (std::vector<HRESULT>{E_PENDING}));
  // Everything read: the end.
  char buffer[8];
  ULONG got = 99;
  EXPECT_EQ(stream->Read(buffer, sizeof buffer, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  LARGE_INTEGER back{};
  back.QuadPart = -2;
  ULARGE_INTEGER position{};
  ASSERT_EQ(stream->Seek(back, STREAM_SEEK_END, &position), S_OK);
  EXPECT_EQ(position.QuadPart, 1u);
  EXPECT_EQ(stream->Read(buffer, sizeof buffer, &got), S_FALSE);
  EXPECT_EQ(std::string(buffer, got), "bc");
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 3u);
  EXPECT_EQ(stream->Write("x", 1, &got), STG_E_ACCESSDENIED);
}

TEST_F(ScriptedMoniker, AMessageLoopInsideACallbackDoesNotNestTheNextNotifications) {
  m_source->On(u"http://server.test/data", Script().Respond(200).Data("a").Data("b").Data("c").Finish());
  auto callback = Callback(true);
  callback->afterData = [](RecordingCallback&) { com::PumpMessages(); };
  ASSERT_EQ(BindUrl(u"http://server.test/data", callback.get()), MK_S_ASYNCHRONOUS);
  com::PumpMessages();
  EXPECT_FALSE(callback->BrokeTheRules());
  EXPECT_EQ(callback->Data(), "abc");
  EXPECT_EQ(callback->DataNotes(), (std::vector<DataNote>{{BSCF_FIRSTDATANOTIFICATION, 1},
                                                          {BSCF_INTERMEDIATEDATANOTIFICATION, 2},
                                                          {BSCF_INTERMEDIATEDATANOTIFICATION, 3},
                                                          {BSCF_LASTDATANOTIFICATION, 3}}));
  EXPECT_EQ(callback->Stops(), 1);
}

TEST_F(ScriptedMoniker, AFailureAfterSomeDataEndsWithoutTheLastNotification) {
  m_source->On(u"http://server.test/data",
               Script().Respond(200).Data("half").At(2s).Fail(INET_E_CONNECTION_TIMEOUT, u"The server stopped."));
  auto callback = Callback(true);
  ASSERT_EQ(BindUrl(u"http://server.test/data", callback.get()), MK_S_ASYNCHRONOUS);
  m_clock->Advance(2s);
  com::PumpMessages();
  EXPECT_EQ(callback->DataNotes(), (std::vector<DataNote>{{BSCF_FIRSTDATANOTIFICATION, 4}}));
  EXPECT_EQ(callback->StopResult(), INET_E_CONNECTION_TIMEOUT);
  EXPECT_EQ(callback->StopText(), u"The server stopped.");
  EXPECT_TRUE(callback->ProgressOf(BINDSTATUS_ENDDOWNLOADDATA).empty());
}

TEST_F(ScriptedMoniker, AnAbortDropsTheNotificationsAlreadyWaitingInTheQueue) {
  // The whole answer is in before this thread looks: the abort in the first
  // data notification still ends the binding there, aborted.
  m_source->On(u"http://server.test/data", Script().Respond(200).Data("a").Data("b").Finish());
  auto callback = Callback(true);
  callback->afterData = [](RecordingCallback& c) { c.Binding()->Abort(); };
  ASSERT_EQ(BindUrl(u"http://server.test/data", callback.get()), MK_S_ASYNCHRONOUS);
  EXPECT_EQ(m_source->Running(), 0u);
  com::PumpMessages();
  auto calls = callback->Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(Calls(calls.end() - 2, calls.end()), (Calls{"OnDataAvailable 1 1", "OnStopBinding 80004004"}));
  EXPECT_EQ(callback->Stops(), 1);
  EXPECT_FALSE(callback->BrokeTheRules());
}

TEST_F(ScriptedMoniker, ARefusalInTheHttpNegotiationEndsTheBindingWithIt) {
  m_source->On(u"http://server.test/*", Script::Ok("data"));
  struct Case {
    const char* name;
    std::function<void(RecordingCallback&)> setUp;
    size_t requests;
  };
  const Case cases[] = {
      {"before the request", [](RecordingCallback& c) { c.beginResult = E_ACCESSDENIED; }, 0},
      {"at the response", [](RecordingCallback& c) { c.responseResult = E_ACCESSDENIED; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto callback = Callback(true);
    c.setUp(*callback);
    size_t before = m_source->Requests().size();
    ASSERT_EQ(BindUrl(u"http://server.test/a", callback.get()), MK_S_ASYNCHRONOUS);
    com::PumpMessages();
    EXPECT_EQ(m_source->Requests().size() - before, c.requests);
    EXPECT_TRUE(callback->DataNotes().empty());
    EXPECT_EQ(callback->Stops(), 1);
    EXPECT_EQ(callback->StopResult(), E_ACCESSDENIED);
    EXPECT_TRUE(com::MessageQueue::Current()->IsIdle());
  }
}

TEST_F(ScriptedMoniker, ThePendingWorkNamesTheDownloadWithoutItsPasswordOrQuery) {
  m_source->On(u"http://*server.test/x", Script().Respond(200));  // then nothing
  auto callback = Callback(true);
  ASSERT_EQ(BindUrl(u"http://user:secret@server.test/x?a=1", callback.get()), MK_S_ASYNCHRONOUS);
  EXPECT_EQ(com::MessageQueue::Current()->DescribePending(),
            (std::vector<std::string>{"download of http://server.test/x"}));
  callback->Binding()->Abort();
  com::PumpMessages();
  EXPECT_TRUE(com::MessageQueue::Current()->IsIdle());
}

// A synchronous bind ends by the deadline its bind context sets, however
// the transfer stalls.
TEST_F(ScriptedMoniker, ASynchronousBindEndsByTheDeadlineOfItsBindContext) {
  m_source->On(u"http://server.test/stall", Script().Respond(200).Data("part"));  // then nothing
  auto callback = Callback(false);
  ComPtr<IMoniker> moniker;
  ComPtr<IBindCtx> ctx;
  ASSERT_EQ(CreateURLMoniker(nullptr, u"http://server.test/stall", moniker.put()), S_OK);
  ASSERT_EQ(CreateBindCtx(0, ctx.put()), S_OK);
  ASSERT_EQ(RegisterBindStatusCallback(ctx.get(), callback.get(), nullptr, 0), S_OK);
  BIND_OPTS options{sizeof(BIND_OPTS), 0, 0, GetTickCount() + 30000};
  ASSERT_EQ(ctx->SetBindOptions(&options), S_OK);
  std::promise<void> firstData;
  callback->afterData = [&](RecordingCallback&) { firstData.set_value(); };
  std::thread clockMover([&] {
    firstData.get_future().wait();
    m_clock->Advance(30s);
  });
  ComPtr<IStream> stream;
  EXPECT_EQ(moniker->BindToStorage(ctx.get(), nullptr, IStream::iid, stream.put_void()), MK_E_EXCEEDEDDEADLINE);
  clockMover.join();
  EXPECT_EQ(callback->Data(), "part");
  EXPECT_EQ(callback->Stops(), 1);
  EXPECT_EQ(callback->StopResult(), MK_E_EXCEEDEDDEADLINE);
  EXPECT_EQ(m_source->Running(), 0u);
}

// While a synchronous bind waits it is work of its thread's queue: named
// among what is pending, and ended by whoever ends that work (the page
// host at its time-out), from any thread.
TEST_F(ScriptedMoniker, ASynchronousBindIsPendingWorkThatItsQueueCanEnd) {
  m_source->On(u"http://server.test/stall?key=secret", Script().Respond(200).Data("part"));
  auto callback = Callback(false);
  auto queue = com::MessageQueue::Current();
  std::vector<std::string> pending;
  std::promise<void> firstData;
  callback->afterData = [&](RecordingCallback&) { firstData.set_value(); };
  std::thread ender([&] {
    firstData.get_future().wait();
    pending = queue->DescribePending();
    queue->CancelOperations();
  });
  EXPECT_EQ(BindUrl(u"http://server.test/stall?key=secret", callback.get()), E_ABORT);
  ender.join();
  EXPECT_EQ(pending, (std::vector<std::string>{"download of http://server.test/stall"}));
  EXPECT_EQ(callback->Stops(), 1);
  EXPECT_TRUE(queue->IsIdle());
}

// The stream lets go of what its reader has read past: the body of a long
// download is not held whole.
TEST_F(ScriptedMoniker, TheStreamLetsGoOfWhatWasReadPast) {
  m_source->On(u"http://server.test/long",
               Script().Respond(200).Data("first").At(1s).Data("second").At(2s).Data("third").Finish());
  auto callback = Callback(true);
  ASSERT_EQ(BindUrl(u"http://server.test/long", callback.get()), MK_S_ASYNCHRONOUS);
  com::PumpMessages();
  m_clock->Advance(1s);
  com::PumpMessages();
  ComPtr<IStream> stream = callback->Stream();
  ASSERT_TRUE(stream);
  char buffer[16];
  ULONG got = 0;
  ASSERT_EQ(stream->Read(buffer, sizeof buffer, &got), E_PENDING);  // the callback read everything
  LARGE_INTEGER to{};
  to.QuadPart = 7;  // inside "second", the piece read last
  EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, nullptr), S_OK);
  to.QuadPart = 2;  // inside "first", read past
  EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
  to.QuadPart = 11;  // back where the callback left it
  EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, nullptr), S_OK);
  m_clock->Advance(1s);
  com::PumpMessages();
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 16u);
  EXPECT_EQ(callback->Data(), "firstsecondthird");
}
