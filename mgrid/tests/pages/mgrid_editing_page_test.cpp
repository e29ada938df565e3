// Editing a multi-row grid on a page as a user does, played by
// `folio run --input`: typing into a numeric cell, Enter storing it,
// header clicks sorting, and a combo cell's list open on the screenshot.
#include <gtest/gtest.h>

#include <string>

#include "mgrid_page_run.h"
#include "png_pixels.h"

namespace folio::mgrid::testing {
namespace {

// The grid at (0, 0) with its 2-pixel sunken border: the indicator to x 18,
// the header to y 22, rows of 20 below it. N is a decimal with two
// decimals, C a combo cell.
const char kEditPage[] = R"PAGE(<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="g" classid="clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08" style="position: absolute; left: 0px; top: 0px" width="300" height="160"></object>
<script for="g" event="OnEnter(colid, row)">alert('OnEnter ' + colid + ' ' + row);</script>
<script for="g" event="OnExit(colid, row, old)">alert('OnExit ' + colid + ' ' + row + ' [' + old + ']');</script>
<script for="g" event="OnDropDown(colid, row)">alert('OnDropDown ' + colid + ' ' + row);</script>
<script>
ds.SetDataHeader('N:decimal(10.2),C:str(4)');
var rows = [['3.5','b'],['7','a'],['1.25','c']];
for (var i = 0; i < rows.length; ++i) { ds.AddRow(); ds.ColumnString(i + 1, 1) = rows[i][0]; ds.ColumnString(i + 1, 2) = rows[i][1]; }
ds.ResetStatus();
ds.RowPosition = 1;
g.ColumnInfo = '<L><COLUMN id="N" referencecolumnid="N"><HEADER left="0" right="80" top="0" bottom="20" text="Amount"/>' +
  '<VIEW left="0" right="80" top="0" bottom="20" align="rightcenter"/><CHILD type="edit" inputtype="num"/></COLUMN>' +
  '<COLUMN id="C" referencecolumnid="C"><HEADER left="80" right="200" top="0" bottom="20" text="Kind"/>' +
  '<VIEW left="80" right="200" top="0" bottom="20"/><CHILD type="combo" showitemcount="3">' +
  '<COMBOITEM code="a" text="Apples"/><COMBOITEM code="b" text="Bananas"/><COMBOITEM code="c" text="Cherries"/>' +
  '<COMBOITEM code="d" text="Dates"/></CHILD></COLUMN></L>';
g.DataID = 'ds';
</script>
)PAGE";

TEST_F(MGridPageTest, TypingIntoANumericCellAndHeaderClicksSorting) {
  const Finished run =
      RunPage("edit.html", kEditPage, "",
              "click 50 52\n"
              "type x\n"
              "type 12.345\n"
              "key Enter\n"
              "script alert(ds.ColumnString(2, 1) + ' ' + ds.RowStatus(2))\n"
              "click 50 12\n"
              "script alert(ds.SortExpr + ' ' + ds.ColumnString(1, 1) + ' ' + ds.ColumnString(3, 1))\n"
              "wait 700\n"
              "click 50 12\n"
              "script alert(ds.SortExpr + ' ' + ds.ColumnString(1, 1) + ' ' + ds.ColumnString(3, 1))\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The letter that opens the editor and the third decimal are refused as
  // they are typed.
  EXPECT_EQ(run.out,
            "OnEnter N 2\n"
            "OnExit N 2 [7]\n"
            "12.34 3\n"
            "+N 1.25 12.34\n"
            "-N 12.34 1.25\n");
}

TEST_F(MGridPageTest, TheScreenshotShowsAComboCellsListOpen) {
  const std::string shot = home.dir() + "/combo.png";
  const Finished run = RunPage("combo.html", kEditPage, shot,
                               "click 150 32\n"
                               "key Enter\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "OnDropDown C 1\n");
  folio::host::testing::PngPixels picture(shot);
  ASSERT_TRUE(picture.Loaded());
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(shot, std::string(MGRID_GOLDEN) + "/combo_list.png",
                                                            RECT{0, 0, 320, 180}, 48, 60));
}

}  // namespace
}  // namespace folio::mgrid::testing
