// Posts as the control sends them, over the scripted source on a virtual
// clock: the address and the body, waiting for the answer or not, a
// redirection, a time-out, a failure after the start, a replaced post, and
// a control that goes away while its post runs.
#include <limits>

#include "com/message_queue.h"
#include "common/packet_writer.h"
#include "core/clock.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "tr_fixture.h"

namespace folio::transaction::testing {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using net::Script;

class TransferTest : public TransactionTest {
 protected:
  void SetUp() override {
    pageUrl = u"file:///srv/app/order.html";  // a page of this computer names its dump's file
    tr = Place(u"tr", CodePage(1252));
    tr->put_ServerIP(Bstr(u"server.test").get());
    tr->put_Action(Bstr(u"/app/svc.do").get());
    // Every chunk handed over is appended to the receive dump.
    tr->Do(Bstr(u"DbgSaveData").get(), Variant(u"receive^true^answer.bin"));
  }
  std::string Received() const { return folder.Read("answer.bin"); }
  void TearDown() override {
    tr = nullptr;
    TransactionTest::TearDown();
  }
  // Serves the page's queue until the post's callback has stopped or is gone.
  void Finish() {
    com::PumpMessages();
    com::testing::PumpUntil([&] { return !tr->CurrentCallback() || tr->CurrentCallback()->Stopped(); });
    com::PumpMessages();
  }
  bool Send(std::string_view body = "body") {
    EXPECT_TRUE(tr->NewCallback());
    return tr->SendRequest(body);
  }

