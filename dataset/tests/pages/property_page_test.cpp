// The data set's property page as a page author meets it, through
// `folio proppage`: the DataID built from its fields and read back, the
// logical DataID, the expression lists, a write the data set refuses, and
// steps that cannot be done.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The element's declarations come before the program helpers' system
// headers, whose macros clash with names of the COM runtime.
#include "test_elements.h"
// (keep this order)
#include "folio_process.h"

namespace folio::dataset::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;

constexpr const char* kDataSet = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";

std::string Tag(const std::string& id, const std::string& clsid, const std::string& params = "") {
  return "<object id=\"" + id + "\" classid=\"clsid:" + clsid + "\">" + params + "</object>\n";
}

std::string Param(const std::string& name, const std::string& value) {
  return "<param name=\"" + name + "\" value=\"" + value + "\">";
}

// The line of `dump` for a control.
std::string ControlLine(const std::vector<std::string>& lines, int id) {
  const std::string prefix = std::to_string(id) + " ";
  std::string found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found = line;  // the last dump's
  return found;
}

class PropertyPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* server : {FOLIO_SERVER_QvDataSet, FOLIO_SERVER_FolioDataTestElements}) {
      Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", server}, home.dir());
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
  }
  Finished Pages(const std::string& body, const std::string& element, const std::vector<std::string>& steps,
                 const std::vector<std::string>& more = {}) {
    std::string page = WriteFile(home.dir(), "page" + std::to_string(++m_pages) + ".html",
                                 "<html><body>\n" + body + "</body></html>\n");
    std::vector<std::string> args{"proppage", page, element, "--timeout", "60"};
    for (const std::string& step : steps) {
      args.push_back("--step");
      args.push_back(step);
    }
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(FOLIO_PROGRAM, args, home.dir());
  }

  TempHome home;
  int m_pages = 0;
};

