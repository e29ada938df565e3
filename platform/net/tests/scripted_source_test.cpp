#include <gtest/gtest.h>

#include "core/clock.h"
#include "net/scripted_source.h"
#include "recording_sink.h"
#include "abort_watchdog.h"

using namespace folio;
using namespace std::chrono_literals;
using net::Script;
using net::testing::RecordingSink;
using net::testing::Watchdog;
using Events = std::vector<std::string>;

namespace {

class ScriptedTransfer : public ::testing::Test {
 protected:
  ScriptedTransfer()
      : m_clock(std::make_shared<core::VirtualClock>()),
        m_scope(m_clock),
        m_source(std::make_shared<net::ScriptedSource>(m_clock)),
        m_installed(m_source) {}

  std::shared_ptr<RecordingSink> Fetch(const std::u16string& url, std::shared_ptr<net::Transfer>* transfer = nullptr,
                                       net::Verb verb = net::Verb::Get, std::string body = {}) {
    auto sink = std::make_shared<RecordingSink>();
    net::Request request;
    request.url = url;
    request.verb = verb;
    request.body = std::move(body);
    auto t = net::StartTransfer(request, sink);
    if (transfer) *transfer = t;
    return sink;
  }

  std::shared_ptr<core::VirtualClock> m_clock;
  core::ScopedClock m_scope;
  std::shared_ptr<net::ScriptedSource> m_source;
  net::ScopedSource m_installed;
};

}  // namespace

TEST_F(ScriptedTransfer, StepsArriveExactlyWhenTheVirtualClockReachesThem) {
  m_source->On(u"http://server.test/data*",
               Script().Respond(200, u"text/csv").Data("a,").At(5s).Data("b,").At(10s).Data("c").Finish());
  auto sink = Fetch(u"http://server.test/data?id=1");
  EXPECT_EQ(sink->Events(), (Events{"start", "response 200", "data"}));
  EXPECT_EQ(sink->GetResponse().totalSize, 5u);
  EXPECT_EQ(sink->GetResponse().mimeType, u"text/csv");
  m_clock->Advance(4999ms);
  EXPECT_EQ(sink->Data(), "a,");
  m_clock->Advance(1ms);
  EXPECT_EQ(sink->Data(), "a,b,");
  EXPECT_EQ(sink->Completions(), 0);
  m_clock->Advance(1h);
  EXPECT_EQ(sink->Data(), "a,b,c");
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Completions(), 1);
  // Everything ran on this thread, inside StartTransfer and Advance.
  EXPECT_EQ(sink->Threads(), std::set<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(m_source->Running(), 0u);
}

TEST_F(ScriptedTransfer, TransfersInterleaveInTheOrderOfTheirTimes) {
  m_source->On(u"http://server.test/slow", Script().At(3s).Respond().Data("s").At(9s).Finish());
  m_source->On(u"http://server.test/fast", Script().At(1s).Respond().Data("f").At(4s).Finish());
  std::vector<std::string> order;
  auto slow = Fetch(u"http://server.test/slow");
  auto fast = Fetch(u"http://server.test/fast");
  slow->onData = [&](RecordingSink&) { order.push_back("slow"); };
  fast->onData = [&](RecordingSink&) { order.push_back("fast"); };
  m_clock->Advance(5s);  // one advance over several steps keeps their order
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
  EXPECT_EQ(fast->Completions(), 1);
  EXPECT_EQ(slow->Completions(), 0);
  m_clock->Advance(4s);
  EXPECT_EQ(slow->Completions(), 1);
}

TEST_F(ScriptedTransfer, ATimeOutTakesNoRealTime) {
  m_source->On(u"http://server.test/hang", Script().Respond(200));  // headers, then nothing
  Watchdog watchdog(m_clock, 120s);
  std::shared_ptr<net::Transfer> transfer;
  auto sink = Fetch(u"http://server.test/hang", &transfer);
  watchdog.Watch([transfer] { transfer->Abort(); });
  m_clock->Advance(119s);
  EXPECT_EQ(sink->Completions(), 0);
  m_clock->Advance(1s);
  EXPECT_TRUE(watchdog.Fired());
  EXPECT_EQ(sink->Result(), E_ABORT);
  EXPECT_EQ(sink->Events(), (Events{"start", "response 200", "complete"}));
  m_clock->Advance(1h);
  EXPECT_EQ(sink->Completions(), 1);
}

TEST_F(ScriptedTransfer, AWaitCoveringOnlyTheFirstDataLetsASlowAnswerFinish) {
  // The first byte after 119 s and the rest 200 s later; the 120 s wait
  // ends with the first data, as a one-shot time-out does.
  m_source->On(u"http://server.test/slow",
               Script().Respond(200).At(119s).Data("first").At(319s).Data("rest").Finish());
  Watchdog watchdog(m_clock, 120s);
  std::shared_ptr<net::Transfer> transfer;
  auto sink = Fetch(u"http://server.test/slow", &transfer);
  sink->onData = [&](RecordingSink&) { watchdog.Stop(); };
  watchdog.Watch([transfer] { transfer->Abort(); });
  m_clock->Advance(119s);
  EXPECT_EQ(sink->Data(), "first");
  m_clock->Advance(200s);
  EXPECT_FALSE(watchdog.Fired());
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Data(), "firstrest");
}

