#include "sqlite_extensions.h"

#include <sqlite3.h>

#include "core/system_library.h"

namespace folio::ado {

namespace {

// The library the SQLite driver is linked with: loaded by its name, it is
// the one copy the driver uses too.
constexpr char kSqliteLibrary[] = "libsqlite3.so.0";

#define FOLIO_SQLITE_CALLS(X) X(sqlite3_auto_extension) X(sqlite3_enable_load_extension)
struct SqliteCalls {
  FOLIO_SQLITE_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};
bool LoadSqlite(SqliteCalls* calls) { return FOLIO_SYSTEM_LIBRARY_FILL(calls, kSqliteLibrary, FOLIO_SQLITE_CALLS); }
const SqliteCalls* Sqlite() { return core::SystemLibraryTable<SqliteCalls, LoadSqlite>(); }

// The notes of the watch on this thread, if any.
thread_local std::vector<sqlite3*>* t_opened = nullptr;

// Called by SQLite for every database opened in the process, on the thread
// that opens it.
int NoteOpened(sqlite3* db, const char**, const sqlite3_api_routines*) {
  if (t_opened) t_opened->push_back(db);
  return SQLITE_OK;
}

// Whether SQLite tells of each database opened from now on.
bool Watching() {
  static const bool watching = [] {
    const SqliteCalls* sqlite = Sqlite();
    return sqlite && sqlite->sqlite3_auto_extension(reinterpret_cast<void (*)()>(&NoteOpened)) == SQLITE_OK;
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

bool SqliteOpenings::TurnOffExtensionLoading() {
  if (m_opened.size() != 1) return false;
  // Off for both: sqlite3_load_extension() and the SQL function.
  return Sqlite()->sqlite3_enable_load_extension(m_opened.front(), 0) == SQLITE_OK;
}

}  // namespace folio::ado
