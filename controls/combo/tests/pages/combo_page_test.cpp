// The combo box on real pages run by `folio`: choosing by script with its
// events and texts, a sorted combo box bound to a data set moving the row
// and following it, the bound value, an unknown data set reported, and the
// property page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "png_pixels.h"
#include "program_page_test.h"

namespace folio::combo::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ParamTag;
using folio::host::testing::WriteFile;

constexpr const char* kDataSetObject =
    "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\" width=\"0\" height=\"0\"></object>\n";

std::string ComboTag(const std::string& params, const std::string& id = "combo") {
  return "<object id=\"" + id +
         "\" classid=\"clsid:D8BCC087-4710-427D-B2E4-A4B93B6EA197\" width=\"200\" height=\"22\" "
         "style=\"position:absolute;left:0px;top:0px\">" +
         params + "</object>\n";
}
std::string Page(const std::string& body) {
  return "<html><head><meta charset=\"windows-1252\"></head><body style=\"margin:0\">\n" + body + "</body></html>\n";
}
std::string Fruit() {
  return ParamTag("CBData", "01^Apple,02^Pear,03^Fig") + ParamTag("CBDataColumns", "CODE,NAME") +
         ParamTag("ListExprFormat", "CODE^0^40,NAME^0^80") + ParamTag("EditExprFormat", "%-%;CODE;NAME");
}

class ComboPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  ComboPageTest() : ProgramPageTest({FOLIO_SERVER_QvCombo, FOLIO_SERVER_QvDataSet}) {}
  Finished Run(const std::string& page) {
    return RunPage("combo.html", page);
  }
};

TEST_F(ComboPageTest, AScriptChoosesAnItemAndReadsItsTexts) {
  const std::string page = Page(
      ComboTag(Fruit() + ParamTag("BindColumn", "CODE")) +
      "<script for=\"combo\" event=\"OnSelChange()\">alert('OnSelChange ' + combo.Index);</script>\n"
      "<script for=\"combo\" event=\"OnSelChange2()\">alert('OnSelChange2');</script>\n"
      "<script>\n"
      "combo.Index = 1;\n"
      "alert(combo.Text + ' ' + combo.BindColVal + ' ' + combo.ValueOfIndex('NAME', 2));\n"
      "combo.BindColVal = '03';\n"
      "alert(combo.Index + ' ' + combo.Text + ' of ' + combo.GetItemCount(1));\n"
      "alert(combo.IndexOfColumn('NAME', 'Apple') + ' ' + combo.IndexOfColumn('NAME', 'Kiwi'));\n"
      "</script>\n");
  Finished run = Run(page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "OnSelChange 1\nOnSelChange2\n"
            "02-Pear 02 Fig\n"
            "OnSelChange 2\nOnSelChange2\n"
            "2 03-Fig of 3\n"
            "0 -1\n");
}

// The rows are not in name order; the list is. The chosen item moves the
// data set to the item's own row, and a row chooses its own item.
TEST_F(ComboPageTest, ASortedBoundComboFollowsTheRowsAndMovesThem) {
  WriteFile(home.dir(), "fruit.csv", "CODE:str(5),NAME:str(20)\n\"02\",\"Pear\"\n\"01\",\"Apple\"\n\"03\",\"Fig\"\n");
  const std::string page = Page(
      kDataSetObject +
      ComboTag(ParamTag("ComboDataID", "ds") + ParamTag("Sort", "-1") + ParamTag("SearchColumn", "NAME") +
               ParamTag("ListExprFormat", "CODE^0^40,NAME^0^80")) +
      "<script for=\"combo\" event=\"OnSelChange()\">alert('chose ' + combo.Text);</script>\n"
      "<script>\n"
      "ds.SyncLoad = true;\n"
      "ds.DataID = 'fruit.csv';\n"
      "ds.Reset();\n"
      "combo.Index = 0;\n"
      "alert('row ' + ds.RowPosition);\n"
      "ds.MarkAll();\n"
      "alert('after its own move: ' + combo.Index);\n"
      "ds.RowPosition = 3;\n"
      "alert('row 3 is item ' + combo.Index);\n"
      "ds.ClearAllMark();\n"
      "alert('after a new rowset: ' + combo.Index);\n"
      "</script>\n");
  Finished run = Run(page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "chose Pear\n"  // the load ends on row 1
            "chose Apple\n"
            "row 2\n"
            "after its own move: 0\n"
            "chose Fig\n"
            "row 3 is item 1\n"
            "after a new rowset: -1\n");
}

