// GridToExcel and GridToExcel97: whole runs under the Excel progress
// dialog into the program the platform provides, the books read back, and
// how the methods settle the file and report the outcome.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "book_check.h"
#include "com/registry.h"
#include "core/clock.h"
#include "grid/export/export_files.h"
#include "grid_resource.h"
#include "spreadsheet_export_fixture.h"
#include "office/book_reader.h"
#include "office/excel_automation.h"
#include "net/running_objects.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "win/hook.h"
#include "win/dialog.h"
#include "win/responder.h"

namespace folio::grid::testing {
namespace {

// The extension a path gets from the filter chosen in the save dialog.
TEST(FixExcelExtensionTest, TheFilterDecidesTheExtension) {
  struct Case {
    const char16_t* path;
    int filter;
    bool xlsxCapable;
    const char16_t* fixed;
    bool saveAs97;
  } cases[] = {
      {u"C:\\out\\book", 1, true, u"C:\\out\\book.xlsx", false},
      {u"C:\\out\\book.XLSX", 1, true, u"C:\\out\\book.XLSX", false},
      {u"C:\\out\\book.xls", 1, true, u"C:\\out\\book.xls.xlsx", false},
      {u"C:\\out\\book", 2, true, u"C:\\out\\book.xls", true},
      {u"C:\\out\\book.Xls", 2, true, u"C:\\out\\book.Xls", true},
      {u"C:\\out\\book.xlsx", 2, true, u"C:\\out\\book.xlsx.xls", true},
      {u"C:\\out\\book.txt", 3, true, u"C:\\out\\book.txt", false},
      {u"C:\\out\\book", 1, false, u"C:\\out\\book.xls", false},
      {u"C:\\out\\book.XLS", 1, false, u"C:\\out\\book.XLS", false},
      {u"C:\\out\\book.csv", 2, false, u"C:\\out\\book.csv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.path) + " filter " + std::to_string(c.filter) + (c.xlsxCapable ? " xlsx" : " xls"));
    bool saveAs97 = false;
    EXPECT_EQ(U8(FixExcelExtension(c.path, c.filter, c.xlsxCapable, &saveAs97)), U8(c.fixed));
    EXPECT_EQ(saveAs97, c.saveAs97);
  }
}

class ExcelRunTest : public SpreadsheetExportTest {
 protected:
  void TearDown() override {
    while (QuitRunningProgram()) {
    }
    SpreadsheetExportTest::TearDown();
  }
  // Runs GridToExcel; the work book path it answers.
  static std::string Export(CPaxelWGrid* grid, const char16_t* sheet, const std::string& path, LONG options,
                            bool excel97 = false) {
    BSTR temp = nullptr;
    const Bstr sheetName(sheet), target(core::Utf8ToUtf16(path));
    EXPECT_EQ(S_OK, excel97 ? grid->GridToExcel97(sheetName, target, options, &temp)
                            : grid->GridToExcel(sheetName, target, options, &temp));
    const std::string answered = temp ? U8(temp) : "";
    SysFreeString(temp);
    return answered;
  }
  static std::string ErrorText(CPaxelWGrid* grid) { return Text(Get(grid, u"ErrorMsg")); }
  static int Programs() {
    std::set<int> programs;
    for (const office::RunningBook& book : office::ListRunningBooks()) programs.insert(book.program);
    return static_cast<int>(programs.size());
  }

  MovingClock moving;
};

// A hidden run that saves: titles merged and bold over the columns, the
// header, the rows with their number formats; the success event and Cargo.
TEST_F(ExcelRunTest, AHiddenSavedRunWritesTheBookAndReportsSuccess) {
  PageDataSet(u"ds", u"K:str(5),N:int", u"\"x\",1200\r\n\"y\",-3\r\n\"z\",5\r\n");
  auto grid = Grid(u"<C> id=K, name=Key, width=70 </C><C> id=N, name=Num, width=60 </C>");
  Connected sink(grid.get(), "grid", &log);
  ASSERT_EQ(S_OK, grid->SetExcelTitle(1, Bstr(u"value:Sales;font-bold;")));
  const std::string path = Path("out/sales.xlsx");
  EXPECT_EQ(Export(grid.get(), u"Data", path, 0x000C), "");
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_EQ(log, std::vector<std::string>{"grid.OnGridToExcelSuccess(" + path + ")"});
  EXPECT_EQ(Text(Get(grid.get(), u"Cargo")), path);
  EXPECT_EQ(Programs(), 0);  // hidden: quit after saving
  auto book = Read(path);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 1);
  const office::Sheet& sheet = *book->SheetAt(0);
  EXPECT_EQ(U8(sheet.Name()), "Data");
  EXPECT_EQ(CellText(*book, 0, 0, 0), "Sales");
  // The looks, as another program reads them.
  const std::string listing = office::testing::CheckedListing(office::testing::Reader::kOpenpyxl, {path});
  EXPECT_NE(listing.find("merge A1:B1\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("A1 text Sales fmt=@ font=b"), std::string::npos) << listing;
  EXPECT_NE(listing.find("B3 number 1200 fmt=#,##0"), std::string::npos) << listing;
  // The title's row, then the header, then the rows.
  EXPECT_EQ(CellText(*book, 0, 1, 0), "Key");
  EXPECT_EQ(CellText(*book, 0, 1, 1), "Num");
  EXPECT_EQ(CellText(*book, 0, 2, 0), "x");
  EXPECT_EQ(CellText(*book, 0, 2, 1), "1200");
  EXPECT_EQ(CellText(*book, 0, 3, 1), "-3");
  EXPECT_EQ(CellText(*book, 0, 4, 0), "z");
  EXPECT_EQ(sheet.RowCount(), 5);

  // A name without extension is saved as given; Cargo tells the format.
  const std::string bare = Path("out/plain");
  Export(grid.get(), u"Data", bare, 0x000C);
  EXPECT_TRUE(std::filesystem::exists(bare));
  EXPECT_EQ(Text(Get(grid.get(), u"Cargo")), bare + ".xlsx");
  // ".xls" makes an .xls book.
  Export(grid.get(), u"Data", Path("out/old.XLS"), 0x000C);
  auto old = Read(Path("out/old.XLS"));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->Format(), office::BookFormat::kXls);
}

// The dialog hears every step: the program ready, the header, each row
// of the run's total, the rows written, the end. Chunks after the first go
// one row lower under a summary on top.
std::vector<std::pair<WPARAM, std::pair<int, int>>>* g_heard = nullptr;
LRESULT CALLBACK HearProgress(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && g_heard && sent->message == WM_EXPORT_PROGRESS) {
    const int* counts = sent->wParam == kExportRows ? reinterpret_cast<const int*>(sent->lParam) : nullptr;
    g_heard->push_back({sent->wParam, counts ? std::pair(counts[0], counts[1]) : std::pair(0, 0)});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ExcelRunTest, TheDialogHearsEveryStepAndEveryRow) {
  Rows(2500);
  auto grid = Grid(u"<C> id=A, name=Text, width=60 </C><C> id=B, name=Num, width=60, sumtext=@cnt </C>",
                   {{u"ViewSummary", Long(2)}});
  std::vector<std::pair<WPARAM, std::pair<int, int>>> heard;
  g_heard = &heard;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, HearProgress, nullptr, GetCurrentThreadId());
  const std::string path = Path("steps.xlsx");
  Export(grid.get(), u"Data", path, 0x000C);
  UnhookWindowsHookEx(hook);
  g_heard = nullptr;
  ASSERT_EQ(heard.size(), 3u + 2500 + 2);
  EXPECT_EQ(heard[0].first, static_cast<WPARAM>(kExportStarted));
  EXPECT_EQ(heard[1].first, static_cast<WPARAM>(kExportProgramReady));
  EXPECT_EQ(heard[2].first, static_cast<WPARAM>(kExportHeaderWritten));
  for (int row = 0; row < 2500; ++row) {
    ASSERT_EQ(heard[3 + row].first, static_cast<WPARAM>(kExportRows));
    ASSERT_EQ(heard[3 + row].second, std::pair(row + 1, 2500));
  }
  EXPECT_EQ(heard[2503].first, static_cast<WPARAM>(kExportRowsWritten));
  EXPECT_EQ(heard[2504].first, static_cast<WPARAM>(kExportEnded));
  auto book = Read(path);
  ASSERT_TRUE(book);
  EXPECT_EQ(CellText(*book, 0, 1, 1), "2,500");
  // Grid row k is sheet row 2 + k, across the chunks' seams.
  for (int row : {0, 999, 1000, 1999, 2000, 2499}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(CellText(*book, 0, 2 + row, 1), std::to_string((row + 1) * 10));
  }
  EXPECT_EQ(book->SheetAt(0)->RowCount(), 2502);
}

// Rows spread over as many sheets as the file's row limit needs, each
// further sheet named after the first; the summary row on top of each
// sheet counts against the limit.
TEST_F(ExcelRunTest, RowsSpreadOverTheSheetsTheFileNeeds) {
  Rows(70000);
  // One column under a group: two header rows.
  auto grid = Grid(u"<G> name=Both <C> id=B, name=Num, width=60, sumtext=@cnt </C></G>", {{u"ViewSummary", Long(2)}});
  const std::string xls = Path("many.xls");
  Export(grid.get(), u"Data", xls, 0x000C);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  auto book = Read(xls);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 2);
  EXPECT_EQ(U8(book->SheetAt(1)->Name()), "Data - 1");
  // Two header rows, the summary, then 65,533 rows: the sheet is full.
  EXPECT_EQ(book->SheetAt(0)->RowCount(), 65536);
  EXPECT_EQ(CellText(*book, 0, 0, 0), "Both");
  EXPECT_EQ(CellText(*book, 0, 1, 0), "Num");
  EXPECT_EQ(CellText(*book, 0, 2, 0), "70,000");  // the count, on top
  EXPECT_EQ(CellText(*book, 0, 3, 0), "10");
  EXPECT_EQ(CellText(*book, 0, 65535, 0), "655330");
  // The second sheet: its own header and summary, then the rest.
  EXPECT_EQ(CellText(*book, 1, 1, 0), "Num");
  EXPECT_EQ(CellText(*book, 1, 2, 0), "70,000");
  EXPECT_EQ(CellText(*book, 1, 3, 0), "655340");
  EXPECT_EQ(book->SheetAt(1)->RowCount(), 3 + 4467);
  EXPECT_EQ(CellText(*book, 1, 3 + 4466, 0), "700000");

