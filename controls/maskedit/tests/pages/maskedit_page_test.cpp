// The mask edit on real pages run by `folio run`: typing through the
// window system's input, the value scripts read, copy and paste between
// fields, the range errors, and the colours it is drawn in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png_pixels.h"
#include "program_page_test.h"

namespace folio::maskedit::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ParamTag;
using folio::host::testing::PngPixels;
using folio::host::testing::WriteFile;

constexpr const char* kClsid = "4AEAFD66-8D65-41AC-B1D1-57E7FF2A734F";

// One field a line, 30 pixels apart from the top: field i at y = 30 i.
std::string Field(const std::string& id, int index, const std::string& params) {
  return "<object id=\"" + id + "\" classid=\"clsid:" + kClsid +
         "\" style=\"position:absolute; left:10px; top:" + std::to_string(10 + 30 * index) +
         "px\" width=\"200\" height=\"24\">" + params + "</object>\n";
}

class MaskEditPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  MaskEditPageTest() : ProgramPageTest({FOLIO_SERVER_QvMaskEdit}) {}
  std::string Page(const std::string& fields, const std::string& script) {
    return "<html><head><meta charset=\"windows-1252\"></head><body style=\"margin:0\">\n" + fields + "<script>\n" +
           script + "</script></body></html>\n";
  }
  Finished Run(const std::string& page, const std::string& input, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"run", WriteFile(home.dir(), "page.html", page), "--timeout", "60"};
    if (!input.empty()) {
      args.push_back("--input");
      args.push_back(WriteFile(home.dir(), "input.txt", input));
    }
    args.insert(args.end(), more.begin(), more.end());
    return Folio(args);
  }
};

TEST_F(MaskEditPageTest, TypingFillsTheMaskAndTheNumberGroups) {
  const std::string page = Page(Field("code", 0, ParamTag("Format", "99-99")) + Field("amount", 1, ""), "");
  const std::string input =
      "click 20 22\n"
      "type 1234\n"
      "script alert(code.Text + ' [' + code.GetSelText(0, 10) + ']')\n"
      "click 20 52\n"
      "type 1234567\n"
      "script alert(amount.Text + ' [' + amount.GetSelText(0, 20) + ']')\n";
  Finished run = Run(page, input);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "1234 [12-34]\n1234567 [1,234,567]\n");
}

TEST_F(MaskEditPageTest, DatesTravelAsDigitsAndShowWithTheirLiterals) {
  const std::string page =
      Page(Field("day", 0, ParamTag("Format", "YYYY-MM-DD") + ParamTag("ClipMode", "false")),
           "day.Text = '20120304'; alert(day.Text);\n"
           "day.ClipMode = true; alert(day.Text);\n"
           "try { day.MaxDecimalPlace = -2; } catch (e) { alert('refused: ' + e.message); }\n"
           "alert(day.MaxDecimalPlace);\n"
           "try { day.UpperFlag = 3; } catch (e) { alert('refused: ' + e.message); }\n");
  Finished run = Run(page, "");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "2012-03-04\n20120304\nrefused: 0, -1, positive\n0\nrefused: 0, 1, 2\n");
}

TEST_F(MaskEditPageTest, ASelectionCopiedFromOneFieldPastesIntoAnother) {
  const std::string page =
      Page(Field("from", 0, ParamTag("Format", "999-999")) + Field("to", 1, ParamTag("Format", "999-999")),
           "from.Text = '123456';\n");
  const std::string input =
      "click 20 22\n"
      "key Home\n"
      "key shift+End\n"
      "key ctrl+c\n"
      "click 20 52\n"
      "key ctrl+v\n"
      "script alert(to.Text + ' ' + from.Text)\n";
  Finished run = Run(page, input);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "123456 123456\n");
}

// Keys and shortcuts go to the field that has the focus: a field focused a
// second time takes the paste (not the one used before), and the key typed
// after it.
TEST_F(MaskEditPageTest, APasteGoesToTheFieldFocusedAgainAndTheNextKeyIsKept) {
  const std::string page = Page(Field("first", 0, "") + Field("second", 1, ""), "");
  const std::string input =
      "click 20 22\n"
      "type 12\n"
      "click 20 52\n"
      "type 34\n"
      "key Home\n"
      "key shift+End\n"
      "key ctrl+c\n"
      "click 150 22\n"
      "key End\n"
      "key ctrl+v\n"
      "type 5\n"
      "script alert(first.Text + ' ' + second.Text)\n";
  Finished run = Run(page, input);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "12345 34\n");
}

