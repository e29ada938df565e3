// A user at a page with a multi-row grid, played by `folio run --input`:
// clicks and keys move the grid's cell, the page hears each move, and the
// data set's row follows.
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

class MGridInputPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* server : {FOLIO_SERVER_QvMGrid, FOLIO_SERVER_QvDataSet}) {
      Finished registered = Folio({"regsvr", server});
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  Finished Play(const std::string& body, const std::string& input) {
    const std::string page =
        "<html><head><meta charset=\"windows-1252\"></head><body style=\"margin: 0\">\n" + body + "</body></html>\n";
    return Folio({"run", WriteFile(home.dir(), "page.html", page), "--timeout", "60", "--input",
                  WriteFile(home.dir(), "input.txt", input)});
  }
  TempHome home;
};

// The grid at (0, 0) with its 2-pixel sunken border: the indicator to x 18,
// the header to y 22, rows of 20 below it.
const char kPage[] = R"PAGE(<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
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

TEST_F(MGridInputPageTest, AClickAndTheKeysMoveTheCellAndTheDataSetFollows) {
  const Finished run = Play(kPage,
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
