// What a page author sees of the tree's drawing and property page: a row's
// back colour and the page's selection colour in the page's picture, and
// the property page driven by `folio proppage`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png_pixels.h"
#include "program_page_test.h"

namespace folio::tree::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ParamTag;
using folio::host::testing::PngPixels;
using folio::host::testing::WriteFile;

const std::string kDataSet = "clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";
const std::string kTree = "clsid:6DD1CE9F-1722-46F0-AF93-B2BC58383CD2";

std::string Object(const std::string& id, const std::string& clsid, const std::string& params, int size = 200) {
  return "<object id=\"" + id + "\" classid=\"" + clsid + "\" width=\"" + std::to_string(size) + "\" height=\"" +
         std::to_string(size) + "\" style=\"position:absolute;left:0px;top:0px\">" + params + "</object>\n";
}

class TreeDrawingPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  TreeDrawingPageTest() : ProgramPageTest({FOLIO_SERVER_QvTree, FOLIO_SERVER_QvDataSet}) {}
  std::string Page(const std::string& body) {
    return WriteFile(home.dir(), "page" + std::to_string(++m_pages) + ".html",
                     "<html><head><meta charset=\"windows-1252\"></head><body style=\"margin:0\">\n" + body +
                         "</body></html>\n");
  }
  Finished PropPage(const std::string& body, const std::vector<std::string>& steps) {
    return PropertyFrame(Page(body), "tree", steps);
  }
  int m_pages = 0;
};

TEST_F(TreeDrawingPageTest, RowBackColourAndTheSelectionColourInThePicture) {
  const std::string page =
      Page(Object("ds", kDataSet, "", 0) +
           Object("tree", kTree,
                  ParamTag("DataID", "ds") + ParamTag("TextColumn", "T") + ParamTag("LevelColumn", "L") +
                      ParamTag("ItemBackColor", "B") + ParamTag("SelectColorMode", "-1") + ParamTag("SelectBackColor", "#00ff00")) +
           "<script>\n"
           "ds.SetDataHeader('T:str(20),L:int,B:str(10)');\n"
           "ds.ImportData('\"Selected node\",0,\\r\\n\"Yellow node\",0,\"#ffff00\"\\r\\n\"Plain node\",0,\\r\\n');\n"
           "tree.Reset();\n"
           "</script>\n");
  const std::string shot = home.dir() + "/tree.png";
  // A click on the first label selects it and gives the tree the focus.
  Finished run = Folio({"run", page, "--input", WriteFile(home.dir(), "in.txt", "click 60 11\nmove 150 150\n"),
                        "--timeout", "60", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  auto count = [&](int top, int bottom, COLORREF color) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 200; ++x)
        if (png.At(x, y) == color) ++n;
    return n;
  };
  // Rows are 18 pixels high below the 2-pixel edge: the selected first
  // node on green, the second behind its text in yellow (0x00BBGGRR).
  EXPECT_GT(count(2, 20, 0x00FF00), 100);
  EXPECT_GT(count(20, 38, 0x00FFFF), 100);
  EXPECT_EQ(count(38, 200, 0x00FFFF), 0);
  EXPECT_EQ(count(20, 200, 0x00FF00), 0);
}

TEST_F(TreeDrawingPageTest, HasButtonsTickedAppliesTrue) {
  Finished done = PropPage(Object("tree", kTree, ParamTag("HasButtons", "0")),
                           {"prop HasButtons", "check 202 1", "apply", "prop HasButtons"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(done.out, "HasButtons=false\nHasButtons=true\n");
}

TEST_F(TreeDrawingPageTest, TheFirstDataSetOfThePageIsOfferedAndBoundOnApply) {
  Finished done = PropPage(Object("ds1", kDataSet, "", 0) + Object("ds2", kDataSet, "", 0) + Object("tree", kTree, ""),
                           // Another change lets Apply run; the box itself is untouched.
                           {"dump", "check 203 0", "apply", "prop DataID"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_NE(done.out.find("206 ComboBox \"ds1\""), std::string::npos) << done.out;
  EXPECT_NE(done.out.find("DataID=ds1\n"), std::string::npos) << done.out;
}

TEST_F(TreeDrawingPageTest, ALongMenuDataSurvivesApplyUntouched) {
  std::string menu = "File^0^10,";
  while (menu.size() < 300) menu += "Item^1^" + std::to_string(menu.size()) + ",";
  Finished done = PropPage(Object("tree", kTree, ParamTag("MenuData", menu)), {"check 203 0", "apply", "prop MenuData"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(done.out, "MenuData=" + menu + "\n");
}

}  // namespace
}  // namespace folio::tree::testing
