// Connections: opening by connection string and by data-source name,
// failures described by the driver manager, and transactions.
#include <optional>
#include <string>
#include <vector>

#include "ado/connection_files.h"
#include "ado_test_support.h"
#include "core/wtext.h"

namespace folio::ado::testing {
namespace {

using ConnectionTest = AdoTest;

TEST_F(ConnectionTest, ConnectionsAreMadeByProgIdAndOpenByConnectionStringOrDataSourceName) {
  CLSID clsid{};
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"ADODB.Connection", &clsid));
  EXPECT_EQ(CLSID_Connection, clsid);
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"ADODB.Command", &clsid));
  EXPECT_EQ(CLSID_Command, clsid);
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"ADODB.Recordset", &clsid));
  EXPECT_EQ(CLSID_Recordset, clsid);

  ComPtr<_Connection> byString = OpenSqlite();
  LONG state = -1;
  byString->get_State(&state);
  EXPECT_EQ(adStateOpen, state);
  ASSERT_TRUE(Run(byString.get(), u"create table t(a integer)"));
  ASSERT_TRUE(Run(byString.get(), u"insert into t values(7)"));
  EXPECT_EQ(S_OK, byString->Close());
  byString->get_State(&state);
  EXPECT_EQ(adStateClosed, state);

  // The same file through a data source of the test's ODBCINI, by its bare
  // name and as a connection string.
  DefineDataSource("folio_test");
  for (const char16_t* text : {u"folio_test", u"DSN=folio_test", u"Provider=MSDASQL;DSN=folio_test"}) {
    ComPtr<_Connection> byName = Open(text);
    auto rows = Run(byName.get(), u"select a from t");
    ASSERT_TRUE(rows) << Utf8(LastErrorText());
    ComPtr<Fields> fields;
    ComPtr<Field> field;
    Variant value;
    rows->get_Fields(fields.put());
    fields->get_Item(Variant(0), field.put());
    field->get_Value(&value);
    EXPECT_EQ(7, value.lVal);
  }
}

TEST_F(ConnectionTest, AnEmptyOrUnknownSourceFailsWithTheDriverManagersDescription) {
  for (const char16_t* text : {u"", u"no_such_source"}) {
    ComPtr<_Connection> connection = NewConnection();
    EXPECT_EQ(E_FAIL, connection->Open(Bstr(text), nullptr, nullptr, adConnectUnspecified));
    EXPECT_EQ(u"[unixODBC][Driver Manager]Data source name not found and no default driver specified",
              LastErrorText());
    ComPtr<Errors> errors;
    ComPtr<Error> error;
    connection->get_Errors(errors.put());
    LONG count = 0;
    errors->get_Count(&count);
    ASSERT_EQ(1, count);
    errors->get_Item(Variant(0), error.put());
    Bstr state, source;
    error->get_SQLState(&state);
    error->get_Source(&source);
    EXPECT_EQ(u"IM002", state.view());
    EXPECT_EQ(u"ADODB.Connection", source.view());
    LONG open = -1;
    connection->get_State(&open);
    EXPECT_EQ(adStateClosed, open);
  }
}

TEST_F(ConnectionTest, OtherProvidersAreRefusedAndPasswordsNeverShow) {
  ComPtr<_Connection> connection = NewConnection();
  EXPECT_EQ(ADO_E_PROVIDER_NOT_FOUND,
            connection->Open(Bstr(u"Provider=SQLOLEDB;Data Source=x"), nullptr, nullptr, adConnectUnspecified));
  EXPECT_NE(std::u16string::npos, LastErrorText().find(u"SQLOLEDB"));

  // A driver that does not exist is named in the description; the
  // password given beside it and the one in the string are not.
  EXPECT_EQ(E_FAIL, connection->Open(Bstr(u"Driver=NoSuchDriver;Database=x;PWD=hunter22"), Bstr(u"kim"),
                                     Bstr(u"tiger77"), adConnectUnspecified));
  const std::u16string text = LastErrorText();
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(std::u16string::npos, text.find(u"tiger77"));
  EXPECT_EQ(std::u16string::npos, text.find(u"hunter22"));
}

TEST_F(ConnectionTest, TransactionsCommitOrRollBackTheirRows) {
  ComPtr<_Connection> connection = OpenSqlite();
  ASSERT_TRUE(Run(connection.get(), u"create table t(a integer)"));

  LONG level = 0;
  ASSERT_EQ(S_OK, connection->BeginTrans(&level));
  EXPECT_EQ(1, level);
  EXPECT_EQ(ADO_E_FEATURE_NOT_AVAILABLE, connection->BeginTrans(&level));
  ASSERT_TRUE(Run(connection.get(), u"insert into t values(1)"));
  // Closing would lose the work silently: refused.
  EXPECT_EQ(ADO_E_IN_TRANSACTION, connection->Close());
  ASSERT_EQ(S_OK, connection->RollbackTrans());
  EXPECT_EQ(0, Count(connection.get(), u"t"));

  ASSERT_EQ(S_OK, connection->BeginTrans(&level));
  ASSERT_TRUE(Run(connection.get(), u"insert into t values(2)"));
  ASSERT_EQ(S_OK, connection->CommitTrans());
  EXPECT_EQ(XACT_E_NOTRANSACTION, connection->CommitTrans());
  EXPECT_EQ(XACT_E_NOTRANSACTION, connection->RollbackTrans());
  // Automatic commits again: another connection sees what follows at once.
  ASSERT_TRUE(Run(connection.get(), u"insert into t values(3)"));
  ComPtr<_Connection> other = OpenSqlite();
  EXPECT_EQ(2, Count(other.get(), u"t"));

  // A connection released in a transaction loses it.
  ASSERT_EQ(S_OK, connection->BeginTrans(&level));
  ASSERT_TRUE(Run(connection.get(), u"insert into t values(4)"));
  connection.Reset();
  EXPECT_EQ(2, Count(other.get(), u"t"));
}

