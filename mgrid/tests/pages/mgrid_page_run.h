// Pages with multi-row grids run by `folio run` in a home of their own,
// the grid's and the data set's servers registered.
#pragma once

#include <string>
#include <vector>

#include "program_page_test.h"

namespace folio::mgrid::testing {

using folio::host::testing::Finished;
using folio::host::testing::WriteFile;

class MGridPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  MGridPageTest() : ProgramPageTest({FOLIO_SERVER_QvMGrid, FOLIO_SERVER_QvDataSet}) {}
  // The page run; `input`, when given, is played by `--input`.
  Finished RunPage(const std::string& name, const std::string& body, const std::string& shot = "",
                   const std::string& input = "") {
    const std::string page = "<html><head><meta charset=\"windows-1252\"></head><body>\n" + body + "</body></html>\n";
    std::vector<std::string> more;
    if (!shot.empty()) more.insert(more.end(), {"--screenshot", shot});
    if (!input.empty()) more.insert(more.end(), {"--input", WriteFile(home.dir(), "input.txt", input)});
    return ProgramPageTest::RunPage(name, page, more);
  }
};

}  // namespace folio::mgrid::testing
