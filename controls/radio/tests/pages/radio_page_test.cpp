// The radio group on real pages run by `folio`: a user's clicks and keys
// with the events they fire and the value written to the bound data set,
// the data set's row choosing the item, errors in the page's language, the
// picture, and the property page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_pixels.h"
#include "program_page_test.h"

namespace folio::radio::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ParamTag;
using folio::host::testing::WriteFile;

constexpr const char* kDataSetObject =
    "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\" width=\"0\" height=\"0\"></object>\n";

std::string RadioTag(const std::string& params, int width = 200, int height = 40) {
  return "<object id=\"radio\" classid=\"clsid:B22DC058-80A2-438F-A64D-08B3B04AD7E0\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" style=\"position:absolute;left:0px;top:0px\">" + params + "</object>\n";
}
std::string Page(const std::string& charset, const std::string& body) {
  return "<html><head><meta charset=\"" + charset + "\"></head><body style=\"margin:0\">\n" + body + "</body></html>\n";
}

class RadioPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  RadioPageTest() : ProgramPageTest({FOLIO_SERVER_QvRadio, FOLIO_SERVER_QvDataSet}) {}
};

// Two items side by side on a 200 x 40 control, bound to the data set's
// CODE column; the rows hold no code, A, no code.
TEST_F(RadioPageTest, ClicksAndKeysChooseAndTheDataSetsRowFollows) {
  const std::string page = Page(
      "windows-1252",
      kDataSetObject +
          RadioTag(ParamTag("Format", "A^One,B^Two") + ParamTag("Cols", "2") + ParamTag("DataID", "ds") +
                   ParamTag("CodeColumn", "CODE")) +
          "<script for=\"radio\" event=\"OnSelChange()\">alert('changed to ' + radio.CodeValue);</script>\n"
          "<script for=\"radio\" event=\"OnClick()\">"
          "alert('click, row ' + ds.RowPosition + ' holds ' + ds.NameString(ds.RowPosition, 'CODE'));</script>\n"
          "<script>\n"
          "ds.SetDataHeader('CODE:str(5)');\n"
          "ds.ImportData('\"\"\\r\\n\"A\"\\r\\n\"\"\\r\\n');\n"
          "ds.RowPosition = 1;\n"
          "</script>\n");
  const std::string input =
      "click 150 20\n"
      "click 170 20\n"
      "script radio.Focus()\n"
      "key Left\n"
      "script ds.RowPosition = 3; radio.Focus()\n"
      "# nothing is chosen on a row without a code: Right takes the first item\n"
      "key Right\n"
      "script ds.RowPosition = 2; alert('row 2: ' + radio.DataValue)\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "radio.html", page), "--input", WriteFile(home.dir(), "in.txt", input),
                        "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "changed to B\n"
            "click, row 1 holds B\n"
            "click, row 1 holds B\n"
            "changed to A\n"
            "changed to A\n"
            "row 2: One\n");
}

TEST_F(RadioPageTest, ErrorsComeInThePagesLanguage) {
  const std::string page =
      Page("euc-kr", RadioTag(ParamTag("Format", "A^One")) +
                         "<script for=\"radio\" event=\"OnError()\">alert(radio.ErrorCode + ' ' + radio.ErrorMsg);"
                         "</script>\n"
                         "<script>radio.DataID = 'nowhere';\nalert(radio.Version);</script>\n");
  Finished run = RunPage("errors.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "50007 [RDIO-50007] 해당 property값이 유효하지 않습니다. (property명:DataID )\t\nDataID=nowhere\n"
            "4,0,1,8\n");
}

