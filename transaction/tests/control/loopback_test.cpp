// Posts to a real HTTP server on the loopback interface: what the server
// reads (request line, the two header lines, the body), an answer waited
// for or heard later on the page's thread, a redirection, and a server
// that is not there.

#include "com/message_queue.h"
#include "net_testserver/test_server.h"
#include "tr_fixture.h"

namespace folio::transaction::testing {
namespace {

using Lines = std::vector<std::string>;
using net::testing::Reply;
using net::testing::TestServer;

class LoopbackTest : public TransactionTest {
 protected:
  void SetUp() override {
    pageUrl = u"file:///srv/app/order.html";  // a page of this computer names its dump's file
    tr = Place(u"tr", CodePage(1252));
    tr->put_ServerIP(Bstr(core::Utf8ToUtf16(server.Url(""))).get());
    tr->put_Action(Bstr(u"/app/svc.do").get());
    // Every chunk handed over is appended to the receive dump.
    tr->Do(Bstr(u"DbgSaveData").get(), Variant(u"receive^true^answer.bin"));
  }
  std::string Received() const { return folder.Read("answer.bin"); }
  void TearDown() override {
    tr = nullptr;
    TransactionTest::TearDown();
    server.Stop();
  }
  void Finish() {
    com::testing::PumpUntil([&] { return !tr->CurrentCallback(); });
  }

  DiagnosisFolder folder;
  TestServer server;
  ComPtr<CPaxelWTR> tr;
};

TEST_F(LoopbackTest, TheServerReadsTheRequestAsSentAndTheAnswerComesBackWhole) {
  Reply reply = Reply::Text("");
  reply.pieces = {"\nSUCC,", "Svc,0,", "0,three"};
  reply.framing = Reply::Framing::Chunked;
  server.Answer("/app/svc.do", reply);
  const std::string body = std::string("--mellow77\r\n\xFF", 13) + std::string(70000, 'b') + "\r\n";
  ASSERT_TRUE(tr->NewCallback());
  EXPECT_TRUE(tr->SendRequest(body));
  // Waited for: the whole answer is there when the send returns.
  EXPECT_EQ(Received(), "\nSUCC,Svc,0,0,three");
  EXPECT_TRUE(tr->Request().Success());
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto request = server.Requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/app/svc.do");
  EXPECT_EQ(request.body, body);
  EXPECT_EQ(request.HeaderValue("Content-Type"),
            "multipart/form-data; boundary=mellow77&quartzel&tavrel&pilgor&rondel&19981231");
  EXPECT_EQ(request.HeaderValue("X-UIClient"), "N40/T");  // this program's control has no file version
  int contentTypes = 0;
  for (const auto& header : request.headers) contentTypes += core::StrIEqualAscii(header.name, "Content-Type");
  EXPECT_EQ(contentTypes, 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(LoopbackTest, AnAsynchronousPostHearsItsAnswerLaterOnThePagesThread) {
  auto pacer = std::make_shared<net::testing::Pacer>();
  Reply reply = Reply::Text("");
  reply.pieces = {"\nSUCC,Svc,0,0,", "late answer"};
  reply.framing = Reply::Framing::Chunked;
  reply.pacer = pacer;
  server.Answer("/app/svc.do", reply);
  tr->put_SyncLoad(VARIANT_FALSE);
  ASSERT_TRUE(tr->NewCallback());
  EXPECT_TRUE(tr->SendRequest("body"));
  EXPECT_EQ(Received(), "");  // nothing was written yet
  pacer->Release(2);
  // Only the page's own thread, serving its queue, hears the answer.
  Finish();
  EXPECT_EQ(Received(), "\nSUCC,Svc,0,0,late answer");
  // Its end decides it.
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
  EXPECT_EQ(ErrorMsg(tr.get()), u"late answer");
}

TEST_F(LoopbackTest, ARedirectionHandsNoAnswerOn) {
  server.Answer("/app/svc.do", Reply::Redirect(302, "/app/moved.do"));
  server.Answer("/app/moved.do", Reply::Text("not for this post"));
  ASSERT_TRUE(tr->NewCallback());
  tr->SendRequest("body");
  Finish();
  EXPECT_EQ(ErrorCode(tr.get()), 50075);
  EXPECT_TRUE(ErrorMsg(tr.get()).ends_with(u"\n" + core::Utf8ToUtf16(server.Url("/app/moved.do"))))
      << U8(ErrorMsg(tr.get()));
  EXPECT_EQ(Received(), "");
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
}

TEST_F(LoopbackTest, AServerThatIsNotThereFailsTheSend) {
  std::string gone;
  {
    TestServer closed;
    gone = closed.Url("");
  }
  tr->put_ServerIP(Bstr(core::Utf8ToUtf16(gone)).get());
  ASSERT_TRUE(tr->NewCallback());
  tr->SendRequest("body");
  Finish();
  EXPECT_TRUE(tr->SendFailed());
  EXPECT_EQ(ErrorCode(tr.get()), 50076);
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
}

}  // namespace
}  // namespace folio::transaction::testing
