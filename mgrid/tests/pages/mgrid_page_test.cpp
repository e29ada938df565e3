// The multi-row grid on real pages run by `folio run`: created from its
// OBJECT tag with PARAMs, answering its properties, ignoring what it
// ignores, and reporting its errors to the page's handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folio_process.h"

namespace folio::mgrid::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;

constexpr const char* kMGridClsid = "8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08";

std::string GridTag(const std::string& id, const std::string& params = "") {
  return "<object id=\"" + id + "\" classid=\"clsid:" + kMGridClsid + "\" width=\"400\" height=\"200\">" + params +
         "</object>\n";
}
std::string Param(const std::string& name, const std::string& value) {
  return "<param name=\"" + name + "\" value=\"" + value + "\">";
}
std::string ErrorHandler(const std::string& id) {
  return "<script for=\"" + id + "\" event=\"OnError(code, text)\">alert('" + id +
         " error ' + code + ': ' + text);</script>\n";
}

// A layout with two columns, as a PARAM value (quotes as entities).
const std::string kLayout =
    "&lt;L&gt;&lt;COLUMN id=&quot;A&quot;&gt;&lt;HEADER left=&quot;0&quot; right=&quot;60&quot; top=&quot;0&quot; "
    "bottom=&quot;20&quot; text=&quot;First&quot;/&gt;&lt;VIEW left=&quot;0&quot; right=&quot;60&quot; "
    "top=&quot;0&quot; bottom=&quot;20&quot;/&gt;&lt;/COLUMN&gt;&lt;/L&gt;";

class MGridPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* server : {FOLIO_SERVER_QvMGrid, FOLIO_SERVER_QvDataSet}) {
      Finished registered = Folio({"regsvr", server});
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  Finished RunPage(const std::string& name, const std::string& body) {
    const std::string page = "<html><head><meta charset=\"windows-1252\"></head><body>\n" + body + "</body></html>\n";
    return Folio({"run", WriteFile(home.dir(), name, page), "--timeout", "60"});
  }
  TempHome home;
};

TEST_F(MGridPageTest, ValuesAtCreationAndFromParams) {
  const Finished run = RunPage(
      "values.html",
      GridTag("plain") +
          GridTag("given", Param("ViewSummary", "2") + Param("SelectedColor", "#00FF00") +
                               Param("SelectedColorRate", "55") + Param("Draw", "0") + Param("Sort", "0") +
                               Param("DragDrop", "3") + Param("ColumnInfo", kLayout) + Param("DataID", "ds")) +
          "<script>\n"
          "var p = plain, g = given;\n"
          "alert([p.Draw, p.ViewSummary, p.SelectedColor, p.SelectedColorRate, p.IME, p.Enable, p.Sort, p.DragDrop,"
          " p.Resize, p.FixVScroll, p.FixHScroll, p.FocusRect, p.ViewHeader, p.EnableDblClkAtNotEditable].join(' '));\n"
          "alert('[' + p.DataID + p.ColumnInfo + p.IndicatorInfo + p.BackgroundInfo + p.MenuInfo + p.ImageDataID + ']');\n"
          "alert(p.Version.split(',').length + ' ' + p.Version);\n"
          "alert([g.ViewSummary, g.SelectedColor, g.SelectedColorRate, g.Draw, g.Sort, g.DragDrop, g.DataID].join(' '));\n"
          "alert(g.ColumnInfo.indexOf('First') > 0);\n"
          "</script>\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "true 0 #0000ff 20 0 true true 0 1 false false true true false\n"
            "[]\n"
            "4 1,2,2,84\n"
            "2 #00ff00 55 false false 3 ds\n"
            "true\n");
}

