// Pages with a local database and data sets that load from it, run end to
// end by `folio run` on SQLite files made by the tests; the handlers of the
// page log every event of the local database in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ado_test_support.h"
#include "folio_process.h"
#include "net/url_zone.h"
#include "net_testserver/test_server.h"

namespace folio::localdb::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::RunProgram;
using folio::host::testing::WriteFile;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

constexpr char kLocalDb[] = "2BFF9B97-8758-4225-AD74-34BBF7AECC68";
constexpr char kDataSet[] = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";

// Handlers that log every event of LocalDB1, with their argument.
std::string EventLogHandlers() {
  std::string handlers = "<script>var log = [];</script>\n";
  for (const char* event : {"OnConnect", "OnDisConnect", "OnUserMain"})
    handlers += std::string("<script for=\"LocalDB1\" event=\"") + event + "()\">log.push('" + event + "');</script>\n";
  for (const char* event : {"OnBegin", "OnEnd", "OnBeforeFetch", "OnAfterFetch", "OnBeforeExec", "OnAfterExec",
                            "OnBeforeInsert", "OnAfterInsert", "OnBeforeUpdate", "OnAfterUpdate", "OnBeforeDelete",
                            "OnAfterDelete"})
    handlers += std::string("<script for=\"LocalDB1\" event=\"") + event + "(name)\">log.push('" + event +
                "(' + name + ')');</script>\n";
  return handlers;
}

class LocalDbPageTest : public ado::testing::AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    for (const char* server : {FOLIO_SERVER_QvLocalDB, FOLIO_SERVER_QvDataSet}) {
      Finished registered = Folio({"regsvr", server});
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
    auto c = OpenSqlite();
    ASSERT_TRUE(Run(c.get(), u"create table t(id varchar(10), name varchar(20), qty integer, at timestamp)"));
    ASSERT_TRUE(Run(c.get(), u"insert into t values('7', 'seven', 7, '1999-12-31 23:59:00'), "
                             u"('7', '칠', 77, null), ('8', 'eight', 8, null)"));
  }
  Finished Folio(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    return RunProgram(FOLIO_PROGRAM, args, m_home.dir(), {}, environment);
  }
  // A page with LocalDB1 (on the test's SQLite file) and a data set ds.
  std::string Page(const std::string& params, const std::string& script, const std::string& handlers = "") {
    // The local database's texts are in the system's code page (949 here),
    // which the data sets read by their page's.
    return "<html><head><meta charset=\"euc-kr\"></head><body>\n"
           "<object id=\"LocalDB1\" classid=\"clsid:" + std::string(kLocalDb) + "\">" +
           "<param name=\"DSN\" value=\"Driver=SQLite3;Database=" + DatabasePath() + "\">" + params + "</object>\n" +
           "<object id=\"ds\" classid=\"clsid:" + kDataSet + "\"></object>\n" + EventLogHandlers() +
           "<script for=\"ds\" event=\"OnLoadError()\">log.push('ds.OnLoadError');</script>\n" + handlers +
           "<script>\n"
           "ds.SyncLoad = true;\n"
           "function load(dataId) {\n"
           "  log = [];\n"
           "  ds.DataID = dataId;\n"
           "  ds.Reset();\n"
           "  var rows = [];\n"
           "  for (var r = 1; r <= ds.CountRow; ++r) {\n"
           "    var cells = [];\n"
           "    for (var c = 1; c <= ds.CountColumn; ++c) cells.push(ds.ColumnString(r, c));\n"
           "    rows.push(cells.join('|'));\n"
           "  }\n"
           "  alert(log.join(',') + ' / ' + ds.CountColumn + ' columns / ' + rows.join(';') + ' / ' +\n"
           "        LocalDB1.ErrorCode + ' ' + LocalDB1.ErrorMsg);\n"
           "}\n" +
           script + "</script>\n</body></html>\n";
  }
  Finished RunPage(const std::string& html, const std::string& name = "page.html",
                   const std::vector<std::string>& environment = {}) {
    return Folio({"run", WriteFile(m_home.dir(), name, html), "--timeout", "120"}, environment);
  }
};

