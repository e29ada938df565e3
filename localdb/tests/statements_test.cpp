// Named statements of the core on SQLite files: running, walking and
// reading them, and the binding of parameters from variables and rows.
#include "ado_test_support.h"
#include "localdb/local_db.h"
#include "localdb/type_codes.h"

namespace folio::localdb {
namespace {

using ado::testing::AdoTest;
using ado::testing::Utf8;
using core::Variant;

class StatementsTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    m_db.Ado().connectionString = SqliteConnectionString();
    m_db.Connect();
    ASSERT_EQ(0, m_db.errorCode) << Utf8(m_db.errorMsg);
    ASSERT_TRUE(Run(m_db.Ado().Connection(), u"create table t(id integer, name varchar(20), at timestamp, "
                                             u"amount double, day date)"));
    ASSERT_TRUE(Run(m_db.Ado().Connection(), u"insert into t values(1, 'one', '1999-12-31 23:59:00', 1.5, "
                                             u"'2024-01-05'), (2, 'two', null, 2.5, '2024-01-06')"));
  }
  LONG Rows(std::u16string_view where) { return Count(m_db.Ado().Connection(), u"t " + std::u16string(where)); }
  void ExpectNoError() { EXPECT_EQ(0, m_db.errorCode) << Utf8(m_db.errorMsg); }

  CLocalDB m_db;
};

TEST_F(StatementsTest, SQLRunRunsTheSelectSqlPropertyAndCountsItsResult) {
  m_db.UserDB(u" q\t");  // the name loses its blanks
  m_db.AddSQL(u"q", u"select", u"select name from t where id = 2");
  m_db.selectSql = u"select id, name, at from t order by id";
  m_db.SQLRun(u"q");
  ExpectNoError();
  LONG columns = 0, rows = 0;
  m_db.GetDBColumnCount(u"q", &columns);
  m_db.GetDBRowCount(u"q", &rows);
  EXPECT_EQ(3, columns);
  EXPECT_EQ(2, rows);
  std::u16string text;
  m_db.GetDBColumnName(u"q", 1, &text);
  EXPECT_EQ(u"name", text);
  m_db.GetDBColumnType(u"q", u"ID", &text);
  EXPECT_EQ(u"INT", text);
  m_db.GetDBColumnType(u"q", u"at", &text);
  EXPECT_EQ(u"DATE", text);
  Variant value;
  m_db.GetDBColumnValue(u"q", u"NAME", &value);
  EXPECT_EQ(u"one", core::VariantToText(value));  // the cursor is on the first record
  // A date read by a script comes as its full text, not YYYYMMDD.
  m_db.GetDBColumnValue(u"q", u"at", &value);
  EXPECT_EQ(u"1999-12-31 23:59:00", core::VariantToText(value));
  ExpectNoError();

  m_db.MoveLast(u"q");
  m_db.MoveNext(u"q");
  ExpectNoError();
  m_db.MoveNext(u"q");
  EXPECT_EQ(11211, m_db.errorCode);
  EXPECT_EQ(u"Recordset is EOF.", m_db.errorMsg);
  m_db.errorCode = 0;
  m_db.GetDBColumnType(u"q", u"missing", &text);
  EXPECT_EQ(11221, m_db.errorCode);
  EXPECT_EQ(u"해당하는 컬럼명이 잘못됬습니다.", m_db.errorMsg);
}

TEST_F(StatementsTest, StatementsThatDoNotExistOrKindsThatDoNotAreRefused) {
  const auto expect = [&](LONG code, const char16_t* message) {
    EXPECT_EQ(code, m_db.errorCode);
    EXPECT_EQ(message, m_db.errorMsg);
    m_db.errorCode = 0;
    m_db.errorMsg.clear();
  };
  m_db.SQLRun(u"none");
  expect(10100, u"Statement가 존재하지 않습니다.");
  m_db.MoveFirst(u"none");
  expect(10100, u"Statement가 존재하지 않습니다.");
  m_db.UserDB(u"Select");
  m_db.AddSQL(u"select", u"select", u"x");  // names count case
  expect(10100, u"Statement가 존재하지 않습니다.");
  m_db.AddSQL(u"Select", u"merge", u"x");
  expect(30010, u"SQL Type을 지정하는 문자열이 잘못됬습니다.");
  m_db.SQLClose(u"none");  // no error
  EXPECT_EQ(0, m_db.errorCode);
  // A bad select fails with the driver's text.
  m_db.selectSql = u"select * from missing";
  m_db.SQLRun(u"Select");
  expect(11232, u"[SQLite]no such table: missing (1)");
  // A statement that has not run has no record set to walk.
  m_db.UserDB(u"fresh");
  m_db.MoveNext(u"fresh");
  expect(11211, u"RecordSet이 NULL입니다.");
}

