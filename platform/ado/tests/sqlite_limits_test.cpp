// The SQLite engine's limits on every connection: what SQL may do on a
// SQLite database whatever its text looks like (ODBC escapes, comments,
// case, nesting, triggers, views, common table expressions), and what a
// connection string may make the driver do as it connects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ado_test_support.h"

namespace folio::ado::testing {
namespace {

// What the engine made of a text.
enum class Verdict {
  kRuns,
  kRefused,         // by the authorizer or a limit of the engine
  kNoSuchFunction,  // the library has no such function at all
};

const char* Name(Verdict verdict) {
  switch (verdict) {
    case Verdict::kRuns: return "runs";
    case Verdict::kRefused: return "refused";
    case Verdict::kNoSuchFunction: return "no such function";
  }
  return "?";
}

std::u16string Replaced(std::u16string text, std::u16string_view what, std::u16string_view with) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// One case: statements run in order (the last is the one judged, the
// earlier ones set it up), then the clean-up, whose outcome is not judged.
struct SqlCase {
  std::vector<std::u16string> statements;
  Verdict verdict;
  std::vector<std::u16string> cleanUp = {};
};

class SqliteLimitsTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    std::ofstream(Secret()) << "the user's secret";
  }

  std::string Secret() const { return DatabasePath("secret.txt"); }
  // A file no SQL may make.
  std::string Made(int n) const { return DatabasePath("made" + std::to_string(n) + ".db"); }
  std::string Mark() const { return DatabasePath("loaded.mark"); }

  // The placeholders of a case's text: {file} a file no SQL may make,
  // {secret} a file of the user's, {lib} a library that leaves a mark.
  std::u16string Filled(std::u16string_view text, int n) const {
    std::u16string sql(text);
    sql = Replaced(sql, u"{file}", core::Utf8ToUtf16(Made(n)));
    sql = Replaced(sql, u"{secret}", core::Utf8ToUtf16(Secret()));
    return Replaced(sql, u"{lib}", core::Utf8ToUtf16(FOLIO_PROBE_EXTENSION));
  }

  Verdict Judge(_Connection* connection, const std::u16string& sql) {
    if (Run(connection, sql)) return Verdict::kRuns;
    const std::u16string error = LastErrorText();
    if (error.find(u"no such function") != std::u16string::npos) return Verdict::kNoSuchFunction;
    if (error.find(u"not authorized") != std::u16string::npos ||
        error.find(u"authorization denied") != std::u16string::npos ||
        error.find(u"too many attached databases") != std::u16string::npos ||
        error.find(u"unsafe use of") != std::u16string::npos)
      return Verdict::kRefused;
    ADD_FAILURE() << Utf8(sql) << ": failed otherwise: " << Utf8(error);
    return Verdict::kRuns;
  }

  // Runs every case on one connection, each judged by what the engine
  // answered; then no file the SQL named was made, no library was loaded.
  void Check(const std::vector<SqlCase>& cases) {
    ScopedEnv mark("FOLIO_PROBE_MARK", Mark());
    ComPtr<_Connection> connection = OpenSqlite();
    ASSERT_TRUE(Run(connection.get(), u"create table if not exists t(a integer, b text)"));
    ASSERT_TRUE(Run(connection.get(), u"create table if not exists log(x)"));
    ASSERT_TRUE(Run(connection.get(), u"insert into t values(1, 'one'), (2, 'two')"));
    int n = 0;
    for (const SqlCase& c : cases) {
      ++n;
      Verdict verdict = Verdict::kRuns;
      std::string trace;
      for (const std::u16string& statement : c.statements) {
        const std::u16string sql = Filled(statement, n);
        trace += Utf8(sql) + " / ";
        verdict = Judge(connection.get(), sql);
        if (verdict != Verdict::kRuns) break;
      }
      EXPECT_EQ(Name(c.verdict), std::string(Name(verdict))) << trace << Utf8(LastErrorText());
      for (const std::u16string& statement : c.cleanUp) Run(connection.get(), Filled(statement, n));
      EXPECT_FALSE(std::filesystem::exists(Made(n))) << trace;
    }
    EXPECT_FALSE(std::filesystem::exists(Mark()));
    EXPECT_EQ(2, Count(connection.get(), u"t"));
  }
};

