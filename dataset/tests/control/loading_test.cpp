// Loads of a data set through the URL monikers, over the scripted source on
// a virtual clock: the request URL, the order of the notifications to bound
// controls and the script, a load that replaces a running one, a
// redirection, the time-out, DataIDs out of bounds and enciphered loads
// that cannot be made.

#include "answer_fixtures.h"
#include "control_fixture.h"
#include "core/clock.h"
#include "net/scripted_source.h"
#include "net/source.h"

namespace folio::dataset::testing {
namespace {

using namespace std::chrono_literals;
using net::Script;

std::string TwoRowAnswer() {
  common::PacketOptions named;
  named.name = "RQ_DATA";
  return common::WritePacket(1, fixtures::IdTableBody({u"a,1", u"b,2"})) +
         common::WritePacket(99, common::ResultLines(true, "INFO", "0", "done"), named);
}

class LoadingTest : public DataSetTest {
 protected:
  // Serves the page's queue until the data set's load has ended.
  void ServeUntilEnded(IDataSet* ds) {
    com::testing::PumpUntil([&] { return Status(ds) != 3; });
    com::PumpMessages();
  }
  ComPtr<IDataSet> PlaceBound(ComPtr<BoundSink>* grid) {
    auto ds = Place(u"ds1");
    *grid = com::Make<BoundSink>("grid", &log);
    EXPECT_EQ(ds->AddDataSink(grid->get(), 1), S_OK);
    return ds;
  }
  static std::string DataId(IDataSet* ds) {
    Bstr id;
    ds->get_DataID(&id);
    return U8(id.view());
  }

  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
};

// The answer comes in one chunk that ends with the result packet.
const EventLog kLoadedInOrder = {
    "grid.OnLoadStarted()",      "grid.OnRowPosChanged(0)", "script.OnLoadStarted()",
    "script.OnRowPosChanged(0)", "grid.OnLayoutChanged(2)", "script.OnLayoutChanged(2)",
    "grid.OnLoadCompleted(2)",   "grid.OnRowPosChanged(1)", "script.OnLoadCompleted(2)",
    "script.OnRowPosChanged(1)",
};

TEST_F(LoadingTest, AnAsynchronousLoadTellsBoundControlsThenTheScript) {
  source->On(u"http://server.test/list.asp*", Script::Ok(TwoRowAnswer(), u"application/octet-stream"));
  ComPtr<BoundSink> grid;
  auto ds = PlaceBound(std::addressof(grid));
  ASSERT_EQ(ds->put_DataID(Bstr(u"http://server.test/list.asp?id=7")), S_OK);
  log.clear();
  EXPECT_EQ(ds->Reset(), S_OK);
  EXPECT_EQ(Status(ds.get()), 3);
  const std::string id = DataId(ds.get());
  EXPECT_EQ(id.rfind("http://server.test/list.asp?X-UIClient=N40/D", 0), 0u) << id;
  EXPECT_EQ(id.substr(id.size() - 5), "&id=7");
  ServeUntilEnded(ds.get());
  EXPECT_EQ(log, kLoadedInOrder);
  EXPECT_EQ(Status(ds.get()), 4);
  EXPECT_EQ(ErrorCode(ds.get()), 0);
  ASSERT_EQ(source->Requests().size(), 1u);
  EXPECT_EQ(U8(source->Requests()[0].url), id);
}

TEST_F(LoadingTest, ASynchronousLoadHasEndedWhenResetReturns) {
  source->On(u"http://server.test/list.asp*", Script::Ok(TwoRowAnswer(), u"application/octet-stream"));
  ComPtr<BoundSink> grid;
  auto ds = PlaceBound(std::addressof(grid));
  ds->put_SyncLoad(VARIANT_TRUE);
  ds->put_SendUUIDKey(VARIANT_TRUE);
  ds->put_DataID(Bstr(u"http://server.test/list.asp"));
  log.clear();
  EXPECT_EQ(ds->Reset(), S_OK);
  EXPECT_EQ(log, kLoadedInOrder);
  EXPECT_EQ(Status(ds.get()), 4);
  // The UUID key: 16 hexadecimal digits at the end.
  const std::string id = DataId(ds.get());
  ASSERT_GT(id.size(), 24u);
  EXPECT_EQ(id.substr(id.size() - 24, 8), "&X-UUID=");
  EXPECT_EQ(id.substr(id.size() - 16).find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
}

TEST_F(LoadingTest, ASecondResetAbortsTheFirstWhichThenTellsNobody) {
  source->On(u"http://server.test/slow*", Script().Respond().At(10s).Data("never read").Finish());
  source->On(u"http://server.test/list.asp*", Script::Ok(TwoRowAnswer(), u"application/octet-stream"));
  ComPtr<BoundSink> grid;
  auto ds = PlaceBound(std::addressof(grid));
  ds->put_DataID(Bstr(u"http://server.test/slow"));
  ds->Reset();
  com::PumpMessages();
  ds->put_DataID(Bstr(u"http://server.test/list.asp"));
  log.clear();
  ds->Reset();
  ServeUntilEnded(ds.get());
  clock->Advance(20s);
  com::PumpMessages();
  EXPECT_EQ(log, kLoadedInOrder);
  EXPECT_EQ(Status(ds.get()), 4);
  EXPECT_EQ(ErrorCode(ds.get()), 0);
}

TEST_F(LoadingTest, ARedirectionAndTheTimeOutFailTheLoad) {
  source->On(u"http://server.test/old*", Script().Redirect(u"http://server.test/new"));
  source->On(u"http://server.test/new", Script::Ok(TwoRowAnswer()));
  source->On(u"http://server.test/silent*", Script().Respond());
  ComPtr<BoundSink> grid;
  auto ds = PlaceBound(std::addressof(grid));
  ds->put_DataID(Bstr(u"http://server.test/old"));
  log.clear();
  ds->Reset();
  ServeUntilEnded(ds.get());
  EXPECT_EQ(Status(ds.get()), 2);
  EXPECT_EQ(ErrorCode(ds.get()), 50075);
  EXPECT_NE(U8(ErrorMsg(ds.get())).find("http://server.test/new"), std::string::npos);
  EXPECT_EQ(log.back(), "script.OnLoadError()");

  ds->put_TimeOut(1000);
  ds->put_DataID(Bstr(u"http://server.test/silent"));
  log.clear();
  ds->Reset();
  com::PumpMessages();
  clock->Advance(999ms);
  com::PumpMessages();
  EXPECT_EQ(Status(ds.get()), 3);
  clock->Advance(1ms);
  ServeUntilEnded(ds.get());
  EXPECT_EQ(Status(ds.get()), 2);
  EXPECT_EQ(ErrorCode(ds.get()), 50073);
  EXPECT_EQ(log, (EventLog{"grid.OnLoadStarted()", "grid.OnRowPosChanged(0)", "script.OnLoadStarted()",
                           "script.OnRowPosChanged(0)", "grid.OnLoadCompleted(0)", "script.OnLoadError()"}));
}

// A result line ends the load the same way whether the download ran inside
// Reset or after it: FAIL reports the server's message with OnLoadError;
// SUCC loads the rows, keeps the message as the error (Status 2) and tells
// OnLoadCompleted.
TEST_F(LoadingTest, AResultLineEndsASynchronousLoadAsAnAsynchronousOne) {
  source->On(u"http://server.test/fail*", Script::Ok("id:str(4),n:int\na,1\n\nFAIL,,,,denied\n"));
  source->On(u"http://server.test/succ*", Script::Ok("id:str(4),n:int\na,1\nb,2\n\nSUCC,,,,done\n"));
  const struct {
    const char16_t* url;
    const char* message;
    EventLog ending;
  } cases[] = {
      {u"http://server.test/fail", "denied", {"script.OnLoadError()", "script.OnRowPosChanged(1)"}},
      {u"http://server.test/succ", "done", {"script.OnLoadCompleted(2)", "script.OnRowPosChanged(1)"}},
  };
  for (const auto& c : cases) {
    for (bool sync : {false, true}) {
      auto ds = Place(u"ds1");
      ds->put_SyncLoad(sync ? VARIANT_TRUE : VARIANT_FALSE);
      ds->put_DataID(Bstr(c.url));
      log.clear();
      ds->Reset();
      ServeUntilEnded(ds.get());
      const std::string what = U8(c.url) + (sync ? " sync" : " async");
      EXPECT_EQ(Status(ds.get()), 2) << what;
      EXPECT_EQ(ErrorCode(ds.get()), 50015) << what;
      EXPECT_TRUE(U8(ErrorMsg(ds.get())).ends_with(std::string("\n") + c.message)) << what << U8(ErrorMsg(ds.get()));
      EventLog expected = {"script.OnLoadStarted()", "script.OnRowPosChanged(0)", "script.OnLayoutChanged(2)"};
      expected.insert(expected.end(), c.ending.begin(), c.ending.end());
      EXPECT_EQ(log, expected) << what;
    }
  }
}

TEST_F(LoadingTest, TheReplacedLoadsLateStopLeavesTheNextLoadsTimeOut) {
  source->On(u"http://server.test/silent*", Script().Respond());
  auto ds = Place(u"ds1");
  ds->put_TimeOut(1000);
  ds->put_DataID(Bstr(u"http://server.test/silent?first"));
  ds->Reset();
  com::PumpMessages();
  clock->Advance(500ms);
  ds->put_DataID(Bstr(u"http://server.test/silent?second"));
  log.clear();
  ds->Reset();
  // The first binding's stop arrives now, after the second load started.
  com::PumpMessages();
  clock->Advance(999ms);
  com::PumpMessages();
  EXPECT_EQ(Status(ds.get()), 3);
  clock->Advance(1ms);
  ServeUntilEnded(ds.get());
  EXPECT_EQ(ErrorCode(ds.get()), 50073);
  EXPECT_EQ(Status(ds.get()), 2);
  EXPECT_EQ(log, (EventLog{"script.OnLoadStarted()", "script.OnRowPosChanged(0)", "script.OnLoadError()"}));
}

TEST_F(LoadingTest, ANullDataIdClearsItAndOverlongOnesAreRefused) {
  auto ds = Place(u"ds1");
  ds->put_DataID(Bstr(u"http://server.test/a"));
  log.clear();
  EXPECT_EQ(ds->put_DataID(nullptr), S_OK);
  EXPECT_EQ(ErrorCode(ds.get()), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(DataId(ds.get()), "");
  EXPECT_EQ(Status(ds.get()), 1);

  EXPECT_EQ(ds->put_DataID(Bstr(std::u16string(2084, u'a'))), S_OK);
  EXPECT_EQ(ErrorCode(ds.get()), 50082);
  EXPECT_EQ(log, (EventLog{"script.OnLoadError()"}));
  EXPECT_EQ(DataId(ds.get()), "");

  // A DataID that fits, but not with the client mark added: nothing is
  // requested, the load stays where it was.
  const std::u16string base = u"http://server.test/x?q=";
  ds->put_DataID(Bstr(base + std::u16string(2083 - base.size(), u'a')));
  log.clear();
  EXPECT_EQ(ds->Reset(), S_FALSE);
  EXPECT_EQ(ErrorCode(ds.get()), 50082);
  EXPECT_EQ(Status(ds.get()), 3);
  EXPECT_EQ(log.back(), "script.OnLoadError()");
  EXPECT_TRUE(source->Requests().empty());
}

TEST_F(LoadingTest, AnEncipheredLoadThatCannotBeMadeFailsWithItsReason) {
  source->On(u"http://server.test/*", Script::Ok(TwoRowAnswer()));
  ComPtr<BoundSink> grid;
  auto ds = PlaceBound(std::addressof(grid));
  ds->put_UseEncrypt(VARIANT_TRUE);
  ds->put_DataID(Bstr(u"http://server.test/list.asp"));
  struct Case {
    const char16_t* method;
    const char16_t* rsapk;
    const char* reason;
  } cases[] = {
      {u"seed", u"", "지원하지 않는 암호화 방식입니다."},
      {u"SEED", u"not a key", "잘못된 RSAPK입니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.method));
    ds->put_EncryptMethod(Bstr(c.method));
    ds->put_RSAPK(Bstr(c.rsapk));
    log.clear();
    EXPECT_EQ(ds->Reset(), S_OK);
    EXPECT_EQ(Status(ds.get()), 2);
    EXPECT_EQ(ErrorCode(ds.get()), 51020);
    EXPECT_NE(U8(ErrorMsg(ds.get())).find(c.reason), std::string::npos) << U8(ErrorMsg(ds.get()));
    EXPECT_EQ(log.back(), "script.OnLoadError()");
  }
  EXPECT_TRUE(source->Requests().empty());
}

}  // namespace
}  // namespace folio::dataset::testing