TEST_F(MaskEditPageTest, EventsTellCharactersKeysAndTheCompleteValue) {
  const std::string page =
      "<html><body style=\"margin:0\">\n" + Field("code", 0, ParamTag("Format", "99-99")) +
      "<script for=\"code\" event=\"OnChar(c)\">alert('char ' + c);</script>\n"
      "<script for=\"code\" event=\"OnLastChar(c)\">alert('last ' + c);</script>\n"
      "<script for=\"code\" event=\"OnKeyUp(k, s)\">if (k == 8) alert('up ' + k + ' ' + s);</script>\n"
      "<script for=\"code\" event=\"OnSetFocus()\">alert('focus');</script>\n"
      "</body></html>\n";
  Finished run = Run(page, "click 20 22\ntype 1x234\nkey Back\nscript alert(code.Text)\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "focus\nchar 49\nchar 120\nchar 50\nchar 51\nchar 52\nlast 52\nup 8 0\n123\n");
}

// A click into the field takes the page's focus at once, before any key:
// the text field left hears change and blur, the OBJECT hears focus and is
// the active element.
TEST_F(MaskEditPageTest, AClickIntoTheFieldMovesThePagesFocus) {
  const std::string page = Page(Field("code", 1, ParamTag("Format", "99-99")) +
                                    "<input id=\"plain\" style=\"position:absolute; left:10px; top:10px\" "
                                    "onblur=\"alert('blur')\" onchange=\"alert('change ' + this.value)\">\n",
                                "code.attachEvent('onfocus', function () { alert('focus code'); });\n");
  Finished run = Run(page,
                     "click 20 20\ntype ab\nclick 20 52\nscript alert(document.activeElement.id)\n"
                     "click 20 20\nscript alert(document.activeElement.id)\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "change ab\nblur\nfocus code\ncode\nplain\n");
}

TEST_F(MaskEditPageTest, ReadOnlyAndDisabledFieldsShowTheirColours) {
  const std::string page = Page(Field("ro", 0, ParamTag("ReadOnly", "true") + ParamTag("ReadOnlyBackColor", "yellow") +
                                                  ParamTag("Text", "42")) +
                                    Field("off", 1, ParamTag("Enable", "false") + ParamTag("DisabledBackColor", "")),
                                "");
  const std::string shot = home.dir() + "/colours.png";
  Finished run = Run(page, "", {"--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  PngPixels pixels(shot);
  ASSERT_TRUE(pixels.Loaded());
  // Inside each field, clear of its border and of the text.
  EXPECT_EQ(pixels.At(190, 25), RGB(255, 255, 0));
  EXPECT_EQ(pixels.At(190, 55), RGB(192, 192, 192));
}

TEST_F(MaskEditPageTest, ThePropertyPageWritesEverythingBackInItsForms) {
  const std::string page = "<html><body>\n" + Field("m", 0, ParamTag("Format", "99-99")) + "</body></html>\n";
  Finished run = PropertyFrame(WriteFile(home.dir(), "page.html", page), "m",
                               {"check 207 1", "color 0AC8FF", "click 1010", "dump", "apply", "prop Language",
                                "prop ReadOnlyBackColor", "prop MoveCaret", "prop Format", "prop ShowLiteral"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("222 ComboBox \"Undefined\" sel=0 items=3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1003 Edit \"#0ac8ff\"\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Language=-1\nReadOnlyBackColor=#0ac8ff\nMoveCaret=true\nFormat=99-99\nShowLiteral=true\n"),
            std::string::npos)
      << run.out;
}

TEST_F(MaskEditPageTest, AMaxLengthOutOfRangeIsLimitedWithoutDirtyingThePage) {
  const std::string page = "<html><body>\n" + Field("m", 0, "") + "</body></html>\n";
  Finished run = PropertyFrame(WriteFile(home.dir(), "page.html", page), "m", {"text 212 101", "dump", "apply"});
  // Nothing to apply: the button stays disabled and the step fails.
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.out.find("212 Edit \"100\"\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("apply"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace folio::maskedit::testing
