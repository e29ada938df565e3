// Post end to end on a page of real data sets: the checks and their one
// OnFail, nothing to send, the request the server receives, the outcome of
// a waited and a not-waited post, the server address taken from the page,
// the run-time timings, and the local-database route.
#include "com/message_queue.h"
#include "common/packet_writer.h"
#include "core/clock.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "net/url_moniker.h"
#include "test_elements.h"
#include "tr_fixture.h"

namespace folio::transaction::testing {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using net::Script;

std::string TablePacket(const std::string& name, const std::string& body) {
  common::PacketOptions options;
  options.name = name;
  return common::WritePacket(1, body, options);
}

class PostTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    input = DataSetWithRows({{7, u"new"}, {8, u"newer"}});
    output = NewDataSet();
    // The table the server answers: three rows in a data set's own buffer.
    auto source = DataSetWithRows({{1, u"Kim"}, {2, u"Lee"}, {3, u"Park"}});
    LONG size = 0, rows = 0;
    LPSTR data = nullptr;
    source.As<IDataSetBuf>()->GetBuffer2(&size, &data, &rows);
    table = std::string(data + 13, static_cast<size_t>(size) - 13);
    CoTaskMemFree(data);
  }
  void Page(std::vector<Placed> more = {}) {
    std::vector<Placed> elements{{u"object", u"dsIn", input.get()}, {u"object", u"dsOut", output.get()}};
    elements.insert(elements.end(), more.begin(), more.end());
    tr = Build(elements);
    tr->put_ServerIP(Bstr(u"server.test").get());
    tr->put_Action(Bstr(u"/app/svc.do").get());
    tr->put_KeyName(Bstr(u"keys").get());
    tr->put_KeyValue(Bstr(u"Svc(I:a=dsIn,O:r=dsOut)").get());
    tr->put_Capture(VARIANT_FALSE);
  }
  std::string Answer() const {
    return common::WritePacket(0, "<Root><DataList>dsOut</DataList></Root>") + TablePacket("dsOut", table) +
           common::WriteResultPacket(true, "UserMsg", "0", "Success");
  }
  void Finish() {
    com::testing::PumpUntil([&] { return !tr->CurrentCallback(); });
    com::PumpMessages();
  }
  LONG Rows(IDataSet* ds) {
    LONG count = -1;
    ds->get_CountRow(&count);
    return count;
  }

  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
  ComPtr<IDataSet> input, output;
  std::string table;
  ComPtr<CPaxelWTR> tr;
};

TEST_F(PostTest, APostSendsTheChangedRowsAndLoadsItsAnswerWaitedForOrNot) {
  for (bool wait : {true, false}) {
    SCOPED_TRACE(wait);
    input = DataSetWithRows({{7, u"new"}, {8, u"newer"}});
    output = NewDataSet();
    Page();
    log.clear();
    tr->put_SyncLoad(wait ? VARIANT_TRUE : VARIANT_FALSE);
    source->On(u"http://server.test/app/svc.do", Script().Respond().Data(Answer()).Finish());
    EXPECT_EQ(tr->Post(), S_OK);
    if (!wait) {
      EXPECT_EQ(Status(tr.get()), 3);
      EXPECT_TRUE(log.empty());
      Finish();
    }
    ASSERT_FALSE(source->Requests().empty());
    const std::string body = source->Requests().back().body;
    EXPECT_NE(body.find("name=\"control\""), std::string::npos);
    EXPECT_NE(body.find("name=\"dataset\""), std::string::npos);
    // The rows added on the page travel; the output sends nothing.
    EXPECT_NE(body.find("newer"), std::string::npos);
    EXPECT_EQ(Rows(output.get()), 3);
    LONG status = -1;
    input->get_RowStatus(1, &status);
    EXPECT_EQ(status, 0);  // reset after the post
    EXPECT_EQ(Status(tr.get()), 4);
    EXPECT_EQ(ErrorMsg(tr.get()), u"Success");
    EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
  }
}

TEST_F(PostTest, AnOlderSyntaxPostSendsTheServiceNamesAndATextPartPerDataSet) {
  Page();
  tr->put_KeyValue(Bstr(u"S1=dsIn,S2=dsOut").get());
  source->On(u"http://server.test/app/svc.do", Script().Respond().Data("\nSUCC,S1,0,0,saved").Finish());
  EXPECT_EQ(tr->Post(), S_OK);
  ASSERT_EQ(source->Requests().size(), 1u);
  const std::string body = source->Requests()[0].body;
  EXPECT_NE(body.find("name=\"keys\"\r\n\r\n\xFF" "5\xFF" "S1,S2\r\n"), std::string::npos);
  EXPECT_NE(body.find("name=\"S1\""), std::string::npos);
  EXPECT_NE(body.find("name=\"S2\""), std::string::npos);
  EXPECT_EQ(ErrorMsg(tr.get()), u"saved");
  EXPECT_EQ(Status(tr.get()), 4);
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
}

