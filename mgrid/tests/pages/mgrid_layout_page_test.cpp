// What a page may hand a multi-row grid that no screen could show: a
// layout placing a cell out of all reach, which the grid refuses where it
// reads it, and expressions whose value is no number, which leave the cell
// empty; either way the grid goes on painting.
#include <gtest/gtest.h>

#include <string>

#include "mgrid_page_run.h"
#include "png_pixels.h"

namespace folio::mgrid::testing {
namespace {

// A column whose edges are the ends of the 32-bit range: the layout fails
// (the columns before it stay) and the page, painted with its current cell
// selected, runs to its end.
TEST_F(MGridPageTest, AColumnBeyondAnyScreenFailsTheLayoutAndThePagePaints) {
  const std::string shot = home.dir() + "/absurd.png";
  const Finished run = RunPage("absurd.html", R"PAGE(
<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="g" classid="clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08" style="position: absolute; left: 0px; top: 0px" width="300" height="160"></object>
<script for="g" event="OnError(code, text)">alert('OnError ' + code + ' ' + text);</script>
<script>
ds.SetDataHeader('N:decimal(10.2),C:str(4)');
ds.AddRow(); ds.ColumnString(1, 1) = '3.5'; ds.ColumnString(1, 2) = 'b';
ds.RowPosition = 1;
g.DataID = 'ds';
g.ColumnInfo = '<L><COLUMN id="N" referencecolumnid="N"><HEADER left="0" right="80" top="0" bottom="20" text="Amount"/>' +
  '<VIEW left="0" right="80" top="0" bottom="20"/></COLUMN>' +
  '<COLUMN id="C" referencecolumnid="C"><HEADER left="-2147483648" right="2147483647" top="0" bottom="20"/>' +
  '<VIEW left="-2147483648" right="2147483647" top="0" bottom="20"/></COLUMN></L>';
alert('laid out');
</script>
)PAGE",
                               shot);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "OnError 0 Parsing Error, ColumnInfo\nlaid out\n");
  folio::host::testing::PngPixels picture(shot);
  EXPECT_TRUE(picture.Loaded());
}

// A remainder by zero is an error of the row's value: the cell shows
// nothing, never the text of a number that is none.
TEST_F(MGridPageTest, ARemainderByZeroLeavesTheCellEmpty) {
  const Finished run = RunPage("remainder.html", R"PAGE(
<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="g" classid="clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08" style="position: absolute; left: 0px; top: 0px" width="300" height="160"></object>
<script>
ds.SetDataHeader('QTY:int');
ds.AddRow(); ds.ColumnValue(1, 1) = 7;
g.DataID = 'ds';
g.ColumnInfo = '<L><COLUMN id="M"><HEADER left="0" right="60" top="0" bottom="20"/>' +
  '<VIEW left="0" right="60" top="0" bottom="20" text="@MOD(QTY, 0)"/></COLUMN>' +
  '<COLUMN id="P"><HEADER left="60" right="120" top="0" bottom="20"/>' +
  '<VIEW left="60" right="120" top="0" bottom="20" text="@QTY % 0"/></COLUMN>' +
  '<COLUMN id="R"><HEADER left="120" right="180" top="0" bottom="20"/>' +
  '<VIEW left="120" right="180" top="0" bottom="20" text="@QTY % 4"/></COLUMN></L>';
alert('[' + g.GetText('M', 1, 3) + '] [' + g.GetText('P', 1, 3) + '] [' + g.GetText('R', 1, 3) + ']');
</script>
)PAGE");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "[] [] [3]\n");
}

}  // namespace
}  // namespace folio::mgrid::testing