TEST_F(LocalDbPageTest, ADataSetLoadsFromTheLocalDatabase) {
  const Finished run = RunPage(Page(
      "<param name=\"SelectSQL\" value=\"select name, qty from t where id = :id order by qty\">",
      "load('localdb://LocalDB1?id=7');\n"
      "load('localdb://LocalDB1');\n"  // no argument: the parameter binds nothing
      "LocalDB1.SelectSQL = 'select name, qty from t where id = :id';\n"
      "load('localdb://LocalDB1?id=9');\n"  // no rows
      "LocalDB1.AddVar('id', 'STRING', 5);\n"
      "LocalDB1.SetVar('id', '8');\n"
      "load('localdb://LocalDB1');\n"));  // the script's variable is gone at the load's start
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(4u, lines.size()) << run.out;
  EXPECT_EQ("OnConnect,OnBegin(Select),OnBeforeFetch(Select),OnAfterFetch(Select),OnBeforeFetch(Select),"
            "OnAfterFetch(Select),OnEnd(Select),OnDisConnect / 2 columns / seven|7;칠|77 / 0 Success",
            lines[0]);
  EXPECT_EQ("OnConnect,ds.OnLoadError / 0 columns /  / 30205 Bind할 변수나 컬럼이 없습니다.", lines[1]);
  EXPECT_EQ("OnConnect,OnBegin(Select),OnEnd(Select),OnDisConnect / 2 columns /  / 0 Success", lines[2]);
  EXPECT_EQ("OnConnect,ds.OnLoadError / 0 columns /  / 30205 Bind할 변수나 컬럼이 없습니다.", lines[3]);
}

