// Compiled on its own (never in a unity batch): the table's members are
// named as the calls.
#include "cups_library.h"

namespace folio::gdi {

namespace {

bool Load(CupsLibrary* table) { return FOLIO_SYSTEM_LIBRARY_FILL(table, "libcups.so.2", FOLIO_CUPS_CALLS); }

}  // namespace

const CupsLibrary* Cups() { return core::SystemLibraryTable<CupsLibrary, Load>(); }

}  // namespace folio::gdi
