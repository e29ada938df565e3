// The data-access objects against the plain ODBC calls they stand on, on a
// SQLite file made for the run:
//   Read: 100,000 rows x 6 columns (integer, text, double, date, text,
//         bigint), every value read: ADO Execute and a walk of the record
//         set reading each field's Value, against SQLExecDirect, SQLFetch
//         and SQLGetData into the values' own types.
//   Insert: 10,000 inserts of 4 bound parameters in one transaction: one
//         ADO Command whose parameter values change per row, against one
//         prepared ODBC statement executed per row.
// Counters: rows per second. AdoOverOdbcRead and AdoOverOdbcInsert run the
// two sides of each pair in turn and print their ratio: the figures to watch.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "com/activation.h"
#include "com/apartment.h"
#include "com/ptr.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "paired.h"

#include "odbc.h"  // the driver manager's headers, as the data-access objects include them

using namespace folio;
using com::ComPtr;
using core::Bstr;
using core::Variant;

namespace {

constexpr int kRows = 100000;
constexpr int kInserts = 10000;

// The run's folder: FOLIO_HOME for the registry and the database file.
struct Setup {
  std::string dir;
  std::u16string connectionString;
  Setup() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-adobench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    ::setenv("FOLIO_HOME", dir.c_str(), 1);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ado::RegisterClasses();
    connectionString = core::Utf8ToUtf16("Driver=SQLite3;Database=" + dir + "/bench.db");
    ComPtr<_Connection> c = Open();
    Exec(c.get(), u"create table t(id integer, name varchar(40), price double, day date, memo varchar(60), "
                  u"big bigint)");
    Exec(c.get(), u"create table ins(id integer, name varchar(40), price double, day date)");
    Exec(c.get(),
         u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
         u"insert into t select i, 'name of row ' || i, i * 1.25, date('2024-01-01', '+' || (i % 365) || ' days'), "
         u"'a memo of some length for row ' || i, i * 1000003 from n");
  }
  ~Setup() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  ComPtr<_Connection> Open() const {
    ComPtr<_Connection> c;
    com::CreateInstance(CLSID_Connection, &c);
    c->Open(Bstr(connectionString), nullptr, nullptr, adConnectUnspecified);
    return c;
  }
  static void Exec(_Connection* c, std::u16string_view sql) {
    ComPtr<_Command> command;
    com::CreateInstance(CLSID_Command, &command);
    command->putref_ActiveConnection(c);
    command->put_CommandText(Bstr(sql));
    ComPtr<_Recordset> none;
    command->Execute(nullptr, nullptr, LONG(adCmdText) | adExecuteNoRecords, none.put());
  }
};

const Setup& TheSetup() {
  static const Setup setup;
  return setup;
}

// One read of the table through a command and its record set; the values read.
long long AdoReadOnce(_Connection* c) {
  ComPtr<_Command> command;
  com::CreateInstance(CLSID_Command, &command);
  command->putref_ActiveConnection(c);
  command->put_CommandText(Bstr(u"select id, name, price, day, memo, big from t"));
  ComPtr<_Recordset> rows;
  if (FAILED(command->Execute(nullptr, nullptr, adCmdText, rows.put()))) return -1;
  ComPtr<Fields> fields;
  rows->get_Fields(fields.put());
  std::vector<ComPtr<Field>> columns(6);
  for (int i = 0; i < 6; ++i) fields->get_Item(Variant(i), columns[i].put());
  long long values = 0;
  VARIANT_BOOL eof = VARIANT_FALSE;
  for (rows->get_EOF(&eof); !eof; rows->MoveNext(), rows->get_EOF(&eof)) {
    for (auto& field : columns) {
      Variant value;
      field->get_Value(&value);
      benchmark::DoNotOptimize(value.llVal);
      ++values;
    }
  }
  return values;
}

