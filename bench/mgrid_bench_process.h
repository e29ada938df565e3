// A benchmark process of the multi-row grid: a home of its own, the
// apartment entered and the data set's server registered.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "com/com.h"

namespace folio::mgrid::bench {

// FOLIO_HOME set to a fresh directory (kept in `home`); false when the
// directory or the server cannot be had.
inline bool StartProcess(std::string& home) {
  std::string pattern = (std::filesystem::temp_directory_path() / "folio-mgrid-bench-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  if (!made) return false;
  home = made;
  ::setenv("FOLIO_HOME", home.c_str(), 1);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  return SUCCEEDED(com::RegisterServerLibrary(QVDATASET_LIBRARY));
}

}  // namespace folio::mgrid::bench
