// The multi-row grid on real pages run by `folio run`: created from its
// OBJECT tag with PARAMs, answering its properties, ignoring what it
// ignores, and reporting its errors to the page's handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mgrid_page_run.h"
#include "png_pixels.h"

namespace folio::mgrid::testing {
namespace {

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


// Two grids as a user sees them: two band rows with a merged column, a bar
// and check cells and a masked amount coloured by expressions of its row; a level tree with its lines and
// boxes, check, radio and bar cells and a header check box. Each shows its
// current cell tinted.
const char kTwoGridsPage[] = R"PAGE(<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="tr" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="g" classid="clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08" width="340" height="250"></object>
<object id="t" classid="clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08" width="400" height="250"></object>
<script for="g" event="OnError(code, text)">alert('g error ' + code + ': ' + text);</script>
<script for="t" event="OnError(code, text)">alert('t error ' + code + ': ' + text);</script>
<script>
function fill(set, header, rows) {
  set.SetDataHeader(header);
  for (var i = 0; i < rows.length; ++i) { set.AddRow(); for (var c = 0; c < rows[i].length; ++c) set.ColumnString(set.RowPosition, c + 1) = '' + rows[i][c]; }
  set.ResetStatus();
}
fill(ds, 'DEPT:str(10),NAME:str(20),QTY:int,AMT:decimal(10.2),DONE:str(1)',
     [['Sales','Ann',3,1200.5,'T'],['Sales','Bob',7,99,'F'],['Sales','Cid',10,15000,'T'],['Dev','Dee',1,20,'0'],['Dev','Eve',5,3300.25,'T']]);
g.DataID = 'ds';
g.ColumnInfo = '<L>' +
 '<COLUMN id="DEPT" referencecolumnid="DEPT"><HEADER left="0" right="80" top="0" bottom="40" text="Dept"/><VIEW left="0" right="80" top="0" bottom="40" align="centercenter"/><SUPPRESS><REFCOLID>DEPT</REFCOLID></SUPPRESS></COLUMN>' +
 '<COLUMN id="NAME" referencecolumnid="NAME"><HEADER left="80" right="200" top="0" bottom="20" text="Name"/><VIEW left="80" right="200" top="0" bottom="20" align="leftcenter"/></COLUMN>' +
 '<COLUMN id="QTY" referencecolumnid="QTY"><HEADER left="200" right="300" top="0" bottom="20" text="Qty"/><VIEW left="200" right="300" top="0" bottom="20"/><CHILD type="bar" min="0" max="10" align="left" bgcolor="navy" color="white"/></COLUMN>' +
 '<COLUMN id="AMT" referencecolumnid="AMT"><HEADER left="80" right="200" top="20" bottom="40" text="Amount"/><VIEW left="80" right="200" top="20" bottom="40" align="rightcenter" displayformat="#,###.00" bgcolor="@IIF(AMT > 1000, \'#FFE4B5\', \'white\')" color="@IIF(DONE = \'T\', \'black\', \'red\')"/></COLUMN>' +
 '<COLUMN id="DONE" referencecolumnid="DONE"><HEADER left="200" right="300" top="20" bottom="40" text="Done"/><VIEW left="200" right="300" top="20" bottom="40"/><CHILD type="check"/></COLUMN>' +
 '</L>';
ds.RowPosition = 2;

fill(tr, 'LV:int,NAME:str(20),DONE:str(1),PICK:str(1),PCT:int',
     [[1,'Europe','T','T',80],[2,'Oslo','F','F',30],[2,'Rome','T','F',100],[1,'Asia','0','T',45],[2,'Tokyo','T','F',60]]);
t.DataID = 'tr';
t.ColumnInfo = '<L>' +
 '<COLUMN id="NAME" referencecolumnid="NAME"><HEADER left="0" right="150" top="0" bottom="22" text="Place"/><VIEW left="0" right="150" top="0" bottom="22"/><TREE type="2" levelcolumn="LV"/></COLUMN>' +
 '<COLUMN id="DONE" referencecolumnid="DONE"><HEADER left="150" right="210" top="0" bottom="22" text="Done" check="true" align="leftcenter"/><VIEW left="150" right="210" top="0" bottom="22"/><CHILD type="check"/></COLUMN>' +
 '<COLUMN id="PICK" referencecolumnid="PICK"><HEADER left="210" right="260" top="0" bottom="22" text="Pick"/><VIEW left="210" right="260" top="0" bottom="22"/><CHILD type="radio"/></COLUMN>' +
 '<COLUMN id="PCT" referencecolumnid="PCT"><HEADER left="260" right="370" top="0" bottom="22" text="Share"/><VIEW left="260" right="370" top="0" bottom="22"/><CHILD type="bar" min="0" max="100" align="left" bgcolor="#2E8B57" color="white" text="PCT"/></COLUMN>' +
 '</L>';
tr.RowPosition = 3;
alert(g.RowPosition + ' ' + g.ColumnPosition + ' ' + t.RowPosition + ' ' + t.ColumnPosition);
</script>
)PAGE";

TEST_F(MGridPageTest, TheScreenshotShowsTwoGrids) {
  const std::string shot = home.dir() + "/grids.png";
  const Finished run = RunPage("grids.html", kTwoGridsPage, shot);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "2 DEPT 3 NAME\n");
  folio::host::testing::PngPixels picture(shot);
  ASSERT_TRUE(picture.Loaded());
  // The first grid's corner: the first pixel that is not the page's white
  // on a line through its header.
  int left = 0;
  while (left < 300 && picture.At(left, 15) == RGB(255, 255, 255)) ++left;
  ASSERT_LT(left, 300);
  int top = 15;
  while (top > 0 && picture.At(left + 8, top - 1) != RGB(255, 255, 255)) --top;
  // The first row's bar: 3 of 10 across the Qty cell's inner width, navy.
  EXPECT_EQ(picture.At(left + 16 + 203 + 10, top + 40 + 10), RGB(0, 0, 0x80));
  EXPECT_EQ(picture.At(left + 16 + 203 + 40, top + 40 + 10), RGB(255, 255, 255));
  // Amounts above 1,000 have their own background: rows 1 and 3, not 2.
  EXPECT_EQ(picture.At(left + 16 + 83, top + 60 + 3), RGB(0xFF, 0xE4, 0xB5));
  EXPECT_EQ(picture.At(left + 16 + 83, top + 100 + 3), RGB(255, 255, 255));
  EXPECT_EQ(picture.At(left + 16 + 83, top + 140 + 3), RGB(0xFF, 0xE4, 0xB5));
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(shot, std::string(MGRID_GOLDEN) + "/two_grids.png",
                                                            RECT{0, 0, 820, 260}, 48, 60));
}

