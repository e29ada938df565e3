// The fixture of the tests that run pages with the real program: a private
// $FOLIO_HOME with the test control registered, and the loopback server
// that serves the pages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The control's headers first: the system's headers define names the
// platform's constants use (LOCK_WRITE).
#include "page_control.h"
#include "folio_process.h"
#include "net_testserver/test_server.h"

namespace folio::host::testing {

using folio::net::testing::Reply;
using folio::net::testing::TestServer;

// The test control's OBJECT tag, with what goes inside it.
inline std::string ControlTag(const std::string& attributes, const std::string& params = "") {
  return "<object " + attributes + " classid=\"clsid:" + page_control::kClsidText + "\">" + params + "</object>";
}

class PageRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = Folio({"regsvr", FOLIO_SERVER_FolioPageControl});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    ASSERT_NE(registered.out.find("registered"), std::string::npos) << registered.out;
  }

  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  // Serves the page at /name and runs it.
  Finished RunPage(const std::string& name, const std::string& bytes, const std::string& contentType,
                   std::vector<std::string> extra = {}) {
    server.Answer("/" + name, Reply::Text(bytes, contentType));
    std::vector<std::string> args{"run", server.Url("/" + name)};
    args.insert(args.end(), extra.begin(), extra.end());
    return Folio(args);
  }

  TempHome home;
  TestServer server;
};

}  // namespace folio::host::testing
