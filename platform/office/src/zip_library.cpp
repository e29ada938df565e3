#include "zip_library.h"

namespace folio::office {

namespace {

bool Load(ZipLibrary* table) { return FOLIO_SYSTEM_LIBRARY_FILL(table, "libzip.so.4", FOLIO_ZIP_CALLS); }

}  // namespace

const ZipLibrary* Zip() { return core::SystemLibraryTable<ZipLibrary, Load>(); }

}  // namespace folio::office
