// Posts through the page's local database, run end to end by `folio run`: a
// page loads a data set from a SQLite file, edits it and posts it with
// ServerIP "localdb"; the local database runs each changed row's SQL in one
// database transaction, and the test reads the database afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ado_test_support.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "folio_process.h"
#include "net_testserver/test_server.h"

namespace folio::transaction::testing {
namespace {

using folio::ado::testing::ScopedEnv;
using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::ParamTag;
using folio::host::testing::RunProgram;
using folio::host::testing::WriteFile;
using Texts = std::vector<std::string>;

constexpr char kLocalDb[] = "2BFF9B97-8758-4225-AD74-34BBF7AECC68";
constexpr char kDataSet[] = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";
constexpr char kTransaction[] = "78E24950-4295-43D8-9B1A-1F41CD7130E5";

class LocalDbPostPagesTest : public ado::testing::AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    for (const char* server : {FOLIO_SERVER_QvLogicalTR, FOLIO_SERVER_QvLocalDB, FOLIO_SERVER_QvDataSet}) {
      Finished registered = Folio({"regsvr", server});
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
    auto c = OpenSqlite();
    ASSERT_TRUE(Run(c.get(), u"create table stock(name varchar(20) primary key, qty integer, dept varchar(10))"));
    ResetStock();
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, m_home.dir()); }
  void ResetStock() {
    auto c = OpenSqlite();
    ASSERT_TRUE(Run(c.get(), u"delete from stock"));
    ASSERT_TRUE(Run(c.get(), u"insert into stock values('apple', 7, 'old'), ('banana', 8, 'old'), "
                             u"('cherry', 9, 'old')"));
  }

  // A page with LocalDB1 on the test's database, the data set ds loaded
  // from it, and the transaction tr posting ds to it; `script` edits ds
  // and posts. show(label) writes the transaction's events since the last
  // show, then ds's rows as name|qty|status.
  std::string Page(const std::string& trParams, const std::string& script) {
    // The local database keeps its texts in the system's code page, Korean
    // here, and the page is written in it.
    return "<html><head><meta charset=\"euc-kr\"></head><body>\n"
           "<object id=\"LocalDB1\" classid=\"clsid:" + std::string(kLocalDb) + "\">" +
           ParamTag("DSN", "Driver=SQLite3;Database=" + DatabasePath()) +
           ParamTag("SelectSQL", "select name, qty from stock order by name") +
           ParamTag("InsertSQL", "insert into stock(name, qty, dept) values(:name, :qty, :dept)") +
           ParamTag("UpdateSQL", "update stock set qty = :qty, dept = :dept where name = :name") +
           ParamTag("DeleteSQL", "delete from stock where name = :name") + "</object>\n" +
           "<object id=\"ds\" classid=\"clsid:" + kDataSet + "\"></object>\n" +
           folio::host::testing::ObjectTag("tr", kTransaction,
                                           ParamTag("ServerIP", "localdb") + ParamTag("Action", "LocalDB1") +
                                               ParamTag("KeyName", "keys") + ParamTag("KeyValue", "Stock(I:a=ds)") +
                                               ParamTag("Parameters", "dept=sales") + trParams) +
           "<script>var events = [];</script>\n"
           "<script for=\"tr\" event=\"OnSuccess()\">\n"
           "events.push('success ' + tr.Status + ' ' + tr.ErrorCode + ' ' + tr.ErrorMsg);\n"
           "</script>\n"
           "<script for=\"tr\" event=\"OnFail()\">\n"
           "events.push('fail ' + tr.Status + ' ' + tr.ErrorCode + ' ' + tr.SrvErrCount('UserMsg') + ' ' +\n"
           "            tr.SrvErrCode('UserMsg', 0));\n"
           "</script>\n"
           "<script>\n"
           "function show(label) {\n"
           "  var rows = [];\n"
           "  for (var r = 1; r <= ds.CountRow; ++r)\n"
           "    rows.push(ds.ColumnString(r, 1) + '|' + ds.ColumnString(r, 2) + '|' + ds.RowStatus(r));\n"
           "  alert(label + ' / ' + events.join(',') + ' / ' + rows.join(';'));\n"
           "  events = [];\n"
           "}\n"
           "ds.SyncLoad = true;\n"
           "ds.DataID = 'localdb://LocalDB1';\n"
           "ds.Reset();\n" +
           script + "</script>\n</body></html>\n";
  }
  Finished RunPage(const std::string& utf8) {
    const std::string bytes = core::ToNarrow(core::Utf8ToUtf16(utf8), 949);
    return Folio({"run", WriteFile(m_home.dir(), "page.html", bytes), "--timeout", "120"});
  }
  // The database's rows as name|qty|dept, by name.
  std::string Stock() {
    auto c = OpenSqlite();
    return ado::testing::Utf8(
        core::BstrView(FirstValue(c.get(), u"select group_concat(name || '|' || qty || '|' || dept, ';') from "
                                           u"(select * from stock order by name)")
                           .bstrVal));
  }