  // An .xlsx book holds them all in one sheet.
  Put(grid.get(), u"ViewSummary", Long(0));
  const std::string xlsx = Path("many.XLSX");
  Export(grid.get(), u"Data", xlsx, 0x000C);
  auto one = Read(xlsx);
  ASSERT_TRUE(one);
  ASSERT_EQ(one->SheetCount(), 1);
  EXPECT_EQ(one->SheetAt(0)->RowCount(), 70002);
  EXPECT_EQ(CellText(*one, 0, 70001, 0), "700000");
}

// What ends a call before the program is started, and how it is told.
TEST_F(ExcelRunTest, CallsThatEndEarlyAndTheirErrors) {
  PageDataSet(u"ds", u"K:str(5)", u"\"x\"\r\n");
  auto grid = Grid(u"<C> id=K, name=Key </C>");
  Connected sink(grid.get(), "grid", &log);
  // Hidden without saving: nothing at all.
  Export(grid.get(), u"Data", "", 0x0004);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Programs(), 0);
  // A sheet name of 32 characters: the size box, no run.
  Export(grid.get(), u"abcdefghijklmnopqrstuvwxyz012345", "", 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("GridToExcel-SheetName"), std::string::npos) << Boxes()[0];
  EXPECT_TRUE(log.empty());
  // A file another program holds: told with its path, nothing started.
  const std::string held = Path("held.xlsx");
  std::ofstream(held) << "old";
  HANDLE holder = CreateFileW(core::Utf8ToUtf16(held).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  responder->Push(IDOK);  // replace it
  Export(grid.get(), u"Data", held, 0x0008);
  CloseHandle(holder);
  EXPECT_EQ(Programs(), 0);
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "30006");
  EXPECT_EQ(ErrorText(grid.get()), "[GRID-30006] The file name already exists. \r\n" + held);
  EXPECT_EQ(log, std::vector<std::string>{"grid.OnError()"});
  // The dialog cancelled with 0x0040: the error, and no event.
  log.clear();
  responder->Push(IDCANCEL);
  Export(grid.get(), u"Data", Path("asked.xlsx"), 0x0058);
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "40002");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Programs(), 0);
  // Without a data set the run fails, and says so.
  Put(grid.get(), u"DataID", Str(u""));
  Export(grid.get(), u"Data", "", 0);
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "40014");
  EXPECT_EQ(log, std::vector<std::string>{"grid.OnError()"});
  // Without the program: the error, and with 0x2000 no box.
  log.clear();
  Put(grid.get(), u"DataID", Str(u"ds"));
  com::RegSetDword(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Installed", 0);
  office::RegisterAutomationClasses();
  const size_t boxes = Boxes().size();
  Export(grid.get(), u"Data", "", 0x2000);
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "40012");
  EXPECT_EQ(ErrorText(grid.get()), "[GRID-40012] The Excel is not installed. After install the Excel, please use it.");
  EXPECT_EQ(log, std::vector<std::string>{"grid.OnError()"});
  for (size_t i = boxes; i < Boxes().size(); ++i) EXPECT_EQ(Boxes()[i].find("Excel Error"), std::string::npos);
}

