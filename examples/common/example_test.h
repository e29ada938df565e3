// What the examples' session tests share: a private $FOLIO_HOME, their
// Python scripts run, a database's rows as its script dumps them, and the
// rows one dump has and another has not.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "folio_process.h"

namespace folio::examples::testing {

using Rows = std::set<std::string>;
using Texts = std::vector<std::string>;

// What `a` holds and `b` does not.
inline Texts Minus(const Rows& a, const Rows& b) {
  Texts rest;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(rest));
  return rest;
}

class ExampleTest : public ::testing::Test {
 protected:
  folio::host::testing::Finished Python(const Texts& args) {
    Texts all{"python3"};
    all.insert(all.end(), args.begin(), args.end());
    return folio::host::testing::RunProgram("/usr/bin/env", all, home.dir());
  }
  // Every row of the database, as the example's database script dumps it.
  Rows Dump(const std::string& script, const std::string& database) {
    const folio::host::testing::Finished dumped = Python({script, "dump", database});
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    const Texts lines = folio::host::testing::Lines(dumped.out);
    return Rows(lines.begin(), lines.end());
  }

  folio::host::testing::TempHome home;
};

}  // namespace folio::examples::testing
