// The grid's two property pages in the property frame of a real page, done
// by `folio proppage` as a person does them: the column-format page with the
// page's data sets, a column picked in the tree, coloured and modified; the
// general page's lists and colour; and the pictures of both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_page_fixture.h"
#include "png_pixels.h"

namespace folio::grid::testing {
namespace {

class GridPropertyPagesTest : public GridPageFixture {
 protected:
  Finished PropPage(const std::string& page, const std::vector<std::string>& steps) {
    std::vector<std::string> args = {"proppage", WriteFile(home.dir(), "page.html", page), "grid", "--timeout", "60"};
    for (const std::string& step : steps) {
      args.push_back("--step");
      args.push_back(step);
    }
    return Folio(args);
  }
  static std::string Page(const std::string& params) {
    return std::string("<html><body>\n") + "<object id=\"ds0\" classid=\"clsid:" + kDataSetClsid +
           "\" width=\"0\" height=\"0\"></object>\n" + "<object id=\"DS1\" classid=\"clsid:" + kDataSetClsid +
           "\" width=\"0\" height=\"0\"></object>\n" + "<object id=\"grid\" classid=\"clsid:" + kGridClsid +
           "\" width=\"400\" height=\"200\">" + params + "</object>\n</body></html>\n";
  }
  std::string Shot(const std::string& name) { return home.dir() + "/" + name; }
  static std::string Golden(const std::string& name) { return std::string(GRID_GOLDEN) + "/" + name; }
};

// The grid's DataID "ds1" is no element's id (DS1 differs in case): the
// first data set is chosen and written back.
TEST_F(GridPropertyPagesTest, TheColumnPageEditsAColumnPickedInTheTree) {
  const std::string page =
      Page(ParamTag("Format", "<G> name=G1 <C> name=A id=a1 </C> </G> <C> name=B </C>") + ParamTag("DataID", "ds1"));
  Finished run = PropPage(page, {"dump", "row 248 2", "color 102030", "click 288", "text 279 80", "click 250",
                                 "picture " + Shot("column.png"), "apply", "prop Format", "prop DataID"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("248 SysTreeView32 sel=0 rows=4 \"Column Format\" \"  <G> name=G1\" "
                         "\"    <C> name=A id=a1\" \"  <C> name=B\"\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("265 ComboBox \"ds0\" sel=0 items=2\n"), std::string::npos) << run.out;
  // The platform's button face (#f0f0f0) is no default of the Format, so
  // every tag writes it.
  EXPECT_NE(run.out.find("Format= <G> Name=G1 HeadBgColor=#f0f0f0 <C> Name=A ID=a1 Color=#102030 "
                         "HeadAlign=Center HeadBgColor=#f0f0f0 SumBgColor=#f0f0f0 Width=80 </C> </G> "
                         "<C> Name=B HeadBgColor=#f0f0f0 SumBgColor=#f0f0f0 </C>\n"
                         "DataID=ds0\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(Shot("column.png"), Golden("column_page.png"),
                                                            RECT{0, 0, 600, 500}, 24, 600));
}

TEST_F(GridPropertyPagesTest, TheGeneralPageShowsAndWritesItsSwitches) {
  const std::string page =
      Page(ParamTag("HeadBorder", "5") + ParamTag("Language", "-1") + ParamTag("BorderStyle", "4") + ParamTag("LineColor", "Red"));
  Finished run = PropPage(
      page, {"page 1", "dump", "color 0C0B0A", "click 1008", "check 262 1", "picture " + Shot("general.png"), "apply",
             "prop HeadLineColor", "prop LineColor", "prop HeadBorder", "prop Language", "prop AutoInsert"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("298 ComboBox \"None\" sel=5 items=6\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("297 ComboBox \"Frame\" sel=4 items=5\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("299 ComboBox \"Undefined\" sel=0 items=3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1003 Edit \"Red\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("HeadLineColor=#0c0b0a\nLineColor=Red\nHeadBorder=5\nLanguage=-1\nAutoInsert=true\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(Shot("general.png"), Golden("general_page.png"),
                                                            RECT{0, 0, 600, 500}, 24, 600));
}

}  // namespace
}  // namespace folio::grid::testing
