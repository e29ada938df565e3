// Data sets on a page run by `folio run`, loading from the loopback test
// server and from a local-database element of the page: the load events to
// the script and to a bound control, synchronous and asynchronous loads, a
// load replaced by a second Reset, a redirection and a real (short)
// time-out.
#include <gtest/gtest.h>

#include <chrono>

#include "answer_fixtures.h"
#include "common/dataset_interfaces.h"
#include "core/wtext.h"
#include "net_testserver/test_server.h"
#include "test_elements.h"
// After the COM headers: the process helpers bring the system's file locks.
#include "folio_process.h"

namespace folio::host::testing {
namespace {

using folio::net::testing::Pacer;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::string DataSetTag(const std::string& id) {
  return "<object id=\"" + id + "\" classid=\"clsid:" + core::Utf16ToUtf8(core::GuidToWString(CLSID_QvDataSet)).substr(1, 36) +
         "\"></object>\n";
}

std::string Answer() {
  common::PacketOptions named;
  named.name = "RQ_DATA";
  return common::WritePacket(1, dataset::fixtures::IdTableBody({u"a,1", u"b,2"})) +
         common::WritePacket(99, common::ResultLines(true, "INFO", "0", "done"), named);
}

class LoadingPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* server : {FOLIO_SERVER_QvDataSet, FOLIO_SERVER_FolioDataTestElements}) {
      Finished registered = Folio({"regsvr", server});
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }

  TempHome home;
  TestServer server;
};

