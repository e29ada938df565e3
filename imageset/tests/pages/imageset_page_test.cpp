// The image set on pages run by `folio run` against the loopback server:
// its loads and their events as the page's script hears them, what the
// server is asked, a second Reset replacing the first; and its property
// page through `folio proppage`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_answer_fixtures.h"
// (the answers' builders before the program helpers' system headers)
#include "folio_process.h"
#include "net_testserver/test_server.h"

namespace folio::imageset::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;
using folio::net::testing::Pacer;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

constexpr const char* kClsid = "2B0B1D8B-CAAA-4E06-BD9A-A09A916BD67A";

std::string Object(const std::string& params = "") {
  return "<object id=\"imgs\" classid=\"clsid:" + std::string(kClsid) + "\">" + params + "</object>\n";
}

constexpr const char* kHandlers =
    "<script for=\"imgs\" event=\"OnLoadStarted()\">alert('started');</script>\n"
    "<script for=\"imgs\" event=\"OnLoadCompleted(n)\">alert('completed ' + n);</script>\n"
    "<script for=\"imgs\" event=\"OnLoadError()\">alert('error ' + imgs.ErrorMsg);</script>\n"
    "<script for=\"imgs\" event=\"OnDataError()\">alert('data error');</script>\n";

class ImageSetPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_QvImageSet}, home.dir());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    server.Answer("/images", Reply::Text(OlderAnswer(0, "srv:Loaded", {{"a", 1, "A"}, {"b", 1, "B"}, {"c", 1, "C"}}),
                                         "application/octet-stream"));
  }
  Finished Page(const std::string& body, const std::vector<std::string>& more = {}) {
    server.Answer("/page.html", Reply::Text("<html><body>\n" + body + "</body></html>\n", "text/html"));
    std::vector<std::string> args{"run", server.Url("/page.html"), "--timeout", "60"};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(FOLIO_PROGRAM, args, home.dir());
  }

  TempHome home;
  TestServer server;
};

TEST_F(ImageSetPageTest, SynchronousAndAsynchronousLoadsWithTheirEvents) {
  Finished done = Page(Object() + kHandlers +
                       "<script>\n"
                       "imgs.SyncLoad = true;\n"
                       "imgs.DataID = '/images';\n"
                       "imgs.Reset();\n"
                       "alert('sync returned');\n"
                       "imgs.SyncLoad = false;\n"
                       "imgs.DataID = '/images?day=1';\n"
                       "imgs.Reset();\n"
                       "alert('async returned');\n"
                       "</script>\n");
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"completed 3", "started", "sync returned", "started",
                                                       "async returned", "completed 3"}));
  const auto requests = server.Requests();
  std::vector<std::string> targets;
  for (const auto& r : requests)
    if (r.path == "/images") targets.push_back(r.target);
  EXPECT_EQ(targets, (std::vector<std::string>{"/images?X-UIClient=N40/I2,5,0,10",
                                               "/images?X-UIClient=N40/I2,5,0,10&day=1"}));
}

TEST_F(ImageSetPageTest, PARAMsLoadAtOnceAndASecondResetReplacesTheFirst) {
  auto pacer = std::make_shared<Pacer>();
  Reply slow = Reply::Text(OlderAnswer(0, "x", {{"slow", 1, "S"}}), "application/octet-stream");
  slow.pacer = pacer;  // never released: the answer never comes
  server.Answer("/slow", slow);
  Finished done = Page(Object("<param name=\"DataID\" value=\"/images\"><param name=\"SyncLoad\" value=\"true\">") +
                       kHandlers +
                       "<script>\n"
                       "alert('version ' + imgs.Version);\n"
                       "alert(imgs.DataID);\n"
                       "imgs.SyncLoad = false;\n"
                       "imgs.DataID = '/slow';\n"
                       "imgs.Reset();\n"
                       "imgs.DataID = '/images';\n"
                       "imgs.Reset();\n"
                       "</script>\n");
  ASSERT_EQ(done.exitCode, 0) << done.err;
  // The PARAMs' synchronous load ends while the control is made: its events
  // reach the handlers written after the OBJECT.
  EXPECT_EQ(Lines(done.out),
            (std::vector<std::string>{"completed 3", "started", "version 2,5,0,10", "/images?X-UIClient=N40/I2,5,0,10",
                                      "started", "started", "completed 3"}));
  pacer->Cancel();
}

TEST_F(ImageSetPageTest, TheReadersMessagesReachThePage) {
  server.Answer("/broken", Reply::Text(std::string(1, '\xFF') + "garbage", "application/octet-stream"));
  Finished done = Page(Object() + kHandlers +
                       "<script>\nimgs.SyncLoad = true;\nimgs.DataID = '/broken';\nimgs.Reset();\n"
                       "alert('code ' + imgs.ErrorCode + ', DataID ' + imgs.DataID);\n</script>\n");
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out),
            (std::vector<std::string>{"error Error size is not correct.", "code 0, DataID /broken?X-UIClient=N40/I2,5,0,10"}));
}

TEST_F(ImageSetPageTest, AFailedDownloadNamesItsPath) {
  Finished done = Page(Object() + kHandlers +
                       "<script>\nimgs.SyncLoad = true;\nimgs.DataID = '/missing';\nimgs.Reset();\n"
                       "alert('DataID [' + imgs.DataID + ']');\n</script>\n");
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const std::vector<std::string> out = Lines(done.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "error There is an error with path.  ");
  EXPECT_EQ(out.back(), "DataID []");
}

TEST_F(ImageSetPageTest, ThePropertyPageWritesItsValuesAndBuildsTheDataId) {
  const std::string page = WriteFile(home.dir(), "props.html", "<html><body>\n" + Object() + "</body></html>\n");
  Finished done = RunProgram(FOLIO_PROGRAM,
                             {"proppage", page, "imgs", "--step", "text 211 http://host:8080", "--step",
                              "text 213 app/images.jsp", "--step", "select 631 1", "--step", "text 212 IMG",
                              "--step", "text 634 day", "--step", "text 214 1", "--step", "click 224", "--step",
                              "check 203 1", "--step", "apply", "--step", "prop DataID", "--step", "prop SyncLoad",
                              "--step", "prop CacheLoad", "--step", "reopen", "--step", "dump", "--step", "ok"},
                             home.dir());
  ASSERT_EQ(done.exitCode, 0) << done.err;
  std::vector<std::string> out = Lines(done.out);
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0], "DataID=http://host:8080/app/images.jsp?paxel_dataid=IMG&day=1");
  EXPECT_EQ(out[1], "SyncLoad=true");
  EXPECT_EQ(out[2], "CacheLoad=false");
  auto line = [&](const std::string& prefix) {
    for (const std::string& l : out)
      if (l.rfind(prefix, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(line("211 "), "211 Edit \"http://host:8080\"");
  EXPECT_EQ(line("631 "), "631 ComboBox \"paxel_dataid\" sel=1 items=2");
  EXPECT_EQ(line("635 "), "635 SysListView32 sel=-1 rows=1 \"day|1\"");
  EXPECT_EQ(line("203 "), "203 Button \"SyncLoad\" check=1");
}

}  // namespace
}  // namespace folio::imageset::testing
