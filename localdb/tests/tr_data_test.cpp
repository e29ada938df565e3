// Answering transaction requests: the rows of the request table run by
// their status inside one database transaction, the output tables answered
// under the client's names, and every failure rolled back and answered.
#include "request_fixture.h"

namespace folio::localdb::testing {
namespace {

using ado::testing::Utf8;
namespace wire = common::wire;

const std::string kSuccess = "Result,\"0\",SUCC";
const std::string kFailure = "Result,\"-1\",FAIL";
const std::string kBinding = "Svc(I:dsSvc=dsClient,O:dsSvc=dsClient)";

class TRDataTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    m_db.insertSql = u"insert into t(id, name, qty) values(:id, :name, :qty)";
    m_db.updateSql = u"update t set name = :name, qty = :qty where id = :id";
    m_db.deleteSql = u"delete from t where id = :id";
    ASSERT_TRUE(Run(Connection(), u"insert into t(id, name, qty) values('u', 'old', 1), ('d', 'gone', 2)"));
  }
};

TEST_F(TRDataTest, InsertedUpdatedAndDeletedRowsRunInOneTransaction) {
  const ReadAnswer a = TRData(Request(
      kBinding, "", {Buffer("dsClient", {{"n", "새 행", 5, wire::kStatusInserted}, {"u", "new", 6, wire::kStatusUpdated},
                                         {"d", "", 0, wire::kStatusDeleted}, {"x", "kept", 0, 1}})}));
  EXPECT_EQ((std::vector<std::string>{"01:dsClient", "99:RQ_DATA"}), a.packetNames);
  ASSERT_EQ(3u, a.resultLines.size());
  EXPECT_EQ(kSuccess, a.resultLines[1]) << a.resultLines[2];
  // The output carries the rows as they were loaded.
  EXPECT_EQ(4, a.rows);
  EXPECT_EQ(1, Rows(u"where id = 'n' and name = '새 행' and qty = 5"));
  EXPECT_EQ(1, Rows(u"where id = 'u' and name = 'new' and qty = 6"));
  EXPECT_EQ(0, Rows(u"where id = 'd'"));
  EXPECT_EQ(2, Rows());
  // A NORMAL row fires OnBeforeExec and nothing else.
  EXPECT_EQ("OnConnect,OnBegin(Svc),"
            "OnBeforeExec(Svc),OnBeforeInsert(Svc),OnAfterInsert(Svc),OnAfterExec(Svc),"
            "OnBeforeExec(Svc),OnBeforeUpdate(Svc),OnAfterUpdate(Svc),OnAfterExec(Svc),"
            "OnBeforeExec(Svc),OnBeforeDelete(Svc),OnAfterDelete(Svc),OnAfterExec(Svc),"
            "OnBeforeExec(Svc),OnEnd(Svc),OnDisConnect",
            m_db.Events());
  EXPECT_FALSE(m_db.Ado().IsConnected());
  EXPECT_EQ(0, m_db.Tables().TableCount());
}

TEST_F(TRDataTest, ParametersComeBeforeColumnsAndOnlyTheFirstInputRuns) {
  m_db.insertSql = u"insert into t(id, name, qty) values(:id, :a, :b)";
  const ReadAnswer a = TRData(
      Request("Svc(Input:dsSvc=dsClient, I:other=dsOther, O:other=back)", "a=1,b=2\r",
              {Buffer("dsOther", {{"o", "other", 9, wire::kStatusInserted}}),
               Buffer("dsClient", {{"p", "ignored", 7, wire::kStatusInserted}})}));
  EXPECT_EQ(kSuccess, a.resultLines[1]) << a.resultLines[2];
  EXPECT_EQ(1, Rows(u"where id = 'p' and name = '1' and qty = 2"));
  EXPECT_EQ(0, Rows(u"where id = 'o'"));  // a second input is loaded but runs no SQL
  EXPECT_EQ((std::vector<std::string>{"01:back", "99:RQ_DATA"}), a.packetNames);
  EXPECT_EQ("0:\"o\",\"other\",9\r\n", a.table);
}