void AdoRead(benchmark::State& state) {
  ComPtr<_Connection> c = TheSetup().Open();
  long long values = 0;
  for (auto _ : state) {
    const long long read = AdoReadOnce(c.get());
    if (read < 0) return state.SkipWithError("execute failed");
    values += read;
  }
  state.counters["rows/s"] = benchmark::Counter(double(values) / 6, benchmark::Counter::kIsRate);
}
BENCHMARK(AdoRead)->Unit(benchmark::kMillisecond);

struct OdbcConnection {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  OdbcConnection() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::u16string cs = TheSetup().connectionString;
    SQLDriverConnectW(dbc, nullptr, cs.data(), SQLSMALLINT(cs.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  }
  ~OdbcConnection() {
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

// One read of the table by the plain calls; the rows read.
long long OdbcReadOnce(const OdbcConnection& c) {
  long long rowsRead = 0;
  SQLHSTMT stmt;
  SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &stmt);
  std::u16string sql = u"select id, name, price, day, memo, big from t";
  SQLExecDirectW(stmt, sql.data(), SQLINTEGER(sql.size()));
  SQLINTEGER id;
  SQLDOUBLE price;
  SQL_DATE_STRUCT day;
  SQLBIGINT big;
  char16_t text[256];
  SQLLEN ind;
  while (SQL_SUCCEEDED(SQLFetch(stmt))) {
    SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &ind);
    SQLGetData(stmt, 2, SQL_C_WCHAR, text, sizeof text, &ind);
    std::u16string name(text, size_t(ind / 2));
    SQLGetData(stmt, 3, SQL_C_DOUBLE, &price, 0, &ind);
    SQLGetData(stmt, 4, SQL_C_TYPE_DATE, &day, 0, &ind);
    SQLGetData(stmt, 5, SQL_C_WCHAR, text, sizeof text, &ind);
    std::u16string memo(text, size_t(ind / 2));
    SQLGetData(stmt, 6, SQL_C_SBIGINT, &big, 0, &ind);
    benchmark::DoNotOptimize(name.data());
    benchmark::DoNotOptimize(memo.data());
    ++rowsRead;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return rowsRead;
}

void OdbcRead(benchmark::State& state) {
  OdbcConnection c;
  long long rowsRead = 0;
  for (auto _ : state) rowsRead += OdbcReadOnce(c);
  state.counters["rows/s"] = benchmark::Counter(double(rowsRead), benchmark::Counter::kIsRate);
}
BENCHMARK(OdbcRead)->Unit(benchmark::kMillisecond);

// The two reads in turn on the thread's processor time: the figure to watch.
void AdoOverOdbcRead(benchmark::State& state) {
  ComPtr<_Connection> ado = TheSetup().Open();
  OdbcConnection odbc;
  bench::Alternate(
      state,
      [&] {
        long long read = 0;
        const double seconds = bench::TimeOf(bench::Clock::Thread, [&] { read = AdoReadOnce(ado.get()); });
        return read == kRows * 6 ? seconds : -1;
      },
      [&] {
        long long read = 0;
        const double seconds = bench::TimeOf(bench::Clock::Thread, [&] { read = OdbcReadOnce(odbc); });
        return read == kRows ? seconds : -1;
      },
      {"ado_ms", "odbc_ms", "ratio"});
}
BENCHMARK(AdoOverOdbcRead)->Unit(benchmark::kMillisecond)->MinTime(3);

// kInserts rows inserted by one command in one transaction; false when one fails.
bool AdoInsertOnce(_Connection* c) {
  Setup::Exec(c, u"delete from ins");
  LONG level = 0;
  c->BeginTrans(&level);
  ComPtr<_Command> command;
  com::CreateInstance(CLSID_Command, &command);
  command->putref_ActiveConnection(c);
  command->put_CommandText(Bstr(u"insert into ins values(?, ?, ?, ?)"));
  ComPtr<Parameters> list;
  command->get_Parameters(list.put());
  ComPtr<_Parameter> p[4];
  const LONG types[4] = {adInteger, adVarChar, adDouble, adDBDate};
  for (int i = 0; i < 4; ++i) {
    command->CreateParameter(Bstr(u"p"), types[i], adParamInput, 40, Variant(), p[i].put());
    list->Append(p[i].get());
  }
  bool ok = true;
  for (int i = 0; i < kInserts && ok; ++i) {
    p[0]->put_Value(Variant(i));
    p[1]->put_Value(Variant(u"name of row " + core::FormatInt(i)));
    p[2]->put_Value(Variant(i * 1.25));
    Variant day;
    day.vt = VT_DATE, day.date = 45000 + i % 365;
    p[3]->put_Value(day);
    ComPtr<_Recordset> none;
    ok = SUCCEEDED(command->Execute(nullptr, nullptr, LONG(adCmdText) | adExecuteNoRecords, none.put()));
  }
  c->CommitTrans();
  return ok;
}

void AdoInsert(benchmark::State& state) {
  ComPtr<_Connection> c = TheSetup().Open();
  long long inserted = 0;
  for (auto _ : state) {
    if (!AdoInsertOnce(c.get())) return state.SkipWithError("insert failed");
    inserted += kInserts;
  }
  state.counters["rows/s"] = benchmark::Counter(double(inserted), benchmark::Counter::kIsRate);
}
BENCHMARK(AdoInsert)->Unit(benchmark::kMillisecond);

// The same rows by one prepared statement executed per row.
bool OdbcInsertOnce(const OdbcConnection& c) {
  SQLHSTMT stmt;
  SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &stmt);
  std::u16string del = u"delete from ins";
  SQLExecDirectW(stmt, del.data(), SQLINTEGER(del.size()));
  SQLFreeStmt(stmt, SQL_CLOSE);
  SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  std::u16string sql = u"insert into ins values(?, ?, ?, ?)";
  SQLPrepareW(stmt, sql.data(), SQLINTEGER(sql.size()));
  SQLINTEGER id;
  char16_t name[64];
  SQLLEN nameLength = 0;
  SQLDOUBLE price;
  SQL_DATE_STRUCT day{2024, 1, 1};
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &id, 0, nullptr);
  SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 40, 0, name, sizeof name, &nameLength);
  SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &price, 0, nullptr);
  SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &day, 0, nullptr);
  bool ok = true;
  for (int i = 0; i < kInserts && ok; ++i) {
    id = i;
    std::u16string text = u"name of row " + core::FormatInt(i);
    std::copy(text.begin(), text.end(), name);
    nameLength = SQLLEN(text.size() * 2);
    price = i * 1.25;
    day.day = SQLUSMALLINT(1 + i % 28);
    ok = SQL_SUCCEEDED(SQLExecute(stmt));
  }
  SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_COMMIT);
  SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return ok;
}

void OdbcInsert(benchmark::State& state) {
  OdbcConnection c;
  long long inserted = 0;
  for (auto _ : state) {
    if (!OdbcInsertOnce(c)) return state.SkipWithError("insert failed");
    inserted += kInserts;
  }
  state.counters["rows/s"] = benchmark::Counter(double(inserted), benchmark::Counter::kIsRate);
}
BENCHMARK(OdbcInsert)->Unit(benchmark::kMillisecond);

// The two inserts in turn on the thread's processor time (the commit's
// wait for the disk is the same on both sides and is not counted).
void AdoOverOdbcInsert(benchmark::State& state) {
  ComPtr<_Connection> ado = TheSetup().Open();
  OdbcConnection odbc;
  auto timed = [](auto insert) {
    bool ok = false;
    const double seconds = bench::TimeOf(bench::Clock::Thread, [&] { ok = insert(); });
    return ok ? seconds : -1;
  };
  bench::Alternate(
      state, [&] { return timed([&] { return AdoInsertOnce(ado.get()); }); },
      [&] { return timed([&] { return OdbcInsertOnce(odbc); }); }, {"ado_ms", "odbc_ms", "ratio"});
}
BENCHMARK(AdoOverOdbcInsert)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
