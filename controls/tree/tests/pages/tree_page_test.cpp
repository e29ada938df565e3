// The tree on real pages run by `folio run`: a person's clicks and a popup
// menu through --input, the data set following, and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_page_test.h"

namespace folio::tree::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::WriteFile;

// The data set first, then a tree at the page's top-left corner: its rows
// are 18 pixels high below a 2-pixel sunken edge, labels from x 41.
const std::string kPageStart =
    "<html><head><meta charset=\"windows-1252\"></head><body style=\"margin:0\">\n"
    "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\" width=\"0\" height=\"0\"></object>\n"
    "<object id=\"tree\" classid=\"clsid:6DD1CE9F-1722-46F0-AF93-B2BC58383CD2\" width=\"200\" height=\"200\""
    " style=\"position:absolute;left:0px;top:0px\">\n";

class TreePageTest : public folio::host::testing::ProgramPageTest {
 protected:
  TreePageTest() : ProgramPageTest({FOLIO_SERVER_QvTree, FOLIO_SERVER_QvDataSet}) {}
};

TEST_F(TreePageTest, ClicksSelectRowsAndARightClickOpensTheScriptsMenu) {
  const std::string page =
      kPageStart +
      "<param name=\"DataID\" value=\"ds\"><param name=\"TextColumn\" value=\"T\"><param name=\"LevelColumn\" value=\"L\">\n"
      "<param name=\"MenuData\" value=\"File^0^10,Open^1^11,SPT^1,Exit^0^12^false\">\n"
      "</object>\n"
      "<script for=\"tree\" event=\"OnSelChanged()\">alert('selected, the data set at ' + ds.RowPosition);</script>\n"
      "<script for=\"tree\" event=\"OnClick()\">alert('click');</script>\n"
      "<script for=\"tree\" event=\"OnItemClick(row)\">alert('item ' + row);</script>\n"
      "<script for=\"tree\" event=\"OnRClick()\">alert('right click');</script>\n"
      "<script for=\"tree\" event=\"OnContextMenu(x, y, row)\">alert('menu for ' + row); tree.TrackPopupMenu(x, y);"
      "</script>\n"
      "<script for=\"tree\" event=\"OnCommand(code, text)\">alert('command ' + code + ' ' + text);</script>\n"
      "<script>\n"
      "ds.SetDataHeader('T:str(9),L:int');\n"
      "ds.ImportData('\"a\",0\\r\\n\"b\",0\\r\\n\"c\",0\\r\\n');\n"
      "tree.Reset();\n"
      "</script></body></html>\n";
  const std::string input =
      "# the second row's text\n"
      "click 50 27\n"
      "menu 11\n"
      "rclick 50 45\n"
      "rclick 50 150\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "tree.html", page), "--input", WriteFile(home.dir(), "in.txt", input),
                        "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "selected, the data set at 2\nclick\nitem 2\n"
            "selected, the data set at 3\nright click\nmenu for 3\ncommand 11 Open\n");
  EXPECT_NE(run.err.find("popup menu [File > Open] -> File > Open"), std::string::npos) << run.err;
}

TEST_F(TreePageTest, ADataIdNamingNothingIsReported) {
  const std::string page = kPageStart +
                           "</object>\n"
                           "<script for=\"tree\" event=\"OnError()\">alert(tree.ErrorCode + ' ' + tree.ErrorMsg);</script>\n"
                           "<script>tree.DataID = 'nowhere'; alert(tree.Version);</script></body></html>\n";
  Finished run = RunPage("missing.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "50007 [TREE-50007] The corresponding property value is invalid. (Property name: DataID )\t\nDataset=NULL\n"
            "1,2,2,36\n");
}

}  // namespace
}  // namespace folio::tree::testing