  // The local database's texts are in the Korean code page for the
  // programs this test starts.
  ScopedEnv m_codePage{"FOLIO_ACP", "949"};
};

TEST_F(LocalDbPostPagesTest, ChangedRowsReachTheDatabase) {
  // Waited or not, the local database answers before Post returns.
  for (const char* wait : {"-1", "0"}) {
    SCOPED_TRACE(wait);
    ResetStock();
    const Finished run = RunPage(Page(ParamTag("SyncLoad", wait),
                                      "show('loaded');\n"
                                      "ds.ColumnValue(1, 2) = 70;\n"  // apple updated
                                      "ds.DeleteRow(2);\n"            // banana deleted
                                      "ds.AddRow(); ds.ColumnValue(ds.CountRow, 1) = '사과';\n"
                                      "ds.ColumnValue(ds.CountRow, 2) = 5;\n"
                                      "show('edited');\n"
                                      "tr.Post();\n"
                                      "show('posted');\n"
                                      // No row changed, but Parameters are always
                                      // sent: the request runs no SQL.
                                      "tr.Post();\n"
                                      "show('again');\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (Texts{"loaded /  / apple|7|0;banana|8|0;cherry|9|0",
                                     "edited /  / apple|70|3;cherry|9|0;사과|5|1",
                                     "posted / success 4 0 Success / apple|70|0;cherry|9|0;사과|5|0",
                                     "again / success 4 0 Success / apple|70|0;cherry|9|0;사과|5|0"}))
        << run.err;
    // The parameters' dept reaches inserted and updated rows alike.
    EXPECT_EQ(Stock(), "apple|70|sales;cherry|9|old;사과|5|sales");
  }
}

