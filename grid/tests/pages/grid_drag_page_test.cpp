// A user drags cells between two grids and a page pastes text into one,
// played by `folio run --input`.
#include <gtest/gtest.h>

#include <string>

#include "grid_page_fixture.h"

namespace folio::grid::testing {
namespace {

class GridDragPageTest : public GridPageFixture {};

std::string GridAt(const std::string& id, int left, const std::string& params) {
  return "<object id=\"" + id + "\" classid=\"clsid:" + kGridClsid + "\" style=\"position: absolute; left: " +
         std::to_string(left) + "px; top: 0px\" width=\"200\" height=\"160\">" + ParamTag("BorderStyle", "0") +
         ParamTag("Format", "<C> id=A, width=150 </C><C> id=B, width=150 </C>") + params + "</object>\n";
}

const std::string kPage =
    "<html><head><meta charset=\"windows-1252\"></head><body style=\"margin: 0\">\n"
    "<object id=\"l\" classid=\"clsid:" + std::string(kDataSetClsid) + "\"></object>\n"
    "<object id=\"r\" classid=\"clsid:" + std::string(kDataSetClsid) + "\"></object>\n" +
    GridAt("src", 0, ParamTag("DragMode", "true") + ParamTag("DataID", "l")) +
    GridAt("dst", 300, ParamTag("DropMode", "true") + ParamTag("DropEffectMove", "true") + ParamTag("Editable", "true") +
                           ParamTag("DataID", "r")) +
    "<script for=\"dst\" event=\"OnDataDropAfter(row, colid, data)\">alert('dropped ' + row + ' ' + colid + ' ' +"
    " data);</script>\n"
    "<script>\n"
    "l.SetDataHeader('A:str(10),B:str(10)'); l.ImportData('\"apple\",\"a\"\\r\\n\"pear\",\"p\"\\r\\n');\n"
    "r.SetDataHeader('A:str(10),B:str(10)'); r.ImportData('\"x\",\"1\"\\r\\n\"y\",\"2\"\\r\\n');\n"
    "function cells(ds) { return ds.NameString(1, 'A') + ',' + ds.NameString(1, 'B') + ';' +"
    " ds.NameString(2, 'A') + ',' + ds.NameString(2, 'B'); }\n"
    "</script></body></html>\n";

// Rows are 20 high under a 20-pixel header; columns start after the
// 16-pixel indicator.
TEST_F(GridDragPageTest, ADraggedCellMovesItsTextAndCtrlCopiesIt) {
  const std::string input =
      "# the first row of the left grid onto the second row of the right one\n"
      "down 50 30\n"
      "move 60 32\n"
      "move 350 50\n"
      "up 350 50\n"
      "script alert(cells(l) + ' | ' + cells(r))\n"
      "# with Ctrl held: a copy\n"
      "keydown ctrl\n"
      "down 50 50\n"
      "move 60 52\n"
      "move 350 30\n"
      "up 350 30\n"
      "keyup ctrl\n"
      "script alert(cells(l) + ' | ' + cells(r))\n";
  Finished run = RunPage("drag.html", kPage, {"--input", WriteFile(home.dir(), "input.txt", input)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "dropped 2 A apple\n"
            ",a;pear,p | x,1;apple,2\n"
            "dropped 1 A pear\n"
            ",a;pear,p | pear,1;apple,2\n");
}

TEST_F(GridDragPageTest, ClipDataPastesABlockFromTheCurrentCell) {
  const std::string input =
      "click 350 30\n"
      "script dst.ClipData('cfText') = 'A1\\tB1\\r\\nA2\\tB2'; alert(cells(r))\n";
  Finished run = RunPage("paste.html", kPage, {"--input", WriteFile(home.dir(), "input.txt", input)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "A1,B1;A2,B2\n");
}

}  // namespace
}  // namespace folio::grid::testing
