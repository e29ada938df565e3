// Posts from real pages run by `folio run` against the loopback test server:
// a page edits its input data set and posts, waiting for the answer and
// not; the server reads the request; the output loads, the input is reset,
// OnSuccess fires once; the post goes to the Action beside the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_fixtures.h"
#include "common/dataset_interfaces.h"
#include "common/packet_writer.h"
#include "core/wtext.h"
#include "folio_process.h"
#include "net_testserver/test_server.h"

namespace folio::transaction::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::ParamTag;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;
using Texts = std::vector<std::string>;

constexpr const char* kTransactionClsid = "78E24950-4295-43D8-9B1A-1F41CD7130E5";

std::string DataSetTag(const std::string& id) {
  return "<object id=\"" + id + "\" classid=\"clsid:" +
         core::Utf16ToUtf8(core::GuidToWString(CLSID_QvDataSet)).substr(1, 36) + "\"></object>\n";
}

class PostPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* server : {FOLIO_SERVER_QvLogicalTR, FOLIO_SERVER_QvDataSet}) {
      Finished registered = Folio({"regsvr", server});
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }

  TempHome home;
  TestServer server;
};

TEST_F(PostPagesTest, APageEditsItsDataSetAndPostsIt) {
  common::PacketOptions table;
  table.name = "dsOut";
  const std::string answer = common::WritePacket(0, "<Root><DataList>dsOut</DataList></Root>") +
                             common::WritePacket(1, dataset::fixtures::IdTableBody({u"a,1", u"b,2", u"c,3"}), table) +
                             common::WriteResultPacket(true, "UserMsg", "0", "Saved");
  server.Answer("/app/svc.do", Reply::Text(answer, "application/octet-stream"));
  for (bool wait : {true, false}) {
    SCOPED_TRACE(wait);
    const std::string page =
        "<html><body>\n" + DataSetTag("dsIn") + DataSetTag("dsOut") +
        folio::host::testing::ObjectTag("tr", kTransactionClsid,
                                        ParamTag("Action", "svc.do") + ParamTag("KeyName", "keys") +
                                            ParamTag("KeyValue", "Svc(I:a=dsIn,O:r=dsOut)") +
                                            ParamTag("SyncLoad", wait ? "-1" : "0")) +
        "<script for=\"tr\" event=\"OnSuccess()\">\n"
        "alert('success ' + tr.Status + ' ' + tr.ErrorCode + ' ' + tr.ErrorMsg + ' ' + dsOut.CountRow + ' ' +\n"
        "      dsIn.RowStatus(1));\n"
        "window.close();\n"
        "</script>\n"
        "<script for=\"tr\" event=\"OnFail()\">alert('fail ' + tr.ErrorMsg); window.close();</script>\n"
        "<script>\n"
        "dsIn.SetDataHeader('ID:int:keyvalue,NAME:str(20)');\n"
        "dsIn.AddRow(); dsIn.ColumnValue(1, 1) = 7; dsIn.ColumnValue(1, 2) = 'kim lee';\n"
        "tr.Post();\n"
        "alert('posted ' + tr.Status);\n"
        "</script></body></html>\n";
    server.Answer("/app/main.html", Reply::Text(page, "text/html"));
    Finished run = Folio({"run", server.Url("/app/main.html"), "--timeout", "60"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const Texts expected = wait ? Texts{"success 4 0 Saved 3 0", "posted 4"}
                                : Texts{"posted 3", "success 4 0 Saved 3 0"};
    EXPECT_EQ(Lines(run.out), expected) << run.err;
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);  // two pages, two posts
  for (size_t i : {1u, 3u}) {
    const auto& request = requests[i];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/app/svc.do");
    EXPECT_NE(request.body.find("kim lee"), std::string::npos);
    EXPECT_NE(request.body.find("Svc(I:a=dsIn,O:r=dsOut)"), std::string::npos);
  }
}

// Two input data sets, each with rows the page accepted before editing:
// only the rows changed since travel, in one part per data set, and an
// answer without a message of its own ends in "[TRAN-50000] Succeeded.". The
// older binding syntax sends the services in the KeyName part and one text
// part per bound data set.
TEST_F(PostPagesTest, OnlyTheChangedRowsOfEachInputTravel) {
  struct Case {
    const char* keyValue;
    std::string answer;
    std::string expected;
    Texts parts;  // what the body holds besides the changed rows
  };
  // The answer's result packet with no message row.
  std::string result = common::ResultLines(true, "", "", "");
  result.resize(result.find("\r\n", result.find("\r\n") + 2) + 2);
  common::PacketOptions named;
  named.name = "RQ_DATA";
  const Case cases[] = {
      {"Svc(I:a=dsA,I:b=dsB)", common::WritePacket(99, result, named),
       "success 4 50000 [TRAN-50000] Succeeded. 0 0", {"Svc(I:a=dsA,I:b=dsB)", "name=\"dataset\""}},
      {"S1=dsA,S2=dsB", "\nSUCC,S1,0,0,saved", "success 4 0 saved 0 0",
       {"name=\"keys\"\r\n\r\n\xFF" "5\xFF" "S1,S2\r\n", "name=\"S1\"", "name=\"S2\""}},
  };
  size_t posts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyValue);
    server.Answer("/app/svc.do", Reply::Text(c.answer, "application/octet-stream"));
    const std::string page =
        "<html><body>\n" + DataSetTag("dsA") + DataSetTag("dsB") +
        folio::host::testing::ObjectTag("tr", kTransactionClsid,
                                        ParamTag("Action", "svc.do") + ParamTag("KeyName", "keys") +
                                            ParamTag("KeyValue", c.keyValue)) +
        "<script for=\"tr\" event=\"OnSuccess()\">\n"
        "alert('success ' + tr.Status + ' ' + tr.ErrorCode + ' ' + tr.ErrorMsg + ' ' + dsA.RowStatus(2) + ' ' +\n"
        "      dsB.RowStatus(2));\n"
        "</script>\n"
        "<script for=\"tr\" event=\"OnFail()\">alert('fail ' + tr.ErrorMsg);</script>\n"
        "<script>\n"
        "dsA.SetDataHeader('ID:int:keyvalue,NAME:str(20)');\n"
        "dsA.AddRow(); dsA.ColumnValue(1, 1) = 1; dsA.ColumnValue(1, 2) = 'kept-a';\n"
        "dsA.AddRow(); dsA.ColumnValue(2, 1) = 2; dsA.ColumnValue(2, 2) = 'old-a';\n"
        "dsA.ResetStatus();\n"
        "dsA.ColumnValue(2, 2) = 'edited-a';\n"
        "dsB.SetDataHeader('ID:int:keyvalue,NAME:str(20)');\n"
        "dsB.AddRow(); dsB.ColumnValue(1, 1) = 3; dsB.ColumnValue(1, 2) = 'kept-b';\n"
        "dsB.ResetStatus();\n"
        "dsB.AddRow(); dsB.ColumnValue(2, 1) = 4; dsB.ColumnValue(2, 2) = 'added-b';\n"
        "tr.Post();\n"
        "window.close();\n"
        "</script></body></html>\n";
    server.Answer("/app/main.html", Reply::Text(page, "text/html"));
    Finished run = Folio({"run", server.Url("/app/main.html"), "--timeout", "60"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), Texts{c.expected}) << run.err;
    posts += 2;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), posts);
    const std::string& body = requests.back().body;
    EXPECT_EQ(requests.back().target, "/app/svc.do");
    for (const char* changed : {"edited-a", "added-b"}) EXPECT_NE(body.find(changed), std::string::npos) << changed;
    for (const char* kept : {"kept-a", "kept-b"}) EXPECT_EQ(body.find(kept), std::string::npos) << kept;
    for (const std::string& part : c.parts) EXPECT_NE(body.find(part), std::string::npos) << part;
  }
}

