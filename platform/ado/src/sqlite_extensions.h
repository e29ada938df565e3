// Extension loading of SQLite, off on every SQLite connection the
// data-access objects open. The SQLite driver turns it on for each
// connection it makes (to load the libraries its "LoadExt" item names) and
// leaves it on, so any SQL text could call load_extension() and have this
// process load and run a library of its choosing. The driver has no
// setting for it, and gives no access to its database handle: the handle
// is taken as SQLite opens it (an automatic extension of the process's
// SQLite library, which the driver shares), and loading is turned off on
// it once the driver has connected.
#pragma once

#include <vector>

struct sqlite3;

namespace folio::ado {

// While it lives, the SQLite databases the calling thread opens are noted.
class SqliteOpenings {
 public:
  SqliteOpenings();
  ~SqliteOpenings();
  SqliteOpenings(const SqliteOpenings&) = delete;
  SqliteOpenings& operator=(const SqliteOpenings&) = delete;

  // Turns extension loading off (the C call and the SQL function alike)
  // on the database opened meanwhile. False when none was noted, or more
  // than one (whose handles may be gone): the connection cannot be vouched
  // for.
  bool TurnOffExtensionLoading();

 private:
  std::vector<sqlite3*> m_opened;
  std::vector<sqlite3*>* m_outer = nullptr;  // the notes of an enclosing watch on this thread
};

}  // namespace folio::ado
