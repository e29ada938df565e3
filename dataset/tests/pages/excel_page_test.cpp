// "LoadExcelData" on pages run by `folio run`: a page of this machine names
// a book beside the tests, reads what the import made of its cells, and
// hears the import's boxes answered on the host's standard error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "folio_process.h"

namespace folio::dataset::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;

std::string Book(const std::string& name) { return std::string(OFFICE_FIXTURES) + "/" + name; }

// A data set with the import book's columns, and handlers that tell what
// it hears.
std::string Page(const std::string& script) {
  return "<html><head><meta charset=\"utf-8\"></head><body>\n"
         "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>\n"
         "<script for=\"ds\" event=\"OnRowsetChanged()\">alert('rowset changed');</script>\n"
         "<script for=\"ds\" event=\"OnRowPosChanged(row)\">alert('row ' + row);</script>\n"
         "<script for=\"ds\" event=\"OnLoadExcelSuccess()\">alert('success, rows ' + ds.CountRow);</script>\n"
         "<script>\n"
         "ds.SetDataHeader('name:str(20),qty:str(20),price:dec(10.2),day:date,big:str(20)');\n"
         "function row(r) {\n"
         "  var cells = [];\n"
         "  for (var c = 1; c <= 5; ++c) cells.push(ds.ColumnString(r, c));\n"
         "  return cells.join('|').replace(/\\r\\n/g, '\\\\r\\\\n');\n"
         "}\n" +
         script + "</script></body></html>\n";
}

class ExcelPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = Folio({"regsvr", FOLIO_SERVER_QvDataSet});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  Finished Run(const std::string& script, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"run", WriteFile(home.dir(), "excel.html", Page(script)), "--timeout", "60"};
    args.insert(args.end(), options.begin(), options.end());
    return Folio(args);
  }

  TempHome home;
};

TEST_F(ExcelPageTest, ABookFillsTheDataSetAndTheCompletionFollows) {
  Finished run = Run("ds.Do('LoadExcelData', '" + Book("import.xls") +
                     ",Data,1,0');\n"
                     "alert(row(1)); alert(row(2)); alert(row(3));\n"
                     "alert('status ' + ds.SysStatus(1) + ' ' + ds.SysStatus(3) + ', current ' + ds.RowPosition +"
                     "      ', DataID [' + ds.DataID + '], Status ' + ds.Status);\n"
                     "ds.Do('LoadExcelData', '" + Book("import.xlsx") +
                     ",Data,1,0,4');\n"
                     "alert(row(4));\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                "rowset changed", "row 1", "success, rows 3",
                // 12.5 without flag 4 is 12; 3.0 is 3; the first of March 2010 is
                // 20100301; 5000000000 stays whole in a string column.
                "apple|12|3|20100301|5000000000", "배|3|1234.5|19991231|7", "two\\r\\nlines|-2|0.25||text",
                "status 1 1, current 1, DataID [], Status 4",
                // The second import keeps the current row: no row event.
                "rowset changed", "success, rows 6",
                // Flag 4 keeps the fraction.
                "apple|12.5|3|20100301|5000000000"}))
      << run.err;
}

TEST_F(ExcelPageTest, SheetsByIndexAFirstRowPastTheLastAndTheBoxes) {
  Finished run = Run("ds.Do('LoadExcelData', '" + Book("import.xls") +
                         ",1,0,0,1');\n"
                         "alert(ds.ColumnString(1, 1));\n"
                         "ds.Do('LoadExcelData', '" + Book("import.xls") +
                         ",Data,50,0,0');\n"
                         "ds.Do('LoadExcelData', '" + Book("import.xls") +
                         ",Missing');\n"
                         "ds.Do('LoadExcelData', '" + Book("no_such_book.xls") +
                         ",Data');\n"
                         "ds.Do('LoadExcelData', '" + Book("import.xls") + ",Data,1,0,2');\n"
                         "alert('rows ' + ds.CountRow);\n",
                     {"--answer", "OK", "--answer", "OK", "--answer", "Cancel", "--answer", "OK"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Sheet 1 by index; then a first row past the last reads nothing yet
  // succeeds.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"rowset changed", "row 1", "success, rows 2", "둘째",
                                                     "success, rows 2", "rows 2"}))
      << run.err;
  const std::string err = run.err;
  const size_t missing = err.find("folio: message box: Dataset: Failed in reading a Sheet File.\r\nSheet Name  : Missing");
  const size_t badPath = err.find("folio: message box: Dataset: Failed in opening a Excel File.\r\n File Name  : " +
                                  Book("no_such_book.xls"));
  const size_t dialog = err.find("folio: dialog: Open: " + Book("import.xls"));
  const size_t cancelled = err.find("folio: message box: Dataset: Canceled LoadExcelData Work by user");
  EXPECT_NE(missing, std::string::npos) << err;
  EXPECT_LT(missing, badPath) << err;
  EXPECT_LT(badPath, dialog) << err;
  EXPECT_LT(dialog, cancelled) << err;
  EXPECT_EQ(err.find("folio: dialog: Open:", dialog + 1), std::string::npos) << err;
}

// The box keeps the system's message; why the book was refused is the
// page's to read, and stands on standard error beside the box.
TEST_F(ExcelPageTest, WhyABookIsRefusedReachesThePageAndStandardError) {
  const std::string damaged = WriteFile(home.dir(), "damaged.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                                                       std::string(1024, '\0'));
  Finished run = Run("ds.Do('LoadExcelData', '" + damaged + ",Data');\n"
                     "alert(ds.ExtProp('ExcelError'));\n"
                     "ds.Do('LoadExcelData', '" + Book("import.xls") + ",Nope');\n"
                     "alert(ds.ExtProp('ExcelError'));\n"
                     "ds.Do('LoadExcelData', '" + Book("import.xls") + ",Data,1,0');\n"
                     "alert('[' + ds.ExtProp('ExcelError') + ']');\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "The .xls book cannot be read: its compound file header is damaged.",
                                "The book has no sheet \"Nope\".", "rowset changed", "row 1", "success, rows 3", "[]"}))
      << run.err;
  const size_t reason = run.err.find("folio: Dataset: The .xls book cannot be read: its compound file header is damaged.\n");
  const size_t box = run.err.find("folio: message box: Dataset: Failed in opening a Excel File.\r\n File Name  : " + damaged);
  EXPECT_NE(reason, std::string::npos) << run.err;
  EXPECT_NE(box, std::string::npos) << run.err;
}

TEST_F(ExcelPageTest, TheCancelledDialogSpeaksTheSystemsLanguage) {
  const char* before = std::getenv("FOLIO_ACP");
  const std::string saved = before ? before : "";
  ::setenv("FOLIO_ACP", "949", 1);
  Finished run = Run("ds.Do('LoadExcelData', ',Data,0,0,2');\nalert('rows ' + ds.CountRow);\n");
  before ? ::setenv("FOLIO_ACP", saved.c_str(), 1) : ::unsetenv("FOLIO_ACP");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "rows 0\n");
  EXPECT_NE(run.err.find("message box: Dataset: 사용자에 의해 LoadExcelData 작업이 종료되었습니다."), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace folio::dataset::testing
