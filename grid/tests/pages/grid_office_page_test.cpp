// A page writes its grid straight into book files with GridToOffice, run by
// `folio run`: the books read back by openpyxl and xlrd, and the events and
// answers the page gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "grid_page_fixture.h"

namespace folio::grid::testing {
namespace {

class GridOfficePageTest : public GridPageFixture {
 protected:
  void SetUp() override {
    GridPageFixture::SetUp();
    std::filesystem::create_directories(home.dir() + "/drive_c/out");
  }
  // A grid of a key merged down, a number column with its sum and a date
  // column over three rows, its two events answered by alerts, then the
  // script.
  Finished Run(const std::string& script) {
    const std::string page =
        "<html><head><meta charset=\"windows-1252\"></head><body>\n"
        "<object id=\"ds\" classid=\"clsid:" + std::string(kDataSetClsid) + "\"></object>\n"
        "<object id=\"g\" classid=\"clsid:" + kGridClsid + "\" width=\"300\" height=\"120\">" +
        ParamTag("Format", "<C> id=K, name=Key, suppress=1 </C><C> id=N, name=Number, sumtext=@sum </C>"
                        "<C> id=D, name=Day </C>") +
        ParamTag("ViewSummary", "1") + ParamTag("DataID", "ds") + "</object>\n"
        "<script for=\"g\" event=\"OnGridToExcelSuccess(path)\">\n"
        "alert('success ' + path + (path == g.GetVURSaveFileName() ? '' : ' is not ' + g.GetVURSaveFileName()));\n"
        "</script>\n"
        "<script for=\"g\" event=\"OnError()\">alert('error ' + g.ErrorCode);</script>\n"
        "<script>\n"
        "ds.SetDataHeader('K:str(5),N:int,D:date');\n"
        "ds.ImportData('\"x\",1200,\"20240131\"\\r\\n\"x\",34,\"20240201\"\\r\\n\"y\",5,\"20241214\"\\r\\n');\n" +
        script + "alert('done');\n</script></body></html>\n";
    return RunPage("office.html", page);
  }
};

TEST_F(GridOfficePageTest, SavedBooksOfBothFormatsAndThePagesEvents) {
  Finished run = Run(
      "g.SetExcelTitle(1, 'value:Sales;font-bold;skiprow:0;');\n"
      "var answer = g.GridToOffice('Data', 'C:\\\\out\\\\grid.xlsx', 0x0005, 0);\n"
      "alert('answer [' + answer + ']');\n"
      "g.GridToOffice('Data', 'C:\\\\out\\\\grid.xls', 0x0005, 0);\n"
      "g.GridToOffice('Data', 'C:\\\\out\\\\no\\\\such\\\\folder.xlsx', 0x0004, 0);\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A path given: nothing answered, the event names the book; a folder
  // that is not there: the save fails and the page hears it.
  EXPECT_EQ(run.out,
            "success C:\\out\\grid.xlsx\nanswer []\nsuccess C:\\out\\grid.xls\nerror 40003\ndone\n");
  const std::string folder = home.dir() + "/drive_c/out/";
  for (const auto& [reader, name] : {std::pair<std::string, std::string>{"openpyxl", "grid.xlsx"}, {"xlrd", "grid.xls"}}) {
    const std::string listing = BookListing(reader, folder + name);
    // The title over the three columns, the header, the key merged over
    // its two rows at the top, numbers, dates, the sum below.
    for (const char* line : {"sheet Data\n", "merge A1:C1\n", "merge A3:A4\n", "A1 text Sales", "A2 text Key",
                             "B2 text Number", "A3 text x ", "B3 number 1200 ", "C3 text 2024/01/31 ",
                             "B4 number 34 ", "A5 text y ", "B6 number 1239 "})
      EXPECT_NE(listing.find(line), std::string::npos) << name << ": " << line << "\n" << listing;
    EXPECT_NE(listing.find("A3 text x "), std::string::npos);
  }
}

}  // namespace
}  // namespace folio::grid::testing
