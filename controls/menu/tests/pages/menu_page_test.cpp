// The menu bar on real pages run by `folio`: a user's clicks and the
// popup's choice, errors in the page's language, and the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png_pixels.h"
#include "program_page_test.h"

namespace folio::menu::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ParamTag;
using folio::host::testing::WriteFile;

// Rows of levels 1,2,2,1,2,3,3,2,1: buttons r1, r4 and r9 (a leaf).
const std::string kRows =
    "ds.SetDataHeader('T:str(9),L:int');\n"
    "ds.ImportData('\"File\",1\\r\\n\"Open\",2\\r\\n\"Close\",2\\r\\n\"Edit\",1\\r\\n\"Copy\",2\\r\\n"
    "\"Text\",3\\r\\n\"Table\",3\\r\\n\"Paste\",2\\r\\n\"Help\",1\\r\\n');\n";

std::string Page(const std::string& charset, const std::string& params, const std::string& script) {
  return "<html><head><meta charset=\"" + charset + "\"></head><body style=\"margin:0\">\n"
         "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\" width=\"0\" height=\"0\"></object>\n"
         "<object id=\"menu\" classid=\"clsid:216FC5D2-962D-4DD6-A000-02754CF91231\" width=\"400\" height=\"26\""
         " style=\"position:absolute;left:0px;top:0px\">" +
         params +
         "</object>\n"
         "<script for=\"menu\" event=\"OnClick(row)\">alert('click ' + row);</script>\n"
         "<script for=\"menu\" event=\"OnError()\">alert(menu.ErrorCode + ' ' + menu.ErrorMsg);</script>\n"
         "<script>\n" +
         script + "</script></body></html>\n";
}
const std::string kBound = ParamTag("DataID", "ds") + ParamTag("TextColumn", "T") + ParamTag("LevelColumn", "L");

class MenuPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  MenuPageTest() : ProgramPageTest({FOLIO_SERVER_QvMenu, FOLIO_SERVER_QvDataSet, FOLIO_SERVER_QvImageSet}) {}
};

// The buttons stand from x 7: "File" about 7 to 40, "Edit" after it, and
// "Help" last.
TEST_F(MenuPageTest, APopupsChoiceAndALeafFireOnClickWithTheirRows) {
  const std::string page = Page("windows-1252", kBound, kRows + "menu.Reset();\n"
                                "alert(menu.BorderStyle);\nmenu.BorderStyle = 1; alert(menu.BorderStyle);\n"
                                "menu.BorderStyle = 7; alert(menu.BorderStyle);\n");
  const std::string input =
      "script var b = []; alert('ready')\n"
      "menu 7\n"
      "click 60 13\n"
      "click 110 13\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "menu.html", page), "--input", WriteFile(home.dir(), "in.txt", input),
                        "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "4\n6\n4\nready\nclick 7\nclick 9\n");
}

// A button pressed again at once after its popup was answered opens the
// popup again: the choice made in between makes the press a click of its
// own, not the second of a double click.
TEST_F(MenuPageTest, TheSameButtonPressedAgainOpensItsPopupAgain) {
  const std::string page = Page("windows-1252", kBound, kRows + "menu.Reset();\n");
  const std::string input =
      "menu 2\n"
      "click 20 13\n"
      "menu 3\n"
      "click 20 13\n"
      "menu 8\n"
      "click 60 13\n"
      "menu 6\n"
      "click 60 13\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "again.html", page), "--input",
                        WriteFile(home.dir(), "again.txt", input), "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "click 2\nclick 3\nclick 8\nclick 6\n") << run.err;
}

TEST_F(MenuPageTest, ErrorsNameTheMissingColumnAndDataSet) {
  const std::string page = Page("windows-1252", ParamTag("DataID", "ds") + ParamTag("TextColumn", "CAPTION") + ParamTag("LevelColumn", "L"),
                                kRows + "menu.DataID = 'elsewhere';\n");
  Finished run = RunPage("errors.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "50030 [MENU-50030] Cannot find the corresponding Column ID. Please verify that Column ID is correct.\t\nCAPTION\n"
            "50007 [MENU-50007] The corresponding property value is invalid. (Property name: DataID )\t\nelsewhere\n");
}

// The page's data sets and image sets fill the two boxes; a colour chosen
// is written as #RRGGBB; a column typed again in other letter case is not
// written, nor is a box left alone.
TEST_F(MenuPageTest, ThePropertyPageOffersThePagesSourcesAndWritesWhatChanged) {
  const std::string page =
      "<html><body>\n"
      "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\" width=\"0\" height=\"0\"></object>\n"
      "<object id=\"other\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\" width=\"0\" height=\"0\"></object>\n"
      "<object id=\"pics\" classid=\"clsid:2B0B1D8B-CAAA-4E06-BD9A-A09A916BD67A\" width=\"0\" height=\"0\"></object>\n"
      "<object id=\"menu\" classid=\"clsid:216FC5D2-962D-4DD6-A000-02754CF91231\" width=\"400\" height=\"26\">" +
      ParamTag("DataID", "ds") + ParamTag("TextColumn", "T") + ParamTag("LevelColumn", "L") + "</object>\n</body></html>\n";
  Finished run =
      PropertyFrame(WriteFile(home.dir(), "page.html", page), "menu",
                    {"dump", "text 209 t", "text 212 E", "color FF8000", "click 1009", "apply", "prop DisableColor",
                     "prop TextColumn", "prop EnableColumn", "prop DataID", "prop ImgDataID"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("203 ComboBox \"ds\" sel=0 items=2\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("204 ComboBox \"\" sel=-1 items=1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DisableColor=#FF8000\nTextColumn=T\nEnableColumn=E\nDataID=ds\nImgDataID=\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace folio::menu::testing
