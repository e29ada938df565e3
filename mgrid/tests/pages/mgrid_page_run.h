// Pages with multi-row grids run by `folio run` in a home of their own,
// the grid's and the data set's servers registered.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folio_process.h"

namespace folio::mgrid::testing {

using folio::host::testing::Finished;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;

class MGridPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* server : {FOLIO_SERVER_QvMGrid, FOLIO_SERVER_QvDataSet}) {
      Finished registered = Folio({"regsvr", server});
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  // The page run; `input`, when given, is played by `--input`.
  Finished RunPage(const std::string& name, const std::string& body, const std::string& shot = "",
                   const std::string& input = "") {
    const std::string page = "<html><head><meta charset=\"windows-1252\"></head><body>\n" + body + "</body></html>\n";
    std::vector<std::string> args = {"run", WriteFile(home.dir(), name, page), "--timeout", "60"};
    if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot});
    if (!input.empty()) args.insert(args.end(), {"--input", WriteFile(home.dir(), "input.txt", input)});
    return Folio(args);
  }
  TempHome home;
};

}  // namespace folio::mgrid::testing