TEST_F(StatementsTest, ExecSqlKeepsNothing) {
  m_db.ParseVariables(u"n=three", u"&");
  m_db.ExecSQL(u"insert into t(id, name) values(3, :n)");
  ExpectNoError();
  EXPECT_EQ(1, Rows(u"where name = 'three'"));
  EXPECT_EQ(0, m_db.Ado().StatementCount());
  m_db.ExecSQL(u"insert into t(id) values(:missing)");
  EXPECT_EQ(30205, m_db.errorCode);
  EXPECT_EQ(u"Bind할 변수나 컬럼이 없습니다.", m_db.errorMsg);
  EXPECT_EQ(3, Rows(u""));
}

TEST_F(StatementsTest, ParametersComeFromVariablesFirstThenTheRowsColumns) {
  XDataTable* row = m_db.Tables().AddTable(u"request");
  row->AddColumn(u"id", kTypeInt, 4, 0);
  row->AddColumn(u"name", kTypeString, 21, 0);
  row->AddColumn(u"Id", kTypeInt, 4, 0);
  row->SetInteger(0, 10);
  row->SetText(1, u"from the row");
  row->SetInteger(2, 11);
  m_db.AddVar(u"name", u"STRING", 20);
  Variant fromVariable(u"from the variable");
  m_db.SetVar(u"name", &fromVariable);
  XADOStatement statement(u"s");
  ASSERT_TRUE(statement.Prepare(m_db.Ado().Connection(), 1));
  std::u16string sql = u"insert into t(id, name, amount) values(:id, :name, :Id)";
  ASSERT_TRUE(m_db.BindParameters(statement, row, sql));
  EXPECT_EQ(u"insert into t(id, name, amount) values(?, ?, ?)", sql);
  ASSERT_TRUE(statement.Execute(adCmdText, sql)) << Utf8(statement.ErrorMessage());
  // :Id found the column Id, not id: names count case here.
  EXPECT_EQ(1, Rows(u"where id = 10 and name = 'from the variable' and amount = 11"));
  // No table: only variables are found.
  ASSERT_TRUE(statement.Prepare(m_db.Ado().Connection(), 1));
  sql = u"select :id";
  EXPECT_FALSE(m_db.BindParameters(statement, nullptr, sql));
  EXPECT_EQ(30205, m_db.errorCode);
  EXPECT_EQ(u"select :id", sql);
  // A text that ends with a colon asks for a parameter without a name.
  m_db.errorCode = 0;
  sql = u"select a from t where b = :";
  EXPECT_FALSE(m_db.BindParameters(statement, row, sql));
  EXPECT_EQ(30205, m_db.errorCode);
}

// A date is bound as the date it names and no date as NULL; a text that
// names no date (a half-typed one, a thirteenth month) is never bound as
// NULL in its place: the statement does not run and says why.
TEST_F(StatementsTest, DateVariablesAreBoundAsTheirDateOrRefused) {
  struct Case {
    const char16_t* text;
    LONG rows;  // rows of t on that day; -1: refused
  };
  const Case cases[] = {{u"20240105", 1},  {u"20240105235959", 1}, {u"2024-01-06", 1}, {u"", 0},
                        {u"00000101", 0},  {u"2024135", -1},       {u"20241305", -1},  {u"20230229", -1},
                        {u"2024-01-", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    m_db.errorCode = 0;
    m_db.ClearVariables();
    m_db.AddVar(u"d", u"DATE", 14);
    Variant text(c.text);
    m_db.SetVar(u"d", &text);
    m_db.UserDB(u"q");
    m_db.selectSql = u"select count(*) as n from t where day = :d";
    m_db.SQLRun(u"q");
    if (c.rows < 0) {
      EXPECT_EQ(11232, m_db.errorCode);
      EXPECT_EQ(u"The value \"" + std::u16string(c.text) + u"\" of \"d\" is not a date.", m_db.errorMsg);
      continue;
    }
    ExpectNoError();
    Variant n;
    m_db.GetDBColumnValue(u"q", u"n", &n);
    EXPECT_EQ(c.rows, n.lVal);
  }
  // Nor is a row written with NULL for it.
  m_db.ClearVariables();
  m_db.AddVar(u"d", u"DATE", 14);
  Variant half(u"2026-12-");
  m_db.SetVar(u"d", &half);
  m_db.ExecSQL(u"insert into t(id, day) values(3, :d)");
  EXPECT_EQ(11232, m_db.errorCode);
  EXPECT_EQ(0, Rows(u"where id = 3"));
}

}  // namespace
}  // namespace folio::localdb
