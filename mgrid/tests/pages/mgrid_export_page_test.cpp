// The exports on a page run by `folio`. GridToHtml: the page's items and
// rows in the file, the browser asked for (headless: told on standard
// error) unless option 1 says not to, and a name that is not an HTML file
// refused. GridToExcel: the book saved by the spreadsheet program and read
// back, and a book that cannot be opened told as OnError 12.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "program_page_test.h"

namespace folio::mgrid::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ReadFile;
using folio::host::testing::WriteFile;

class MGridExportPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  MGridExportPageTest() : ProgramPageTest({FOLIO_SERVER_QvMGrid, FOLIO_SERVER_QvDataSet}) {}
};

TEST_F(MGridExportPageTest, GridToHtmlWritesTheFileAndOpensIt) {
  const std::string kept = home.dir() + "/out/kept.htm", opened = home.dir() + "/opened.html",
                    refused = home.dir() + "/refused.txt";
  const std::string page =
      "<html><body>\n"
      "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>\n"
      "<object id=\"g\" classid=\"clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08\" width=\"300\" height=\"200\"></object>\n"
      "<script>\n"
      "g.ColumnInfo = '<L><COLUMN id=\"A\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"60\" top=\"0\" bottom=\"20\" text=\"Name\"/>"
      "<VIEW left=\"0\" right=\"60\" top=\"0\" bottom=\"20\"/></COLUMN><COLUMN id=\"B\" referencecolumnid=\"B\"><HEADER left=\"60\" "
      "right=\"120\" top=\"0\" bottom=\"20\" text=\"Qty\"/><VIEW left=\"60\" right=\"120\" top=\"0\" "
      "bottom=\"20\"/></COLUMN></L>';\n"
      "ds.SetDataHeader('A:str(10),B:int');\n"
      "for (var i = 1; i <= 30; ++i) { ds.AddRow(); ds.ColumnString(ds.RowPosition, 1) = 'r<' + i;"
      " ds.ColumnString(ds.RowPosition, 2) = '' + i; }\n"
      "g.DataID = 'ds';\n"

      "g.ExportTitle(1, 'value:Stock list;align:center;font-bold');\n"
      "g.ExportFooter(1, 'value:End of list');\n"
      "g.GridToHtml('" + kept + "', 1);\n"
      "g.ExportTitle(0);\n"
      "g.GridToHtml('" + opened + "', 0);\n"
      "g.GridToHtml('" + refused + "', 1);\n"
      "alert('done');\n"
      "</script>\n</body></html>\n";
  const Finished run = RunPage("export.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");

  const std::string file = ReadFile(kept);
  EXPECT_EQ(file.rfind("<HTML>\r\n", 0), 0u);
  EXPECT_NE(file.find("      Stock&nbsp;list\r\n"), std::string::npos);
  EXPECT_NE(file.find("      Name\r\n"), std::string::npos);
  EXPECT_NE(file.find("      r&lt;1\r\n"), std::string::npos);
  EXPECT_NE(file.find("      r&lt;30\r\n"), std::string::npos);
  EXPECT_NE(file.find("      End&nbsp;of&nbsp;list\r\n"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 9), "</HTML>\r\n");
  // The title went, the footer stayed; the browser was asked for this one.
  const std::string second = ReadFile(opened);
  EXPECT_EQ(second.find("Stock"), std::string::npos);
  EXPECT_NE(second.find("End&nbsp;of&nbsp;list"), std::string::npos);
  EXPECT_NE(run.err.find("folio: shell: open iexplore.exe \"" + opened + "\"\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("kept.htm"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(refused));
}

// What book_check.py's openpyxl reader lists for a book.
std::string Listing(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 '" + std::string(OFFICE_FIXTURES) + "/../book_check.py' openpyxl '" + path + "'";
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

TEST_F(MGridExportPageTest, GridToExcelSavesTheBook) {
  const std::string book = home.dir() + "/out/stock.xlsx", broken = home.dir() + "/broken.xls";
  WriteFile(home.dir(), "broken.xls", "not a book");
  const std::string page =
      "<html><body>\n"
      "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>\n"
      "<object id=\"g\" classid=\"clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08\" width=\"300\" height=\"200\"></object>\n"
      "<script for=\"g\" event=\"OnError(code, text)\">alert('error ' + code + ': ' + text);</script>\n"
      "<script>\n"
      "g.ColumnInfo = '<L><COLUMN id=\"A\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"90\" top=\"0\" "
      "bottom=\"20\" text=\"Item name\"/><VIEW left=\"0\" right=\"90\" top=\"0\" bottom=\"20\"/></COLUMN>"
      "<COLUMN id=\"B\" referencecolumnid=\"B\" xl_cellformat=\"number:2:true\"><HEADER left=\"90\" "
      "right=\"180\" top=\"0\" bottom=\"20\" text=\"Qty\"/><VIEW left=\"90\" right=\"180\" top=\"0\" "
      "bottom=\"20\"/></COLUMN></L>';\n"
      "ds.SetDataHeader('A:str(10),B:int');\n"
      "for (var i = 1; i <= 3; ++i) { ds.AddRow(); ds.ColumnString(ds.RowPosition, 1) = 'item ' + i;"
      " ds.ColumnString(ds.RowPosition, 2) = '' + (i * 1000); }\n"
      "g.DataID = 'ds';\n"
      "g.ExportTitle(1, 'value:Stock;font-bold');\n"
      "g.GridToExcel('Stock', '" + book + "', 3);\n"
      "g.GridToExcel('Stock', '" + broken + "', 11);\n"
      "alert('done');\n"
      "</script>\n</body></html>\n";
  const Finished run = RunPage("excel.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "error 12: Excel, Invoke failed\ndone\n");
  EXPECT_EQ(ReadFile(broken), "not a book");
  const std::string listing = Listing(book);
  EXPECT_NE(listing.find("sheet Stock\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("A1 text Stock"), std::string::npos) << listing;
  EXPECT_NE(listing.find("A2 text Item name"), std::string::npos) << listing;
  EXPECT_NE(listing.find("A5 text item 3"), std::string::npos) << listing;
  EXPECT_NE(listing.find("B5 number 3000 fmt=#,##0.00_ "), std::string::npos) << listing;
}

}  // namespace
}  // namespace folio::mgrid::testing
