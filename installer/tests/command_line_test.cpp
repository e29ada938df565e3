// The installer's command line: the forms the update manager builds, and
// the ones the installer refuses.
#include "installer/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace folio::installer {
namespace {

// Windows 4242 and 77 are live; every other number is not.
bool Live(HWND window) {
  const auto n = reinterpret_cast<intptr_t>(window);
  return n == 4242 || n == 77;
}
HWND Window(intptr_t n) { return reinterpret_cast<HWND>(n); }

TEST(InstallerCommandLine, FormsAsTheManagerBuildsThem) {
  struct Case {
    std::string text;
    int mode;
    std::string address, source;
    intptr_t window;
  } cases[] = {
      {"", 2, "/opt/dl4/install.xml", "/opt/dl4/install.xml", 0},
      {"http://a.test/i.xml 4242", 4, "http://a.test/i.xml", "http://a.test/i.xml", 4242},
      {"http://a.test/i.xml /tmp/copy.xml 4242", 4, "http://a.test/i.xml", "/tmp/copy.xml", 4242},
      // Three blanks: the last one separates the window.
      {"a b c 4242", 4, "a b c", "a b c", 4242},
      // A window number alone is the inline form, refused later.
      {"4242", 3, "", "", 4242},
      {"  77", 3, "", "", 77},
      // A number that is no live window, or a word alone.
      {"1234", 0, "", "", 0},
      {"http://a.test/i.xml 99", 0, "", "", 0},
      {"http://a.test/i.xml /tmp/c.xml 99", 0, "", "", 0},
      {"http://a.test/i.xml", 1, "http://a.test/i.xml", "http://a.test/i.xml", 0},
  };
  for (const Case& c : cases) {
    const CInstallerCommandLine line = ParseCommandLine(c.text, "/opt/dl4", Live);
    EXPECT_EQ(line.StartMode, c.mode) << c.text;
    EXPECT_EQ(line.DocumentAddress, c.address) << c.text;
    EXPECT_EQ(line.DocumentSource, c.source) << c.text;
    EXPECT_EQ(line.ManagerWindow, Window(c.window)) << c.text;
  }
}

TEST(InstallerCommandLine, PicturesCaptionsAndTheSiteRuleAreTakenOut) {
  const std::string text =
      "http://a.test/i.xml 4242 -Image\"C:\\pics\\top banner.bmp\" -Caption\x7FMy Title\x7F #AllSite=YES";
  CInstallerCommandLine line = ParseCommandLine(text, "/x", Live);
  EXPECT_EQ(line.StartMode, 4);
  EXPECT_EQ(line.DocumentAddress, "http://a.test/i.xml");
  EXPECT_EQ(line.ImagePath, "C:\\pics\\top banner.bmp");
  EXPECT_EQ(line.CaptionText, "My Title");
  EXPECT_EQ(line.ApplyAllSite, 1);

  line = ParseCommandLine("http://a.test/i.xml 4242 #AllSite=NO #AllSite=NO", "/x", Live);
  EXPECT_EQ(line.ApplyAllSite, 0);
  EXPECT_EQ(line.StartMode, 4);
  EXPECT_EQ(ParseCommandLine("u 4242", "/x", Live).ApplyAllSite, -1);

  // A caption without its closing mark is empty, and the marker goes with
  // one more character.
  line = ParseCommandLine("http://a.test/i.xml 4242 -Caption\x7FXOpen", "/x", Live);
  EXPECT_EQ(line.CaptionText, "");
  EXPECT_EQ(line.StartMode, 4);  // "...i.xml 4242Open": the number is read as far as its digits go
  line = ParseCommandLine("http://a.test/i.xml -Caption\x7FX 4242", "/x", Live);
  EXPECT_EQ(line.CaptionText, "");
  EXPECT_EQ(line.StartMode, 4);
  EXPECT_EQ(line.DocumentAddress, "http://a.test/i.xml");
}

TEST(InstallerCommandLine, TheProgramsWordIsSkipped) {
  EXPECT_EQ(ArgumentsOf("DL4.exe a 1"), "a 1");
  EXPECT_EQ(ArgumentsOf("\"/opt/my dir/DL4.exe\"   a \"b\""), "a \"b\"");
  EXPECT_EQ(ArgumentsOf("DL4.exe"), "");
  EXPECT_EQ(ArgumentsOf(""), "");
}

}  // namespace
}  // namespace folio::installer
