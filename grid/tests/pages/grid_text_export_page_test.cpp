// A page saves its grid as a text file and reads cell texts, run by
// `folio run`: the file named by the page, the Save As dialog, the question
// before a file is replaced.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grid_page_fixture.h"

namespace folio::grid::testing {
namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class GridTextExportPageTest : public GridPageFixture {
 protected:
  // A page with a grid of a text and a number column over two rows, then
  // the script.
  Finished Run(const std::string& script, std::vector<std::string> answers = {}) {
    const std::string page =
        "<html><head><meta charset=\"windows-1252\"></head><body>\n"
        "<object id=\"ds\" classid=\"clsid:" + std::string(kDataSetClsid) + "\"></object>\n"
        "<object id=\"g\" classid=\"clsid:" + kGridClsid + "\" width=\"300\" height=\"120\">"
        "<param name=\"Format\" value=\"<C> id=T, name=Text </C><C> id=N, name=Number, sum=@sum </C>\">"
        "<param name=\"DataID\" value=\"ds\"></object>\n"
        "<script for=\"g\" event=\"OnExportFileSuccess(path)\">alert('saved ' + path);</script>\n"
        "<script>\n"
        "ds.SetDataHeader('T:str(10),N:int'); ds.ImportData('\"a\",1200\\r\\n\"b\",34\\r\\n');\n" +
        script + "</script></body></html>\n";
    std::vector<std::string> more;
    for (const std::string& answer : answers) {
      more.push_back("--answer");
      more.push_back(answer);
    }
    return RunPage("export.html", page, more);
  }
  std::string Saved() { return ReadBytes(home.dir() + "/drive_c/out/grid.csv"); }
};

TEST_F(GridTextExportPageTest, ThePageNamesTheFileAndReadsCellTexts) {
  Finished run = Run(
      "alert(g.VirtualString2(1, 'n', 0) + ' ' + g.VirtualString2(1, 'N', 1) + ' ' + g.SummaryString('N', 0));\n"
      "g.OpenSaveAsDlg = false;\n"
      "g.ViewSummary = 1;\n"
      "g.ExportFileEx('C:\\\\out\\\\grid.csv', false, 0, false);\n"
      "alert(g.OpenSaveAsDlg);\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "1,200 1200 1,234\nsaved C:\\out\\grid.csv\ntrue\n");
  EXPECT_EQ(Saved(), "\"Text\",\"Number\"\r\n\"a\",1200\r\n\"b\",34\r\n\"\",1234\r\n");
}

TEST_F(GridTextExportPageTest, TheDialogCancelledWritesNothing) {
  Finished run = Run("g.ExportFileEx('C:\\\\out\\\\grid.csv', false);\nalert('done');\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  EXPECT_NE(run.err.find("Save As"), std::string::npos) << run.err;
  EXPECT_EQ(Saved(), "");
}

// An existing file is kept when the question is cancelled, also after the
// options that leave the question to a dialog that is not shown.
TEST_F(GridTextExportPageTest, AnExistingFileIsKeptWhenTheQuestionIsCancelled) {
  const std::string script =
      "g.OpenSaveAsDlg = false;\n"
      "g.ExportFile('C:\\\\out\\\\grid.csv', false);\n"
      "g.ExportFile2('C:\\\\out\\\\grid.csv', ';', 0x300);\n"
      "alert('done');\n";
  Finished run = Run(script, {"cancel"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The first export made the file; the second asked and was cancelled.
  EXPECT_EQ(run.out, "saved C:\\out\\grid.csv\ndone\n");
  EXPECT_NE(run.err.find("already exists"), std::string::npos) << run.err;
  EXPECT_EQ(Saved(), "\"Text\",\"Number\"\r\n\"a\",1200\r\n\"b\",34\r\n");
}

}  // namespace
}  // namespace folio::grid::testing
