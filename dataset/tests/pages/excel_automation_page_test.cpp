// "Excel.Application" on pages run by `folio run`: the data set drives the
// spreadsheet program the host provides, reads the texts its cells show,
// and tells its failures in boxes answered on the host's standard error.
#include <gtest/gtest.h>

#include "folio_process.h"

namespace folio::dataset::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;

std::string Book(const std::string& name) { return std::string(OFFICE_FIXTURES) + "/" + name; }

// A data set with the automation book's columns, handlers that tell what
// it hears, and `read(options)`, an import of the book with the options.
std::string Page(const std::string& script) {
  return "<html><head><meta charset=\"utf-8\"></head><body>\n"
         "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>\n"
         "<script for=\"ds\" event=\"OnRowsetChanged()\">alert('rowset changed');</script>\n"
         "<script for=\"ds\" event=\"OnRowPosChanged(row)\">alert('row ' + row);</script>\n"
         "<script for=\"ds\" event=\"OnLoadExcelSuccess()\">alert('success, rows ' + ds.CountRow);</script>\n"
         "<script>\n"
         "ds.SetDataHeader('name:str(20),qty:int,amount:dec(5.2),day:date,shown:str(20)');\n"
         "var book = '" +
         Book("automation.xlsx") +
         "';\n"
         "function read(options) { ds.Do('Excel.Application', book + (options ? ',' + options : '')); }\n"
         "function row(r) {\n"
         "  var cells = [];\n"
         "  for (var c = 1; c <= 5; ++c) cells.push(ds.ColumnString(r, c));\n"
         "  return cells.join('|');\n"
         "}\n"
         "function rows() {\n"
         "  var all = [];\n"
         "  for (var r = 1; r <= ds.CountRow; ++r) all.push(row(r));\n"
         "  return all.join(' / ');\n"
         "}\n"
         "function count() { return 'count ' + ds.ExtProp('ExcelReadCount'); }\n" +
         script + "</script></body></html>\n";
}

class ExcelAutomationPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_QvDataSet}, home.dir());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  Finished Run(const std::string& script, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"run", WriteFile(home.dir(), "excel.html", Page(script)), "--timeout", "120"};
    args.insert(args.end(), options.begin(), options.end());
    return RunProgram(FOLIO_PROGRAM, args, home.dir());
  }

  TempHome home;
};

TEST_F(ExcelAutomationPageTest, EmptyRowsEndTheSheetAndTheCompletionFollows) {
  Finished run = Run(
      // Four empty rows stay; the fifth of a run ends the import, which
      // removes the run. Rows read then show what the cells show.
      "read('1');\n"
      "alert(count() + ', DataID [' + ds.DataID + '], Status ' + ds.Status + ', status ' + ds.SysStatus(1) +"
      "      ', current ' + ds.RowPosition);\n"
      "alert(rows());\n"
      "ds.Do('Excel.Close', '');\n"
      "alert(count());\n"
      // An empty-row limit of 0 ends at the first empty row.
      "ds.DeleteAll(); read('1,0,0,0');\n"
      "alert(count());\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                "rowset changed", "row 1", "success, rows 7", "count 7, DataID [], Status 4, status 1, current 1",
                "apple|1|12.3456|20100301|1,234.50 /   pear|0|123456|19991231|25% / |0|0|| / |0|0|| / |0|0|| / "
                "|0|0|| / after four|7|0||",
                "count 0", "rowset changed", "row 0", "rowset changed", "row 1", "success, rows 2", "count 2"}))
      << run.err;
}

TEST_F(ExcelAutomationPageTest, ReadFlagsShapeTheTexts) {
  Finished run = Run(
      // 1 numbers only, 2 no leading blanks, 4 date digits, 8 the decimal
      // column's places: 1 + 2 + 4 + 8.
      "read('1,2,0,5,0,1,1,15');\n"
      "alert(rows());\n"
      // 0x10: values, not the texts their formats show.
      "ds.DeleteAll(); read('1,1,0,5,0,1,1,16');\n"
      "alert(rows());\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"rowset changed", "row 1", "success, rows 2",
                                                      "apple|1234|12.34|20100301|1,234.50 / pear|5|1234|19991231|25%",
                                                      "rowset changed", "row 0", "rowset changed", "row 1",
                                                      "success, rows 1", "apple|1|12.3456|20100301|1234.5"}))
      << run.err;
}

