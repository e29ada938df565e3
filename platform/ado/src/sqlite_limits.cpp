#include "sqlite_limits.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "core/ascii_text.h"
#include "core/system_library.h"
#include "core/wtext.h"

namespace folio::ado {

namespace {

// The library the SQLite driver is linked with: loaded by its name, it is
// the one copy the driver uses too.
constexpr char kSqliteLibrary[] = "libsqlite3.so.0";

#define FOLIO_SQLITE_CALLS(X)                                                                           \
  X(sqlite3_auto_extension)                                                                             \
  X(sqlite3_enable_load_extension)                                                                      \
  X(sqlite3_db_config) X(sqlite3_limit) X(sqlite3_set_authorizer) X(sqlite3_prepare_v2) X(sqlite3_step) \
      X(sqlite3_column_text) X(sqlite3_finalize)
struct SqliteCalls {
  FOLIO_SQLITE_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};
bool LoadSqlite(SqliteCalls* calls) { return FOLIO_SYSTEM_LIBRARY_FILL(calls, kSqliteLibrary, FOLIO_SQLITE_CALLS); }
const SqliteCalls* Sqlite() { return core::SystemLibraryTable<SqliteCalls, LoadSqlite>(); }

// A database attached for VACUUM's own use: the private temporary one an
// empty name makes. SQLite attaches it to rebuild the database, and
// nothing of it outlives the statement.
constexpr int kAttachedLimit = 1;

// --- The engine's own functions ----------------------------------------------

// The engine's functions that are no page's to call: the one that loads a
// library, and the one that answers (and, given two arguments, takes) the
// address of a tokenizer's code.
constexpr std::string_view kRefusedEngineFunctions[] = {"load_extension", "fts3_tokenizer"};

// The names of the functions SQLite defines itself, read from the first
// database opened, at the moment it opens (before anyone adds theirs);
// empty when they cannot be read, which refuses every function.
struct EngineFunctions {
  std::once_flag read;
  std::set<std::string, std::less<>> names;
};

EngineFunctions& Functions() {
  static EngineFunctions functions;
  return functions;
}

// The engine's functions that only its own statements call (ALTER TABLE
// rewrites the schema with them), which the function list leaves out: SQL
// of anyone else that names them gets "no such function".
constexpr std::string_view kInternalEngineFunctions[] = {
    "sqlite_rename_column", "sqlite_rename_table", "sqlite_rename_test", "sqlite_drop_column", "sqlite_rename_quotefix",
};

bool ReadEngineFunctions(sqlite3* db, std::set<std::string, std::less<>>* names) {
  const SqliteCalls* sqlite = Sqlite();
  sqlite3_stmt* statement = nullptr;
  if (sqlite->sqlite3_prepare_v2(db, "select distinct name from pragma_function_list", -1, &statement, nullptr) !=
      SQLITE_OK)
    return false;
  int step;
  while ((step = sqlite->sqlite3_step(statement)) == SQLITE_ROW)
    if (const unsigned char* name = sqlite->sqlite3_column_text(statement, 0))
      names->insert(core::ToLowerAscii(reinterpret_cast<const char*>(name)));
  sqlite->sqlite3_finalize(statement);
  for (std::string_view refused : kRefusedEngineFunctions) names->erase(std::string(refused));
  if (step != SQLITE_DONE || names->empty()) return false;
  names->insert(std::begin(kInternalEngineFunctions), std::end(kInternalEngineFunctions));
  return true;
}

bool MayCall(const char* function) {
  if (!function) return false;
  const std::set<std::string, std::less<>>& names = Functions().names;
  return names.find(core::ToLowerAscii(function)) != names.end();
}

// --- Pragmas -----------------------------------------------------------------

// Pragmas whose argument names what they report on (a table, an index, a
// schema) or bounds work on the page's own database: any argument.
constexpr std::string_view kReportingPragmas[] = {
    "collation_list",   "compile_options", "data_version",    "database_list",      "foreign_key_check",
    "foreign_key_list", "freelist_count",  "function_list",   "incremental_vacuum", "index_info",
    "index_list",       "index_xinfo",     "integrity_check", "module_list",        "optimize",
    "page_count",       "pragma_list",     "quick_check",     "table_info",         "table_list",
    "table_xinfo",      "wal_checkpoint",
};

// Pragmas that set something of the page's own data or of this
// connection's SQL, and nothing of the engine or the files: any value.
constexpr std::string_view kPageSettings[] = {
    "analysis_limit",      "application_id",     "automatic_index",    "busy_timeout",
    "case_sensitive_like", "defer_foreign_keys", "foreign_keys",       "ignore_check_constraints",
    "query_only",          "read_uncommitted",   "recursive_triggers", "reverse_unordered_selects",
    "user_version",
};

bool Listed(std::string_view name, std::span<const std::string_view> list) {
  return std::any_of(list.begin(), list.end(),
                     [&](std::string_view entry) { return core::StrIEqualAscii(name, entry); });
}

// A pragma without a value reads its setting (or does harmless work on
// the page's own database: shrink_memory, optimize); one with a value sets
// something, which only the page's own settings may.
bool MayRunPragma(const char* name, const char* value) {
  if (!name) return false;
  if (!value) return true;
  return Listed(name, kReportingPragmas) || Listed(name, kPageSettings);
}

// --- The authorizer ------------------------------------------------------------

// The notes of the watch on this thread, if any: the thread is connecting.
thread_local std::vector<sqlite3*>* t_opened = nullptr;

int Authorize(void*, int action, const char* first, const char* second, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
      // `first` is the file: only the private temporary database (empty
      // name) that VACUUM attaches; no file, no URI, no shared memory one.
      return first && *first == '\0' ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DETACH: return SQLITE_DENY;
    case SQLITE_FUNCTION: return MayCall(second) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
      // The driver's own set-up, while it connects, is not a page's SQL.
      if (t_opened) return SQLITE_OK;
      return MayRunPragma(first, second) ? SQLITE_OK : SQLITE_DENY;
    default: return SQLITE_OK;
  }
}

// Sets one on/off setting of the engine and reads it back.
bool Configure(sqlite3* db, int setting, int on) {
  int now = -1;
  return Sqlite()->sqlite3_db_config(db, setting, on, &now) == SQLITE_OK && now == on;
}

// Called by SQLite for every database opened in the process, on the thread
// that opens it, before the opener gets the handle. A database whose limits
// cannot be set does not open.
int LimitOpened(sqlite3* db, const char** error, const sqlite3_api_routines*) {
  const SqliteCalls* sqlite = Sqlite();
  EngineFunctions& functions = Functions();
  std::call_once(functions.read, [&] { ReadEngineFunctions(db, &functions.names); });
  bool limited = !functions.names.empty();
  limited &= Configure(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0);
  limited &= sqlite->sqlite3_enable_load_extension(db, 0) == SQLITE_OK;
  limited &= Configure(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0);
  limited &= Configure(db, SQLITE_DBCONFIG_DEFENSIVE, 1);
  limited &= Configure(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0);
  sqlite->sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, kAttachedLimit);
  limited &= sqlite->sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1) == kAttachedLimit;
  limited &= sqlite->sqlite3_set_authorizer(db, &Authorize, nullptr) == SQLITE_OK;
  if (!limited) {
    // The message is SQLite's to free: made by its allocator.
    if (error) *error = nullptr;
    return SQLITE_ERROR;
  }
  if (t_opened) t_opened->push_back(db);
  return SQLITE_OK;
}

// Whether SQLite limits each database opened from now on.
bool Watching() {
  static const bool watching = [] {
    const SqliteCalls* sqlite = Sqlite();
    return sqlite && sqlite->sqlite3_auto_extension(reinterpret_cast<void (*)()>(&LimitOpened)) == SQLITE_OK;
  }();
  return watching;
}

}  // namespace

SqliteOpenings::SqliteOpenings() {
  if (!Watching()) return;
  m_outer = t_opened;
  t_opened = &m_opened;
}

SqliteOpenings::~SqliteOpenings() {
  if (t_opened == &m_opened) t_opened = m_outer;
}

bool SqliteOpenings::Sealed() {
  if (m_opened.size() != 1) return false;
  // The driver turned loading on again (for the libraries a data source
  // may name): off for both, the C call and the SQL function.
  return Sqlite()->sqlite3_enable_load_extension(m_opened.front(), 0) == SQLITE_OK &&
         Configure(m_opened.front(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0);
}

}  // namespace folio::ado