TEST_F(ComboPageTest, AnUnknownDataSetIsReported) {
  const std::string page = Page(
      ComboTag(Fruit()) +
      "<script for=\"combo\" event=\"OnError()\">alert(combo.ErrorCode + ' ' + combo.ErrorMsg);</script>\n"
      "<script>combo.ComboDataID = 'nope';\nalert(combo.Version);</script>\n");
  Finished run = Run(page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "50008 [COMB-50008] The corresponding property value is invalid. (Property name: ComboDataID )\t\n"
            "ComboDataID=nope\n"
            "4,0,1,8\n");
}

// A user types the start of a name and presses Enter, opens the list with
// Down and leaves it with Escape, then opens it with a click and clicks a
// row.
TEST_F(ComboPageTest, AUserSearchesOpensAndPicks) {
  const std::string page = Page(
      ComboTag(ParamTag("ComboStyle", "2") + ParamTag("CBData", "01^Apple,02^Pear,03^Fig") +
               ParamTag("CBDataColumns", "CODE,NAME") + ParamTag("ListExprFormat", "CODE^0^40,NAME^0^100") +
               ParamTag("SearchColumn", "NAME")) +
      "<script for=\"combo\" event=\"OnSelChange()\">alert('OnSelChange ' + combo.Index);</script>\n"
      "<script for=\"combo\" event=\"OnSelChange2()\">alert('OnSelChange2');</script>\n"
      "<script for=\"combo\" event=\"OnSearchSuccess(n)\">alert('OnSearchSuccess ' + n);</script>\n"
      "<script for=\"combo\" event=\"OnDropDown()\">alert('OnDropDown');</script>\n"
      "<script for=\"combo\" event=\"OnCloseUp()\">alert('OnCloseUp ' + combo.Text);</script>\n");
  const std::string input =
      "script combo.Focus()\n"
      "type Pe\n"
      "key Enter\n"
      "key Down\n"
      "key Escape\n"
      "click 192 10\n"
      "click 60 25\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "combo.html", page), "--input",
                        WriteFile(home.dir(), "in.txt", input), "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "OnSelChange 1\nOnSelChange2\nOnSearchSuccess 1\n"
            "OnDropDown\nOnSelChange 2\n"
            "OnSelChange2\nOnCloseUp Fig\n"
            "OnDropDown\n"
            "OnSelChange 0\nOnSelChange2\nOnCloseUp Apple\n");
}

