// The limits of the SQLite engine on every database this process opens,
// set as SQLite opens it, before the driver or any SQL text runs on it.
//
// SQL reaches a SQLite database from pages, and SQL can do more than read
// and write its tables: load a library (load_extension), hand out and call
// through code pointers (fts3_tokenizer), open or make other database files
// (ATTACH, VACUUM INTO), change how the engine works (pragmas), and, with
// the SQLite driver's own functions, read and write any file
// (blob_import, blob_export). Refusing spellings of such SQL misses the
// next spelling (ODBC escapes, comments, triggers, views); the engine's own
// settings and its authorizer, which SQLite asks about every action of
// every statement it compiles whatever its text, close them where they
// live:
//
// - extension loading off (the C call and the SQL function), the two-
//   argument fts3_tokenizer off, defensive mode on (no writable schema, no
//   raw page writes), schema contents untrusted (no function with side
//   effects in a view, trigger or default);
// - at most one attached database, and the authorizer lets ATTACH make
//   only a private temporary one (what VACUUM attaches for itself):
//   ATTACH and VACUUM INTO of a file, and DETACH, are refused;
// - of the functions, only the engine's own run (those it has when a
//   database is opened, before anyone adds theirs), less load_extension and
//   fts3_tokenizer: functions the driver or anyone else adds afterwards
//   (blob_import, blob_export, ...) are refused;
// - pragmas that read are answered, and of those that set something only
//   the ones that govern the page's own data and this connection's SQL
//   (foreign keys, triggers, LIKE, user_version, ...); the others (journal
//   and sync modes, memory maps, trusted_schema, writable_schema, temp
//   folders, heap limits, ...) are refused. The driver's own set-up
//   (journal mode, synchronous, foreign keys, column names as a data
//   source defines them) runs while it connects, before any page's SQL.
//
// The driver gives no access to its database handle: the handle is taken
// as SQLite opens it (an automatic extension of the process's SQLite
// library, which the driver shares).
#pragma once

#include <vector>

struct sqlite3;

namespace folio::ado {

// While it lives, the SQLite databases the calling thread opens are noted;
// the driver's own statements while it connects may set any pragma.
class SqliteOpenings {
 public:
  SqliteOpenings();
  ~SqliteOpenings();
  SqliteOpenings(const SqliteOpenings&) = delete;
  SqliteOpenings& operator=(const SqliteOpenings&) = delete;

  // Whether the one database opened meanwhile has the engine's limits, with
  // extension loading (which the SQLite driver turns back on as it
  // connects) turned off again. False when none was noted, or more than
  // one (whose handles may be gone), or a limit could not be set: the
  // connection cannot be vouched for.
  bool Sealed();

 private:
  std::vector<sqlite3*> m_opened;
  std::vector<sqlite3*>* m_outer = nullptr;  // the notes of an enclosing watch on this thread
};

}  // namespace folio::ado
