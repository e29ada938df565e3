// GridToViroza and GridToVirozaEx: whole runs under the Viroza progress
// dialog into the programs the platform provides, the user's program
// chosen by "IsViroza", the books read back, and how the methods settle the
// file and what they report.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "book_check.h"
#include "com/registry.h"
#include "grid/export/export_files.h"
#include "grid_resource.h"
#include "office/book_reader.h"
#include "office/excel_automation.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "spreadsheet_export_fixture.h"
#include "win/responder.h"

namespace folio::grid::testing {
namespace {

using Lines = std::vector<std::string>;

class VirozaRunTest : public SpreadsheetExportTest {
 protected:
  void TearDown() override {
    for (const CLSID& clsid :
         {office::CLSID_VirozaApplication, office::CLSID_HCellApplication, office::CLSID_ExcelApplication})
      while (Application(clsid)) {
        com::DispArgs none;
        Variant result;
        if (FAILED(com::InvokeByName(Application(clsid).get(), u"Quit", DISPATCH_METHOD, none, &result))) break;
      }
    RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Vuv");
    SpreadsheetExportTest::TearDown();
  }
  static void SetUserProgram(DWORD value) { com::RegSetDword(HKEY_CURRENT_USER, u"Software\\Vuv", u"IsViroza", value); }
  // The running program of the class, or null.
  static ComPtr<IDispatch> Application(const CLSID& clsid) {
    IUnknown* running = nullptr;
    ComPtr<IDispatch> application;
    if (FAILED(GetActiveObject(clsid, nullptr, &running)) || !running) return application;
    running->QueryInterface(IDispatch::iid, application.put_void());
    running->Release();
    return application;
  }
  static Variant Read(IDispatch* object, const char16_t* member) {
    com::DispArgs none;
    Variant out;
    EXPECT_EQ(S_OK, com::InvokeByName(object, member, DISPATCH_PROPERTYGET, none, &out)) << U8(member);
    return out;
  }
  static bool Truth(const Variant& v) { return (v.vt == VT_BOOL && v.boolVal) || (v.vt == VT_I4 && v.lVal); }
  static std::unique_ptr<office::Book> Book(const std::string& path) {
    std::string error;
    auto book = office::ReadBook(path, &error);
    EXPECT_TRUE(book) << path << ": " << error;
    return book;
  }
  // GridToVirozaEx; its answer ("unwritten" when it wrote none).
  static std::string ExportEx(CPaxelWGrid* grid, const char16_t* sheet, const std::string& path, LONG options) {
    BSTR unwritten = SysAllocString(u"unwritten");
    BSTR answer = unwritten;
    EXPECT_EQ(S_OK, grid->GridToVirozaEx(Bstr(sheet), Bstr(core::Utf8ToUtf16(path)), options, &answer));
    const std::string text = answer ? U8(answer) : "";
    if (answer != unwritten) SysFreeString(unwritten);
    SysFreeString(answer);
    return text;
  }
  static void Export(CPaxelWGrid* grid, const std::string& path, LONG options) {
    EXPECT_EQ(S_OK, grid->GridToViroza(Bstr(core::Utf8ToUtf16(path)), options));
  }
  std::vector<std::u16string> Captions() const {
    std::vector<std::u16string> captions;
    for (const win::Question& q : responder->Asked()) captions.push_back(q.caption);
    return captions;
  }
  ComPtr<CPaxelWGrid> KeyAndNumber() {
    PageDataSet(u"ds", u"K:str(5),N:int", u"\"x\",1200\r\n\"y\",-3\r\n\"z\",5\r\n");
    return Grid(u"<C> id=K, name=Key, width=70 </C><C> id=N, name=Num, width=60 </C>");
  }

