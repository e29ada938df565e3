// Files named by page scripts, on pages run by `folio run`: a page opened
// from this machine writes the file it names; the same page served by the
// loopback server (a site of the internet zone) asks its user, and writes
// only what the answer allows.
#include <gtest/gtest.h>

#include <filesystem>

#include "folio_process.h"
#include "net/url_zone.h"
#include "net_testserver/test_server.h"

namespace folio::dataset::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ReadFile;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

constexpr char kAnswer[] = "id:str(4),n:int\n\"x\",1\n";

// A page that fills a data set and exports it to `out`, then copies the
// answer of a load of `dataId` to `raw`.
std::string ExportPage(const std::string& out, const std::string& raw, const std::string& dataId) {
  return "<html><body>\n"
         "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>\n"
         "<script for=\"ds\" event=\"OnLoadCompleted(n)\">alert('loaded ' + n);</script>\n"
         "<script>\n"
         "ds.SyncLoad = true;\n"
         "ds.SetDataHeader('id:str(4),n:int');\n"
         "ds.ImportData('a,1\\r\\nb,2');\n"
         "ds.Do('ExportXML', '" + out + "');\n"
         "alert('exported');\n"
         "ds.DataID = '" + dataId + "';\n"
         "ds.Do('StartWriteBinary', '" + raw + "');\n"
         "</script>\n</body></html>\n";
}

class FilesPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = Folio({"regsvr", FOLIO_SERVER_QvDataSet});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    server.Answer("/app/answer.txt", Reply::Text(kAnswer));
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  std::string out() const { return home.dir() + "/out.xml"; }
  std::string raw() const { return home.dir() + "/answer.bin"; }

  TempHome home;
  TestServer server;
};

TEST_F(FilesPageTest, APageOfThisMachineWritesTheFilesItNames) {
  // Its answer comes from the loopback server all the same.
  const std::string page =
      WriteFile(home.dir(), "page.html", ExportPage(out(), raw(), server.Url("/app/answer.txt")));
  Finished run = Folio({"run", page, "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "exported\nloaded 0\n");
  EXPECT_NE(ReadFile(out()).find("<Row><Data>b</Data><Data>2</Data></Row>"), std::string::npos);
  EXPECT_EQ(ReadFile(raw()), kAnswer);
  EXPECT_EQ(run.err.find("dialog"), std::string::npos) << run.err;
}

TEST_F(FilesPageTest, APageOfASiteAsksItsUserAndWritesOnlyWhatTheAnswerAllows) {
  server.Answer("/app/page.html", Reply::Text(ExportPage(out(), raw(), "answer.txt"), "text/html"));
  // The export refused, the raw copy allowed.
  Finished run = Folio({"run", server.Url("/app/page.html"), "--answer", "cancel", "--answer", "ok", "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "exported\nloaded 0\n");
  EXPECT_FALSE(std::filesystem::exists(out()));
  EXPECT_EQ(ReadFile(raw()), kAnswer);
  // Both asked, each proposing the script's path.
  EXPECT_NE(run.err.find(out()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(raw()), std::string::npos) << run.err;
}

// On a page of the internet zone, a DataID naming a file of this machine
// is read only as its user chooses the file (the Open dialog proposes it);
// another origin's data is never asked for.
TEST_F(FilesPageTest, AnInternetPagesDataIdReadsALocalFileOnlyAsItsUserChoosesIt) {
  ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_CREATE), S_OK);
  TestServer other;
  other.Answer("/answer.txt", Reply::Text(kAnswer));
  const std::string file = WriteFile(home.dir(), "answer.txt", kAnswer);
  const std::string page =
      "<html><body>\n"
      "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>\n"
      "<script for=\"ds\" event=\"OnLoadCompleted(n)\">alert('loaded ' + n);</script>\n"
      "<script for=\"ds\" event=\"OnLoadError()\">alert('not loaded');</script>\n"
      "<script>\n"
      "ds.SyncLoad = true;\n"
      "ds.DataID = 'file://" + file + "';\n"
      "ds.Reset();\n"
      "ds.DataID = 'file://" + file + "';\n"
      "ds.Reset();\n"
      "ds.DataID = '" + other.Url("/answer.txt") + "';\n"
      "ds.Reset();\n"
      "</script>\n</body></html>\n";
  server.Answer("/app/page.html", Reply::Text(page, "text/html"));
  Finished run =
      Folio({"run", server.Url("/app/page.html"), "--answer", "cancel", "--answer", "ok", "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "not loaded\nloaded 1\nnot loaded\n") << run.err;
  EXPECT_TRUE(other.Requests().empty());
  // Asked twice, proposing the file without the marks of the request.
  size_t asked = 0;
  for (size_t at = 0; (at = run.err.find("dialog: Open: " + file + "\n", at)) != std::string::npos; ++at) ++asked;
  EXPECT_EQ(asked, 2u) << run.err;
}

// The user confirms a drive path whose ".." would climb past its drive: as
// on Windows, where "C:\.." is "C:\", the file lands at the drive's root,
// never beside the home folder.
TEST_F(FilesPageTest, ADrivePathsDotsNeverLeaveTheDrive) {
  const std::filesystem::path homePath(home.dir());
  const std::string name = "escaped-" + homePath.filename().string() + ".xml";
  const std::string beside = (homePath.parent_path() / name).string();
  server.Answer("/app/page.html",
                Reply::Text(ExportPage("C:\\\\..\\\\..\\\\" + name, raw(), "answer.txt"), "text/html"));
  Finished run =
      Folio({"run", server.Url("/app/page.html"), "--answer", "ok", "--answer", "cancel", "--timeout", "60"});
  const bool escaped = std::filesystem::exists(beside);
  std::filesystem::remove(beside);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(escaped);
  EXPECT_NE(ReadFile(home.dir() + "/drive_c/" + name).find("<Data>b</Data>"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace folio::dataset::testing