TEST_F(TRDataTest, AnErrorAtTheThirdRowRollsBackTheFirstTwo) {
  ASSERT_TRUE(Run(Connection(), u"create unique index one_id on t(id)"));
  std::vector<SentRow> rows;
  for (const char* id : {"r1", "r2", "u", "r4", "r5"}) rows.push_back({id, "x", 1, wire::kStatusInserted});
  const ReadAnswer a = TRData(Request(kBinding, "", {Buffer("dsClient", rows)}));
  EXPECT_EQ((std::vector<std::string>{"99:RQ_DATA"}), a.packetNames);
  EXPECT_EQ(kFailure, a.resultLines[1]);
  EXPECT_EQ(11232, m_db.errorCode);
  EXPECT_NE(std::u16string::npos, m_db.errorMsg.find(u"UNIQUE constraint failed")) << Utf8(m_db.errorMsg);
  EXPECT_EQ(0, Rows(u"where id in ('r1', 'r2', 'r4', 'r5')"));
  EXPECT_FALSE(m_db.Ado().IsConnected());
}

TEST_F(TRDataTest, ACommitThatFailsKeepsNothingAndSaysSo) {
  ASSERT_TRUE(Run(Connection(), u"create table parent(id varchar(10) primary key)"));
  ASSERT_TRUE(Run(Connection(), u"create table child(id varchar(10) references parent(id) deferrable initially "
                                u"deferred)"));
  m_db.insertSql = u"insert into child values(:id)";
  m_db.Connect();
  m_db.ExecSQL(u"pragma foreign_keys = on");
  const ReadAnswer a = TRData(Request(kBinding, "", {Buffer("dsClient", {{"orphan", "", 0, wire::kStatusInserted}})}));
  EXPECT_EQ((std::vector<std::string>{"99:RQ_DATA"}), a.packetNames);
  EXPECT_EQ(kFailure, a.resultLines[1]);
  EXPECT_EQ(10015, m_db.errorCode);
  EXPECT_NE(std::u16string::npos, m_db.errorMsg.find(u"FOREIGN KEY")) << Utf8(m_db.errorMsg);
  EXPECT_EQ(0, Count(Connection(), u"child"));
  EXPECT_FALSE(m_db.Ado().InTransaction());
}

TEST_F(TRDataTest, RequestsThatCannotBeServedAreAnsweredWithTheirCodes) {
  const std::string one = Buffer("dsClient", {{"z", "", 0, wire::kStatusInserted}});
  struct Case {
    const char* what;
    std::string request;
    LONG code;
  };
  const Case cases[] = {
      {"a compressed dataset part", Request(kBinding, "", {one}, "compressdataset"), 30204},
      {"no boundary", Request(kBinding, "", {one}).substr(2), 30204},
      {"a buffer count beyond the buffers", [&] {
         std::string r = Request(kBinding, "", {one});
         r.replace(r.find("0000000001"), 10, "0000000002");
         return r;
       }(), 30204},
      {"a buffer cut short", Request(kBinding, "", {one.substr(0, one.size() - 3)}), 30204},
      {"a binding without entries", Request("Svc()", "", {one}), 30211},
      {"a binding of other kinds", Request("Svc(X:a=b)", "", {one}), 30211},
      {"no input table in the request", Request("Svc(I:dsSvc=nobody)", "", {one}), 30212},
      {"a parameter that names nothing", [&] {
         m_db.insertSql = u"insert into t(id) values(:nothing)";
         return Request(kBinding, "", {one});
       }(), 30205},
  };
  for (const Case& c : cases) {
    m_db.errorCode = 0;
    const ReadAnswer a = TRData(c.request);
    EXPECT_EQ((std::vector<std::string>{"99:RQ_DATA"}), a.packetNames) << c.what;
    EXPECT_EQ(c.code, m_db.errorCode) << c.what << ": " << Utf8(m_db.errorMsg);
    // Nothing of a failed request reaches a later commit.
    EXPECT_FALSE(m_db.Ado().InTransaction()) << c.what;
    EXPECT_EQ(0, Rows(u"where id = 'z'")) << c.what;
  }
  LPSTR bytes = nullptr;
  LONG size = 0;
  m_db.TRData(nullptr, 0, &bytes, &size);
  EXPECT_EQ(30203, m_db.errorCode);
  EXPECT_EQ(u"Packet데이터가 없습니다.", m_db.errorMsg);
  EXPECT_EQ("\"UserMsg\",\"30203\",\"" + Ansi(u"Packet데이터가 없습니다.") + "\"", Read(bytes, size).resultLines.at(2));
}