// Row selection as a user sees it: two selected rows of a record of two
// band rows tinted across, the first of them framed, their indicator
// cells tinted and marked.
const char kRowModePage[] = R"PAGE(<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="g" classid="clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08" width="340" height="220"></object>
<script for="g" event="OnError(code, text)">alert('g error ' + code + ': ' + text);</script>
<script>
ds.SetDataHeader('NAME:str(20),CITY:str(20),QTY:int');
var rows = [['Ann','Oslo',3],['Bob','Rome',7],['Cid','Lima',10],['Dee','Kyiv',1],['Eve','Graz',5]];
for (var i = 0; i < rows.length; ++i) { ds.AddRow(); for (var c = 0; c < 3; ++c) ds.ColumnString(ds.RowPosition, c + 1) = '' + rows[i][c]; }
ds.ResetStatus();
for (var i = 1; i <= rows.length; ++i) ds.RowMark(i) = 0;
var layout = '<L>' +
 '<COLUMN id="NAME" referencecolumnid="NAME"><HEADER left="0" right="120" top="0" bottom="20" text="Name"/><VIEW left="0" right="120" top="0" bottom="20"/></COLUMN>' +
 '<COLUMN id="QTY" referencecolumnid="QTY"><HEADER left="120" right="200" top="0" bottom="20" text="Qty"/><VIEW left="120" right="200" top="0" bottom="20" align="rightcenter"/></COLUMN>' +
 '<COLUMN id="CITY" referencecolumnid="CITY"><HEADER left="0" right="200" top="20" bottom="40" text="City"/><VIEW left="0" right="200" top="20" bottom="40"/></COLUMN>' +
 '</L>';