// On a machine whose code page is Western, a Korean page still gets its
// Korean values and the database's Korean messages whole (they travel in
// the page's code page), with the catalogue's Korean texts; a Western page
// gets the database's messages in English: never question marks.
TEST_F(LocalDbPageTest, AMachineWhoseCodePageIsNotKoreanGetsEveryTextWhole) {
  const std::string script =
      "load('localdb://LocalDB1?id=7');\n"
      "load('localdb://LocalDB1');\n"
      "alert(ds.ErrorCode + ' ' + ds.ErrorMsg.replace(/\\n/g, ' | '));\n";
  const std::string korean = Page(
      "<param name=\"SelectSQL\" value=\"select name, qty from t where id = :id order by qty\">", script);
  const Finished run = RunPage(korean, "korean.html", {"FOLIO_ACP=1252"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(3u, lines.size()) << run.out;
  EXPECT_NE(lines[0].find("seven|7;칠|77 / 0 Success"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("30205 Bind할 변수나 컬럼이 없습니다."), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("Bind할 변수나 컬럼이 없습니다."), std::string::npos) << lines[2];
  for (const std::string& line : lines) EXPECT_EQ(line.find('?'), std::string::npos) << line;

  std::string western = korean;
  western.replace(western.find("euc-kr"), 6, "windows-1252");
  const Finished second = RunPage(western, "western.html", {"FOLIO_ACP=1252"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::vector<std::string> said = Lines(second.out);
  ASSERT_EQ(3u, said.size()) << second.out;
  EXPECT_NE(said[2].find("There is no variable or column to bind."), std::string::npos) << said[2];
  EXPECT_EQ(said[2].find('?'), std::string::npos) << said[2];
}

TEST_F(LocalDbPageTest, DatesHandlersAndUserMode) {
  const std::string handlers =
      // A handler's ErrorCode fails the answer; the table still arrives.
      "<script for=\"LocalDB1\" event=\"OnEnd(name)\">\n"
      "if (failing) { LocalDB1.ErrorCode = 77; LocalDB1.ErrorMsg = 'refused by the page'; }\n"
      "</script>\n"
      // User mode: the page's script fills \"output\" in OnUserMain.
      "<script for=\"LocalDB1\" event=\"OnUserMain()\">\n"
      "if (filling) {\n"
      "  LocalDB1.AddColumn('output', 'dept', 'STRING', 10, 0);\n"
      "  LocalDB1.SetColumnValue('output', 'dept', LocalDB1.GetVar('dept'));\n"
      "  LocalDB1.SaveRow('output', 'NORMAL');\n"
      "}\n"
      "</script>\n";
  const Finished run = RunPage(Page("<param name=\"SelectSQL\" value=\"select at from t where at is not null\">",
                                    "var failing = false, filling = false;\n"
                                    "load('localdb://LocalDB1');\n"
                                    "alert('size ' + ds.ColumnSize(1));\n"
                                    "failing = true;\n"
                                    "load('localdb://LocalDB1');\n"
                                    "failing = false;\n"
                                    "LocalDB1.Type = ' User ';\n"
                                    "filling = true;\n"
                                    "load('localdb://LocalDB1?dept=sales');\n"
                                    "filling = false;\n"
                                    "load('localdb://LocalDB1');\n",
                                    handlers));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(5u, lines.size()) << run.out;
  EXPECT_EQ("OnConnect,OnBegin(Select),OnBeforeFetch(Select),OnAfterFetch(Select),OnEnd(Select),OnDisConnect"
            " / 1 columns / 19991231 / 0 Success",
            lines[0]);
  // The packet's DATE column is of size 11 (checked byte by byte in the
  // answer tests); the data set keeps a date's eight characters.
  EXPECT_EQ("size 8", lines[1]);
  EXPECT_EQ("OnConnect,OnBegin(Select),OnBeforeFetch(Select),OnAfterFetch(Select),OnEnd(Select),OnDisConnect,"
            "ds.OnLoadError / 1 columns / 19991231 / 77 refused by the page",
            lines[2]);
  EXPECT_EQ("OnUserMain / 1 columns / sales / 0 Success", lines[3]);
  // A script that does nothing: "out" without columns, which the data set
  // loads as a table of no columns and no rows.
  EXPECT_EQ("OnUserMain / 0 columns /  / 0 Success", lines[4]);
}

TEST_F(LocalDbPageTest, APageOfASiteTheUserDoesNotTrustIsRefused) {
  TestServer server;
  const std::string page = Page("<param name=\"SelectSQL\" value=\"select name from t where id = '8'\">",
                                "load('localdb://LocalDB1');\n");
  server.Answer("/app/page.html", Reply::Text(page, "text/html; charset=utf-8"));
  // The loopback server's site put in the internet zone, as any site is.
  const std::string site = "http://127.0.0.1";
  ASSERT_EQ(S_OK, net::SetZoneMapping(URLZONE_INTERNET, core::Utf8ToUtf16(site), SZM_CREATE));
  Finished refused = Folio({"run", server.Url("/app/page.html"), "--timeout", "120"});
  ASSERT_EQ(refused.exitCode, 0) << refused.err;
  // The message is in the page's language: English on a UTF-8 page.
  EXPECT_EQ("ds.OnLoadError / 0 columns /  / 30300 Pages of this security zone may not use the local database.\n",
            refused.out);
  // The user trusts the site: its pages may use the database.
  Finished added = Folio({"sites", "add", site});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  Finished listed = Folio({"sites"});
  EXPECT_EQ(site + "\n", listed.out);
  Finished allowed = Folio({"run", server.Url("/app/page.html"), "--timeout", "120"});
  ASSERT_EQ(allowed.exitCode, 0) << allowed.err;
  EXPECT_EQ("OnConnect,OnBegin(Select),OnBeforeFetch(Select),OnAfterFetch(Select),OnEnd(Select),OnDisConnect"
            " / 1 columns / eight / 0 Success\n",
            allowed.out);
  Finished removed = Folio({"sites", "remove", site});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ("", Folio({"sites", "list"}).out);
}

// No SQL a page runs loads a library into the program, whichever way it
// reaches the database and whatever the page's zone: extension loading is
// off on the connection, and the database refuses the call.
TEST_F(LocalDbPageTest, NoSqlOfAPageLoadsALibrary) {
  const std::string library = m_home.dir() + "/probe.so";
  const std::string call = "load_extension('" + library + "')";
  const std::string said = "(LocalDB1.ErrorMsg.indexOf('not authorized') >= 0)";
  const Finished run = RunPage(Page(
      "",
      "LocalDB1.Connect();\n"
      "LocalDB1.ExecSQL(\"select " + call + "\");\n"
      "alert('exec ' + (LocalDB1.ErrorCode != 0) + ' ' + " + said + ");\n"
      "LocalDB1.ErrorCode = 0;\n"
      "LocalDB1.UserDB('q');\n"
      "LocalDB1.SelectSQL = \"select " + call + " as x\";\n"
      "LocalDB1.SQLRun('q');\n"
      "alert('named ' + (LocalDB1.ErrorCode != 0) + ' ' + " + said + ");\n"
      "LocalDB1.DisConnect();\n"
      "load('localdb://LocalDB1');\n"
      "alert('loaded ' + " + said + ");\n"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(4u, lines.size()) << run.out;
  EXPECT_EQ("exec true true", lines[0]);
  EXPECT_EQ("named true true", lines[1]);
  EXPECT_NE(lines[2].find("ds.OnLoadError"), std::string::npos) << lines[2];
  EXPECT_EQ("loaded true", lines[3]);
}

// A page of the intranet may use the database, but names no file of this
// machine itself: the database file of its DSN is the one its user
// chooses (the dialog proposes the DSN's), and its SQL attaches no other.
TEST_F(LocalDbPageTest, AnIntranetPagesDatabaseFileIsItsUsersChoiceAndItsSqlAttachesNone) {
  TestServer server;
  const std::string attached = m_home.dir() + "/attached.db";
  const std::string page =
      Page("", "LocalDB1.Connect();\n"
               "alert('cancelled ' + LocalDB1.ErrorCode);\n"
               "LocalDB1.ErrorCode = 0;\n"
               "LocalDB1.Connect();\n"
               "alert('chosen ' + LocalDB1.ErrorCode);\n"
               "LocalDB1.ExecSQL(\"insert into t(id, name) values('9', 'nine')\");\n"
               "alert('insert ' + LocalDB1.ErrorCode);\n"
               "var statements = [\"ATTACH DATABASE '" + attached + "' AS other\",\n"
               "                  \"select 1; /* then */ attach '" + attached + "' as other\",\n"
               "                  \"select \\\"it's\\\"; detach other\",\n"
               "                  \"vacuum into '" + attached + "'\"];\n"
               "for (var i = 0; i < statements.length; ++i) {\n"
               "  LocalDB1.ErrorCode = 0;\n"
               "  LocalDB1.ExecSQL(statements[i]);\n"
               "  alert('refused ' + LocalDB1.ErrorCode);\n"
               "}\n");
  server.Answer("/app/page.html", Reply::Text(page, "text/html; charset=utf-8"));
  Finished run =
      Folio({"run", server.Url("/app/page.html"), "--answer", "cancel", "--answer", "ok", "--timeout", "120"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"cancelled 30302", "chosen 0", "insert 0", "refused 30302",
                                                      "refused 30302", "refused 30302", "refused 30302"}))
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(attached));
  EXPECT_NE(run.err.find(DatabasePath()), std::string::npos) << run.err;  // the dialog proposed the DSN's file
  auto c = OpenSqlite();
  EXPECT_EQ(Count(c.get(), u"t where id = '9'"), 1);
}

}  // namespace
}  // namespace folio::localdb::testing