// A page of misconfigured transactions: each post stops at its check with
// one OnFail and nothing sent; a post with nothing changed ends in 50052,
// with OnSuccess or, when nothing to send is an error, OnFail.
TEST_F(PostPagesTest, ChecksAndNothingChangedOnAPage) {
  struct Case {
    const char* id;
    std::string params;
    const char* expected;
  };
  const std::string bound = ParamTag("KeyName", "keys") + ParamTag("KeyValue", "Svc(I:a=dsIn)");
  const Case cases[] = {
      {"noAction", bound, "noAction OnFail 2 50039"},
      {"noKeyName", ParamTag("Action", "svc.do") + ParamTag("KeyValue", "Svc(I:a=dsIn)"), "noKeyName OnFail 2 50040"},
      {"noDataSet", ParamTag("Action", "svc.do") + ParamTag("KeyName", "keys") + ParamTag("KeyValue", "Svc(I:a=dsNone)"),
       "noDataSet OnFail 2 50042"},
      {"noLocalDb", ParamTag("ServerIP", " LocalDB ") + ParamTag("Action", "nowhere") + bound,
       "noLocalDb OnFail 2 50039"},
      {"cipher", ParamTag("Action", "svc.do") + bound + ParamTag("UseEncrypt", "-1") + ParamTag("EncryptMethod", "seed"),
       "cipher OnFail 2 51020"},
      {"unchanged", ParamTag("Action", "svc.do") + bound, "unchanged OnSuccess 4 50052"},
      {"unchangedIsError", ParamTag("Action", "svc.do") + bound + ParamTag("TreatNoChangeAsError", "-1"),
       "unchangedIsError OnFail 2 50052"},
  };
  std::string page = "<html><body>\n" + DataSetTag("dsIn");
  std::string posts;
  Texts expected;
  for (const Case& c : cases) {
    page += folio::host::testing::ObjectTag(c.id, kTransactionClsid, c.params);
    for (const char* event : {"OnSuccess", "OnFail"})
      page += std::string("<script for=\"") + c.id + "\" event=\"" + event + "()\">alert('" + c.id + " " + event +
              " ' + " + c.id + ".Status + ' ' + " + c.id + ".ErrorCode);</script>\n";
    posts += std::string(c.id) + ".Post();\n";
    expected.push_back(c.expected);
  }
  // The input's rows are accepted: nothing of it has changed.
  page += "<script>\ndsIn.SetDataHeader('ID:int:keyvalue,NAME:str(20)');\n"
          "dsIn.AddRow(); dsIn.ColumnValue(1, 1) = 1; dsIn.ResetStatus();\n" +
          posts + "window.close();\n</script></body></html>\n";
  server.Answer("/app/checks.html", Reply::Text(page, "text/html"));
  Finished run = Folio({"run", server.Url("/app/checks.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), expected) << run.err;
  EXPECT_EQ(server.Requests().size(), 1u);  // the page alone: no post was sent
}

}  // namespace
}  // namespace folio::transaction::testing
