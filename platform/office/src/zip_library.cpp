#include "zip_library.h"

#include "core/system_library.h"

namespace folio::office {

namespace {

constexpr char kLibrary[] = "libzip.so.4";

bool Load(ZipLibrary* z) {
  void* library = core::LoadSystemLibrary(kLibrary);
  if (!library) return false;
  bool all = true;
#define FOLIO_ZIP_ENTRY(name) all &= core::SystemLibraryEntry(library, kLibrary, #name, &z->name);
  FOLIO_ZIP_CALLS(FOLIO_ZIP_ENTRY)
#undef FOLIO_ZIP_ENTRY
  return all;
}

}  // namespace

const ZipLibrary* Zip() { return core::SystemLibraryTable<ZipLibrary, Load>(); }

}  // namespace folio::office
