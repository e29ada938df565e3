// The same objects on PostgreSQL, reached by a data-source name: a server
// of the test program's own, through the "PostgreSQL Unicode" driver.
#include "ado_test_support.h"
#include "postgres_server.h"

namespace folio::ado::testing {
namespace {

class PostgresTest : public AdoTest {
 protected:
  static void SetUpTestSuite() { s_server = new PostgresServer; }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
  }
  void SetUp() override {
    if (!s_server->running()) GTEST_SKIP() << "no PostgreSQL server: " << s_server->problem();
    AdoTest::SetUp();
    const std::string ini = m_home.dir() + "/odbc.ini";
    std::ofstream(ini) << "[folio_pg]\nDriver=PostgreSQL Unicode\nServername=" << s_server->socketDir()
                       << "\nPort=5432\nDatabase=postgres\nUsername=" << s_server->user() << "\n";
    m_odbcIni.emplace("ODBCINI", ini);
    m_connection = Open(u"folio_pg");
    Run(m_connection.get(), u"drop table if exists t");
    ASSERT_TRUE(Run(m_connection.get(), u"create table t(i integer, d double precision, day date, s varchar(40), "
                                        u"n numeric(10,2))"))
        << Utf8(LastErrorText());
  }
  void Append(_Command* command, LONG type, LONG size, const Variant& value) {
    ComPtr<_Parameter> made;
    ASSERT_EQ(S_OK, command->CreateParameter(Bstr(u"p"), type, adParamInput, size, value, made.put()));
    ComPtr<Parameters> list;
    command->get_Parameters(list.put());
    ASSERT_EQ(S_OK, list->Append(made.get()));
  }

  static PostgresServer* s_server;
  ComPtr<_Connection> m_connection;
};
PostgresServer* PostgresTest::s_server = nullptr;

TEST_F(PostgresTest, ParametersOfTheFourTypesReachTheServer) {
  const std::u16string korean = u"부산 해운대";
  ComPtr<_Command> insert = NewCommand(m_connection.get(), u"insert into t(i, d, day, s) values(?, ?, ?, ?)");
  Append(insert.get(), adInteger, 4, Variant(7));
  Append(insert.get(), adDouble, 8, Variant(0.5));
  Variant day;
  day.vt = VT_DATE, day.date = 40609.5;  // 2011-03-07 12:00
  Append(insert.get(), adDBDate, 8, day);
  Append(insert.get(), adVarChar, LONG(korean.size()), Variant(std::u16string_view(korean)));
  ComPtr<_Recordset> none;
  ASSERT_EQ(S_OK, insert->Execute(nullptr, nullptr, adCmdText, none.put())) << Utf8(LastErrorText());
  EXPECT_EQ(u"7|0.5|2011-03-07|부산 해운대",
            core::VariantToText(FirstValue(m_connection.get(), u"select i || '|' || d || '|' || day || '|' || s from t")));
}

TEST_F(PostgresTest, NumericColumnsArriveAsExactDecimals) {
  ASSERT_TRUE(Run(m_connection.get(), u"insert into t(n) values(12.75)"));
  ComPtr<_Recordset> rows = Run(m_connection.get(), u"select n from t");
  ASSERT_TRUE(rows);
  ComPtr<Fields> fields;
  ComPtr<Field> field;
  rows->get_Fields(fields.put());
  fields->get_Item(Variant(0), field.put());
  LONG type = 0;
  field->get_Type(&type);
  EXPECT_EQ(adNumeric, type);
  Variant value;
  field->get_Value(&value);
  ASSERT_EQ(VT_DECIMAL, value.vt);
  EXPECT_EQ(2, value.decVal.scale);
  EXPECT_EQ(1275u, value.decVal.Lo64);
}

TEST_F(PostgresTest, RolledBackRowsAreGoneAndCommittedOnesStay) {
  LONG level = 0;
  ASSERT_EQ(S_OK, m_connection->BeginTrans(&level));
  ASSERT_TRUE(Run(m_connection.get(), u"insert into t(i) values(1)"));
  ASSERT_EQ(S_OK, m_connection->RollbackTrans());
  EXPECT_EQ(0, Count(m_connection.get(), u"t"));
  ASSERT_EQ(S_OK, m_connection->BeginTrans(&level));
  ASSERT_TRUE(Run(m_connection.get(), u"insert into t(i) values(2)"));
  ASSERT_EQ(S_OK, m_connection->CommitTrans());
  ComPtr<_Connection> other = Open(u"DSN=folio_pg");
  EXPECT_EQ(1, Count(other.get(), u"t"));
}

TEST_F(PostgresTest, TheServersDiagnosticsAreKept) {
  EXPECT_FALSE(Run(m_connection.get(), u"select * from missing"));
  EXPECT_NE(std::u16string::npos, LastErrorText().find(u"\"missing\"")) << Utf8(LastErrorText());
  ComPtr<Errors> errors;
  ComPtr<Error> error;
  m_connection->get_Errors(errors.put());
  ASSERT_EQ(S_OK, errors->get_Item(Variant(0), error.put()));
  Bstr state;
  error->get_SQLState(&state);
  EXPECT_EQ(u"42P01", state.view());
}

}  // namespace
}  // namespace folio::ado::testing