// An older program takes 256 columns at most; columns hidden by name do
// not count.
TEST_F(ExcelRunTest, AnOlderProgramTakesAtMost256Columns) {
  com::RegSetString(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Version", u"11.0");
  PageDataSet(u"ds", u"K:str(5),A:str(5)", u"\"x\",\"a\"\r\n");
  std::u16string format;
  for (int i = 0; i < 256; ++i) format += u"<C> id=K, name=c, width=10 </C>";
  format += u"<C> id=A, name=a, width=10 </C>";
  auto grid = Grid(format.c_str());
  Connected sink(grid.get(), "grid", &log);
  Export(grid.get(), u"Data", Path("wide.xls"), 0x000C);
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "40001");
  EXPECT_EQ(log, std::vector<std::string>{"grid.OnError()"});
  EXPECT_FALSE(std::filesystem::exists(Path("wide.xls")));
  EXPECT_EQ(Programs(), 0);
  log.clear();
  Put(grid.get(), u"GridToExcelExtProp", {Str(u"HideColumn")}, Str(u"a"));
  // A name without extension gets the older program's .xls.
  Export(grid.get(), u"Data", Path("wide"), 0x000C);
  EXPECT_EQ(log, std::vector<std::string>{"grid.OnGridToExcelSuccess(" + Path("wide.xls") + ")"});
  EXPECT_EQ(Text(Get(grid.get(), u"Cargo")), Path("wide.xls"));
  auto book = Read(Path("wide.xls"));
  ASSERT_TRUE(book);
  EXPECT_EQ(CellText(*book, 0, 1, 255), "x");
  EXPECT_EQ(book->SheetAt(0)->ColumnCount(), 256);
}