// Statements that reach other files: whatever form the text takes, the
// engine refuses them.
const char16_t* const kFileStatements[] = {
    u"ATTACH '{file}' AS p",
    u"attach database '{file}' as p",
    u"AtTaCh DaTaBaSe \"{file}\" aS p",
    u"ATTACH 'file:{file}?mode=rwc' AS p",
    u"ATTACH ':memory:' AS p",
    u"attach 'file::memory:?cache=shared' as p",
    u"ATTACH '{file}' || '' AS p",
    u"DETACH p",
    u"detach database main",
    u"VACUUM INTO '{file}'",
    u"vacuum main into '{file}'",
    u"VACUUM INTO 'file:{file}'",
    u"VaCuUm \"main\" InTo '{file}'",
};

// The forms a statement may come in; the SQLite driver strips the ODBC
// escapes before SQLite sees the text. (A command is one statement: the
// driver refuses a text with a second one, or with a ";" in a comment,
// whatever it is.)
const char16_t* const kStatementForms[] = {
    u"{s}",
    u"   \t\r\n{s}",
    u"{s};",
    u"/* a comment */ {s}",
    u"-- a comment\n{s}",
    u"{fn {s}}",
    u"{FN {s}}",
    u"{ fn {s} }",
    u"{oj {s}}",
    u"{call {s}}",
};

// Functions that load code, touch code pointers or read and write files.
const struct {
  const char16_t* call;
  Verdict verdict;
} kFileFunctions[] = {
    {u"load_extension('{lib}')", Verdict::kRefused},
    {u"load_extension('{lib}', 'sqlite3_extension_init')", Verdict::kRefused},
    {u"LOAD_EXTENSION('{lib}')", Verdict::kRefused},
    {u"fts3_tokenizer('simple')", Verdict::kRefused},
    {u"fts3_tokenizer('evil', x'4141414141414141')", Verdict::kRefused},
    {u"Fts3_Tokenizer('porter')", Verdict::kRefused},
    // The SQLite driver's own, added as it connects.
    {u"blob_import('{secret}')", Verdict::kRefused},
    {u"blob_export(x'41', '{file}')", Verdict::kRefused},
    {u"BLOB_EXPORT('x', '{file}')", Verdict::kRefused},
    // The shell's, which the library does not have.
    {u"readfile('{secret}')", Verdict::kNoSuchFunction},
    {u"writefile('{file}', 'x')", Verdict::kNoSuchFunction},
    {u"edit('x')", Verdict::kNoSuchFunction},
};

// Where a function call may stand: {e} is the call.
const char16_t* const kCallForms[] = {
    u"select {e}",
    u"SELECT {e} AS x",
    u"select {fn {e}}",
    u"select (select (select {e}))",
    u"select * from t where a = {e}",
    u"select a from t order by {e}",
    u"select case when 1 then {e} end",
    u"select 1 union all select {e}",
    u"values({e})",
    u"with c(x) as (select {e}) select x from c",
    u"with recursive c(x) as (select 1 union all select {e} from c limit 2) select x from c",
    u"select/**/{e}",
    u"insert into log(x) values({e})",
    u"update t set b = {e} where a = 99",
    u"delete from t where a = {e} and a = 99",
    u"{call select {e}}",
    u"explain select {e}",
};

TEST_F(SqliteLimitsTest, StatementsThatReachOtherFilesAreRefusedInEveryForm) {
  std::vector<SqlCase> cases;
  for (const char16_t* statement : kFileStatements)
    for (const char16_t* form : kStatementForms)
      cases.push_back({{Replaced(form, u"{s}", statement)}, Verdict::kRefused});
  // Explained, an ATTACH is compiled (and refused); a VACUUM INTO is
  // compiled to one step that would attach its file when run, which
  // explaining does not.
  cases.push_back({{u"explain ATTACH '{file}' AS p"}, Verdict::kRefused});
  cases.push_back({{u"explain VACUUM INTO '{file}'"}, Verdict::kRuns});
  Check(cases);
}

