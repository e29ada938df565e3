// A page fills a spreadsheet from its grid, cell by cell or with GridToExcel
// behind its progress dialog, run by `folio run`: the sheet left open in the
// shown program (saved at the end by --office-out), books saved by the grid
// and read back by openpyxl and xlrd, and the events the page hears.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "grid_page_fixture.h"

namespace folio::grid::testing {
namespace {

class GridExcelCellsPageTest : public GridPageFixture {
 protected:
  // A grid of a key merged down, a text and a number column over three
  // rows, then the script.
  Finished Run(const std::string& script, std::vector<std::string> options = {}) {
    const std::string page =
        "<html><head><meta charset=\"windows-1252\"></head><body>\n"
        "<object id=\"ds\" classid=\"clsid:" + std::string(kDataSetClsid) + "\"></object>\n"
        "<object id=\"g\" classid=\"clsid:" + kGridClsid + "\" width=\"300\" height=\"120\">"
        "<param name=\"Format\" value=\"<C> id=K, name=Key, suppress=1 </C><C> id=T, name=Text </C>"
        "<C> id=N, name=Number, sum=@sum </C>\">"
        "<param name=\"DataID\" value=\"ds\"></object>\n"
        "<script>\n"
        "ds.SetDataHeader('K:str(5),T:str(10),N:int');\n"
        "ds.ImportData('\"x\",\"00123\",1200\\r\\n\"x\",\"b\",34\\r\\n\"y\",\"c\",5\\r\\n');\n" +
        script + "alert('done');\n</script></body></html>\n";
    std::vector<std::string> args = {"run", WriteFile(home.dir(), "cells.html", page), "--timeout", "120"};
    args.insert(args.end(), options.begin(), options.end());
    return Folio(args);
  }
};

TEST_F(GridExcelCellsPageTest, TheSheetStaysOpenWithTitlesSummaryAndRepeatsLeftEmpty) {
  const std::string out = home.dir() + "/office";
  Finished run = Run(
      "g.ZedUzovaOption = 2;\n"
      "g.ViewSummary = 2;\n"
      "g.SetExcelTitle(1, 'value:Report;font-bold;skiprow:2;');\n"
      "g.ZedUzovaEx('Grid', true, false);\n",
      {"--office-out", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  EXPECT_NE(run.err.find("folio: Excel 1 (visible) has Book1 open"), std::string::npos) << run.err;
  const std::string listing = BookListing("openpyxl", out + "/excel1-Book1.xlsx");
  // Three title rows, the header in row 4, the summary in row 5, the rows
  // from row 6; the repeated key of row 7 left empty; digits stay text.
  for (const char* line : {"sheet Grid\n", "A1 text Report", "A4 text Key", "B4 text Text", "C4 text Number",
                           "C5 number 1239 fmt=#,##0", "A6 text x", "B6 text 00123 ", "C6 number 1200 fmt=#,##0",
                           "B7 text b", "A8 text y"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
  EXPECT_EQ(listing.find("A7 "), std::string::npos) << listing;
}

TEST_F(GridExcelCellsPageTest, SaveExcelWritesBothFormatsAndLeavesNoProgram) {
  Finished run = Run(
      "g.ZedUzovaOption = 0;\n"
      "g.SaveExcel('Data', false, false, false, 'C:\\\\out\\\\grid.xlsx');\n"
      "g.SaveExcel('Data', false, false, false, 'C:\\\\out\\\\grid.xls');\n"
      "g.SaveExcel('Data', false, false, false, 'nowhere.xlsx');\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  // Every program was quit.
  EXPECT_EQ(run.err.find("folio: Excel"), std::string::npos) << run.err;
  const std::string folder = home.dir() + "/drive_c/out/";
  for (const auto& [reader, name] : {std::pair<std::string, std::string>{"openpyxl", "grid.xlsx"}, {"xlrd", "grid.xls"}}) {
    const std::string listing = BookListing(reader, folder + name);
    for (const char* line : {"sheet Data\n", "A1 text Key", "A2 text x", "A3 text x", "B2 text 00123 ",
                             "C2 number 1200 fmt=#,##0", "A4 text y"})
      EXPECT_NE(listing.find(line), std::string::npos) << name << ": " << line << "\n" << listing;
  }
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/drive_c/nowhere.xlsx"));
}

// GridToExcel behind its progress dialog.
class GridExcelRunPageTest : public GridExcelCellsPageTest {
 protected:
  // A grid of a key merged down and a number column over three rows, its
  // two events answered by alerts, then the script.
  Finished Run(const std::string& script, std::vector<std::string> options = {}) {
    const std::string page =
        "<html><head><meta charset=\"windows-1252\"></head><body>\n"
        "<object id=\"ds\" classid=\"clsid:" + std::string(kDataSetClsid) + "\"></object>\n"
        "<object id=\"g\" classid=\"clsid:" + kGridClsid + "\" width=\"300\" height=\"120\">"
        "<param name=\"Format\" value=\"<C> id=K, name=Key, suppress=1 </C><C> id=N, name=Number </C>\">"
        "<param name=\"DataID\" value=\"ds\"></object>\n"
        "<script for=\"g\" event=\"OnGridToExcelSuccess()\">alert('success ' + g.Cargo);</script>\n"
        "<script for=\"g\" event=\"OnError()\">alert('error ' + g.ErrorMsg);</script>\n"
        "<script>\n"
        "ds.SetDataHeader('K:str(5),N:int');\n"
        "ds.ImportData('\"x\",1200\\r\\n\"x\",34\\r\\n\"y\",5\\r\\n');\n" +
        script + "alert('done');\n</script></body></html>\n";
    std::vector<std::string> args = {"run", WriteFile(home.dir(), "run.html", page), "--timeout", "120"};
    args.insert(args.end(), options.begin(), options.end());
    return Folio(args);
  }
};

TEST_F(GridExcelRunPageTest, AHiddenRunSavesTheBookAndTellsThePage) {
  Finished run = Run(
      "g.SetExcelTitle(1, 'value:Sales;font-bold;');\n"
      "g.GridToExcel('Data', 'C:\\\\out\\\\grid.xlsx', 0x000D);\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "success C:\\out\\grid.xlsx\ndone\n");
  // Saved and quit: no program is left.
  EXPECT_EQ(run.err.find("folio: Excel"), std::string::npos) << run.err;
  const std::string listing = BookListing("openpyxl", home.dir() + "/drive_c/out/grid.xlsx");
  // The title merged over both columns and bold, the header, the key
  // merged over its two equal rows.
  for (const char* line : {"sheet Data\n", "merge A1:B1\n", "A1 text Sales fmt=@ font=b",
                           "A2 text Key", "B2 text Number", "A3 text x", "B3 number 1200 fmt=#,##0",
                           "B4 number 34", "A5 text y", "B5 number 5"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

TEST_F(GridExcelRunPageTest, AShownRunLeavesTheBookOpen) {
  const std::string out = home.dir() + "/office";
  Finished run = Run("g.GridToExcel('Grid', '', 0);\n", {"--office-out", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "success \ndone\n");
  // The program asked for its version first counts as the first one.
  EXPECT_NE(run.err.find("folio: Excel 2 (visible) has Book1 open"), std::string::npos) << run.err;
  const std::string listing = BookListing("openpyxl", out + "/excel2-Book1.xlsx");
  for (const char* line : {"sheet Grid\n", "A1 text Key", "A2 text x", "B2 number 1200", "A4 text y"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

// GridToViroza and GridToVirozaEx: the user has no "IsViroza" setting.
TEST_F(GridExcelRunPageTest, VirozaRunsSaveTheirBooks) {
  Finished run = Run(
      "g.SetVirozaTitle(1, 'value:Sales;font-bold;');\n"
      "g.GridToVirozaEx('Data', 'C:\\\\out\\\\first.xlsx', 0x000C);\n"
      "g.GridToViroza('C:\\\\out\\\\grid.nxl', 0x000C);\n"
      "alert('viroza ' + g.Cargo);\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // GridToVirozaEx without the setting is GridToExcel; GridToViroza drives
  // Viroza, tells nothing and names its sheet as the run before.
  EXPECT_EQ(run.out, "success C:\\out\\first.xlsx\nviroza C:\\out\\grid.nxl\ndone\n");
  EXPECT_EQ(run.err.find("folio: Excel"), std::string::npos) << run.err;
  const std::string excel = BookListing("openpyxl", home.dir() + "/drive_c/out/first.xlsx");
  for (const char* line : {"sheet Data\n", "A1 text Key", "A2 text x", "B2 number 1200"})
    EXPECT_NE(excel.find(line), std::string::npos) << line << "\n" << excel;
  const std::string viroza = BookListing("xlrd", home.dir() + "/drive_c/out/grid.nxl");
  for (const char* line : {"sheet Data\n", "merge A1:B1\n", "A1 text Sales fmt=@ font=b",
                           "A2 text Key", "B3 number 1200 fmt=#,##0", "A5 text y"})
    EXPECT_NE(viroza.find(line), std::string::npos) << line << "\n" << viroza;
}

}  // namespace
}  // namespace folio::grid::testing