// The save-data file holds the answer, the send dump the body sent.
TEST_F(PostTest, TheDiagnosisFilesHoldTheAnswerAndTheBody) {
  DiagnosisFolder folder;
  pageUrl = u"file:///srv/app/order.html";  // a page of this computer names its dump's file
  Page();
  tr->put_ExtProp(Bstr(u"SaveData").get(), Variant(), Bstr(u"T").get());
  tr->Do(Bstr(u"DbgSaveData").get(), Variant(u"send^true^sent.bin"));
  source->On(u"http://server.test/app/svc.do", Script().Respond().Data(Answer()).Finish());
  EXPECT_EQ(tr->Post(), S_OK);
  ASSERT_EQ(source->Requests().size(), 1u);
  EXPECT_EQ(folder.Read("sent.bin"), source->Requests()[0].body);
  const auto files = folder.Files();
  ASSERT_EQ(files.size(), 2u);
  const std::string saved = folder.Read(files[0] == "sent.bin" ? files[1] : files[0]);
  EXPECT_EQ(saved, Answer());
}

TEST_F(PostTest, EachCheckEndsThePostWithOneOnFail) {
  struct Case {
    const char16_t* server;
    const char16_t* action;
    const char16_t* keyName;
    const char16_t* keyValue;
    LONG code;
  } cases[] = {
      {u"localdb", u"", u"keys", u"Svc(I:a=dsIn)", 50039},
      {u"server.test", u"", u"keys", u"Svc(I:a=dsIn)", 50039},
      {u"server.test", u"/svc.do", u"", u"Svc(I:a=dsIn)", 50040},
      {u"LocalDB ", u"nowhere", u"keys", u"Svc(I:a=dsIn)", 50039},
      {u"server.test", u"/svc.do", u"keys", u"Svc(I:a=nothere)", 50042},
  };
  Page();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    log.clear();
    tr->put_ServerIP(Bstr(c.server).get());
    tr->put_Action(Bstr(c.action).get());
    tr->put_KeyName(Bstr(c.keyName).get());
    tr->put_KeyValue(Bstr(c.keyValue).get());
    EXPECT_EQ(tr->Post(), S_OK);
    EXPECT_EQ(ErrorCode(tr.get()), c.code);
    EXPECT_EQ(Status(tr.get()), 2);
    EXPECT_EQ(log, (Lines{"script.OnFail()"}));
  }
  EXPECT_TRUE(source->Requests().empty());
  // A binding that does not parse: E_FAIL.
  log.clear();
  tr->put_KeyValue(Bstr(u"Svc(X:a=dsIn)").get());
  EXPECT_EQ(tr->Post(), E_FAIL);
  EXPECT_EQ(ErrorCode(tr.get()), 50042);
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
}

TEST_F(PostTest, NothingChangedSendsNothing) {
  input = NewDataSet();
  input->SetDataHeader(Bstr(u"ID:int:keyvalue").get());
  Page();
  tr->put_KeyValue(Bstr(u"Svc(I:a=dsIn)").get());
  EXPECT_EQ(tr->Post(), S_OK);
  EXPECT_EQ(Status(tr.get()), 4);
  EXPECT_EQ(ErrorCode(tr.get()), 50052);
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
  log.clear();
  tr->put_TreatNoChangeAsError(VARIANT_TRUE);
  EXPECT_EQ(tr->Post(), S_OK);
  EXPECT_EQ(Status(tr.get()), 2);
  EXPECT_EQ(ErrorCode(tr.get()), 50052);
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
  EXPECT_TRUE(source->Requests().empty());

  // An output-only binding and a UUID key always send.
  tr->put_TreatNoChangeAsError(VARIANT_FALSE);
  source->On(u"http://server.test/*", Script().Respond().Data(Answer()).Finish());
  tr->put_KeyValue(Bstr(u"Svc(O:r=dsOut)").get());
  EXPECT_EQ(tr->Post(), S_OK);
  EXPECT_EQ(source->Requests().size(), 1u);
  tr->put_KeyValue(Bstr(u"Svc(I:a=dsIn,O:r=dsOut)").get());
  tr->put_SendUUIDKey(VARIANT_TRUE);
  EXPECT_EQ(tr->Post(), S_OK);
  ASSERT_EQ(source->Requests().size(), 2u);
  EXPECT_NE(source->Requests()[1].body.find("X-UUID="), std::string::npos);
}

