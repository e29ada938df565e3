// What the local database's SQL may name beyond the database it is
// connected to: ATTACH (and its undoing, DETACH) opens or makes any file
// as a database, and VACUUM INTO writes one. A page that may not name
// files is refused such statements.
#pragma once

#include <string_view>

namespace folio::localdb {

// Whether a statement of `sql` (statements are separated by ";"; quoted
// texts, quoted names and comments are read as SQLite reads them) begins
// with ATTACH or DETACH, or is a VACUUM with INTO.
bool StatementsNameFiles(std::u16string_view sql);

}  // namespace folio::localdb