// Cancel while the rows go in: the run ends with 40010, the program quits
// and no file is left anywhere.
TEST_F(ExcelRunTest, CancelDuringTheRowsLeavesNoFile) {
  Rows(20000);
  auto grid = Grid(u"<C> id=A, name=Text, width=60 </C><C> id=B, name=Num, width=60 </C>");
  Connected sink(grid.get(), "grid", &log);
  CancelOnceRowsStart user;
  const std::string path = Path("cancelled.xlsx");
  Export(grid.get(), u"Data", path, 0x0008);
  ASSERT_TRUE(user.Stop());
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "40010");
  EXPECT_EQ(log, std::vector<std::string>{"grid.OnError()"});
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Programs(), 0);
  // Nothing beside the target, nor in the work folder.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.dir()))
    EXPECT_EQ(entry.path().extension() == ".xls" || entry.path().extension() == ".xlsx", false) << entry.path();
}

// Two runs with a work book and no path: the first saves its book in the
// user's work folder and leaves it open, unsaved; the second adds its
// sheet to that book.
TEST_F(ExcelRunTest, RunsWithoutAPathShareTheWorkBook) {
  PageDataSet(u"ds", u"K:str(5)", u"\"x\"\r\n");
  auto grid = Grid(u"<C> id=K, name=Key </C>");
  Connected sink(grid.get(), "grid", &log);
  const std::string first = Export(grid.get(), u"One", "", 0x0028);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  const std::string folder = shell::FolderPath(shell::Folder::LocalAppData) + "/GTETMP/";
  EXPECT_EQ(first, folder + "Sheet1.xlsx");
  EXPECT_TRUE(std::filesystem::exists(first));
  const std::string second = Export(grid.get(), u"Two", "", 0x0028);
  EXPECT_EQ(second, first);
  EXPECT_EQ(log, (std::vector<std::string>{"grid.OnGridToExcelSuccess(" + first + ")",
                                           "grid.OnGridToExcelSuccess(" + first + ")"}));
  const std::vector<office::RunningBook> books = office::ListRunningBooks();
  ASSERT_EQ(books.size(), 1u);
  EXPECT_TRUE(books[0].visible);
  EXPECT_EQ(U8(books[0].fullName), first);
  // Both sheets are in the book the program holds.
  IUnknown* running = nullptr;
  ASSERT_EQ(S_OK, GetActiveObject(office::CLSID_ExcelApplication, nullptr, &running));
  ComPtr<IDispatch> application;
  running->QueryInterface(IDispatch::iid, application.put_void());
  running->Release();
  com::DispArgs none;
  Variant sheets;
  ASSERT_EQ(S_OK, com::InvokeByName(application.get(), u"Worksheets", DISPATCH_PROPERTYGET, none, &sheets));
  Variant count;
  ASSERT_EQ(S_OK, com::InvokeByName(sheets.pdispVal, u"Count", DISPATCH_PROPERTYGET, none, &count));
  EXPECT_GE(core::VariantToText(count), u"2");
}