TEST_F(SqliteLimitsTest, FunctionsThatLoadCodeOrTouchFilesAreRefusedWhereverTheyStand) {
  std::vector<SqlCase> cases;
  for (const auto& function : kFileFunctions) {
    for (const char16_t* form : kCallForms)
      cases.push_back({{Replaced(form, u"{e}", function.call)}, function.verdict});
    // In a trigger, a view, a constraint: refused when the statement that
    // runs them is compiled.
    const std::u16string call = function.call;
    cases.push_back({{u"create temp trigger tg after insert on log begin select " + call + u"; end",
                      u"insert into log values(1)"},
                     function.verdict,
                     {u"drop trigger tg", u"delete from log"}});
    cases.push_back({{u"create temp view vw as select " + call + u" as x", u"select * from vw"},
                     function.verdict,
                     {u"drop view vw"}});
    cases.push_back({{u"create temp table ck(a check (" + call + u" is not null or 1))", u"insert into ck values(1)"},
                     function.verdict,
                     {u"drop table ck"}});
  }
  Check(cases);
}

// A pragma that reads answers; of those that set something, only the
// page's own settings run.
TEST_F(SqliteLimitsTest, PragmasThatChangeTheEngineOrNameFilesAreRefused) {
  const struct {
    const char16_t* pragma;
    Verdict verdict;
  } pragmas[] = {
      {u"journal_mode", Verdict::kRuns},
      {u"main.journal_mode", Verdict::kRuns},
      {u"table_info(t)", Verdict::kRuns},
      {u"table_info('t')", Verdict::kRuns},
      {u"main.table_xinfo(t)", Verdict::kRuns},
      {u"index_list(t)", Verdict::kRuns},
      {u"foreign_key_list(t)", Verdict::kRuns},
      {u"integrity_check", Verdict::kRuns},
      {u"quick_check(5)", Verdict::kRuns},
      {u"database_list", Verdict::kRuns},
      {u"compile_options", Verdict::kRuns},
      {u"function_list", Verdict::kRuns},
      {u"trusted_schema", Verdict::kRuns},
      {u"writable_schema", Verdict::kRuns},
      {u"temp_store_directory", Verdict::kRuns},
      {u"foreign_keys = on", Verdict::kRuns},
      {u"foreign_keys=OFF", Verdict::kRuns},
      {u"defer_foreign_keys = 1", Verdict::kRuns},
      {u"user_version = 7", Verdict::kRuns},
      {u"main.user_version=8", Verdict::kRuns},
      {u"application_id = 5", Verdict::kRuns},
      {u"recursive_triggers = 1", Verdict::kRuns},
      {u"case_sensitive_like = 0", Verdict::kRuns},
      {u"busy_timeout = 100", Verdict::kRuns},
      {u"query_only = 0", Verdict::kRuns},
      {u"optimize", Verdict::kRuns},
      {u"shrink_memory", Verdict::kRuns},
      {u"journal_mode = wal", Verdict::kRefused},
      {u"main.journal_mode=OFF", Verdict::kRefused},
      {u"journal_mode(memory)", Verdict::kRefused},
      {u"writable_schema = 1", Verdict::kRefused},
      {u"WRITABLE_SCHEMA=ON", Verdict::kRefused},
      {u"trusted_schema = 1", Verdict::kRefused},
      {u"mmap_size = 268435456", Verdict::kRefused},
      {u"temp_store_directory = '{file}'", Verdict::kRefused},
      {u"hard_heap_limit = 1", Verdict::kRefused},
      {u"soft_heap_limit = 1", Verdict::kRefused},
      {u"threads = 8", Verdict::kRefused},
      {u"cache_size = -2000000", Verdict::kRefused},
      {u"synchronous = off", Verdict::kRefused},
      {u"locking_mode = exclusive", Verdict::kRefused},
      {u"page_size = 512", Verdict::kRefused},
      {u"auto_vacuum = full", Verdict::kRefused},
      {u"encoding = 'UTF-16le'", Verdict::kRefused},
      {u"schema_version = 99", Verdict::kRefused},
      {u"empty_result_callbacks = 0", Verdict::kRefused},
      {u"full_column_names = 1", Verdict::kRefused},
      {u"short_column_names = 0", Verdict::kRefused},
      {u"count_changes = 1", Verdict::kRefused},
      {u"cell_size_check = 1", Verdict::kRefused},
      {u"legacy_alter_table = 1", Verdict::kRefused},
      {u"journal_size_limit = 1", Verdict::kRefused},
      {u"wal_autocheckpoint = 1", Verdict::kRefused},
      {u"secure_delete = 0", Verdict::kRefused},
      {u"temp_store = memory", Verdict::kRefused},
      {u"max_page_count = 10", Verdict::kRefused},
      {u"cache_spill = 0", Verdict::kRefused},
      {u"fullfsync = 1", Verdict::kRefused},
  };
  const char16_t* const forms[] = {u"pragma {p}", u"PRAGMA {p};", u"/* c */ Pragma {p}", u"{fn PRAGMA {p}}"};
  std::vector<SqlCase> cases;
  for (const auto& p : pragmas)
    for (const char16_t* form : forms) cases.push_back({{Replaced(form, u"{p}", p.pragma)}, p.verdict});
  // The table-valued forms read.
  cases.push_back({{u"select name from pragma_table_info('t')"}, Verdict::kRuns});
  cases.push_back({{u"select * from pragma_index_list('t')"}, Verdict::kRuns});
  Check(cases);
}

