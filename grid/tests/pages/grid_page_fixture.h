// Pages with grids run by the real host: the servers registered in a
// temporary home, the class ids for OBJECT tags and PARAM texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folio_process.h"

namespace folio::grid::testing {

using folio::host::testing::Finished;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;

inline constexpr const char* kGridClsid = "EA8B6EE6-3DD8-4534-B4BB-27148CF0042B";
inline constexpr const char* kDataSetClsid = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";

inline std::string Param(const std::string& name, const std::string& value) {
  return "<param name=\"" + name + "\" value=\"" + value + "\">";
}

class GridPageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = Folio({"regsvr", FOLIO_SERVER_QvGrid, FOLIO_SERVER_QvDataSet});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  // The page written under `name` and run, with `more` arguments after it.
  Finished RunPage(const std::string& name, const std::string& page, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"run", WriteFile(home.dir(), name, page), "--timeout", "60"};
    args.insert(args.end(), more.begin(), more.end());
    return Folio(args);
  }
  TempHome home;
};

}  // namespace folio::grid::testing