TEST_F(TRDataTest, AFailedBindRollsBackTheRowsBeforeIt) {
  m_db.updateSql = u"update t set qty = :missing where id = :id";
  const ReadAnswer a = TRData(Request(kBinding, "", {Buffer("dsClient", {{"first", "", 1, wire::kStatusInserted},
                                                                         {"u", "", 2, wire::kStatusUpdated}})}));
  EXPECT_EQ(30205, m_db.errorCode);
  // The connection stays open for the next request, whose commit must not
  // carry the first row.
  m_db.insertSql = u"insert into t(id) values(:id)";
  m_db.updateSql = u"update t set qty = 0 where id = :id";
  const ReadAnswer next = TRData(Request(kBinding, "", {Buffer("dsClient", {{"second", "", 1, wire::kStatusInserted}})}));
  EXPECT_EQ(kSuccess, next.resultLines[1]);
  EXPECT_EQ(0, Rows(u"where id = 'first'"));
  EXPECT_EQ(1, Rows(u"where id = 'second'"));
}

TEST_F(TRDataTest, HandlersMayChangeTheStatementsTextsForTheRowsThatFollow) {
  m_db.handler = [&](DISPID id, std::u16string_view service) {
    if (id == DISPID_LOCALDB_ONBEFOREEXEC) m_db.AddSQL(service, u"insert", u"insert into t(id, name) values(:id, 'by handler')");
  };
  const ReadAnswer a = TRData(Request(kBinding, "", {Buffer("dsClient", {{"h", "", 0, wire::kStatusInserted}})}));
  EXPECT_EQ(kSuccess, a.resultLines[1]);
  EXPECT_EQ(1, Rows(u"where id = 'h' and name = 'by handler'"));
}

TEST_F(TRDataTest, InUserModeTheScriptAnswersWithTheRequestTables) {
  m_db.type = u"USER";
  std::string seen;
  m_db.handler = [&](DISPID id, std::u16string_view) {
    if (id != DISPID_LOCALDB_ONUSERMAIN) return;
    LONG rows = 0;
    m_db.RowCount(u"dsSvc", &rows);
    Variant a;
    m_db.GetVar(u"a", &a);
    seen = std::to_string(rows) + " " + Utf8(core::BstrView(a.bstrVal));
  };
  const ReadAnswer a = TRData(Request(kBinding, "a=x", {Buffer("dsClient", {{"q", "", 0, wire::kStatusInserted}})}));
  EXPECT_EQ("1 x", seen);
  EXPECT_EQ("OnUserMain", m_db.Events());
  EXPECT_EQ((std::vector<std::string>{"01:dsClient", "99:RQ_DATA"}), a.packetNames);
  EXPECT_EQ(kSuccess, a.resultLines[1]);
  EXPECT_EQ(0, Rows(u"where id = 'q'"));
}

TEST(XControlParse, BindingsBecomeEntries) {
  XControl control;
  control.Parse(u"Svc( I: a = b ,O:c=d,Input:e=f,x:g=h,I:i,O:j=k=l,\"I:m=n,o\")");
  EXPECT_EQ(u"Svc", control.serviceName);
  ASSERT_EQ(3, control.inputs.GetSize());
  EXPECT_EQ(u"a", control.inputs[0]->left);
  EXPECT_EQ(u"b", control.inputs[0]->right);
  EXPECT_EQ(u"e", control.inputs[1]->left);
  EXPECT_EQ(u"m", control.inputs[2]->left);
  EXPECT_EQ(u"n,o", control.inputs[2]->right);
  ASSERT_EQ(1, control.outputs.GetSize());
  EXPECT_EQ(u"d", control.outputs[0]->right);
  control.Parse(u"NoEntries(I:a=b");
  EXPECT_EQ(u"NoEntries", control.serviceName);
  EXPECT_EQ(0, control.inputs.GetSize());
  control.Parse(u"I:a=b)");
  EXPECT_EQ(u"", control.serviceName);
  EXPECT_EQ(1, control.inputs.GetSize());
}

}  // namespace
}  // namespace folio::localdb::testing
