// SQL that would reach files or code beyond the page's database, through
// every road SQL takes to it: ExecSQL, a named statement, a data set's load
// (SelectSQL), a transaction's rows (InsertSQL, UpdateSQL). The engine
// refuses it on each (the text check says so first where it can read the
// statement), and nothing is made or loaded.
#include <filesystem>
#include <fstream>

#include "request_fixture.h"

namespace folio::localdb::testing {
namespace {

using ado::testing::ScopedEnv;
using ado::testing::Utf8;
namespace wire = common::wire;

const char* const kFailed = "Result,\"-1\",FAIL";

std::u16string ReplaceAll(std::u16string text, std::u16string_view what, std::u16string_view with) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

class FilePowersTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    ASSERT_TRUE(Run(Connection(), u"insert into t(id, name, qty) values('u', 'old', 1)"));
  }
  std::string Made() const { return DatabasePath("made.db"); }
  std::string Mark() const { return DatabasePath("loaded.mark"); }
  std::u16string Filled(std::u16string_view sql) const {
    return ReplaceAll(ReplaceAll(std::u16string(sql), u"{file}", core::Utf8ToUtf16(Made())), u"{lib}",
                      core::Utf8ToUtf16(FOLIO_PROBE_EXTENSION));
  }

  // Runs `sql` by the road; whether it was refused, with what was said.
  bool Refused(int road, const std::u16string& sql, std::string* said) {
    m_db.errorCode = 0;
    m_db.errorMsg.clear();
    switch (road) {
      case 0:  // ExecSQL
        m_db.Connect();
        m_db.ExecSQL(sql);
        *said = std::to_string(m_db.errorCode) + " " + Utf8(m_db.errorMsg);
        m_db.DisConnect();
        return m_db.errorCode != 0;
      case 1:  // a named statement (which runs the SelectSQL property)
        m_db.Connect();
        m_db.UserDB(u"q");
        m_db.selectSql = sql;
        m_db.SQLRun(u"q");
        *said = std::to_string(m_db.errorCode) + " " + Utf8(m_db.errorMsg);
        m_db.DisConnect();
        return m_db.errorCode != 0;
      case 2: {  // a data set's load
        m_db.selectSql = sql;
        const ReadAnswer a = GetData(u"");
        *said = a.resultLines.size() > 2 ? a.resultLines[2] : a.raw;
        return a.resultLines.size() > 1 && a.resultLines[1] == kFailed;
      }
      default: {  // a transaction's inserted (3) or updated (4) row
        m_db.insertSql = road == 3 ? sql : u"insert into t(id) values(:id)";
        m_db.updateSql = road == 4 ? sql : u"update t set qty = 2 where id = :id";
        const ReadAnswer a = TRData(Request(
            "Svc(I:dsSvc=dsClient)", "",
            {Buffer("dsClient", {{"n", "new", 5, wire::kStatusInserted}, {"u", "upd", 6, wire::kStatusUpdated}})}));
        *said = a.resultLines.size() > 2 ? a.resultLines[2] : a.raw;
        return a.resultLines.size() > 1 && a.resultLines[1] == kFailed;
      }
    }
  }
};

TEST_F(FilePowersTest, EveryRoadIsRefusedEveryForm) {
  ScopedEnv mark("FOLIO_PROBE_MARK", Mark());
  const char16_t* const statements[] = {
      u"ATTACH '{file}' AS p",
      u"{fn ATTACH '{file}' AS p}",
      u"{oj attach database '{file}' as p}",
      u"{call ATTACH '{file}' AS p}",
      u"/* x */ {FN attach '{file}' as p}",
      u"{fn DETACH main}",
      u"{oj detach database main}",
      u"{fn VACUUM INTO '{file}'}",
      u"{call vacuum main into '{file}'}",
      u"{oj VACUUM INTO 'file:{file}'}",
      // What the text check cannot read, the engine refuses all the same.
      u"select blob_export(x'41', '{file}')",
      u"select {fn blob_export(x'41', '{file}')}",
      u"select load_extension('{lib}')",
      u"select fts3_tokenizer('simple')",
      u"select fts3_tokenizer('evil', x'4141414141414141')",
  };
  const char* const roads[] = {"ExecSQL", "named statement", "SelectSQL", "InsertSQL", "UpdateSQL"};
  for (int road = 0; road < 5; ++road) {
    for (const char16_t* statement : statements) {
      const std::u16string sql = Filled(statement);
      std::string said;
      EXPECT_TRUE(Refused(road, sql, &said)) << roads[road] << ": " << Utf8(sql) << ": " << said;
      // Said as the text check says it, or as the engine does.
      EXPECT_TRUE(said.find("30302") != std::string::npos || said.find("attach or detach") != std::string::npos ||
                  said.find("not authorized") != std::string::npos)
          << roads[road] << ": " << Utf8(sql) << ": " << said;
      EXPECT_FALSE(std::filesystem::exists(Made())) << roads[road] << ": " << Utf8(sql);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Mark()));
  EXPECT_EQ(1, Rows(u"where id = 'u' and qty = 1"));
  EXPECT_EQ(0, Rows(u"where id = 'n'"));
}

}  // namespace
}  // namespace folio::localdb::testing