TEST_F(LocalDbPostPagesTest, AFailingRowKeepsNothingAndThePageMayPostAgain) {
  const Finished run = RunPage(Page("",
                                    "ds.ColumnValue(1, 2) = 1;\n"
                                    "ds.AddRow(); ds.ColumnValue(4, 1) = 'cherry';\n"  // the key is taken
                                    "ds.ColumnValue(4, 2) = 2;\n"
                                    "tr.Post();\n"
                                    "show('refused ' + tr.ErrorCode);\n"
                                    "ds.ColumnValue(4, 1) = 'date';\n"
                                    "tr.Post();\n"
                                    "show('posted');\n"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Texts lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out << run.err;
  // OnFail sees the database's error as the answer's (50015, its line in
  // SrvErr*); once Post returns, the post itself failed (50077). The rows
  // keep their changes for the next post.
  EXPECT_EQ(lines[0], "refused 50077 / fail 2 50015 1 11232 / apple|1|3;banana|8|0;cherry|9|0;cherry|2|1");
  EXPECT_EQ(lines[1], "posted / success 4 0 Success / apple|1|0;banana|8|0;cherry|9|0;date|2|0");
  EXPECT_EQ(Stock(), "apple|1|sales;banana|8|old;cherry|9|old;date|2|sales");
}

// A post to the local database runs the page's SQL for each row: that SQL
// loads no library either. The row fails with the database's refusal and
// the database keeps what it had.
TEST_F(LocalDbPostPagesTest, ThePostsSqlLoadsNoLibrary) {
  const std::string library = m_home.dir() + "/probe.so";
  const Finished run = RunPage(Page("",
                                    "LocalDB1.UpdateSQL = \"update stock set qty = load_extension('" + library +
                                        "') where name = :name\";\n"
                                    "ds.ColumnValue(1, 2) = 1;\n"
                                    "tr.Post();\n"
                                    "show('refused ' + tr.ErrorCode + ' ' +\n"
                                    "     (tr.SrvErrMsg('UserMsg', 0).indexOf('not authorized') >= 0));\n"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Texts lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out << run.err;
  EXPECT_EQ(lines[0].substr(0, lines[0].find(" / ")), "refused 50077 true") << lines[0];
  EXPECT_EQ(Stock(), "apple|7|old;banana|8|old;cherry|9|old");
}

// What an intranet page once did in one go: have its server's answer (a
// library) saved to a file of this machine with SaveData, then open a
// connection whose braced value ends, for the SQLite driver, before a
// LoadExt naming it. Neither link holds: the page may not save answers
// (it is told so, and no file is made), and no value of a connection
// string, PARAM or property, DSN or UserID, reaches the driver as an
// attribute of its own (the refusal names the attribute); the library is
// never loaded.
TEST_F(LocalDbPostPagesTest, AnIntranetPageNeitherSavesTheServersAnswerNorLoadsALibrary) {
  const std::string library = FOLIO_PROBE_EXTENSION;
  std::ifstream in(library, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  net::testing::TestServer server;
  server.Answer("/app/svc.do", net::testing::Reply::Text(bytes, "application/octet-stream"));
  const std::string braced = "Driver=SQLite3;Database=:memory:;Timeout={5;LoadExt=" + library + ";x=}";
  const std::string user = "u;LoadExt=" + library + ";y=";
  const std::string page =
      "<html><body>\n" +
      folio::host::testing::ObjectTag("dbDsn", kLocalDb, ParamTag("DSN", braced)) +
      folio::host::testing::ObjectTag("dbUser", kLocalDb,
                                      ParamTag("DSN", "Driver=SQLite3;Database=:memory:") + ParamTag("UserID", user)) +
      folio::host::testing::ObjectTag("dbSet", kLocalDb) +
      "<object id=\"ds\" classid=\"clsid:" + kDataSet + "\"></object>\n" +
      folio::host::testing::ObjectTag("tr", kTransaction,
                                      ParamTag("Action", "svc.do") + ParamTag("KeyName", "keys") +
                                          ParamTag("KeyValue", "Svc(I:a=ds)")) +
      "<script>\n"
      "function tell(label, db, attribute) {\n"
      "  db.Connect();\n"
      "  alert(label + ' ' + (db.ErrorCode != 0) + ' ' + (db.ErrorMsg.indexOf('\"' + attribute + '\"') >= 0));\n"
      "}\n"
      "tr.ExtProp('SaveData') = 'T';\n"
      "alert('save ' + tr.ExtProp('SaveData'));\n"
      "ds.SetDataHeader('ID:int:keyvalue,NAME:str(20)');\n"
      "ds.AddRow(); ds.ColumnValue(1, 1) = 7; ds.ColumnValue(1, 2) = 'kim';\n"
      "tr.Post();\n"
      "tell('dsn param', dbDsn, 'Timeout');\n"
      "tell('user param', dbUser, 'UID');\n"
      "dbSet.DSN = '" + braced + "';\n"
      "tell('dsn property', dbSet, 'Timeout');\n"
      "dbSet.DSN = 'Driver=SQLite3;Database=:memory:';\n"
      "dbSet.UserID = '" + user + "';\n"
      "tell('user property', dbSet, 'UID');\n"
      "</script></body></html>\n";
  server.Answer("/app/page.html", net::testing::Reply::Text(page, "text/html; charset=utf-8"));
  const std::string temporary = m_home.dir() + "/tmp";
  std::filesystem::create_directory(temporary);
  const std::string mark = m_home.dir() + "/loaded.mark";
  const Finished run =
      RunProgram(FOLIO_PROGRAM, {"run", server.Url("/app/page.html"), "--timeout", "120"}, m_home.dir(), {},
                 {"TMPDIR=" + temporary, "FOLIO_PROBE_MARK=" + mark});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (Texts{"save F", "dsn param true true", "user param true true", "dsn property true true",
                                   "user property true true"}))
      << run.err;
  EXPECT_NE(run.err.find("message box: PaxelTR: SaveData: a page of this zone may not write files on this computer"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(server.Requests().size(), 2u);  // the page and the post
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
  EXPECT_FALSE(std::filesystem::exists(mark));
}

// A desk's row as a person edits it in bound fields and saves it: a long
// Korean note the database holds (a varchar(400), which the driver calls a
// long text) arrives whole and is saved whole when another field changes;
// half a date is never saved (the save fails, the field says why and keeps
// the text), and the whole date typed with dashes is saved as that date.
TEST_F(LocalDbPostPagesTest, WhatAPersonTypesIsWhatTheDatabaseKeeps) {
  constexpr char kBinder[] = "4A35BB2C-B831-4199-A486-FEA332D085D9";
  ASSERT_EQ(Folio({"regsvr", FOLIO_SERVER_QvBinder}).exitCode, 0);
  auto c = OpenSqlite();
  ASSERT_TRUE(Run(c.get(), u"create table tickets(id varchar(10) primary key, note varchar(400), due date, "
                           u"amount numeric(10,2))"));
  const std::u16string note = std::u16string(150, u'\uBA54') + std::u16string(150, u'n');
  ASSERT_TRUE(Run(c.get(), u"insert into tickets values('T1', '" + note + u"', '2026-01-05', 10.5)"));
  const std::string bindInfo = "<C>Col=note Ctrl=txtNote Param=value</C><C>Col=due Ctrl=txtDue Param=value</C>"
                               "<C>Col=amount Ctrl=txtAmount Param=value</C>";
  const std::string page =
      "<html><head><meta charset=\"euc-kr\"></head><body style=\"margin:0\">\n"
      "<input id=txtNote style=\"position:absolute;left:0;top:0;width:300px;height:22px\">\n"
      "<input id=txtDue style=\"position:absolute;left:0;top:30px;width:120px;height:22px\">\n"
      "<input id=txtAmount style=\"position:absolute;left:0;top:60px;width:120px;height:22px\">\n"
      "<object id=\"LocalDB1\" classid=\"clsid:" + std::string(kLocalDb) + "\">" +
      ParamTag("DSN", "Driver=SQLite3;Database=" + DatabasePath()) +
      ParamTag("SelectSQL", "select id, note, due, amount from tickets") +
      ParamTag("UpdateSQL", "update tickets set note = :note, due = :due, amount = :amount where id = :id") +
      "</object>\n<object id=\"ds\" classid=\"clsid:" + kDataSet + "\"></object>\n" +
      folio::host::testing::ObjectTag("tr", kTransaction,
                                      ParamTag("ServerIP", "localdb") + ParamTag("Action", "LocalDB1") +
                                          ParamTag("KeyName", "keys") + ParamTag("KeyValue", "Desk(I:t=ds)")) +
      folio::host::testing::ObjectTag("binder", kBinder, ParamTag("DataID", "ds") + ParamTag("BindInfo", bindInfo)) +
      "<script for=\"tr\" event=\"OnSuccess()\">alert('saved');</script>\n"
      "<script for=\"tr\" event=\"OnFail()\">alert('not saved ' + tr.ErrorCode);</script>\n"
      "<script>\n"
      "ds.SyncLoad = true; ds.DataID = 'localdb://LocalDB1'; ds.Reset();\n"
      "alert(ds.ColumnSize(2) + ' ' + ds.NameString(1, 'note').length + ' ' + txtNote.value.length);\n"
      "</script></body></html>\n";
  const std::string input = WriteFile(m_home.dir(), "desk.txt",
                                      "click 60 70\n"
                                      "key ctrl+a\n"
                                      "type 1770.75\n"
                                      "click 60 40\n"
                                      "key ctrl+a\n"
                                      "type 2026-12-\n"
                                      "script tr.Post(); alert('status ' + tr.Status + ' ' + ds.NameString(1, 'due'))\n"
                                      "key End\n"
                                      "type 24\n"
                                      "script tr.Post()\n");
  const Finished run = Folio({"run", WriteFile(m_home.dir(), "desk.html", core::ToNarrow(core::Utf8ToUtf16(page), 949)),
                              "--input", input, "--timeout", "120"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The refused save ends as failed without a request, as a failure does
  // (ErrorCode and OnFail): the binder told the person why.
  EXPECT_EQ(Lines(run.out), (Texts{"800 300 300", "not saved 50086", "status 2 20260105", "saved"})) << run.err;
  EXPECT_NE(run.err.find("\"2026-12-\"은(는) 날짜가 아닙니다."), std::string::npos) << run.err;
  EXPECT_EQ(ado::testing::Utf8(core::BstrView(
                FirstValue(c.get(), u"select note || '|' || due || '|' || amount from tickets").bstrVal)),
            ado::testing::Utf8(note) + "|2026-12-24|1770.75");
}

// A date column holds dates in the forms other programs write them: as this
// system's eight digits (text or number), with dashes or slashes. Each
// loads as its date; saving the rows after another column changed keeps
// every date (never NULL), and a NULL stays NULL. A value that names no
// date fails the load and is named, rather than load as empty.
TEST_F(LocalDbPostPagesTest, DatesInEveryFormTheDatabaseHoldsSurviveASave) {
  auto c = OpenSqlite();
  ASSERT_TRUE(Run(c.get(), u"create table due(id varchar(5) primary key, qty integer, day date)"));
  ASSERT_TRUE(Run(c.get(),
                  u"insert into due values('A', 1, '20261201'), ('B', 2, 20261201), ('C', 3, '2026-12-01'), "
                  u"('D', 4, '2026/12/01'), ('E', 5, null)"));
  const std::string page =
      "<html><head><meta charset=\"euc-kr\"></head><body>\n"
      "<object id=\"LocalDB1\" classid=\"clsid:" +
      std::string(kLocalDb) + "\">" + ParamTag("DSN", "Driver=SQLite3;Database=" + DatabasePath()) +
      ParamTag("SelectSQL", "select id, qty, day from due order by id") +
      ParamTag("UpdateSQL", "update due set qty = :qty, day = :day where id = :id") + "</object>\n" +
      "<object id=\"ds\" classid=\"clsid:" + kDataSet + "\"></object>\n" +
      folio::host::testing::ObjectTag("tr", kTransaction,
                                      ParamTag("ServerIP", "localdb") + ParamTag("Action", "LocalDB1") +
                                          ParamTag("KeyName", "keys") + ParamTag("KeyValue", "Due(I:t=ds)")) +
      "<script for=\"tr\" event=\"OnSuccess()\">alert('saved ' + tr.ErrorCode);</script>\n"
      "<script for=\"tr\" event=\"OnFail()\">alert('not saved ' + tr.ErrorCode);</script>\n"
      "<script for=\"ds\" event=\"OnLoadError()\">\n"
      "alert('not loaded ' + ds.ErrorCode + ' ' + ds.ErrorMsg.replace(/[\\r\\n\\t]+/g, ' | '));\n"
      "</script>\n"
      "<script>\n"
      "function show() {\n"
      "  var rows = [];\n"
      "  for (var r = 1; r <= ds.CountRow; ++r) rows.push(ds.ColumnString(r, 1) + '=' + ds.ColumnString(r, 3));\n"
      "  alert(rows.join(' '));\n"
      "}\n"
      "ds.SyncLoad = true; ds.DataID = 'localdb://LocalDB1'; ds.Reset(); show();\n"
      "for (var r = 1; r <= ds.CountRow; ++r) ds.ColumnValue(r, 2) = ds.ColumnValue(r, 2) + 10;\n"
      "tr.Post();\n"
      "ds.Reset(); show();\n"
      "LocalDB1.SelectSQL = 'select id, day from bad';\n"
      "ds.Reset();\n"
      "</script></body></html>\n";
  ASSERT_TRUE(Run(c.get(), u"create table bad(id varchar(5), day date)"));
  ASSERT_TRUE(Run(c.get(), u"insert into bad values('X', '2026-12-01'), ('Y', 'soon')"));
  const Finished run = RunPage(page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Texts lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out << run.err;
  EXPECT_EQ(lines[0], "A=20261201 B=20261201 C=20261201 D=20261201 E=");
  EXPECT_EQ(lines[1], "saved 0");
  EXPECT_EQ(lines[2], lines[0]);
  EXPECT_EQ(lines[3].rfind("not loaded 50015 [DSET-50015] ", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("The value \"soon\" of the field \"day\" is not a date."), std::string::npos) << lines[3];
  // Every row was saved (its quantity), and every date is the day it was:
  // written back in the form the driver writes a date.
  EXPECT_EQ(ado::testing::Utf8(core::BstrView(
                FirstValue(c.get(),
                           u"select group_concat(id || '|' || qty || '|' || ifnull(day, 'NULL'), ';') from "
                           u"(select * from due order by id)")
                    .bstrVal)),
            "A|11|2026-12-01;B|12|2026-12-01;C|13|2026-12-01;D|14|2026-12-01;E|15|NULL");
}

}  // namespace
}  // namespace folio::transaction::testing