TEST_F(ExcelAutomationPageTest, SheetsTheKeptProgramAndTheCompletionLeftOut) {
  Finished run = Run(
      // Sheet "0" is the first: from its header row on, whose "day" names
      // no date for the date column, so the import stops there and says
      // why; a sheet by name with flag 0x20.
      "read('0,0,0,5,0,1,0'); alert(row(1) + ds.ExtProp('ExcelError'));\n"
      "ds.DeleteAll(); read('0,0,0,5,0,1,Other,32'); alert(row(1));\n"
      // Kept open: the second call reads the kept book, whatever it names.
      "ds.DeleteAll(); read('1,1,1');\n"
      "ds.Do('Excel.Application', 'elsewhere.xlsx,2,2,1'); alert(count() + ': ' + rows());\n"
      "ds.Do('Excel.Close', ''); alert(count());\n"
      // Option 6 = 0: no completion, only the event.
      "ds.DeleteAll(); read('1,1,0,5,0,0'); alert(count() + ', current ' + ds.RowPosition);\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{"||||The cell D1 shows \"day\", which names no date for the date column \"day\".",
                                      "rowset changed", "row 1", "success, rows 1", "second sheet|0|0||",
                                      "rowset changed", "row 0", "rowset changed", "row 1", "success, rows 1",
                                      // The second call reads the kept book's row 2.
                                      "rowset changed", "success, rows 2",
                                      "count 1: apple|1|12.3456|20100301|1,234.50 /   pear|0|123456|19991231|25%",
                                      "count 0", "rowset changed", "row 0", "success, rows 1", "count 1, current 0"}))
      << run.err;
}

TEST_F(ExcelAutomationPageTest, NamesWithoutABookAndBooksOrSheetsNotFound) {
  const std::string damaged = WriteFile(home.dir(), "damaged.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                                                       std::string(1024, '\0'));
  Finished run = Run(
      // No ".xls" in the name: nothing at all.
      "ds.Do('Excel.Application', 'notes.txt,1'); alert('rows ' + ds.CountRow + ' [' + ds.ExtProp('ExcelError') + "
      "']');\n"
      // ".XLSX" in capitals is ".XLS" followed by an X: no such book.
      "ds.Do('Excel.Application', book.replace('.xlsx', '.XLSX')); alert('rows ' + ds.CountRow);\n"
      "alert(ds.ExtProp('ExcelError'));\n"
      "read('1,0,0,5,0,1,9'); alert('rows ' + ds.CountRow); alert(ds.ExtProp('ExcelError'));\n"
      // A cell that cannot be read (an error's value) ends the import:
      // the rows read so far stay, the count is 0 and nothing follows but
      // the reason. (The book's fourth column holds texts here.)
      "ds.SetDataHeader('name:str(20),qty:int,amount:dec(5.2),day:str(40),shown:str(20)');\n"
      "ds.Do('Excel.Application', '" +
          Book("peers_openpyxl.xlsx") +
          ",1,0,0,5,0,1,1,16'); alert(count() + ', rows ' + ds.CountRow);\n"
          "alert(ds.ExtProp('ExcelError'));\n"
          // The program refuses a damaged book with its reader's reason.
          "ds.Do('Excel.Application', '" +
          damaged + ",1'); alert('rows ' + ds.CountRow); alert(ds.ExtProp('ExcelError'));\n",
      {"--answer", "OK", "--answer", "OK", "--answer", "OK"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"rows 0 []", "rows 0",
                                                     "The file cannot be opened: No such file or directory.", "rows 0",
                                                     "The book has no sheet \"9\".", "count 0, rows 6",
                                                     "A cell's Value does not read as text.", "rows 6",
                                                     "The .xls book cannot be read: its compound file header is damaged."}))
      << run.err;
  const size_t book = run.err.find(
      "folio: message box: Dataset: Can't Open Excel File.\r\nFile Name  : " + Book("automation.XLS") + "\n");
  const size_t sheet = run.err.find("folio: message box: Dataset: Failed in reading a Sheet File.\r\nSheet Name  : 9");
  EXPECT_NE(book, std::string::npos) << run.err;
  EXPECT_LT(book, sheet) << run.err;
}

}  // namespace
}  // namespace folio::dataset::testing

namespace folio::dataset::testing {
namespace {

// A program the page leaves running is listed with its open books when the
// page ends, and --office-out saves them where the page author reads them.
TEST_F(ExcelAutomationPageTest, AProgramLeftRunningIsListedAndItsBooksSavedAtTheEnd) {
  const std::string out = home.dir() + "/office";
  // Option 3 keeps the program and its book open after the import.
  Finished run = Run("read('1,0,1');\nalert(count());\n", {"--office-out", out});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("folio: Excel 1 (hidden) has " + Book("automation.xlsx") + " open"), std::string::npos)
      << run.err;
  const std::string saved = out + "/excel1-automation.xlsx";
  EXPECT_NE(run.err.find("folio: wrote " + saved), std::string::npos) << run.err;
  std::FILE* file = std::fopen(saved.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char head[2] = {};
  EXPECT_EQ(std::fread(head, 1, 2, file), 2u);
  std::fclose(file);
  EXPECT_EQ(std::string(head, 2), "PK");

  // Closed by the page, nothing is left to list.
  run = Run("read('1,0,1');\nds.Do('Excel.Close', '');\n");
  EXPECT_EQ(run.err.find("folio: Excel"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace folio::dataset::testing
