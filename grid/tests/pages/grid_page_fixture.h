// Pages with grids run by the real host: the servers registered in a
// temporary home, the class ids for OBJECT tags.
#pragma once

#include <cstdio>
#include <string>

#include "program_page_test.h"

namespace folio::grid::testing {

using folio::host::testing::Finished;
using folio::host::testing::ParamTag;
using folio::host::testing::WriteFile;

inline constexpr const char* kGridClsid = "EA8B6EE6-3DD8-4534-B4BB-27148CF0042B";
inline constexpr const char* kDataSetClsid = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";

// What a reader of book_check.py ("openpyxl", "xlrd" or "libreoffice")
// lists for a book the page's export wrote.
inline std::string BookListing(const std::string& reader, const std::string& path) {
  const std::string command =
      "/usr/bin/python3 '" + std::string(OFFICE_FIXTURES) + "/../book_check.py' " + reader + " '" + path + "'";
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

class GridPageFixture : public folio::host::testing::ProgramPageTest {
 protected:
  GridPageFixture() : ProgramPageTest({FOLIO_SERVER_QvGrid, FOLIO_SERVER_QvDataSet}) {}
};

}  // namespace folio::grid::testing
