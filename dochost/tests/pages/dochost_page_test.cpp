// The document host's objects on real pages run by `folio run`: the
// resource handler and the style-sheet object created from OBJECT tags of a
// page, called by the page's script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folio_process.h"

namespace folio::dochost::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;

class DocumentHostPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = Folio({"regsvr", FOLIO_SERVER_Quillon});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }

  TempHome home;
};

TEST_F(DocumentHostPageTest, ResourcesAndStyleSheetsServeThePagesScript) {
  const std::string page =
      "<html><body>\n"
      "<object id=\"res\" classid=\"clsid:7150732E-4520-4FB6-A33A-2B253E1B5CE2\"></object>\n"
      "<object id=\"vss\" classid=\"clsid:A577585E-F674-4983-9476-E0750D1F3DF0\"></object>\n"
      "<script>\n"
      "res.CreateResource(100);\n"
      "res.Insert(\"k\", \"a<b&\\\"c\", true);\n"
      "alert(res.Resource(\"k\"));\n"
      "alert(res.Count);\n"
      "vss.ImportVStyleString(\"\", \"#a { color: blue } grid { color: red }\");\n"
      "vss.SelectVStyle(\"grid\", \"a\", \"\");\n"
      "alert(vss.GetStyleDataString(\":\", \";\"));\n"
      "alert(vss.CollectStyleData());\n"
      "window.close();\n"
      "</script>\n"
      "</body></html>\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "page.html", page), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "a&lt;b&amp;&quot;c\n1\ncolor:blue;\n1\n");
}

}  // namespace
}  // namespace folio::dochost::testing
