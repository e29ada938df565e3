// The file chooser on real pages run by `folio run --input`: a click on the
// button opens the dialog, a `choose` line answers it, and the page reads
// the choice and what the chooser tells about it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "program_page_test.h"

namespace folio::filecontrol::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::WriteFile;

constexpr const char* kClsid = "C722848E-C7EE-4DC6-947E-C2CD49BBA9DE";

class FileControlPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  FileControlPageTest() : ProgramPageTest({FOLIO_SERVER_QvFileControl}) {}
  Finished Run(const std::string& params, const std::string& script, const std::string& input) {
    const std::string page =
        "<html><body style=\"margin:0\">\n<object id=\"f\" classid=\"clsid:" + std::string(kClsid) +
        "\" style=\"position:absolute; left:10px; top:10px\" width=\"120\" height=\"30\">" + params +
        "</object>\n<script for=\"f\" event=\"OnClick()\">\n" + script + "</script>\n</body></html>\n";
    return Folio({"run", WriteFile(home.dir(), "page.html", page), "--timeout", "60", "--input",
                  WriteFile(home.dir(), "input.txt", input)});
  }
};

TEST_F(FileControlPageTest, AChosenFileIsTheValueWithItsSizeAndDate) {
  const std::string path = WriteFile(home.dir(), "chosen.txt", "hello");
  const std::string other = WriteFile(home.dir(), "other.txt", "x");
  struct stat facts {};
  ASSERT_EQ(::stat(path.c_str(), &facts), 0);
  std::tm local{};
  localtime_r(&facts.st_mtime, &local);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &local);
  Finished run = Run("<param name=\"Text\" value=\"Pick\">",
                     "alert(f.SelectState + ' ' + f.Value);\n"
                     "alert(f.FileInfo('SIZE') + ' ' + f.FileInfo('modify'));\n"
                     "alert('[' + f.FileInfo2('" + other + "', 'size') + ']');\n",
                     "script alert(f.SelectState + ' ' + f.Text)\n"
                     "choose " + path + "\n"
                     "click 20 20\n"
                     "choose cancel\n"
                     "click 20 20\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string chosen = "1 " + path + "\n5 " + std::string(date) + "\n[]\n";
  EXPECT_EQ(run.out, "1 Pick\n" + chosen + "0 " + path + "\n5 " + date + "\n[]\n");
  EXPECT_NE(run.err.find("chosen.txt chosen"), std::string::npos) << run.err;
}

TEST_F(FileControlPageTest, SeveralFilesAreJoinedWithABar) {
  const std::string a = WriteFile(home.dir(), "a.txt", "1"), b = WriteFile(home.dir(), "b.txt", "22");
  Finished run = Run("<param name=\"MultiSelect\" value=\"true\">",
                     "alert(f.Value);\nalert(f.FileInfo2('" + b + "', 'size') + ' [' + f.FileInfo('size') + ']');\n",
                     "choose " + a + " " + b + "\nclick 20 20\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, a + "|" + b + "\n2 []\n");
}

}  // namespace
}  // namespace folio::filecontrol::testing