TEST_F(PostTest, AnEncryptMethodOtherThanSeedFailsThePost) {
  Page();
  tr->put_UseEncrypt(VARIANT_TRUE);
  tr->put_EncryptMethod(Bstr(u"seed").get());
  EXPECT_EQ(tr->Post(), S_OK);
  EXPECT_EQ(ErrorCode(tr.get()), 51020);
  EXPECT_TRUE(ErrorMsg(tr.get()).ends_with(u"\n지원하지 않는 암호화 방식입니다.")) << U8(ErrorMsg(tr.get()));
  EXPECT_EQ(Status(tr.get()), 2);
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
  EXPECT_TRUE(source->Requests().empty());
}

TEST_F(PostTest, AServerErrorThenTheFailureOfAWaitedPost) {
  Page();
  source->On(u"http://server.test/app/svc.do",
             Script().Respond().Data(common::WritePacket(0, "<Root/>") + common::WriteResultPacket(false, "ERROR", "100", "bad")).Finish());
  EXPECT_EQ(tr->Post(), S_OK);
  EXPECT_EQ(ErrorCode(tr.get()), 50077);
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
  LONG count = 0;
  tr->get_SrvErrCount(Bstr(u"ERROR").get(), &count);
  EXPECT_EQ(count, 1);
  tr->get_SrvErrCount(Bstr(u"Result").get(), &count);
  EXPECT_EQ(count, 1);
}

TEST_F(PostTest, TheServerAndActionComeFromThePage) {
  Page();
  // A second control on the page, whose ServerIP was never set.
  ComPtr<CPaxelWTR> fresh = Place(u"tr2", CodePage(949), m_page->Container());
  fresh->put_Capture(VARIANT_FALSE);
  m_sites.back()->pageUrl = u"http://host.test/app/main.htm";
  m_sites.back()->makeMoniker = [](LPCWSTR u, IMoniker** moniker) { return CreateURLMoniker(nullptr, u, moniker); };
  fresh->put_Action(Bstr(u"svc.do").get());
  fresh->put_KeyName(Bstr(u"keys").get());
  fresh->put_KeyValue(Bstr(u"Svc(O:r=dsOut)").get());
  source->On(u"http://host.test/app/svc.do", Script().Respond().Data(Answer()).Finish());
  EXPECT_EQ(fresh->Post(), S_OK);
  ASSERT_EQ(source->Requests().size(), 1u);
  EXPECT_EQ(source->Requests()[0].url, u"http://host.test/app/svc.do");
  EXPECT_EQ(fresh->WorkAction(), u"/app/svc.do");
}

TEST_F(PostTest, TheSecondPostCarriesTheFirstsTimings) {
  Page();
  tr->put_RunTimeCheck(VARIANT_TRUE);
  source->On(u"http://server.test/*", Script().Respond().Data(Answer()).Finish());
  EXPECT_EQ(tr->Post(), S_OK);
  ASSERT_TRUE(tr->PreviousRunTime());
  const std::u16string first = *tr->PreviousRunTime();
  EXPECT_TRUE(first.starts_with(u"?SP-ST=")) << U8(first);
  EXPECT_NE(first.find(u"&SP-BT="), std::u16string::npos);
  EXPECT_NE(first.find(u"&SP-ET="), std::u16string::npos);
  input = DataSetWithRows({{9, u"more"}});
  tr->put_RunTimeCheck(VARIANT_FALSE);
  tr->put_KeyValue(Bstr(u"Svc(O:r=dsOut)").get());
  EXPECT_EQ(tr->Post(), S_OK);
  ASSERT_EQ(source->Requests().size(), 2u);
  EXPECT_EQ(source->Requests()[0].url, u"http://server.test/app/svc.do");
  EXPECT_EQ(source->Requests()[1].url, u"http://server.test/app/svc.do" + first);
}

// The local database on the page: found by Action whatever its case, past
// an element of that id that is none; answered before Post returns.
TEST_F(PostTest, TheLocalDatabaseRoute) {
  ComPtr<ITestLocalDB> database;
  ASSERT_EQ(com::CreateInstance(test_elements::kClsid, &database), S_OK);
  Page({{u"div", u"MYDB", nullptr}, {u"object", u"MYDB", database.get()}});
  tr->put_ServerIP(Bstr(u" LocalDB ").get());
  tr->put_Action(Bstr(u"myDB").get());
  tr->put_SyncLoad(VARIANT_FALSE);
  EXPECT_EQ(tr->Post(), S_OK);
  EXPECT_EQ(Status(tr.get()), 4);
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
  EXPECT_EQ(Rows(output.get()), 3);  // one packet, "F" and "F"
  Bstr request;
  database->get_Request(&request);
  EXPECT_NE(request.view().find(u"name=\"control\""), std::u16string_view::npos);
  EXPECT_TRUE(source->Requests().empty());
}

}  // namespace
}  // namespace folio::transaction::testing