TEST_F(LoadingPagesTest, DataSetsLoadFromTheServerAndFromTheLocalDatabase) {
  server.Answer("/data/list.bin", Reply::Text(Answer(), "application/octet-stream"));
  server.Answer("/data/moved.asp", Reply::Redirect(302, "/data/list.bin"));
  // Never answered until the server stops.
  auto pacer = std::make_shared<Pacer>();
  Reply slow = Reply::Text("");
  slow.pieces = {Answer()};
  slow.pacer = pacer;
  server.Answer("/data/slow.bin", slow);

  const std::string page =
      "<html><body>\n"
      "<object id=\"LocalDB1\" classid=\"clsid:" + std::string(test_elements::kClsidText) + "\"></object>\n" +
      DataSetTag("ds1") + DataSetTag("ds2") + DataSetTag("ds3") + DataSetTag("ds4") + DataSetTag("ds5") +
      DataSetTag("ds6") + DataSetTag("ds7") +
      "<script for=\"ds1\" event=\"OnLoadStarted()\">alert('ds1 started ' + ds1.Status);</script>\n"
      "<script for=\"ds1\" event=\"OnLoadCompleted(n)\">\n"
      "  alert('ds1 completed ' + n + ' ' + ds1.Status);\n"
      "  alert('bound ' + LocalDB1.Heard);\n"
      "</script>\n"
      "<script for=\"ds3\" event=\"OnLoadCompleted(n)\">alert('ds3 completed ' + n + ' ' + ds3.DataID.indexOf('list.bin'));</script>\n"
      "<script for=\"ds3\" event=\"OnLoadError()\">alert('ds3 error ' + ds3.ErrorCode);</script>\n"
      "<script for=\"ds7\" event=\"OnLoadCompleted(n)\">alert('ds7 completed ' + n);</script>\n"
      "<script for=\"ds4\" event=\"OnLoadError()\">alert('ds4 error ' + ds4.ErrorCode + ' ' + ds4.Status);</script>\n"
      "<script for=\"ds5\" event=\"OnLoadError()\">alert('ds5 error ' + ds5.ErrorCode + ' ' + ds5.Status);</script>\n"
      "<script>\n"
      "LocalDB1.Watch(ds1);\n"
      "ds1.DataID = 'data/list.bin?id=7';\n"
      "ds1.Reset();\n"
      "alert('ds1 sent ' + ds1.DataID.indexOf('data/list.bin?X-UIClient=N40/D') + ' ' + ds1.Status);\n"
      "ds2.SyncLoad = true;\n"
      "ds2.DataID = 'data/list.bin';\n"
      "ds2.Reset();\n"
      "alert('ds2 synchronous ' + ds2.Status);\n"
      "ds3.DataID = 'data/slow.bin';\n"
      "ds3.Reset();\n"
      "ds3.DataID = 'data/list.bin';\n"
      "ds3.Reset();\n"
      "ds4.DataID = 'data/moved.asp';\n"
      "ds4.Reset();\n"
      "ds5.TimeOut = 300;\n"
      "ds5.DataID = 'data/slow.bin';\n"
      "ds5.Reset();\n"
      "ds6.SyncLoad = true;\n"
      "ds6.DataID = 'localdb://LOCALDB1?dept=10&name=kim';\n"
      "ds6.Reset();\n"
      "alert('ds6 local ' + ds6.Status + ' ' + LocalDB1.Argument);\n"
      "ds7.DataID = 'XMLAdapter://localdb1?TableName=EMP&RowPath=/rows';\n"
      "ds7.Reset();\n"
      "alert('ds7 adapter ' + ds7.Status + ' ' + LocalDB1.Argument);\n"
      "</script>\n</body></html>\n";
  server.Answer("/page.html", Reply::Text(page, "text/html"));
  Finished run = Folio({"run", server.Url("/page.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("ds1 started 3")) << run.out;
  EXPECT_TRUE(has("ds1 sent 0 3")) << run.out;
  EXPECT_TRUE(has("ds2 synchronous 4")) << run.out;
  // The local database gets the query of the request URL, client mark first.
  auto local = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ds6 ", 0) == 0; });
  ASSERT_NE(local, lines.end()) << run.out;
  EXPECT_EQ(local->rfind("ds6 local 4 X-UIClient=N40/D", 0), 0u) << *local;
  EXPECT_EQ(local->substr(local->size() - 17), "&dept=10&name=kim") << *local;
  EXPECT_TRUE(has("ds7 completed 3")) << run.out;
  EXPECT_TRUE(has("ds7 adapter 4 open EMP /rows")) << run.out;
  EXPECT_TRUE(has("ds1 completed 2 4")) << run.out;
  EXPECT_TRUE(has("bound OnLoadStarted,OnRowPosChanged(0),OnLayoutChanged(2),OnLoadCompleted(2),OnRowPosChanged(1)"))
      << run.out;
  // The first load of ds3 was replaced: one completion, of the second.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ds3 ", 0) == 0; }), 1)
      << run.out;
  EXPECT_TRUE(has("ds3 completed 2 5")) << run.out;
  EXPECT_TRUE(has("ds4 error 50075 2")) << run.out;
  EXPECT_TRUE(has("ds5 error 50073 2")) << run.out;
  // Every request of a data set carried the client mark first (the
  // redirection's target is the server's own).
  for (const auto& request : server.Requests()) {
    if (request.path.rfind("/data/", 0) != 0 || request.query.empty()) continue;
    EXPECT_EQ(request.query.rfind("X-UIClient=N40/D", 0), 0u) << request.target;
  }
  server.Stop();
}

// A synchronous load holds the page's thread: the page's time-out still
// ends the run, whether the server stalls after a few bytes or a handler
// the load fires never returns.
TEST_F(LoadingPagesTest, TheTimeoutEndsASynchronousLoadThatStallsOrAHandlerThatLoops) {
  auto pacer = std::make_shared<Pacer>();
  Reply stalling = Reply::Text("");
  const std::string answer = Answer();
  stalling.pieces = {answer.substr(0, 40), answer.substr(40)};
  stalling.pacer = pacer;
  pacer->Release(1);
  server.Answer("/data/stall.bin", stalling);
  server.Answer("/data/list.bin", Reply::Text(Answer(), "application/octet-stream"));
  const struct {
    const char* name;
    std::string body;
    const char* pending;
  } pages[] = {
      {"stall.html",
       "<script>\nsetTimeout(function () { window.close(); }, 10);\nds.SyncLoad = true;\nds.DataID = "
       "'data/stall.bin';\nds.Reset();\nalert('after ' + ds.Status);\n</script>\n",
       "download of "},
      {"loop.html",
       "<script for=\"ds\" event=\"OnLoadCompleted(n)\">alert('looping'); for (;;) {}</script>\n"
       "<script>\nds.SyncLoad = true;\nds.DataID = 'data/list.bin';\nds.Reset();\nalert('after');\n</script>\n",
       "a script still running"},
  };
  for (const auto& page : pages) {
    server.Answer(std::string("/") + page.name, Reply::Text("<html><body>\n" + DataSetTag("ds") + page.body +
                                                                "</body></html>\n",
                                                            "text/html"));
    const auto start = std::chrono::steady_clock::now();
    // Long enough for a loaded machine to build the page and reach the stall.
    Finished run = Folio({"run", server.Url(std::string("/") + page.name), "--timeout", "5"});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0) << page.name;
    EXPECT_EQ(run.exitCode, 4) << page.name << ": " << run.err;
    EXPECT_NE(run.err.find("still busy after 5 s"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(page.pending), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("script error"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("after"), std::string::npos) << run.out;
  }
  EXPECT_NE(Folio({"run", server.Url("/stall.html"), "--timeout", "5"}).err.find(server.Url("/data/stall.bin")),
            std::string::npos);
  server.Stop();
}

}  // namespace
}  // namespace folio::host::testing
