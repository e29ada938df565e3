// The binder's property page as a page author meets it, through
// `folio proppage`: the rows read from BindInfo, the combo boxes of data
// sets and bindable elements, list editing, and the bindings the page cannot
// show kept through every change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_page_test.h"

namespace folio::binder::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::WriteFile;

constexpr char kDataSet[] = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";
constexpr char kBinder[] = "4A35BB2C-B831-4199-A486-FEA332D085D9";

std::string ControlLine(const std::vector<std::string>& lines, int id) {
  const std::string prefix = std::to_string(id) + " ";
  std::string found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found = line;
  return found;
}

class BinderPropertyPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  BinderPropertyPageTest() : ProgramPageTest({FOLIO_SERVER_QvBinder, FOLIO_SERVER_QvDataSet}) {}
  // The page: two data sets, form fields, a bindable control among other
  // objects, and the binder with the BindInfo given.
  Finished Pages(const std::string& bindInfo, const std::vector<std::string>& steps) {
    const std::string body =
        "<input id=\"txtName\"><div id=\"notAField\"></div><select id=\"selDept\"></select>\n"
        "<object id=\"other\" classid=\"clsid:00000000-0000-0000-0000-000000000001\"></object>\n"
        "<object id=\"picker\" classid=\"CLSID:5fbae1cd-a276-11d3-af84-00c026dc3d95\"></object>\n"
        "<textarea id=\"memo\"></textarea>\n"
        "<object id=\"ds\" classid=\"clsid:" + std::string(kDataSet) + "\"></object>\n"
        "<object id=\"ds2\" classid=\"clsid:" + std::string(kDataSet) + "\"></object>\n"
        "<object id=\"binder\" classid=\"clsid:" + std::string(kBinder) + "\">"
        "<param name=\"DataID\" value=\"ds\"><param name=\"BindInfo\" value=\"" + bindInfo + "\"></object>\n";
    const std::string page = WriteFile(home.dir(), "page" + std::to_string(++m_pages) + ".html",
                                       "<html><body>\n" + body + "</body></html>\n");
    return PropertyFrame(page, "binder", steps);
  }

  int m_pages = 0;
};

TEST_F(BinderPropertyPageTest, RowsCombosAndListEditingKeepWhatThePageCannotShow) {
  const std::string shown = "<C>Col=name Ctrl=txtName Param=value Disable=disabled ReadOnly</C>";
  const std::string unshown = "<S>Col=dept Ctrl=selDept Param=value</S> <C>column=memo Ctrl=memo Param=value</C>";
  Finished done = Pages(shown + unshown,
                        {"dump", "prop BindInfo",
                         // Add without a param does nothing.
                         "text 627 qty", "text 628 memo", "text 225", "click 221", "dump",
                         "text 225 value", "check 205 0", "check 207 0", "check 206 1", "click 221", "apply",
                         "prop BindInfo",
                         "row 211 0", "check 207 0", "check 205 0", "check 206 0", "click 223", "row 211 1",
                         "click 222", "apply",
                         "prop BindInfo", "prop DataID", "prop ActiveBind"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const std::vector<std::string> out = Lines(done.out);
  EXPECT_EQ(ControlLine(out, 202), "202 ComboBox \"ds\" sel=-1 items=2") << done.out;
  EXPECT_EQ(ControlLine(out, 204), "204 Button \"Active Bind\" check=1") << done.out;
  // The form fields in document order, then the bindable controls.
  EXPECT_EQ(ControlLine(out, 628).substr(0, 14), "628 ComboBox \"") << done.out;
  EXPECT_NE(done.out.find("items=4"), std::string::npos) << done.out;

  // Opened without changes: the text as it was.
  EXPECT_NE(done.out.find("BindInfo=" + shown + unshown + "\n"), std::string::npos) << done.out;
  // The first row shown in the fields.
  EXPECT_NE(done.out.find("211 SysListView32 sel=-1 rows=1 \"name|txtName|value|||disabled||TRUE\""),
            std::string::npos)
      << done.out;
  // Added, then modified and the added row deleted: the rows in the page's
  // form, then every binding it could not show, unchanged.
  EXPECT_NE(done.out.find("BindInfo=" + shown +
                          "\r\n<C>Col=qty Ctrl=memo Param=value Enable=enable</C>\r\n"
                          "<S>Col=dept Ctrl=selDept Param=value</S>\r\n<C>column=memo Ctrl=memo Param=value</C>\n"),
            std::string::npos)
      << done.out;
  EXPECT_NE(done.out.find("BindInfo=<C>Col=name Ctrl=txtName Param=value</C>\r\n"
                          "<S>Col=dept Ctrl=selDept Param=value</S>\r\n<C>column=memo Ctrl=memo Param=value</C>\n"),
            std::string::npos)
      << done.out;
  EXPECT_EQ(out.back(), "ActiveBind=true");
}

TEST_F(BinderPropertyPageTest, ATextWithoutItsClosingTagShowsNoRowsAndIsKept) {
  Finished done = Pages("<C>Col=name Ctrl=txtName Param=value",
                        {"dump", "text 627 qty", "text 628 memo", "text 225 value", "click 221", "apply",
                         "prop BindInfo"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const std::vector<std::string> out = Lines(done.out);
  EXPECT_NE(done.out.find("211 SysListView32 sel=-1 rows=0"), std::string::npos) << done.out;
  EXPECT_NE(done.out.find("BindInfo=<C>Col=qty Ctrl=memo Param=value</C>\r\n<C>Col=name Ctrl=txtName Param=value\n"),
            std::string::npos)
      << done.out;
}

}  // namespace
}  // namespace folio::binder::testing
