// A page's script driving a multi-row grid through its methods, run by
// `folio run`: rows inserted, texts and column ids read, the block set,
// LayoutInfo changing the grid and its stored layout, and the popup menu
// answered by `--input`.
#include <gtest/gtest.h>

#include <string>

#include "mgrid_page_run.h"

namespace folio::mgrid::testing {
namespace {

const char kScriptPage[] = R"PAGE(<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="g" classid="clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08" style="position: absolute; left: 0px; top: 0px" width="300" height="160"></object>
<script for="g" event="OnMenuSelected(code, text)">alert('OnMenuSelected ' + code + ' ' + text);</script>
<script>
ds.SetDataHeader('NAME:str(10),QTY:int');
ds.AddRow(); ds.ColumnString(1, 1) = 'Ann'; ds.ColumnString(1, 2) = '3';
ds.ResetStatus();
g.ColumnInfo = '<L><COLUMN id="N" referencecolumnid="NAME" index="0"><HEADER left="0" right="80" top="0" bottom="20" text="Name"/>' +
  '<VIEW left="0" right="80" top="0" bottom="20"/></COLUMN>' +
  '<COLUMN id="Q" referencecolumnid="QTY"><HEADER left="80" right="160" top="0" bottom="20" text="Qty"/>' +
  '<VIEW left="80" right="160" top="0" bottom="20"/></COLUMN></L>';
g.MenuInfo = '<MENU><ITEM text="Open" code="10"/><ITEM text="separator"/><ITEM text="Off" code="11" enable="false"/>' +
  '<ITEM text="File" code="20"><ITEM text="Save" code="12"/></ITEM></MENU>';
g.DataID = 'ds';
g.Insert(-1, 2, 'NAME::Bob, QTY::7');
g.Insert(1, 3, 'NAME::Cid');
alert(ds.CountRow + ' ' + g.GetText('N', 1, 3) + ' ' + g.GetText('Q', 1, 3) + ' ' + g.GetText('N', 3, 3) + ' [' + g.GetText('n', 1, 3) + ']');
alert(g.CountColumn(1) + ' ' + g.CountColumn(3) + ' ' + g.GetColumnID(0) + ' ' + g.GetColumnID2(2) + ' ' + g.GetRefColumnID('Q'));
alert(g.BlockSelect('top'));
g.BlockSelect('init') = 0; g.BlockSelect('left') = 'n'; g.BlockSelect('top') = 2; g.BlockSelect('right') = 'Q'; g.BlockSelect('bottom') = 3;
alert(g.BlockSelect('left') + ' ' + g.BlockSelect('right') + ' ' + g.BlockSelect('top') + ' ' + g.BlockSelect('bottom'));
g.LayoutInfo('columninfo', 'N::<HEADER>::text') = 'Person';
g.LayoutInfo('BackgroundInfo', 'alpharate') = 101;
g.LayoutInfo('backgroundinfo', 'bgcolor') = '#FFFF00';
alert(g.LayoutInfo('columninfo', 'N::<HEADER>::text') + ' ' + g.LayoutInfo('backgroundinfo', 'alpharate') + ' ' +
  g.LayoutInfo('backgroundinfo', 'bgcolor') + ' ' + (g.ColumnInfo.indexOf('text="Person"') > 0));
</script>
)PAGE";

TEST_F(MGridPageTest, AScriptDrivesTheGridThroughItsMethods) {
  const Finished run = RunPage("script.html", kScriptPage, "",
                               "menu 12\n"
                               "script g.TrackPopupMenu(10, 10)\n"
                               "menu 11\n"
                               "script g.TrackPopupMenu(10, 10)\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "3 Bob 7 Cid []\n"
            "2 1 N Q QTY\n"
            "-1\n"
            "N Q 2 3\n"
            "Person 20 65535 true\n"
            "OnMenuSelected 12 Save\n");
}

}  // namespace
}  // namespace folio::mgrid::testing