TEST_F(ScriptedTransfer, RedirectionsAreReportedAndAnsweredInTurn) {
  m_source->On(u"http://server.test/old", Script().At(1s).Redirect(u"/new?x=1"));
  m_source->On(u"http://server.test/new*", Script().At(2s).Respond().Data("here").Finish());
  auto sink = Fetch(u"http://server.test/old", nullptr, net::Verb::Post, "k=v");
  m_clock->Advance(2s);
  EXPECT_EQ(sink->Events(), (Events{"start", "redirect http://server.test/new?x=1"}));
  m_clock->Advance(1s);  // two seconds after the redirection
  EXPECT_EQ(sink->Events(), (Events{"start", "redirect http://server.test/new?x=1", "response 200", "data", "complete"}));
  auto requests = m_source->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, "k=v");
  EXPECT_EQ(requests[1].url, u"http://server.test/new?x=1");
}

TEST_F(ScriptedTransfer, FailuresAndErrorStatusesEndInOneFailingCompletion) {
  m_source->On(u"http://server.test/refused", Script().At(3s).Fail(INET_E_CANNOT_CONNECT, u"refused"));
  m_source->On(u"http://server.test/missing", Script().Respond(404, u"text/html").Data("<h1>gone</h1>").Finish());
  m_source->On(u"http://server.test/nowhere", Script().Redirect(u"http://other.test/"));
  auto refused = Fetch(u"http://server.test/refused");
  auto missing = Fetch(u"http://server.test/missing");
  auto nowhere = Fetch(u"http://server.test/nowhere");
  m_clock->Advance(3s);
  EXPECT_EQ(refused->Result(), INET_E_CANNOT_CONNECT);
  EXPECT_EQ(refused->Events(), (Events{"start", "complete"}));
  EXPECT_EQ(missing->Result(), INET_E_OBJECT_NOT_FOUND);
  EXPECT_EQ(missing->Events(), (Events{"start", "response 404", "complete"}));
  EXPECT_EQ(nowhere->Result(), INET_E_RESOURCE_NOT_FOUND);
  for (const auto& sink : {refused, missing, nowhere}) EXPECT_FALSE(sink->BrokeTheRules());
}

TEST_F(ScriptedTransfer, AnAbortedTransferHearsNothingMore) {
  m_source->On(u"http://server.test/a", Script().Respond().Data("1").At(1s).Data("2").At(2s).Finish());
  std::shared_ptr<net::Transfer> transfer;
  auto sink = Fetch(u"http://server.test/a", &transfer);
  transfer->Abort();
  EXPECT_EQ(sink->Result(), E_ABORT);
  m_clock->Advance(5s);
  EXPECT_EQ(sink->Data(), "1");
  EXPECT_EQ(sink->Completions(), 1);
  EXPECT_EQ(m_source->Running(), 0u);
}

TEST_F(ScriptedTransfer, ATransferStillHangingWhenTheSourceGoesIsAborted) {
  auto source = std::make_shared<net::ScriptedSource>(m_clock);
  auto sink = std::make_shared<RecordingSink>();
  {
    net::ScopedSource installed(source);
    source->On(u"http://hang.test/*", Script());
    net::Request request;
    request.url = u"http://hang.test/x";
    net::StartTransfer(request, sink);
  }
  EXPECT_EQ(source->Running(), 1u);
  source.reset();
  EXPECT_EQ(sink->Result(), E_ABORT);
  EXPECT_EQ(sink->Completions(), 1);
}

TEST_F(ScriptedTransfer, TheFirstMatchingRuleAnswers) {
  m_source->On(u"http://server.test/special", Script::Ok("special"));
  m_source->On(u"http://server.test/*", Script::Ok("general"));
  EXPECT_EQ(Fetch(u"http://server.test/special")->Data(), "special");
  EXPECT_EQ(Fetch(u"http://server.test/other")->Data(), "general");
  EXPECT_FALSE(m_source->Claims(u"http://elsewhere.test/"));
}

TEST(Script, RefusesStepsThatCannotHappen) {
  EXPECT_THROW(Script().Data("x"), std::logic_error);
  EXPECT_THROW(Script().Respond().Respond(), std::logic_error);
  EXPECT_THROW(Script().Finish().Data("x"), std::logic_error);
  EXPECT_THROW(Script().Respond().Redirect(u"/x"), std::logic_error);
  Script s;
  s.At(5s).Respond().At(2s).Data("x");  // times never go back
  EXPECT_EQ(s.Steps()[1].at, 5s);
  EXPECT_EQ(Script().Respond().Data("abc").TotalSize(std::nullopt).AnnouncedSize(), std::nullopt);
}