TEST_F(ConnectionTest, AFailedCommitLeavesTheTransactionToRollBack) {
  ComPtr<_Connection> connection = OpenSqlite();
  ASSERT_TRUE(Run(connection.get(), u"pragma foreign_keys = on"));
  ASSERT_TRUE(Run(connection.get(), u"create table p(id integer primary key)"));
  ASSERT_TRUE(Run(connection.get(),
                  u"create table c(p integer references p(id) deferrable initially deferred)"));
  LONG level = 0;
  ASSERT_EQ(S_OK, connection->BeginTrans(&level));
  ASSERT_TRUE(Run(connection.get(), u"insert into c values(9)"));
  EXPECT_EQ(E_FAIL, connection->CommitTrans());
  EXPECT_NE(std::u16string::npos, LastErrorText().find(u"FOREIGN KEY")) << Utf8(LastErrorText());
  EXPECT_EQ(S_OK, connection->RollbackTrans());
  EXPECT_EQ(0, Count(connection.get(), u"c"));
}

// The SQLite driver turns extension loading on for every connection; a
// connection opened here has it off, so no SQL text loads a library: the
// call is refused before any file is looked for.
TEST_F(ConnectionTest, NoSqlTextLoadsALibrary) {
  const std::string library = DatabasePath("probe.so");
  // (a name of its own: the driver manager keeps what it read of a data
  // source's definition for the rest of the program)
  DefineDataSource("folio_extensions");
  for (const char16_t* source : {u"", u"folio_extensions"}) {
    ComPtr<_Connection> connection = *source ? Open(source) : OpenSqlite();
    for (const std::u16string& sql : {u"select load_extension('" + core::Utf8ToUtf16(library) + u"')",
                                     u"select load_extension('" + core::Utf8ToUtf16(library) + u"', 'entry')"}) {
      SCOPED_TRACE(Utf8(source) + ": " + Utf8(sql));
      EXPECT_FALSE(Run(connection.get(), sql));
      EXPECT_NE(std::u16string::npos, LastErrorText().find(u"not authorized")) << Utf8(LastErrorText());
    }
  }
}

TEST_F(ConnectionTest, ClosedConnectionsRefuseWork) {
  ComPtr<_Connection> connection = NewConnection();
  LONG level = 0;
  EXPECT_EQ(ADO_E_OBJECT_CLOSED, connection->BeginTrans(&level));
  EXPECT_EQ(ADO_E_OBJECT_CLOSED, connection->CommitTrans());
  EXPECT_EQ(ADO_E_OBJECT_CLOSED, connection->Close());
  ComPtr<_Command> command = NewCommand(connection.get(), u"select 1");
  ComPtr<_Recordset> rows;
  EXPECT_EQ(ADO_E_INVALID_CONNECTION, command->Execute(nullptr, nullptr, adCmdText, rows.put()));
  ComPtr<_Connection> open = OpenSqlite();
  EXPECT_EQ(ADO_E_OBJECT_OPEN, open->Open(Bstr(SqliteConnectionString()), nullptr, nullptr, -1));
}

// What a page that may not name files gives its connection: the database
// file it names goes to `vet` (which may put the user's choice in its
// place); a driver's library, and a refusal, fail the whole string;
// everything else stays as written (attributes that name other files are
// the layer's to refuse, for every page: AdoConnectionString).
TEST(ConnectionFilesTest, TheFilesAStringNamesAreVetted) {
  std::vector<std::string> asked;
  auto vet = [&](NamedFile kind, std::u16string_view value) -> std::optional<std::u16string> {
    asked.push_back(std::to_string(static_cast<int>(kind)) + " " + core::Utf16ToUtf8(value));
    if (kind != NamedFile::kDatabase || value == u"refused.db") return std::nullopt;
    return u"/chosen/a;b.db";
  };
  const struct {
    const char16_t* given;
    std::optional<std::u16string> out;
    std::vector<std::string> asked;
  } cases[] = {
      {u"orders", u"orders", {}},
      {u"DSN=orders;Timeout=100", u"DSN=orders;Timeout=100", {}},
      {u"Driver={SQLite3};Database=:memory:", u"Driver={SQLite3};Database=:memory:", {}},
      {u"Driver=SQLite3; database = {C:\\data\\x.db} ;Timeout=5",
       u"Driver=SQLite3;database={/chosen/a;b.db};Timeout=5",
       {"0 C:\\data\\x.db"}},
      {u"Driver=SQLite3;Database=refused.db", std::nullopt, {"0 refused.db"}},
      {u"Driver=/tmp/evil.so;Database=:memory:", std::nullopt, {"1 /tmp/evil.so"}},
  };
  for (const auto& c : cases) {
    asked.clear();
    EXPECT_EQ(VetNamedFiles(c.given, vet), c.out) << core::Utf16ToUtf8(c.given);
    EXPECT_EQ(asked, c.asked) << core::Utf16ToUtf8(c.given);
  }
}

}  // namespace
}  // namespace folio::ado::testing