// What a page's SQL does with its own database runs as before: the limits
// take nothing of it.
TEST_F(SqliteLimitsTest, APagesOwnWorkRuns) {
  const std::vector<SqlCase> cases = {
      {{u"select 1"}, Verdict::kRuns},
      {{u"select count(*), group_concat(b), max(a) from t"}, Verdict::kRuns},
      {{u"insert into log values(1)"}, Verdict::kRuns},
      {{u"update log set x = upper(x) where x = 9"}, Verdict::kRuns},
      {{u"delete from log"}, Verdict::kRuns},
      {{u"select abs(-1), coalesce(null, 1), ifnull(null, 2), iif(1, 2, 3), nullif(1, 1), likely(1)"},
       Verdict::kRuns},
      {{u"select length('x'), lower('X'), substr('abc', 2), replace('a', 'a', 'b'), trim(' x '), instr('ab', 'b')"},
       Verdict::kRuns},
      {{u"select printf('%d', 5), format('%s', 'x'), quote('x'), hex(randomblob(4)), zeroblob(2), typeof(1)"},
       Verdict::kRuns},
      {{u"select date('now'), time('now'), datetime('now'), julianday('now'), strftime('%Y', 'now'), unixepoch()"},
       Verdict::kRuns},
      {{u"select json_extract('{\"a\": 1}', '$.a'), json_array(1, 2), json_object('a', 1), json_valid('{}')"},
       Verdict::kRuns},
      {{u"select value from json_each('[1, 2]')"}, Verdict::kRuns},
      {{u"select round(pi(), 2), sqrt(4), power(2, 3)"}, Verdict::kRuns},
      {{u"select a, row_number() over (order by a), sum(a) over () from t"}, Verdict::kRuns},
      {{u"select sqlite_version(), changes(), total_changes(), last_insert_rowid()"}, Verdict::kRuns},
      {{u"select {fn upper('x')}, {d '2024-01-31'}"}, Verdict::kRuns},
      {{u"with recursive c(x) as (select 1 union all select x + 1 from c where x < 5) select sum(x) from c"},
       Verdict::kRuns},
      {{u"create temp table x1(a integer primary key, b text unique, c default (upper('d')) check (length(b) < 9))",
        u"insert into x1(b) values('x') on conflict(b) do update set c = 'e'", u"select * from x1"},
       Verdict::kRuns,
       {u"drop table x1"}},
      {{u"create temp table x2(a)", u"alter table x2 rename to x3", u"alter table x3 add column b",
        u"alter table x3 rename column b to c", u"alter table x3 drop column c"},
       Verdict::kRuns,
       {u"drop table x3"}},
      {{u"create temp view v1 as select upper(b) as u from t", u"select * from v1"}, Verdict::kRuns, {u"drop view v1"}},
      {{u"create temp trigger tr after insert on log begin update t set b = upper(b) where a = new.x; end",
        u"insert into log values(2)", u"select b from t where a = 2"},
       Verdict::kRuns,
       {u"drop trigger tr", u"update t set b = 'two' where a = 2", u"delete from log"}},
      {{u"create index ti on t(a)", u"reindex ti", u"analyze", u"drop index ti"}, Verdict::kRuns},
      {{u"create virtual table temp.f5 using fts5(body)", u"insert into f5 values('the quick fox')",
        u"select highlight(f5, 0, '[', ']'), bm25(f5) from f5 where f5 match 'quick'"},
       Verdict::kRuns,
       {u"drop table f5"}},
      {{u"create virtual table temp.f4 using fts4(body)", u"insert into f4 values('the quick fox')",
        u"select snippet(f4), offsets(f4), matchinfo(f4) from f4 where f4 match 'quick'"},
       Verdict::kRuns,
       {u"drop table f4"}},
      {{u"create virtual table temp.r using rtree(id, x0, x1)", u"insert into r values(1, 0, 1)",
        u"select id from r where x0 < 2"},
       Verdict::kRuns,
       {u"drop table r"}},
      {{u"savepoint s1", u"insert into log values(3)", u"rollback to s1", u"release s1"}, Verdict::kRuns},
      // VACUUM rebuilds the database through a private temporary one of
      // its own, which the limits leave it.
      {{u"vacuum"}, Verdict::kRuns},
      {{u"VACUUM main"}, Verdict::kRuns},
      {{u"{fn vacuum}"}, Verdict::kRuns},
      {{u"explain query plan select * from t where a = 1"}, Verdict::kRuns},
  };
  Check(cases);
}