// The field shows the chosen item's text at its left and the drop button
// at its right.
TEST_F(ComboPageTest, ThePictureShowsTheFieldWithItsText) {
  const std::string page = Page(ComboTag(Fruit() + ParamTag("Index", "1")));
  const std::string shot = home.dir() + "/combo.png";
  Finished run = RunPage("shot.html", page, {"--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  folio::host::testing::PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  int text = 0, button = 0;
  // The page script fits the OBJECT to 13pt (17 pixels).
  for (int y = 3; y < 14; ++y) {
    for (int x = 5; x < 100; ++x) text += png.At(x, y) != 0xFFFFFFu;
    for (int x = 182; x < 197; ++x) button += png.At(x, y) == 0xF0F0F0u;
  }
  EXPECT_GT(text, 20);    // "02-Pear"
  EXPECT_GT(button, 60);  // the button face
  // Nothing is drawn below the field.
  for (int x = 0; x < 200; x += 7) EXPECT_EQ(png.At(x, 40), 0xFFFFFFu) << x;
}

// Whatever height the OBJECT gives a combo box (the page script's 13pt,
// 13pt with a larger font, a box taller than the field), the page lays it
// out at its window's height: the element after it starts below the
// window, which covers none of it, and a box taller than the field shrinks
// to the field's height in its font.
TEST_F(ComboPageTest, TheElementAfterAComboBoxStartsBelowItsWindow) {
  constexpr COLORREF kGreen = 0x0000FF00;
  struct Case {
    const char* attributes;
    bool defaultFont;
  } cases[] = {
      {"height=\"17\"", true},
      {"height=\"17\" style=\"font-size:14pt\"", false},
      {"height=\"40\"", true},
  };
  int field = 0;  // the box's height in the default font
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    const std::string page = Page(
        "<div><object id=\"combo\" classid=\"clsid:D8BCC087-4710-427D-B2E4-A4B93B6EA197\" width=\"200\" " +
        std::string(c.attributes) + ">" + Fruit() + ParamTag("Index", "1") + "</object></div>\n" +
        "<div id=\"next\" style=\"height: 20px; background: #00ff00\"></div>\n"
        "<script>\n"
        "window.onload = function () {\n"
        "  alert(document.getElementById('next').offsetTop + ' ' + combo.offsetHeight);\n"
        "};\n"
        "</script>\n");
    const std::string shot = home.dir() + "/below.png";
    Finished run = RunPage("below.html", page, {"--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int top = 0, box = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "%d %d", &top, &box), 2) << run.out;
    if (c.defaultFont && !field) field = box;
    if (c.defaultFont) EXPECT_EQ(box, field);
    folio::host::testing::PngPixels png(shot);
    ASSERT_TRUE(png.Loaded());
    int covered = 0;
    for (int y = top; y < top + 20; ++y)
      for (int x = 0; x < 200; ++x) covered += png.At(x, y) != kGreen;
    EXPECT_EQ(covered, 0) << "the next element starts at " << top;
  }
}

// A combo box asks for its field's height and nothing else: its width stays
// the OBJECT's, a percentage of its container, whether the box was shown
// from the start or first hidden (no box to be sized at), and follows the
// container's width, or the OBJECT's, as a script changes them later.
TEST_F(ComboPageTest, AComboBoxAsksForItsHeightOnly) {
  struct Case {
    const char* tab;     // the container's style
    const char* onload;  // run before the box is measured
    int width;
  } cases[] = {
      {"width:300px", "", 300},
      {"width:300px;display:none", "tab.style.display = 'block';", 300},
      {"width:300px;display:none", "tab.style.display = 'block'; tab.style.width = '250px';", 250},
      {"width:300px;display:none", "tab.style.display = 'block'; combo.style.width = '120px';", 120},
  };
  int height = 0;  // the field's, as a box shown from the start has it
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " " + c.onload);
    const std::string page =
        Page(std::string("<div id=\"tab\" style=\"") + c.tab +
             "\"><object id=\"combo\" classid=\"clsid:D8BCC087-4710-427D-B2E4-A4B93B6EA197\" width=\"100%\" "
             "height=\"17\">" +
             Fruit() + "</object></div>\n<script>\nwindow.onload = function () {\n" + c.onload +
             "\n  alert(combo.offsetWidth + ' ' + combo.offsetHeight);\n};\n</script>\n");
    Finished run = RunPage("tab.html", page, {"--size", "600x400"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int width = 0, shown = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "%d %d", &width, &shown), 2) << run.out;
    if (!height) height = shown;
    EXPECT_NE(shown, 17);
    EXPECT_EQ(shown, height);
    EXPECT_EQ(width, c.width);
  }
}

// A click on the drop button opens the list under the field, over the
// page: the picture shows its rows, the chosen one marked, in columns.
TEST_F(ComboPageTest, ThePictureShowsTheOpenList) {
  const std::string page = Page(ComboTag(Fruit() + ParamTag("Index", "1")) +
                                "<script for=\"combo\" event=\"OnDropDown()\">alert('OnDropDown');</script>\n");
  const std::string shot = home.dir() + "/open.png";
  Finished run = Folio({"run", WriteFile(home.dir(), "open.html", page), "--input",
                        WriteFile(home.dir(), "in.txt", "click 192 8\n"), "--timeout", "60", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "OnDropDown\n");
  folio::host::testing::PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  // Three rows below the field, the second (Pear) highlighted.
  int marked = 0, text = 0;
  for (int y = 18; y < 70; ++y)
    for (int x = 2; x < 120; ++x) {
      const COLORREF c = png.At(x, y);
      marked += c == GetSysColor(COLOR_HIGHLIGHT);
      text += c != 0xFFFFFFu && c != GetSysColor(COLOR_HIGHLIGHT);
    }
  EXPECT_GT(marked, 300);
  EXPECT_GT(text, 60);
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(shot, std::string(COMBO_GOLDEN) + "/open_list.png",
                                                            RECT{0, 0, 260, 120}, 48, 40));
}

// Every combo box gives the page its script as it goes in: the controls
// the page has read go in before its next script runs, so the first run
// fits the heights of both combo box OBJECTs to their fonts (13pt without
// a font size, the font's size and one more with one) and marks the page;
// the second run does nothing. A combo box read after the script is not
// fitted again.
TEST_F(ComboPageTest, TwoComboBoxesFitTheirHeightsOnce) {
  const std::string page = Page(
      ComboTag(Fruit()) +
      "<object id=\"second\" classid=\"clsid:D8BCC087-4710-427D-B2E4-A4B93B6EA197\" width=\"200\" height=\"22\" "
      "style=\"position:absolute;left:0px;top:40px;font-size:10pt\">" + Fruit() + "</object>\n"
      "<script>\n"
      "var objects = document.getElementsByTagName('object');\n"
      "alert(__Vorla_Combo__Height__ + ' ' + objects.length + ' ' + objects[0].style.height + ' ' +\n"
      "      objects[1].style.height);\n"
      "</script>\n" +
      ComboTag(Fruit(), "third") +
      "<script>\n"
      "objects = document.getElementsByTagName('object');\n"
      "alert(objects.length + ' [' + objects[2].style.height + ']');\n"
      "</script>\n");
  Finished run = Run(page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "true 2 13pt 11pt\n3 []\n");
}

class ComboPropPageTest : public ComboPageTest {
 protected:
  Finished PropPage(const std::string& body, const std::vector<std::string>& steps) {
    return PropertyFrame(WriteFile(home.dir(), "page.html", Page(body)), "combo", steps);
  }
};

TEST_F(ComboPropPageTest, FieldsShowTheComboAndApplyWritesWhatChanged) {
  Finished run = PropPage(kDataSetObject + ComboTag(Fruit() + ParamTag("DisableBackColor", "#FF0000")),
                          {"dump", "text 218 01^APPLE,02^PEAR,03^FIG", "check 215 0", "text 208 2", "color 0AC8FF",
                           "click 1008", "apply", "prop CBData", "prop SyncComboData", "prop Index",
                           "prop DisableBackColor", "text 218 01^APPLE,02^PEAR,03^FIGS", "apply", "prop CBData"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The lists of styles and cases, the page's data sets for ComboDataID.
  EXPECT_NE(run.out.find("202 ComboBox \"Multi Column Dropdown List\" sel=1 items=4\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("228 ComboBox \"None\" sel=0 items=3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("212 ComboBox \"\" sel=-1 items=1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1001 Edit \"#FF0000\""), std::string::npos) << run.out;
  // A change of case only is not written; the last character is.
  EXPECT_NE(run.out.find("CBData=01^Apple,02^Pear,03^Fig\nSyncComboData=false\nIndex=2\nDisableBackColor=#0AC8FF\n"
                         "CBData=01^APPLE,02^PEAR,03^FIGS\n"),
            std::string::npos)
      << run.out;
}

// A number outside the Index field's range goes to the up-down control and
// leaves the page clean: Apply stays disabled.
TEST_F(ComboPropPageTest, AnIndexOutOfRangeLeavesThePageClean) {
  Finished run = PropPage(ComboTag(Fruit()), {"text 208 120", "apply"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("apply"), std::string::npos) << run.err;
  Finished kept = PropPage(ComboTag(Fruit()), {"text 208 99", "apply", "prop Index"});
  ASSERT_EQ(kept.exitCode, 0) << kept.err;
  // Written; the combo box has no item there.
  EXPECT_EQ(kept.out, "Index=-1\n");
}

}  // namespace
}  // namespace folio::combo::testing