TEST_F(PropertyPageTest, TheDataIdIsBuiltFromItsFieldsAndReadBackWhole) {
  Finished done = Pages(Tag("ds", kDataSet),
                        "ds",
                        {"text 211 S", "text 213 A", "select 631 1", "text 212 V", "text 634 a", "text 214 1",
                         "click 224", "text 634 b", "text 214", "click 224", "apply", "prop DataID", "reopen", "dump",
                         "text 212", "apply", "prop DataID", "ok"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  std::vector<std::string> out = Lines(done.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front(), "DataID=S/A?paxel_dataid=V&a=1&b=");
  EXPECT_EQ(ControlLine(out, 211), "211 Edit \"S\"");
  EXPECT_EQ(ControlLine(out, 213), "213 Edit \"A\"");
  EXPECT_EQ(ControlLine(out, 212), "212 Edit \"V\"");
  EXPECT_EQ(ControlLine(out, 631), "631 ComboBox \"paxel_dataid\" sel=1 items=2");
  EXPECT_EQ(ControlLine(out, 635), "635 SysListView32 sel=-1 rows=2 \"a|1\" \"b|\"");
  EXPECT_EQ(ControlLine(out, 634), "634 ComboBox \"a\" sel=-1 items=0");
  EXPECT_EQ(ControlLine(out, 245), "245 Edit \"S/A?paxel_dataid=V&a=1&b=\" hidden");
  // An emptied ServiceID leaves the DataID as it was.
  EXPECT_EQ(out.back(), "DataID=S/A?paxel_dataid=V&a=1&b=");
}

TEST_F(PropertyPageTest, ALogicalDataIdIsAnotherDataSetOfThePage) {
  const std::string body = Tag("src", kDataSet) + Tag("ds", kDataSet, Param("Logical", "true"));
  Finished done = Pages(body, "ds", {"dump", "text 633 src", "apply", "prop DataID", "text 211 x"});
  // The built-DataID editors are disabled: typing into one fails the run.
  EXPECT_EQ(done.exitCode, 1);
  EXPECT_NE(done.err.find("\"text 211 x\" cannot be done: control 211 is disabled"), std::string::npos) << done.err;
  std::vector<std::string> out = Lines(done.out);
  EXPECT_EQ(ControlLine(out, 633), "633 ComboBox \"\" sel=-1 items=2");
  EXPECT_EQ(ControlLine(out, 211), "211 Edit \"\" disabled");
  EXPECT_EQ(ControlLine(out, 647), "647 SysListView32 sel=-1 rows=0");
  EXPECT_EQ(out.back(), "DataID=src");
}

TEST_F(PropertyPageTest, SortAndGroupExpressionsFromTheirLists) {
  Finished done = Pages(Tag("ds", kDataSet, Param("Logical", "true")), "ds",
                        {"text 637 COL1", "click 227", "select 649 1", "text 637 COL2", "click 227",
                         "text 646 G", "text 651 X", "click 233", "apply", "prop SortExpr", "prop GroupExpr", "reopen",
                         "dump"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  std::vector<std::string> out = Lines(done.out);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], "SortExpr=+COL1-COL2");
  // Without Y columns the group text has one comma, and reopening the page
  // leaves the group editors empty.
  EXPECT_EQ(out[1], "GroupExpr=G,X");
  EXPECT_EQ(ControlLine(out, 639), "639 SysListView32 sel=-1 rows=2 \"Ascending|COL1\" \"Descending|COL2\"");
  EXPECT_EQ(ControlLine(out, 646), "646 ComboBox \"\" sel=-1 items=0");
  EXPECT_EQ(ControlLine(out, 648), "648 SysListView32 sel=-1 rows=0");
}

TEST_F(PropertyPageTest, SubtotalRowsAndTheTotalBox) {
  Finished done = Pages(Tag("ds", kDataSet), "ds",
                        {// Total alone changes nothing: the page stays clean.
                         "check 1000 1", "reopen", "prop SubsumExpr", "dump",
                         // Rows with a level, and one whose level 0 is no level.
                         "check 1000 1", "text 215 2", "text 249 A:B", "click 221", "text 215 0", "text 249 C",
                         "click 221", "row 632 0", "apply", "prop SubsumExpr", "reopen", "dump"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  std::vector<std::string> out = Lines(done.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "SubsumExpr=");
  EXPECT_NE(std::find(out.begin(), out.end(), "SubsumExpr=total,2:A:B,0:C"), out.end()) << done.out;
  EXPECT_EQ(ControlLine(out, 632), "632 SysListView32 sel=-1 rows=2 \"2|A:B\" \"|0:C\"");
  EXPECT_EQ(ControlLine(out, 1000), "1000 Button \"Total\" check=1");
  EXPECT_EQ(ControlLine(out, 215), "215 Edit \"2\"");
}

TEST_F(PropertyPageTest, ARefusedWriteShowsTheErrorAndStops) {
  const std::string clsid = test_elements::kRefusingClsidText;
  const std::string body = Tag("ds", clsid) + "<script>ds.RefuseWrite = 12;</script>\n";
  Finished done = Pages(body, "ds",
                        {"text 637 A", "click 227", "check 623 1", "text 215 1", "text 249 B", "click 221", "ok",
                         "prop SortExpr", "prop CacheLoad", "prop SubsumExpr", "cancel"},
                        {"--answer", "ok"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_NE(done.err.find("folio: message box: Error: This data set takes no such value."), std::string::npos)
      << done.err;
  // The frame stayed open after the refusal; what came before it was
  // written, what came after it was not.
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"SortExpr=", "CacheLoad=true", "SubsumExpr="}));
}

TEST_F(PropertyPageTest, StepsThatCannotBeDoneFailTheRun) {
  struct Case {
    std::string step;
    std::string why;
  };
  const Case cases[] = {
      {"click 9999", "the page has no control 9999"},
      {"select 645 5", "control 645 has 2 item(s)"},
      {"row 635 0", "list 635 has 0 row(s)"},
      {"page 3", "the frame has 1 page(s)"},
      {"apply", "Apply is disabled"},
      {"prop NoSuchThing", "the control has no property NoSuchThing"},
  };
  for (const Case& c : cases) {
    Finished done = Pages(Tag("ds", kDataSet), "ds", {c.step, "prop DataID"});
    EXPECT_EQ(done.exitCode, 1) << c.step;
    EXPECT_NE(done.err.find(c.why), std::string::npos) << c.step << "\n" << done.err;
    EXPECT_EQ(done.out, "") << c.step;
  }
  Finished missing = Pages(Tag("ds", kDataSet), "nobody", {"dump"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no control with the id \"nobody\""), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace folio::dataset::testing