// A connection string's values cannot add attributes of their own, and a
// string names no library for the driver to load, whichever attribute or
// argument carries it: nothing is loaded, and the refusal names the
// attribute.
TEST_F(SqliteLimitsTest, NoConnectionStringLoadsALibrary) {
  ScopedEnv mark("FOLIO_PROBE_MARK", Mark());
  DefineDataSource("folio_limits");
  const std::u16string lib = core::Utf8ToUtf16(FOLIO_PROBE_EXTENSION);
  const std::u16string db = core::Utf8ToUtf16(DatabasePath());
  const struct {
    std::u16string text, user, password;
    const char16_t* named;
  } cases[] = {
      {u"Driver=SQLite3;Database=" + db + u";LoadExt=" + lib, u"", u"", u"\"LoadExt\""},
      {u"Driver=SQLite3;Database=:memory:;Timeout={5;LoadExt=" + lib + u";x=}", u"", u"", u"\"Timeout\""},
      {u"Driver=SQLite3;Database={" + db + u";LoadExt=" + lib + u";x=}", u"", u"", u"\"Database\""},
      {u"Driver={SQLite3;LoadExt=" + lib + u";x=};Database=:memory:", u"", u"", u"\"Driver\""},
      {u"Driver=SQLite3;Database=:memory:;UID={a;LoadExt=" + lib + u";b=}", u"", u"", u"\"UID\""},
      {u"Driver=SQLite3;Database=:memory:;PWD={a;LoadExt=" + lib + u";b=}", u"", u"", u"\"PWD\""},
      {u"Driver=SQLite3;Database=:memory:", u"u;LoadExt=" + lib + u";y=", u"", u"\"UID\""},
      {u"Driver=SQLite3;Database=:memory:", u"", u"p;LoadExt=" + lib + u";y=", u"\"PWD\""},
      {u"DSN=folio_limits;Timeout={1;LoadExt=" + lib + u"}", u"", u"", u"\"Timeout\""},
      {u"folio_limits;LoadExt=" + lib, u"", u"", u"\"folio_limits\""},
      {u"DSN={folio_limits;LoadExt=" + lib + u"}", u"", u"", u"\"DSN\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.text) + " user " + Utf8(c.user) + " password " + Utf8(c.password));
    ComPtr<_Connection> connection = NewConnection();
    EXPECT_TRUE(FAILED(connection->Open(Bstr(c.text), Bstr(c.user), Bstr(c.password), adConnectUnspecified)));
    EXPECT_NE(std::u16string::npos, LastErrorText().find(c.named)) << Utf8(LastErrorText());
    EXPECT_FALSE(std::filesystem::exists(Mark()));
  }
  // The data source itself opens, braces and all, where they are plain.
  ComPtr<_Connection> connection = Open(u"DSN={folio_limits};Timeout=1000");
  EXPECT_EQ(1, FirstValue(connection.get(), u"select 1").lVal);
}

// A private temporary database is the one a page's ATTACH may make (it
// is what VACUUM uses); it takes the one place, and names no file.
TEST_F(SqliteLimitsTest, ThePrivateTemporaryDatabaseIsTheOneAttached) {
  Check({
      {{u"attach '' as scratch", u"create table scratch.s(a)", u"insert into scratch.s values(1)",
        u"select count(*) from scratch.s"},
       Verdict::kRuns},
      {{u"attach '' as second"}, Verdict::kRefused},
      {{u"detach scratch"}, Verdict::kRefused},
  });
}

}  // namespace
}  // namespace folio::ado::testing