  DiagnosisFolder folder;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
  ComPtr<CPaxelWTR> tr;
};

TEST_F(TransferTest, ASynchronousPostReturnsWithItsWholeAnswer) {
  source->On(u"http://server.test/app/svc.do", Script().Respond().Data("\nSUCC,Svc,").Data("0,0,second").Finish());
  EXPECT_TRUE(tr->NewCallback());
  EXPECT_EQ(Status(tr.get()), 3);
  const std::string body("E0000000010\xFF", 12);
  EXPECT_TRUE(tr->SendRequest(body));
  EXPECT_EQ(Received(), "\nSUCC,Svc,0,0,second");
  EXPECT_TRUE(tr->Request().Success());
  EXPECT_FALSE(tr->CurrentCallback());  // let go at the end of the answer
  ASSERT_EQ(source->Requests().size(), 1u);
  EXPECT_EQ(source->Requests()[0].url, u"http://server.test/app/svc.do");
  EXPECT_EQ(source->Requests()[0].body, body);
  EXPECT_FALSE(tr->SendFailed());
  EXPECT_TRUE(log.empty());
}

TEST_F(TransferTest, AnAsynchronousPostReturnsAtOnceAndHearsItsAnswerLater) {
  tr->put_SyncLoad(VARIANT_FALSE);
  tr->put_SSLFlag(VARIANT_TRUE);
  source->On(u"https://server.test/app/svc.do", Script().Respond().At(1s).Data("late").Finish());
  EXPECT_TRUE(Send());
  EXPECT_EQ(Received(), "");
  clock->Advance(1s);
  Finish();
  EXPECT_EQ(Received(), "late");
  EXPECT_FALSE(tr->CurrentCallback());
}

TEST_F(TransferTest, ARedirectionEndsThePostWithItsLocation) {
  tr->put_SyncLoad(VARIANT_FALSE);
  source->On(u"http://server.test/app/svc.do", Script().Redirect(u"http://other.test/moved"));
  source->On(u"http://other.test/moved", Script::Ok("not for us"));
  EXPECT_TRUE(Send());
  Finish();
  EXPECT_EQ(ErrorCode(tr.get()), 50075);
  EXPECT_EQ(ErrorMsg(tr.get()),
            u"[TRNS-50075] Currently connected server occur an error by transfered Redirecting code from server.\n"
            u"http://other.test/moved");
  EXPECT_EQ(Received(), "");
  EXPECT_EQ(tr->BindResult(), E_FAIL);
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
}

TEST_F(TransferTest, ASilentServerTimesOutOnceAndNewsHoldsItOff) {
  tr->put_SyncLoad(VARIANT_FALSE);
  tr->put_TimeOut(5000);
  source->On(u"http://server.test/app/svc.do",
             Script().At(3s).Respond().At(6s).Data("\nSUCC,S,0,0,a").At(9s).Data("b").At(12s).Finish());
  EXPECT_TRUE(Send());
  for (int i = 0; i < 4; ++i) {
    com::PumpMessages();
    clock->Advance(3s);
  }
  Finish();
  EXPECT_EQ(Received(), "\nSUCC,S,0,0,ab");
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
  log.clear();

  source->On(u"http://server.test/app/quiet.do", Script().Respond());
  tr->put_Action(Bstr(u"/app/quiet.do").get());
  EXPECT_TRUE(Send());
  com::PumpMessages();
  clock->Advance(4999ms);
  com::PumpMessages();
  EXPECT_TRUE(log.empty());
  clock->Advance(1ms);
  Finish();
  clock->Advance(20s);
  Finish();
  EXPECT_EQ(ErrorCode(tr.get()), 50073);
  EXPECT_EQ(ErrorMsg(tr.get()), u"[TRNS-50073] Connection has timed out.\t");
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
  EXPECT_EQ(source->Running(), 0u);
}

// A second post while the first still runs: the first's late calls reach
// nothing, and its stop leaves the second's wait running.
TEST_F(TransferTest, AReplacedPostsLateCallsAreIgnored) {
  tr->put_SyncLoad(VARIANT_FALSE);
  tr->put_TimeOut(5000);
  source->On(u"http://server.test/app/svc.do", Script().Respond());
  EXPECT_TRUE(Send());
  com::PumpMessages();
  ComPtr<CPaxelWTR::PostCallback> first(tr->CurrentCallback());
  clock->Advance(3s);
  EXPECT_TRUE(Send());  // the first is let go and stops
  for (int round = 0; round < 1000 && !first->Stopped(); ++round) com::PumpMessages();
  EXPECT_TRUE(first->Stopped());
  EXPECT_TRUE(tr->DownloadTimer().IsRunning());
  tr->OnResponseData(first.get(), "stale", 5);
  tr->OnBindStatus(first.get(), BINDSTATUS_REDIRECTING, u"http://elsewhere/");
  // Copied into the dump as it came, and not read.
  EXPECT_EQ(Received(), "stale");
  EXPECT_EQ(tr->Reader().Held(), 0u);
  EXPECT_TRUE(log.empty());
  // The second post's own wait runs out 5 s after it began, not the first's.
  clock->Advance(4s);
  com::PumpMessages();
  EXPECT_TRUE(log.empty());
  clock->Advance(1s);
  Finish();
  EXPECT_EQ(ErrorCode(tr.get()), 50073);
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
}

// The Part leaves a failure after the start to nobody; it is reported.
TEST_F(TransferTest, AFailureAfterTheStartIsReportedOnce) {
  tr->put_SyncLoad(VARIANT_FALSE);
  source->On(u"http://server.test/app/svc.do", Script().Respond().Data("part").Fail(E_FAIL, u"connection reset"));
  EXPECT_TRUE(Send());
  Finish();
  EXPECT_EQ(ErrorCode(tr.get()), 50076);
  EXPECT_EQ(ErrorMsg(tr.get()), u"[TRNS-50076] Cannot Find Web Server.\nconnection reset");
  EXPECT_EQ(tr->BindResult(), E_FAIL);
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
}

// A result packet ends the answer: its post's binding is stopped there, and
// that stop is no failure. Waited for, the post has its success flag; not
// waited for, the end of the answer fires the one outcome.
TEST_F(TransferTest, AResultPacketEndsTheAnswerAndItsSuccessStands) {
  const std::string answer = common::WritePacket(0, "<Root><DataList/></Root>") +
                             common::WriteResultPacket(true, "UserMsg", "0", "Success");
  for (bool wait : {true, false}) {
    SCOPED_TRACE(wait);
    log.clear();
    tr->put_SyncLoad(wait ? VARIANT_TRUE : VARIANT_FALSE);
    source->On(u"http://server.test/app/svc.do",
               Script().Respond().Data(answer.substr(0, 100)).Data(answer.substr(100)).Data("never read").Finish());
    tr->BeginPost();
    EXPECT_TRUE(Send());
    Finish();
    EXPECT_FALSE(tr->CurrentCallback());
    EXPECT_TRUE(tr->Request().Success());
    EXPECT_EQ(tr->BindResult(), S_OK);
    EXPECT_EQ(ErrorMsg(tr.get()), u"Success");
    EXPECT_EQ(log, wait ? Lines{} : Lines{"script.OnSuccess()"});
    EXPECT_EQ(Status(tr.get()), wait ? 3 : 4);
  }
}

TEST_F(TransferTest, ABodyThatCannotBeCopiedFailsTheSend) {
  source->On(u"http://server.test/*", Script::Ok("x"));
  const char small[4] = {};
  EXPECT_FALSE(Send(std::string_view(small, size_t{std::numeric_limits<DWORD>::max()} + 1)));
  EXPECT_TRUE(tr->SendFailed());
  EXPECT_TRUE(source->Requests().empty());
  EXPECT_FALSE(tr->DownloadTimer().IsRunning());
}

TEST_F(TransferTest, AControlThatGoesAwayStopsItsPost) {
  tr->put_SyncLoad(VARIANT_FALSE);
  source->On(u"http://server.test/app/svc.do", Script().Respond());
  EXPECT_TRUE(Send());
  com::PumpMessages();
  EXPECT_EQ(source->Running(), 1u);
  ComPtr<CPaxelWTR::PostCallback> callback(tr->CurrentCallback());
  m_sites.back()->Leave();
  tr->SetClientSite(nullptr);
  m_placed.clear();
  tr = nullptr;  // the last reference
  for (int round = 0; round < 1000 && !callback->Stopped(); ++round) com::PumpMessages();
  EXPECT_TRUE(callback->Stopped());
  EXPECT_EQ(source->Running(), 0u);
}

}  // namespace
}  // namespace folio::transaction::testing
