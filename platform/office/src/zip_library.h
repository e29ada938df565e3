// libzip, loaded when the first package (.xlsx or .ods book) is read rather
// than with the program: most runs read none, and libzip brings libcrypto
// and the bzip2 library with it, each loaded and relocated at every start.
#pragma once

#include <zip.h>

#include "core/system_library.h"

namespace folio::office {

// The calls the package reader makes, each by its own name.
#define FOLIO_ZIP_CALLS(X)                                                                                   \
  X(zip_discard) X(zip_error_fini) X(zip_error_init) X(zip_error_init_with_code) X(zip_error_strerror)       \
  X(zip_fclose) X(zip_file_get_error) X(zip_fopen_index) X(zip_fread) X(zip_get_name) X(zip_get_num_entries) \
  X(zip_name_locate) X(zip_open) X(zip_open_from_source) X(zip_source_buffer_create) X(zip_source_free)       \
  X(zip_stat_index) X(zip_stat_init) X(zip_strerror)

struct ZipLibrary {
  FOLIO_ZIP_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

// The library, loaded once and kept; null when it cannot be loaded or
// lacks a call (the reason on standard error).
const ZipLibrary* Zip();

// What a package that cannot be read for want of the library reports.
inline constexpr char kZipMissing[] = "the archive library (libzip) is not available";

}  // namespace folio::office