  MovingClock moving;
};

// A hidden saved run: the titles, header and rows in an .xls book under the
// given name, the program quit, Cargo, and no event.
TEST_F(VirozaRunTest, AHiddenSavedRunWritesTheBook) {
  SetUserProgram(1);
  auto grid = KeyAndNumber();
  Connected sink(grid.get(), "grid", &log);
  ASSERT_EQ(S_OK, grid->SetVirozaTitle(1, Bstr(u"value:Sales;font-bold;")));
  const std::string path = Path("out/sales.nxl");
  EXPECT_EQ(ExportEx(grid.get(), u"Data", path, 0x000C), "");
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(Text(Get(grid.get(), u"Cargo")), path);
  EXPECT_FALSE(Application(office::CLSID_VirozaApplication));
  auto book = Book(path);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Format(), office::BookFormat::kXls);
  EXPECT_EQ(U8(book->SheetAt(0)->Name()), "Data");
  const Lines expected = {"Sales", "Key", "Num", "x", "1200", "-3", "z"};
  const Lines got = {CellText(*book, 0, 0, 0), CellText(*book, 0, 1, 0), CellText(*book, 0, 1, 1),
                     CellText(*book, 0, 2, 0), CellText(*book, 0, 2, 1), CellText(*book, 0, 3, 1),
                     CellText(*book, 0, 4, 0)};
  EXPECT_EQ(got, expected);
  // The looks, as another program reads them.
  const std::string listing = Listing(office::testing::Reader::kXlrd, path);
  for (const char* line : {"merge A1:B1\n", "A1 text Sales fmt=@ font=b", "B3 number 1200 fmt=#,##0"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;

  // GridToViroza names its sheet as the run before; a name without '.'
  // is saved as given, and Cargo adds ".nxl".
  const std::string bare = Path("out/plain");
  Export(grid.get(), bare, 0x000C);
  EXPECT_EQ(Text(Get(grid.get(), u"Cargo")), bare + ".nxl");
  auto plain = Book(bare);
  ASSERT_TRUE(plain);
  EXPECT_EQ(U8(plain->SheetAt(0)->Name()), "Data");
  // An .xlsx name gets an .xlsx book.
  Export(grid.get(), Path("out/new.xlsx"), 0x000C);
  auto xlsx = Book(Path("out/new.xlsx"));
  ASSERT_TRUE(xlsx);
  EXPECT_EQ(xlsx->Format(), office::BookFormat::kXlsx);
  EXPECT_TRUE(log.empty()) << log.front();
}

// "IsViroza" chooses the program and the dialog's filters; GridToVirozaEx
// without it is GridToExcel.
TEST_F(VirozaRunTest, TheUsersSettingChoosesTheProgram) {
  auto grid = KeyAndNumber();
  Connected sink(grid.get(), "grid", &log);
  struct Case {
    int setting;  // -1: missing
    bool hcell;
    Lines filters;
  } cases[] = {
      {-1, false, {"Viroza Text File(*.nxl)", "*.nxl", "All Files(*.*)", "*.*"}},
      {1, false, {"Viroza Text File(*.nxl)", "*.nxl", "All Files(*.*)", "*.*"}},
      {2, true, {"HCell Text File(*.cell)", "*.cell", "Viroza Text File(*.nxl)", "*.nxl", "All Files(*.*)", "*.*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    if (c.setting >= 0) SetUserProgram(static_cast<DWORD>(c.setting));
    Lines filters;
    responder->Push([&](const win::Question& q) {
      for (const std::u16string& f : q.filters) filters.push_back(U8(f));
      return IDCANCEL;
    });
    // The dialog cancelled: the book is shown, saved nowhere.
    Export(grid.get(), Path("chosen.nxl"), 0x0018);
    EXPECT_EQ(filters, c.filters);
    EXPECT_EQ(static_cast<bool>(Application(office::CLSID_HCellApplication)), c.hcell);
    EXPECT_EQ(static_cast<bool>(Application(office::CLSID_VirozaApplication)), !c.hcell);
    ComPtr<IDispatch> program = Application(c.hcell ? office::CLSID_HCellApplication : office::CLSID_VirozaApplication);
    ASSERT_TRUE(program);
    EXPECT_TRUE(Truth(Read(program.get(), u"Visible")));
    com::DispArgs none;
    Variant quit;
    com::InvokeByName(program.get(), u"Quit", DISPATCH_METHOD, none, &quit);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("chosen.nxl")));
  EXPECT_TRUE(log.empty()) << log.front();

  // Without the setting GridToVirozaEx is GridToExcel: its event, its
  // errors.
  RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Vuv");
  const std::string xlsx = Path("excel.xlsx");
  EXPECT_EQ(ExportEx(grid.get(), u"Data", xlsx, 0x000C), "");
  EXPECT_EQ(log, Lines{"grid.OnGridToExcelSuccess(" + xlsx + ")"});
  auto book = Book(xlsx);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Format(), office::BookFormat::kXlsx);
  log.clear();
  com::RegSetDword(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Installed", 0);
  office::RegisterAutomationClasses();
  ExportEx(grid.get(), u"Data", "", 0x2000);
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "40012");
  EXPECT_EQ(log, Lines{"grid.OnError()"});
}

// 70,000 rows under one header row: sheets of 65,535 and 4,465 rows, the
// second named after the first; a summary row on top takes one row more.
TEST_F(VirozaRunTest, RowsSpreadOverSheetsOf65536) {
  SetUserProgram(1);
  Rows(70000);
  auto grid = Grid(u"<C> id=B, name=Num, width=60, sumtext=@cnt </C>");
  const std::string path = Path("many.nxl");
  ExportEx(grid.get(), u"Data", path, 0x000C);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  auto book = Book(path);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 2);
  EXPECT_EQ(U8(book->SheetAt(1)->Name()), "Data - 1");
  EXPECT_EQ(book->SheetAt(0)->RowCount(), 65536);
  EXPECT_EQ(book->SheetAt(1)->RowCount(), 1 + 4465);
  EXPECT_EQ((Lines{CellText(*book, 0, 0, 0), CellText(*book, 0, 1, 0), CellText(*book, 0, 65535, 0),
                   CellText(*book, 1, 0, 0), CellText(*book, 1, 1, 0), CellText(*book, 1, 4465, 0)}),
            (Lines{"Num", "10", "655350", "Num", "655360", "700000"}));

  Put(grid.get(), u"ViewSummary", Long(2));
  ExportEx(grid.get(), u"Data", path, 0x000C);
  book = Book(path);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 2);
  EXPECT_EQ(book->SheetAt(0)->RowCount(), 65536);
  EXPECT_EQ(CellText(*book, 0, 1, 0), "70,000");  // the count, on top
  EXPECT_EQ(CellText(*book, 0, 65535, 0), "655340");
  EXPECT_EQ(CellText(*book, 1, 2, 0), "655350");
}

// The file dialogs and the replace question.
TEST_F(VirozaRunTest, DialogsAndTheReplaceQuestion) {
  SetUserProgram(1);
  auto grid = KeyAndNumber();
  const std::string path = Path("kept.nxl");
  std::ofstream(path) << "old";
  // Options 0x001C and 0x0058 with the dialog cancelled: nothing at all.
  for (LONG options : {0x001C, 0x0058}) {
    EXPECT_EQ(ExportEx(grid.get(), u"Data", path, options), "unwritten");
    EXPECT_FALSE(Application(office::CLSID_VirozaApplication));
  }
  // 0x0018 cancelled: the book is shown; the file stays as it was.
  ExportEx(grid.get(), u"Data", path, 0x0018);
  EXPECT_TRUE(Application(office::CLSID_VirozaApplication));
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Save As", u"Save As", u"Save As"}));

  // 0x0038: the Open dialog first; cancelled, the Save As dialog; saved
  // there with the sheet added to the program's book.
  responder->Push(IDCANCEL);
  responder->Push(IDOK);
  const std::string added = Path("added.nxl");
  ExportEx(grid.get(), u"Added", added, 0x0038);
  const std::vector<std::u16string> captions = Captions();
  ASSERT_EQ(captions.size(), 5u);
  EXPECT_EQ(captions[3], u"Open");
  EXPECT_EQ(captions[4], u"Save As");
  auto book = Book(added);
  ASSERT_TRUE(book);
  bool found = false;
  for (int s = 0; s < book->SheetCount(); ++s) found |= U8(book->SheetAt(s)->Name()) == "Added";
  EXPECT_TRUE(found);

  // 0x0008 over an existing file: the question; Cancel shows the book and
  // saves nothing, OK replaces the file by the saved book.
  responder->Push(IDCANCEL);
  ExportEx(grid.get(), u"Data", path, 0x0008);
  ASSERT_EQ(Boxes().size(), 6u);
  EXPECT_EQ(Boxes().back(), "Save As: " + path + " already exists.   \nDo you want to replace it?");
  EXPECT_EQ(ReadBytes(path), "old");
  responder->Push(IDOK);
  ExportEx(grid.get(), u"Data", path, 0x0008);
  auto replaced = Book(path);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(CellText(*replaced, 0, 1, 0), "x");
  EXPECT_EQ(Text(Get(grid.get(), u"Cargo")), path);
}

// A target another program holds: nothing is started; GridToVirozaEx tells
// it, GridToViroza leaves it to the next run that tells such files.
TEST_F(VirozaRunTest, AHeldTargetStartsNothing) {
  SetUserProgram(1);
  auto grid = KeyAndNumber();
  Connected sink(grid.get(), "grid", &log);
  const std::string held = Path("held.nxl");
  std::ofstream(held) << "old";
  HANDLE holder = CreateFileW(core::Utf8ToUtf16(held).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  responder->Push(IDOK);  // replace it
  Export(grid.get(), held, 0x0008);
  EXPECT_FALSE(Application(office::CLSID_VirozaApplication));
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "0");

  responder->Push(IDOK);
  ExportEx(grid.get(), u"Data", held, 0x0008);
  EXPECT_FALSE(Application(office::CLSID_VirozaApplication));
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "30006");
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorMsg")), "[GRID-30006] The file name already exists. \r\n" + held);
  EXPECT_EQ(log, Lines{"grid.OnError()"});