TEST_F(RadioPageTest, PictureShowsTheItemsOnTheBackColor) {
  const std::string page =
      Page("windows-1252",
           RadioTag(ParamTag("Format", "1^North,2^South,3^East,4^West") + ParamTag("Cols", "2") + ParamTag("BackColor", "#00C000"),
                    240, 60) +
               "<script>radio.CodeValue = '3';</script>\n");
  const std::string shot = home.dir() + "/radio.png";
  Finished run = RunPage("shot.html", page, {"--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  folio::host::testing::PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  // The area is green but for the circles and labels.
  int green = 0, other = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 240; ++x) (png.At(x, y) == 0x00C000u ? green : other)++;
  EXPECT_GT(green, 240 * 60 * 2 / 3);
  EXPECT_GT(other, 4 * 14 * 14 / 2);
  // Every circle sits 5 pixels in, centred in its 30-pixel row.
  for (const POINT centre : {POINT{12, 15}, POINT{132, 15}, POINT{12, 45}, POINT{132, 45}})
    EXPECT_NE(png.At(centre.x - 6, centre.y), 0x00C000u) << centre.x << "," << centre.y;
}

// Without colours of its own a group shows in the page's: the background it
// stands on (the body's, or that of a box around it) and the text colour.
TEST_F(RadioPageTest, WithoutColoursTheGroupTakesThoseItStandsIn) {
  const std::string group = ParamTag("Format", "1^North,2^South") + ParamTag("Cols", "2");
  const std::string page =
      "<html><body style=\"margin:0; background:#FFFFE0; color:#800000\">\n"
      "<object id=\"onPage\" classid=\"clsid:B22DC058-80A2-438F-A64D-08B3B04AD7E0\" width=\"200\" height=\"30\""
      " style=\"position:absolute;left:0px;top:0px\">" + group + "</object>\n"
      "<div style=\"position:absolute;left:0px;top:40px;width:240px;height:40px;background:#E0F0FF;color:#006000\">"
      "<object id=\"inBox\" classid=\"clsid:B22DC058-80A2-438F-A64D-08B3B04AD7E0\" width=\"200\" height=\"30\">" +
      group + "</object></div>\n</body></html>\n";
  const std::string shot = home.dir() + "/colours.png";
  Finished run = RunPage("colours.html", page, {"--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  folio::host::testing::PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  struct Case {
    int top;
    COLORREF back, text;
  };
  for (const Case& c : {Case{0, RGB(0xFF, 0xFF, 0xE0), RGB(0x80, 0, 0)}, Case{40, RGB(0xE0, 0xF0, 0xFF), RGB(0, 0x60, 0)}}) {
    // Labels are smoothed: their darkest pixels come near the colour.
    auto near = [](COLORREF a, COLORREF b) {
      return std::abs(GetRValue(a) - GetRValue(b)) <= 32 && std::abs(GetGValue(a) - GetGValue(b)) <= 32 &&
             std::abs(GetBValue(a) - GetBValue(b)) <= 32;
    };
    int back = 0, text = 0;
    for (int y = c.top; y < c.top + 30; ++y)
      for (int x = 0; x < 200; ++x) {
        back += png.At(x, y) == c.back;
        text += near(png.At(x, y), c.text);
      }
    EXPECT_GT(back, 200 * 30 * 2 / 3) << "group at " << c.top;
    EXPECT_GT(text, 10) << "group at " << c.top;
  }
}

TEST_F(RadioPageTest, ThePropertyPageNumbersTheItemsAnewAndWritesWhatChanged) {
  const std::string page = Page("windows-1252", RadioTag(ParamTag("Format", "M^Male,F^Female^disabled,x^Other") +
                                                         ParamTag("BackColor", "#FF0000")));
  Finished run =
      PropertyFrame(WriteFile(home.dir(), "page.html", page), "radio",
                    {"dump", "text 203 Unknown", "click 213", "row 211 0", "text 203 Man", "click 214", "row 211 2",
                     "click 215", "dump", "text 1001 #ff0000", "apply", "prop Format", "prop BackColor", "prop Cols"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Entries of three parts are not shown; the rebuilt text loses the codes.
  EXPECT_NE(run.out.find("211 SysListView32 sel=-1 rows=2 \"1|Male\" \"2|Other\"\n"), std::string::npos) << run.out;
  // Deleting the last row selects the new last one.
  EXPECT_NE(run.out.find("211 SysListView32 sel=1 rows=2 \"1|Man\" \"2|Other\"\n"), std::string::npos) << run.out;
  // The colour text differs only in case: not written.
  EXPECT_NE(run.out.find("Format=1^Man,2^Other\nBackColor=#FF0000\nCols=1\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace folio::radio::testing