// GridToExcel97 with the 97 program writes the 97 documents; the book
// holds the same rows.
TEST_F(ExcelRunTest, TheExcel97FormWithTheOldProgram) {
  com::RegSetString(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Version", u"8.0");
  PageDataSet(u"ds", u"K:str(5),N:int", u"\"x\",1\r\n\"x\",2\r\n\"y\",3\r\n");
  auto grid = Grid(u"<C> id=K, name=Key, suppress=1 </C><C> id=N, name=Num </C>");
  Connected sink(grid.get(), "grid", &log);
  const std::string path = Path("old97.xls");
  Export(grid.get(), u"Data", path, 0x0009, true);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_EQ(log, std::vector<std::string>{"grid.OnGridToExcelSuccess(" + path + ")"});
  auto book = Read(path);
  ASSERT_TRUE(book);
  EXPECT_EQ(CellText(*book, 0, 0, 0), "Key");
  EXPECT_EQ(CellText(*book, 0, 1, 0), "x");
  EXPECT_EQ(CellText(*book, 0, 2, 0), "");  // merged under the first
  EXPECT_EQ(CellText(*book, 0, 3, 0), "y");
  EXPECT_EQ(CellText(*book, 0, 3, 1), "3");
}

}  // namespace
}  // namespace folio::grid::testing