  // Left by GridToViroza, told by the next GridToExcel.
  log.clear();
  responder->Push(IDOK);
  Export(grid.get(), held, 0x0008);
  CloseHandle(holder);
  SetUserProgram(0);
  ExportEx(grid.get(), u"Data", "", 0);
  EXPECT_EQ(log, Lines{"grid.OnError()"});
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "30006");
}

// Option 0x0028 without a path: the work book "Sheet1.xls" in the user's
// folder, left open unsaved; the next run adds its sheet to the program
// that holds it.
TEST_F(VirozaRunTest, TheWorkBookIsSharedByRunsWithoutAPath) {
  SetUserProgram(1);
  auto grid = KeyAndNumber();
  const std::string first = ExportEx(grid.get(), u"One", "", 0x0028);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_EQ(first, shell::FolderPath(shell::Folder::LocalAppData) + "/GTETMP/Sheet1.xls");
  EXPECT_TRUE(ExportFileHeld(core::Utf8ToUtf16(first)));
  ComPtr<IDispatch> program = Application(office::CLSID_VirozaApplication);
  ASSERT_TRUE(program);
  Variant book = Read(program.get(), u"ActiveWorkbook");
  ASSERT_EQ(book.vt, VT_DISPATCH);
  EXPECT_FALSE(Truth(Read(book.pdispVal, u"Saved")));

  EXPECT_EQ(ExportEx(grid.get(), u"Two", "", 0x0028), first);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // One program, whose book has both sheets.
  Variant sheets = Read(program.get(), u"Worksheets");
  ASSERT_EQ(sheets.vt, VT_DISPATCH);
  Lines names;
  const int count = std::stoi(U8(core::VariantToText(Read(sheets.pdispVal, u"Count"))));
  for (int i = 1; i <= count; ++i) {
    com::DispArgs index({Variant(static_cast<LONG>(i))});
    Variant sheet;
    ASSERT_EQ(S_OK, com::InvokeByName(sheets.pdispVal, u"Item", DISPATCH_PROPERTYGET, index, &sheet));
    names.push_back(U8(core::VariantToText(Read(sheet.pdispVal, u"Name"))));
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "One"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Two"), names.end());
}

// Cancel while the rows go in: the book is closed unsaved, the program
// quits, no file is left, and nothing is reported.
TEST_F(VirozaRunTest, CancelLeavesNothing) {
  SetUserProgram(2);
  Rows(20000);
  auto grid = Grid(u"<C> id=A, name=Text, width=60 </C><C> id=B, name=Num, width=60 </C>");
  Connected sink(grid.get(), "grid", &log);
  CancelOnceRowsStart user;
  const std::string path = Path("cancelled.cell");
  ExportEx(grid.get(), u"Data", path, 0x0008);
  ASSERT_TRUE(user.Stop());
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(Application(office::CLSID_HCellApplication));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.dir()))
    EXPECT_FALSE(entry.path().extension() == ".xls" || entry.path().extension() == ".cell") << entry.path();
}

}  // namespace
}  // namespace folio::grid::testing
