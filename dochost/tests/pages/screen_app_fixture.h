// A screen application's page test: a temporary home with the document
// host's library and the host double (the window inspector) registered,
// `folio` run in it, and the loopback server with the targets it was asked
// for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folio_process.h"
#include "net_testserver/test_server.h"

namespace folio::dochost::testing {

class ScreenAppPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* library : {FOLIO_SERVER_Quillon, FOLIO_SERVER_DochostHostDouble}) {
      folio::host::testing::Finished registered = Folio({"regsvr", library});
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
  }
  folio::host::testing::Finished Folio(const std::vector<std::string>& args) {
    return folio::host::testing::RunProgram(FOLIO_PROGRAM, args, home.dir());
  }
  // The targets requested (path and query), in order.
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const auto& r : server.Requests()) paths.push_back(r.target);
    return paths;
  }

  folio::host::testing::TempHome home;
  folio::net::testing::TestServer server;
};

}  // namespace folio::dochost::testing