TEST_F(MGridPageTest, IgnoreRulesAndReadBacks) {
  const Finished run = RunPage(
      "ignored.html",
      GridTag("g") +
          "<script>\n"
          "g.ViewSummary = 1; g.ViewSummary = 3; alert(g.ViewSummary);\n"
          "g.SelectedColorRate = 101; g.SelectedColorRate = -1; alert(g.SelectedColorRate);\n"
          "g.SelectedColor = '#FF0000'; alert(g.SelectedColor);\n"
          "g.SelectedColor = 'no such colour'; alert(g.SelectedColor);\n"
          // A script's number reaches the property as a boolean already.
          "g.FixVScroll = true; alert(g.FixVScroll); g.FixVScroll = false; alert(g.FixVScroll);\n"
          "alert(typeof g.ExtProp('anything'));\n"
          "g.Do('anything', 1); g.Temp = 'kept'; alert(g.Temp);\n"
          "</script>\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "1\n20\n#ff0000\n#ffffff\ntrue\nfalse\nundefined\nkept\n");
}

TEST_F(MGridPageTest, ErrorsReachTheHandlerWithTheirTexts) {
  const Finished run = RunPage(
      "errors.html",
      GridTag("g", Param("ColumnInfo", kLayout)) + ErrorHandler("g") +
          "<script>\n"
          "g.ColumnInfo = g.ColumnInfo.toUpperCase().replace(/COLUMN/g, 'COLUMN').toLowerCase();\n"
          "alert('case only');\n"
          "g.ColumnInfo = '<L><COLUMN/></L>';\n"
          "g.IndicatorInfo = '<I width=';\n"
          "g.MenuInfo = '<M><I text=\"Open\"/></M>';\n"
          "g.ColumnInfo = '<L><COLUMN id=\"A\"><VIEW left=\"0\" right=\"1\" top=\"0\" bottom=\"1\" color=\"@(\"/>"
          "</COLUMN></L>';\n"
          "alert(g.IndicatorInfo);\n"
          "</script>\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "case only\n"
            "g error 0: Parsing Error, ColumnInfo\n"
            "g error 2: Parsing Error, IndicatorInfo\n"
            "g error 3: Parsing Error, MenuInfo\n"
            "g error 4: Expression Error\n"
            "<I width=\n");
}

// The grid bound to a data set of the page: it follows the data set's current
// row (a far one too); rows inserted into an empty grid make the layout's
// first column current, a rebuild the record's first cell; the tree layouts
// report a subtotal definition and a level column they cannot use.
TEST_F(MGridPageTest, FollowsItsDataSetAndReportsTreeErrors) {
  // Two columns, B placed right of A although it comes first.
  const std::string twoColumns =
      "&lt;L&gt;&lt;COLUMN id=&quot;B&quot;&gt;&lt;HEADER left=&quot;60&quot; right=&quot;120&quot; top=&quot;0&quot; "
      "bottom=&quot;20&quot;/&gt;&lt;VIEW left=&quot;60&quot; right=&quot;120&quot; top=&quot;0&quot; "
      "bottom=&quot;20&quot;/&gt;&lt;/COLUMN&gt;&lt;COLUMN id=&quot;A&quot;&gt;&lt;HEADER left=&quot;0&quot; "
      "right=&quot;60&quot; top=&quot;0&quot; bottom=&quot;20&quot;/&gt;&lt;VIEW left=&quot;0&quot; "
      "right=&quot;60&quot; top=&quot;0&quot; bottom=&quot;20&quot;/&gt;&lt;/COLUMN&gt;&lt;/L&gt;";
  const Finished run = RunPage(
      "bound.html",
      "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>\n" +
          GridTag("g", Param("ColumnInfo", twoColumns) + Param("DataID", "ds")) + ErrorHandler("g") +
          "<script>\n"
          "ds.SetDataHeader('A:str(10),B:int');\n"
          "for (var i = 1; i <= 40; ++i) { ds.AddRow(); ds.ColumnString(ds.RowPosition, 1) = 'r' + i; }\n"
          "alert(g.RowPosition + ' ' + g.ColumnPosition);\n"
          "ds.RowPosition = 3; alert(g.RowPosition);\n"
          "ds.RowPosition = 38; alert(g.RowPosition);\n"
          "g.DataID = 'DS'; alert(g.DataID + ' ' + g.ColumnPosition);\n"
          "g.DataID = ''; g.DataID = 'ds'; alert(g.RowPosition + ' ' + g.ColumnPosition);\n"
          "ds.SubsumExpr = 'A,total';\n"
          "g.ColumnInfo = '<L><COLUMN id=\"A\"><TREE type=\"1\"/><VIEW left=\"0\" right=\"9\" top=\"0\" "
          "bottom=\"9\"/></COLUMN></L>';\n"
          "g.ColumnInfo = '<L><COLUMN id=\"A\"><TREE type=\"2\" levelcolumn=\"LV\"/><VIEW left=\"0\" "
          "right=\"9\" top=\"0\" bottom=\"9\"/></COLUMN></L>';\n"
          "alert(g.RowPosition);\n"
          "</script>\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "40 B\n"
            "3\n"
            "38\n"
            "ds B\n"
            "38 A\n"
            "g error 10: SubsumExpr Property of the Dataset is not Proper\n"
            "g error 8: Tree Level Column is not Exist\n"
            "-1\n");
}

}  // namespace
}  // namespace folio::mgrid::testing
