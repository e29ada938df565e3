// The tab strip on real pages run by `folio run`: the DIVs it shows and
// hides, its errors in the page's language, and its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "png_pixels.h"
#include "program_page_test.h"

namespace folio::tab::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ParamTag;
using folio::host::testing::WriteFile;

constexpr const char* kTabClsid = "6BA6E0F6-E3A1-45ED-9E03-CBFC682EC63C";

std::string TabTag(const std::string& params) {
  return "<object id=\"tabs\" classid=\"clsid:" + std::string(kTabClsid) + "\" width=\"300\" height=\"40\">" + params +
         "</object>\n";
}

// The DIVs stand before the strip: the host makes the strip's window as it
// reads its OBJECT tag, and the strip shows its first DIV then.
class TabPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  TabPageTest() : ProgramPageTest({FOLIO_SERVER_QvTab}) {}
  std::string Page(const std::string& charset, const std::string& divs, const std::string& params,
                   const std::string& script, const std::string& handlers = "") {
    return "<html><head><meta charset=\"" + charset + "\"></head><body>\n" + divs + TabTag(params) + handlers +
           "<script>\n"
           "function vis() { var v = []; for (var i = 1; i <= 3; i++) { var d = document.all('d' + i);"
           " if (d) v.push(d.style.visibility); } return v.join(' '); }\n" +
           script + "</script></body></html>\n";
  }
};

const std::string kThreeDivs = "<div id=\"d1\">one</div><div id=\"d2\">two</div><div id=\"d3\">three</div>\n";
const std::string kChanged =
    "<script for=\"tabs\" event=\"OnSelChanged(n)\">alert('changed ' + n + ': ' + vis());</script>\n";
const std::string kThreeTabs = "<T>divid=d1 title=One</T><T>divid=d2 title=Two</T><T>divid=d3 title=Three</T>";

TEST_F(TabPageTest, ShowsTheActiveTabsDivAndHidesTheOthers) {
  const std::string page = Page("windows-1252", kThreeDivs, ParamTag("Format", kThreeTabs),
                                "alert(vis());\n"
                                "tabs.ActiveIndex = 2;\n"
                                "tabs.ActiveIndex = 2;\n"
                                "tabs.ActiveIndex = 0; alert(tabs.ErrorMsg + '|' + tabs.ActiveIndex);\n",
                                kChanged);
  Finished run = RunPage("divs.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "inherit hidden hidden\n"
            "changed 2: hidden inherit hidden\n"
            "[TTAB-50058] An index exceeds the range.\t|2\n");
}

TEST_F(TabPageTest, AMissingDivIsReportedWhileTheOthersSwitch) {
  const std::string divs = "<div id=\"d1\">one</div><span id=\"x\">not a div</span><div id=\"d3\">three</div>\n";
  const std::string page = Page("windows-1252", divs,
                                ParamTag("Format", "<T>divid=d1 title=One</T><T>divid=x title=X</T><T>divid=d3 title=Three</T>"),
                                "tabs.ActiveIndex = 3;\n",
                                kChanged +
                                    "<script for=\"tabs\" event=\"OnError()\">"
                                    "alert(tabs.ErrorCode + ' ' + tabs.ErrorMsg);</script>\n");
  Finished run = RunPage("missing.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The first report comes while the control is made; its handler, written
  // after the OBJECT, hears it too.
  EXPECT_EQ(run.out,
            "50037 [TTAB-50037] Failed to find the div tag.\t\n<Div> ID=x\n"
            "50037 [TTAB-50037] Failed to find the div tag.\t\n<Div> ID=x\n"
            "changed 3: hidden inherit\n");
}

TEST_F(TabPageTest, KoreanPagesGetKoreanTextsAndTheVersionIsTheLibrarys) {
  const std::string page = Page("euc-kr", kThreeDivs, ParamTag("Format", kThreeTabs),
                                "tabs.TabTitle(3) = 'x'; alert(tabs.ErrorMsg);\nalert(tabs.Version);\n");
  Finished run = RunPage("korean.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "[TTAB-50058] Index가 범위를 초과하였습니다.\t\n4,0,1,12\n");
}

TEST_F(TabPageTest, PictureShowsTheActiveTabInBackColor) {
  const std::string page = Page("windows-1252", kThreeDivs,
                                ParamTag("Format", kThreeTabs) + ParamTag("BackColor", "#ff0000") +
                                    ParamTag("DisableBackColor", "#0000ff"),
                                "");
  const std::string shot = home.dir() + "/tabs.png";
  Finished run = RunPage("shot.html", page, {"--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  folio::host::testing::PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  int red = 0, blue = 0;  // COLORREF: red is the low byte
  // The strip stands below the three DIV lines, at the left.
  const SIZE size = png.Size();
  for (int y = 0; y < std::min<int>(size.cy, 160); ++y)
    for (int x = 0; x < std::min<int>(size.cx, 320); ++x) {
      const COLORREF p = png.At(x, y);
      if (p == 0x0000FFu) ++red;
      if (p == 0xFF0000u) ++blue;
    }
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 2 * 100);
}

}  // namespace
}  // namespace folio::tab::testing

namespace folio::tab::testing {
namespace {

TEST_F(TabPageTest, ThePropertyPageBuildsTheTabListAndWritesWhatChanged) {
  const std::string page = "<html><body>\n" + TabTag("") + "</body></html>\n";
  Finished run = PropertyFrame(WriteFile(home.dir(), "page.html", page), "tabs",
                               {"dump", "text 205 d1", "text 203 Orders", "click 209", "text 205 ", "text 203 Items",
                                "click 209", "color 0AC8FF", "click 1008", "text 204 9", "apply", "prop Format",
                                "prop BackColor", "prop TextColor", "prop ActiveIndex", "prop ErrorCode"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The strip's first tabs show as an empty list; the colour is written as
  // the chooser gave it, and an index out of range is the strip's to refuse.
  EXPECT_NE(run.out.find("211 SysListView32 sel=-1 rows=0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Format=<T>divid=d1 title=Orders</T><T>title=Items</T>\n"
                         "BackColor=#0AC8FF\n"
                         "TextColor=\n"
                         "ActiveIndex=1\n"
                         "ErrorCode=50058\n"),
            std::string::npos)
      << run.out;
}

TEST_F(TabPageTest, ThePropertyPageOpensOnTheStripsTabsAndDeletesRows) {
  const std::string page = "<html><body>\n" + TabTag(ParamTag("Format", kThreeTabs)) + "</body></html>\n";
  Finished run = PropertyFrame(WriteFile(home.dir(), "rows.html", page), "tabs",
                               {"color cancel", "click 1009", "row 211 2", "click 210", "row 211 0", "click 210",
                                "dump", "apply", "prop Format", "prop TextColor"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Deleting the last row selects the new last one.
  EXPECT_NE(run.out.find("211 SysListView32 sel=0 rows=1 \"1|d2|Two\"\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Format=<T>divid=d2 title=Two</T>\nTextColor=\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace folio::tab::testing
