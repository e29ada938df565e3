// What the local database's SQL may name beyond the database it is
// connected to: ATTACH (and its undoing, DETACH) opens or makes any file
// as a database, and VACUUM INTO writes one. The engine refuses them on
// every connection (the data-access layer's SQLite limits), whatever the
// text looks like; this reading of the text finds them first, so that a
// page is told why, with the local database's own code, before anything of
// the text runs.
#pragma once

#include <string_view>

namespace folio::localdb {

// Whether a statement of `sql` (statements are separated by ";"; quoted
// texts, quoted names and comments are read as SQLite reads them, ODBC
// escapes as the driver strips them) begins with ATTACH or DETACH, or is a
// VACUUM with INTO.
bool StatementsNameFiles(std::u16string_view sql);

}  // namespace folio::localdb