g.ColumnInfo = layout;
g.DataID = 'ds';
ds.RowPosition = 2;
g.ColumnPosition = '';
ds.RowMark(4) = 1;
g.ColumnInfo = layout + ' ';
alert(g.RowPosition + ' [' + g.ColumnPosition + '] ' + ds.RowMark(2) + ds.RowMark(3) + ds.RowMark(4) + ds.RowMark(5));
</script>
)PAGE";

TEST_F(MGridPageTest, TheScreenshotShowsTwoSelectedRows) {
  const std::string shot = home.dir() + "/rows.png";
  const Finished run = RunPage("rows.html", kRowModePage, shot);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "2 [] 1010\n");
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(shot, std::string(MGRID_GOLDEN) + "/row_mode.png",
                                                            RECT{0, 0, 360, 240}, 48, 60));
}

// The grid at (0, 0) with its 2-pixel sunken border: the indicator to x 18,
// the header to y 22, rows of 20 below it.
// A user at the page, played by `folio run --input`: clicks and keys move
// the grid's cell, the page hears each move, and the data set's row follows.
const char kInputPage[] = R"PAGE(<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="g" classid="clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08" style="position: absolute; left: 0px; top: 0px" width="400" height="200"></object>
<script for="g" event="OnSelChanged(colid, row)">alert('OnSelChanged ' + colid + ' ' + row);</script>
<script for="g" event="OnFirstUp()">alert('OnFirstUp');</script>
<script for="g" event="OnCopy(cell, block)">alert('OnCopy ' + cell + ' ' + block);</script>
<script>
ds.SetDataHeader('A:str(10),B:int');
for (var i = 1; i <= 30; ++i) { ds.AddRow(); ds.ColumnString(ds.RowPosition, 1) = 'r' + i; }
ds.RowPosition = 1;
g.ColumnInfo = '<L><COLUMN id="A" referencecolumnid="A"><HEADER left="0" right="80" top="0" bottom="20"/><VIEW left="0" right="80" top="0" bottom="20"/></COLUMN>' +
  '<COLUMN id="B" referencecolumnid="B"><HEADER left="80" right="160" top="0" bottom="20"/><VIEW left="80" right="160" top="0" bottom="20"/></COLUMN></L>';
g.DataID = 'ds';
</script>
)PAGE";

TEST_F(MGridPageTest, AClickAndTheKeysMoveTheCellAndTheDataSetFollows) {
  const Finished run = RunPage("input.html", kInputPage, "",
                            "click 120 72\n"
                            "script alert(ds.RowPosition + ' ' + g.ColumnPosition)\n"
                            "key Down\n"
                            "script alert(ds.RowPosition)\n"
                            "key ctrl+End\n"
                            "script alert(ds.RowPosition + ' ' + g.ColumnPosition)\n"
                            "key ctrl+Home\n"
                            "script alert(ds.RowPosition + ' ' + g.ColumnPosition)\n"
                            "key Up\n"
                            "key ctrl+c\n"
                            "script alert(ds.RowPosition + ' ' + ds.CountRow)\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "OnSelChanged B 3\n3 B\n"
            "OnSelChanged B 4\n4\n"
            "OnSelChanged B 30\n30 B\n"
            "OnSelChanged A 1\n1 A\n"
            "OnFirstUp\n"
            "OnCopy true false\n"
            "1 30\n");
}

}  // namespace
}  // namespace folio::mgrid::testing
