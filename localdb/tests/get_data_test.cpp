// Answering data-set loads from SQLite files: the select run with the load's
// pairs, the table "output" and its packet "out", the events in order, and
// every failure answered by a result packet.
#include "request_fixture.h"

namespace folio::localdb::testing {
namespace {

using ado::testing::Utf8;
using GetDataTest = RequestTest;

const std::string kSuccess = "Result,\"0\",SUCC";
const std::string kFailure = "Result,\"-1\",FAIL";

TEST_F(GetDataTest, TheLoadsPairsAreTheSelectsParameters) {
  ASSERT_TRUE(Run(Connection(), u"insert into t(id, name, qty) values('7', 'seven', 7), ('8', 'eight', 8), "
                                u"('7', '칠', 77)"));
  m_db.selectSql = u"select name, qty from t where id = :id order by qty";
  const ReadAnswer a = GetData(u"id=7");
  EXPECT_EQ((std::vector<std::string>{"01:out", "99:RQ_DATA"}), a.packetNames);
  ASSERT_EQ(3u, a.resultLines.size());
  EXPECT_EQ(kSuccess, a.resultLines[1]);
  EXPECT_EQ("\"UserMsg\",\"0\",\"Success\"", a.resultLines[2]);
  EXPECT_EQ(2, a.columns);
  EXPECT_EQ("0:\"seven\",7\r\n0:\"칠\",77\r\n", a.table);
  EXPECT_EQ(u"Success", m_db.errorMsg);
  EXPECT_EQ("OnConnect,OnBegin(Select),OnBeforeFetch(Select),OnAfterFetch(Select),OnBeforeFetch(Select),"
            "OnAfterFetch(Select),OnEnd(Select),OnDisConnect",
            m_db.Events());
  // A successful answer leaves the connection closed and nothing behind.
  EXPECT_FALSE(m_db.Ado().IsConnected());
  EXPECT_EQ(0, m_db.VariableCount());
  EXPECT_EQ(0, m_db.Tables().TableCount());
}

TEST_F(GetDataTest, NoRowsGiveTheColumnsAndSuccess) {
  m_db.selectSql = u"select id, qty from t";
  const ReadAnswer a = GetData(u"");
  EXPECT_EQ((std::vector<std::string>{"01:out", "99:RQ_DATA"}), a.packetNames);
  EXPECT_EQ(2, a.columns);
  EXPECT_EQ(0, a.rows);
  EXPECT_EQ(kSuccess, a.resultLines[1]);
  EXPECT_EQ("OnConnect,OnBegin(Select),OnEnd(Select),OnDisConnect", m_db.Events());
}

TEST_F(GetDataTest, AParameterWithoutItsPairIsAnsweredWith30205Alone) {
  m_db.selectSql = u"select * from t where id = :id";
  const ReadAnswer a = GetData(u"");
  EXPECT_EQ((std::vector<std::string>{"99:RQ_DATA"}), a.packetNames);
  EXPECT_EQ(kFailure, a.resultLines[1]);
  EXPECT_EQ("\"UserMsg\",\"30205\",\"" + Ansi(u"Bind할 변수나 컬럼이 없습니다.") + "\"", a.resultLines[2]);
  EXPECT_EQ(30205, m_db.errorCode);
  // A variable the script added before the load is gone at its start.
  m_db.AddVar(u"id", u"STRING", 5);
  const ReadAnswer again = GetData(u"");
  EXPECT_EQ(30205, m_db.errorCode);
}

TEST_F(GetDataTest, ValuesAreReadByTheirColumnsKind) {
  ASSERT_TRUE(Run(Connection(), u"insert into t values('a', null, null, '1999-12-31 23:59:00', 12, x'00FF01', 12.75)"));
  m_db.selectSql = u"select name, qty, at, big, pic, amount from t";
  const ReadAnswer a = GetData(u"");
  ASSERT_EQ(kSuccess, a.resultLines[1]) << a.resultLines[2];
  // The DATE arrives as its eight digits in a column of size 11; a NULL is
  // the column's empty value; the blob keeps its bytes (the data set does not
  // load blob columns: the packet is looked at).
  const size_t body = a.raw.find('\xFE') + 128;
  const size_t dateColumn = body + 80 + 2 * 64;
  EXPECT_EQ("at", a.raw.substr(dateColumn, 2));
  EXPECT_EQ(8u, common::wire::Get32(reinterpret_cast<const unsigned char*>(a.raw.data()) + dateColumn + 48));
  EXPECT_EQ(11u, common::wire::Get32(reinterpret_cast<const unsigned char*>(a.raw.data()) + dateColumn + 56));
  EXPECT_NE(std::string::npos, a.raw.find(std::string("19991231\0", 9)));
  EXPECT_NE(std::string::npos, a.raw.find(std::string("\0\xFF\x01\0", 4)));
  EXPECT_EQ("0:\"\",0,19991231,12,\"\",12.75\r\n", a.table);
}

TEST_F(GetDataTest, AValueBeyondItsColumnEndsTheLoadWithAnError) {
  ASSERT_TRUE(Run(Connection(), u"insert into t(big) values(5000000000)"));
  m_db.selectSql = u"select big from t";
  const ReadAnswer a = GetData(u"");
  EXPECT_EQ((std::vector<std::string>{"99:RQ_DATA"}), a.packetNames);
  EXPECT_EQ(11224, m_db.errorCode);
  EXPECT_EQ(u"The value of field \"big\" does not fit in 32 bits.", m_db.errorMsg);
}

// Texts arrive with room for the characters the driver reports, long texts
// too (a varchar over 255 and a text the SQLite driver calls long), in the
// bytes of the page's code page (two a character in Korean), and a column
// widens to a longer value SQLite kept: each value arrives whole, so that
// saving the row again keeps it whole.
TEST_F(GetDataTest, LongTextsArriveWholeInColumnsOfTheirSize) {
  ASSERT_TRUE(Run(Connection(), u"create table notes(note varchar(400), body text, code varchar(10))"));
  const std::u16string note = std::u16string(150, u'n') + std::u16string(150, u'\uB178'), body(5000, u'b');
  ASSERT_TRUE(Run(Connection(), u"insert into notes values('" + note + u"', '" + body + u"', '0123456789ABCDE')"));
  m_db.selectSql = u"select note, body, code from notes";
  const ReadAnswer a = GetData(u"");
  ASSERT_EQ(kSuccess, a.resultLines[1]) << a.resultLines[2];
  EXPECT_EQ((std::vector<int>{800, 6144, 20}), a.sizes);
  EXPECT_EQ("0:\"" + Utf8(note) + "\",\"" + Utf8(body) + "\",\"0123456789ABCDE\"\r\n", a.table);

  // More than a data set's column holds: the load fails and says where.
  ASSERT_TRUE(Run(Connection(), u"insert into notes(body) values('" + std::u16string(7000, u'x') + u"')"));
  const ReadAnswer tooLong = GetData(u"");
  EXPECT_EQ((std::vector<std::string>{"99:RQ_DATA"}), tooLong.packetNames);
  EXPECT_EQ(11224, m_db.errorCode);
  EXPECT_EQ(u"The value of field \"body\" in row 2 is longer than the 6144 bytes a data set's column holds.",
            m_db.errorMsg);
}

// A load's query is read as a server page reads one: an empty value is an
// empty text, escapes are decoded (so "&" can be searched for), and the
// page's language chooses the messages.
TEST_F(GetDataTest, TheQueryIsDecodedAndAnEmptyValueIsEmpty) {
  ASSERT_TRUE(Run(Connection(), u"insert into t(id, name) values('1', 'Late delivery'), ('2', 'A & B'), ('3', '')"));
  m_db.selectSql = u"select id from t where name like :pat || '%' order by id";
  struct Case {
    const char16_t* query;
    const char* rows;
  } const cases[] = {
      {u"pat=Late%20del", "0:\"1\"\r\n"},
      {u"pat=A+%26", "0:\"2\"\r\n"},
      {u"pat=%uAE40", ""},
      {u"pat=", "0:\"1\"\r\n0:\"2\"\r\n0:\"3\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.query));
    const ReadAnswer a = GetData(c.query);
    ASSERT_EQ(kSuccess, a.resultLines[1]) << a.resultLines[2];
    EXPECT_EQ(c.rows, a.table);
  }
  m_db.SetCodePage(1252);
  m_db.selectSql = u"select id from t where name = :missing";
  const ReadAnswer english = GetData(u"pat=");
  EXPECT_EQ("\"UserMsg\",\"30205\",\"There is no variable or column to bind.\"", english.resultLines[2]);
  EXPECT_EQ(u"There is no variable or column to bind.", m_db.errorMsg);
}

TEST_F(GetDataTest, FailuresAreAnsweredWithTheirCodes) {
  struct Case {
    const char16_t* dsn;
    const char16_t* select;
    LONG code;
  };
  const std::u16string good = SqliteConnectionString();
  const Case cases[] = {
      {u"", u"select 1", 10012},
      {good.c_str(), u"select * from missing", 11232},
  };
  for (const Case& c : cases) {
    m_db.Ado().connectionString = c.dsn;
    m_db.selectSql = c.select;
    const ReadAnswer a = GetData(u"");
    EXPECT_EQ((std::vector<std::string>{"99:RQ_DATA"}), a.packetNames);
    EXPECT_EQ(c.code, m_db.errorCode) << Utf8(m_db.errorMsg);
    EXPECT_EQ(kFailure, a.resultLines[1]);
  }
}

TEST_F(GetDataTest, AHandlersErrorCodeFailsTheAnswerButKeepsTheTable) {
  ASSERT_TRUE(Run(Connection(), u"insert into t(id) values('x')"));
  m_db.selectSql = u"select id from t";
  m_db.handler = [&](DISPID id, std::u16string_view) {
    if (id == DISPID_LOCALDB_ONEND) {
      m_db.errorCode = -5;
      m_db.errorMsg = u"not today";
    }
  };
  const ReadAnswer a = GetData(u"");
  EXPECT_EQ((std::vector<std::string>{"01:out", "99:RQ_DATA"}), a.packetNames);
  EXPECT_EQ(kFailure, a.resultLines[1]);
  EXPECT_EQ("\"UserMsg\",\"-5\",\"not today\"", a.resultLines[2]);
}

TEST_F(GetDataTest, InUserModeTheScriptFillsOutput) {
  m_db.type = u"  user\t";
  m_db.handler = [&](DISPID id, std::u16string_view) {
    if (id != DISPID_LOCALDB_ONUSERMAIN) return;
    Variant dept;
    m_db.GetVar(u"dept", &dept);
    m_db.AddColumn(u"output", u"dept", u"STRING", 10, 0);
    m_db.AddColumn(u"output", u"n", u"INT", 4, 0);
    m_db.SetColumnValue(u"output", u"dept", &dept);
    for (int n = 1; n <= 2; ++n) {
      Variant value(n);
      m_db.SetColumnValue(u"output", u"n", &value);
      m_db.SaveRow(u"output", u"NORMAL");
    }
  };
  const ReadAnswer a = GetData(u"dept=10");
  EXPECT_EQ("OnUserMain", m_db.Events());
  EXPECT_EQ("0:\"10\",1\r\n0:\"10\",2\r\n", a.table);
  EXPECT_EQ(kSuccess, a.resultLines[1]);
  // A script that does nothing answers "out" with no columns and no rows,
  // which the data set loads as an empty table.
  m_db.events.clear();
  m_db.handler = nullptr;
  const ReadAnswer nothing = GetData(u"");
  EXPECT_EQ((std::vector<std::string>{"01:out", "99:RQ_DATA"}), nothing.packetNames);
  EXPECT_EQ(kSuccess, nothing.resultLines[1]);
  EXPECT_EQ(0, nothing.columns);
  EXPECT_EQ(0, nothing.rows);
}

TEST_F(GetDataTest, HandlersCannotPullTheStatementOrTheLoadFromUnderIt) {
  ASSERT_TRUE(Run(Connection(), u"insert into t(id) values('a'), ('b')"));
  m_db.selectSql = u"select id from t";
  // A load started from a handler is answered as busy; the running one goes on.
  std::string inner;
  m_db.handler = [&](DISPID id, std::u16string_view) {
    if (id != DISPID_LOCALDB_ONBEGIN) return;
    LPSTR bytes = nullptr;
    LONG size = 0;
    m_db.GetData(&bytes, &size, u"");
    inner = Read(bytes, size).resultLines.at(2);
  };
  const ReadAnswer a = GetData(u"");
  EXPECT_EQ("\"UserMsg\",\"30301\",\"" + Ansi(u"다른 요청을 처리하는 중입니다.") + "\"", inner);
  EXPECT_EQ(kSuccess, a.resultLines[1]);
  EXPECT_EQ(2, a.rows);
  // Closing the statement in a handler ends the load with an error.
  m_db.handler = [&](DISPID id, std::u16string_view) {
    if (id == DISPID_LOCALDB_ONBEFOREFETCH) m_db.SQLClose(u"Select");
  };
  const ReadAnswer closed = GetData(u"");
  EXPECT_EQ(10100, m_db.errorCode);
  EXPECT_EQ(kFailure, closed.resultLines[1]);
}

TEST_F(GetDataTest, ARefusedPageTouchesNothing) {
  m_db.refused = true;
  m_db.selectSql = u"select * from t";
  m_db.Ado().connectionString = SqliteConnectionString();
  const ReadAnswer a = GetData(u"");
  EXPECT_EQ(30300, m_db.errorCode);
  EXPECT_EQ(kFailure, a.resultLines[1]);
  EXPECT_FALSE(m_db.Ado().IsConnected());
  EXPECT_EQ("", m_db.Events());
  m_db.errorCode = 0;
  m_db.Connect();
  EXPECT_EQ(30300, m_db.errorCode);
  EXPECT_FALSE(m_db.Ado().IsConnected());
  m_db.errorCode = 0;
  m_db.ExecSQL(u"delete from t");
  EXPECT_EQ(30300, m_db.errorCode);
}

TEST_F(GetDataTest, AScriptsTransactionLostToALoadIsReportedAtItsCommit) {
  m_db.Connect();
  m_db.BeginTransaction();
  m_db.ExecSQL(u"insert into t(id) values('lost')");
  ASSERT_EQ(0, m_db.errorCode);
  m_db.selectSql = u"select id from t";
  GetData(u"");
  m_db.errorCode = 0;
  m_db.Commit();
  EXPECT_EQ(10001, m_db.errorCode);
  EXPECT_EQ(0, Rows(u"where id = 'lost'"));
}

}  // namespace
}  // namespace folio::localdb::testing
