// The fixture of the tests that run pages with the real `folio` program: a
// private $FOLIO_HOME with the servers the pages need registered in it
// before each test, pages written there and run, and a control of a page
// opened in its property frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "folio_process.h"

namespace folio::host::testing {

class ProgramPageTest : public ::testing::Test {
 protected:
  // `servers`: the libraries `folio regsvr` registers before each test.
  explicit ProgramPageTest(std::vector<std::string> servers) : m_servers(std::move(servers)) {}

  void SetUp() override {
    std::vector<std::string> args{"regsvr"};
    args.insert(args.end(), m_servers.begin(), m_servers.end());
    Finished registered = Folio(args);
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }

  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }

  // The page written under `name` in the home and run, with `more`
  // arguments after it.
  Finished RunPage(const std::string& name, const std::string& page, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"run", WriteFile(home.dir(), name, page), "--timeout", "60"};
    args.insert(args.end(), more.begin(), more.end());
    return Folio(args);
  }

  // The control `id` of the page at `pagePath` in its property frame, the
  // steps done in turn.
  Finished PropertyFrame(const std::string& pagePath, const std::string& id, const std::vector<std::string>& steps) {
    std::vector<std::string> args{"proppage", pagePath, id, "--timeout", "60"};
    for (const std::string& step : steps) {
      args.push_back("--step");
      args.push_back(step);
    }
    return Folio(args);
  }

  TempHome home;

 private:
  std::vector<std::string> m_servers;
};

}  // namespace folio::host::testing
