// The connection object: connecting by connection string and by data-source
// name, transactions, and the list of named statements.
#include "ado_test_support.h"
#include "localdb/ado_connection.h"

namespace folio::localdb {
namespace {

using ado::testing::AdoTest;

class XADOTest : public AdoTest {
 protected:
  // Connects `ado` to the test's SQLite file with a table t(a).
  void ConnectWithTable(XADO& ado) {
    ado.connectionString = SqliteConnectionString();
    ASSERT_TRUE(ado.Connect()) << ado::testing::Utf8(ado.ErrorMessage());
    ASSERT_TRUE(Run(ado.Connection(), u"create table if not exists t(a integer)"));
  }
};

TEST_F(XADOTest, AnEmptyConnectionStringFailsWith12AndTheDriverManagersText) {
  XADO ado;
  EXPECT_FALSE(ado.Connect());
  EXPECT_EQ(12, ado.ErrorCode());
  EXPECT_EQ(u"[unixODBC][Driver Manager]Data source name not found and no default driver specified",
            ado.ErrorMessage());
  EXPECT_FALSE(ado.IsConnected());
}

TEST_F(XADOTest, ConnectsByConnectionStringAndByDataSourceName) {
  {
    XADO ado;
    ConnectWithTable(ado);
    ASSERT_TRUE(Run(ado.Connection(), u"insert into t values(5)"));
  }
  DefineDataSource("localdb_test");
  XADO ado;
  ado.connectionString = u"localdb_test";
  ASSERT_TRUE(ado.Connect()) << ado::testing::Utf8(ado.ErrorMessage());
  EXPECT_TRUE(ado.IsConnected());
  EXPECT_EQ(1, Count(ado.Connection(), u"t where a = 5"));
  EXPECT_TRUE(ado.Disconnect());
  EXPECT_FALSE(ado.IsConnected());
  EXPECT_EQ(nullptr, ado.Connection());
}

TEST_F(XADOTest, ARolledBackTransactionLeavesNoRow) {
  XADO ado;
  ConnectWithTable(ado);
  ASSERT_TRUE(ado.BeginTrans());
  EXPECT_TRUE(ado.InTransaction());
  ASSERT_TRUE(Run(ado.Connection(), u"insert into t values(1)"));
  ASSERT_TRUE(ado.RollbackTrans());
  EXPECT_FALSE(ado.InTransaction());
  EXPECT_EQ(0, Count(ado.Connection(), u"t"));
  ASSERT_TRUE(ado.BeginTrans());
  ASSERT_TRUE(Run(ado.Connection(), u"insert into t values(2)"));
  ASSERT_TRUE(ado.CommitTrans());
  EXPECT_EQ(1, Count(ado.Connection(), u"t"));
  // Committing with no transaction open is ADO's failure.
  EXPECT_FALSE(ado.CommitTrans());
  EXPECT_EQ(15, ado.ErrorCode());
  EXPECT_EQ(u"No transaction is active.", ado.ErrorMessage());
}

TEST_F(XADOTest, WithoutAConnectionBeginFailsWhileCommitAndRollbackReportSuccess) {
  XADO ado;
  EXPECT_FALSE(ado.BeginTrans());
  EXPECT_EQ(1, ado.ErrorCode());
  EXPECT_EQ(u"Not Connection DB", ado.ErrorMessage());
  ado.ClearError();
  EXPECT_TRUE(ado.CommitTrans());
  EXPECT_EQ(1, ado.ErrorCode());
  EXPECT_EQ(u"Not Connection DB", ado.ErrorMessage());
  ado.ClearError();
  EXPECT_TRUE(ado.RollbackTrans());
  EXPECT_EQ(1, ado.ErrorCode());
}

TEST_F(XADOTest, ATransactionLostToADisconnectFailsItsCommitOnce) {
  XADO ado;
  ConnectWithTable(ado);
  ASSERT_TRUE(ado.BeginTrans());
  ASSERT_TRUE(Run(ado.Connection(), u"insert into t values(1)"));
  ASSERT_TRUE(ado.Disconnect());  // rolls the open transaction back
  EXPECT_FALSE(ado.CommitTrans());
  EXPECT_EQ(1, ado.ErrorCode());
  EXPECT_EQ(u"Not Connection DB", ado.ErrorMessage());
  EXPECT_TRUE(ado.CommitTrans());  // told once; nothing else is pending
  ConnectWithTable(ado);
  EXPECT_EQ(0, Count(ado.Connection(), u"t"));

  // A reconnect in a transaction loses it the same way; a rollback is what
  // happened, so it reports success.
  ASSERT_TRUE(ado.BeginTrans());
  ASSERT_TRUE(Run(ado.Connection(), u"insert into t values(2)"));
  ConnectWithTable(ado);
  ASSERT_TRUE(ado.Disconnect());
  EXPECT_TRUE(ado.RollbackTrans());
  EXPECT_TRUE(ado.CommitTrans());
  ConnectWithTable(ado);
  EXPECT_EQ(0, Count(ado.Connection(), u"t"));
}

TEST_F(XADOTest, StatementsAreKeptInOrderAndFoundByTheirExactName) {
  XADO ado;
  EXPECT_EQ(1, ado.AddStatement(u"Select"));
  EXPECT_EQ(2, ado.AddStatement(u"Select"));
  EXPECT_EQ(3, ado.AddStatement(u"other"));
  ado.GetStatement(u"Select")->selectSql = u"first";
  EXPECT_EQ(0, ado.FindStatement(u"Select"));
  EXPECT_EQ(2, ado.FindStatement(u"other"));
  EXPECT_EQ(-1, ado.FindStatement(u"select"));
  EXPECT_EQ(nullptr, ado.GetStatement(u"select"));
  EXPECT_EQ(100, ado.ErrorCode());
  EXPECT_EQ(u"Statement가 존재하지 않습니다.", ado.ErrorMessage());
  // Removing takes the first of the name; the second is then found.
  EXPECT_TRUE(ado.RemoveStatement(u"Select"));
  EXPECT_EQ(2, ado.StatementCount());
  EXPECT_EQ(u"", ado.GetStatement(u"Select")->selectSql);
  EXPECT_TRUE(ado.RemoveStatement(u"nothing"));
  EXPECT_EQ(2, ado.StatementCount());
  // A disconnect closes and deletes them all, connected or not.
  EXPECT_TRUE(ado.Disconnect());
  EXPECT_EQ(0, ado.StatementCount());
}

}  // namespace
}  // namespace folio::localdb
