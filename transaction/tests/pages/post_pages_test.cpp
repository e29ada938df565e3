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

}  // namespace
}  // namespace folio::transaction::testing
