// The office export's book object: its calls as a recording library sees
// them, the books the library writes read back by other programs' readers,
// a save that fails, file: URLs, and the book opened for the user in the
// program the open type chooses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "book_check.h"
#include "com/dispatch.h"
#include "com/registry.h"
#include "net/running_objects.h"
#include "core/codepage.h"
#include "net/file_url.h"
#include "office/book_reader.h"
#include "office/excel_automation.h"
#include "grid/export/paxel_office.h"
#include "recording_program.h"
#include "shell/process.h"
#include "shell/script_files.h"
#include "test_support.h"
#include "win/responder.h"

namespace folio::grid {
namespace {

using Lines = std::vector<std::string>;
using com::ComPtr;
using core::Variant;

// The library, with its calls written down.
class RecordingLibrary final : public OfficeLibrary {
 public:
  xl::Book* CreateBook(office::BookFormat format) override {
    Log(format == office::BookFormat::kXlsx  ? "xlCreateXMLBook"
        : format == office::BookFormat::kOds ? "xlCreateOdsBook"
                                             : "xlCreateBook");
    return OfficeLibrary::CreateBook(format);
  }
  bool Load(xl::Book* book, const char* file) override {
    const bool loaded = OfficeLibrary::Load(book, file);
    Log(std::string("load ") + (loaded ? "ok" : "failed"));
    return loaded;
  }
  bool Save(xl::Book* book, const char* file) override {
    const bool saved = OfficeLibrary::Save(book, file);
    Log(std::string("save ") + (saved ? "ok" : "failed"));
    return saved;
  }
  xl::Sheet* AddSheet(xl::Book* book, const char16_t* name) override {
    xl::Sheet* sheet = OfficeLibrary::AddSheet(book, name);
    Log("addSheet " + core::Utf16ToUtf8(name) + (sheet ? "" : " null"));
    return sheet;
  }
  xl::Format* AddFormat(xl::Book* book) override { return Log("addFormat"), OfficeLibrary::AddFormat(book); }
  xl::Font* AddFont(xl::Book* book) override { return Log("addFont"), OfficeLibrary::AddFont(book); }
  int AddCustomNumFormat(xl::Book* book, const char* text) override {
    return Log(std::string("addCustomNumFormat ") + text), OfficeLibrary::AddCustomNumFormat(book, text);
  }
  bool WriteStr(xl::Sheet* sheet, int row, int col, const char16_t* text, xl::Format* format) override {
    Log("writeStr " + std::to_string(row) + "," + std::to_string(col) + " " + core::Utf16ToUtf8(text));
    return OfficeLibrary::WriteStr(sheet, row, col, text, format);
  }
  bool WriteNum(xl::Sheet* sheet, int row, int col, double value, xl::Format* format) override {
    char number[32];
    std::snprintf(number, sizeof number, "%g", value);
    Log("writeNum " + std::to_string(row) + "," + std::to_string(col) + " " + number);
    return OfficeLibrary::WriteNum(sheet, row, col, value, format);
  }
  bool SetMerge(xl::Sheet* sheet, int r1, int r2, int c1, int c2) override {
    Log("setMerge " + std::to_string(r1) + "," + std::to_string(r2) + "," + std::to_string(c1) + "," +
        std::to_string(c2));
    return OfficeLibrary::SetMerge(sheet, r1, r2, c1, c2);
  }
  bool SetCol(xl::Sheet* sheet, int c1, int c2, double width) override {
    Log("setCol " + std::to_string(c1) + "," + std::to_string(c2) + " " + std::to_string(static_cast<int>(width)));
    return OfficeLibrary::SetCol(sheet, c1, c2, width);
  }
  bool SetRow(xl::Sheet* sheet, int row, double height) override {
    Log("setRow " + std::to_string(row) + " " + std::to_string(static_cast<int>(height)));
    return OfficeLibrary::SetRow(sheet, row, height);
  }
  void SetNumFormat(xl::Format* format, int id) override {
    Log("setNumFormat " + std::to_string(id));
    OfficeLibrary::SetNumFormat(format, id);
  }
  void Release(xl::Book* book) override {
    Log("release");
    OfficeLibrary::Release(book);
  }

  void Log(const std::string& line) { calls.push_back(line); }
  Lines calls;
};

class PaxelOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, office::RegisterAutomationClasses());
    win::SetResponder(responder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    for (const char16_t* key : {office::kExcelSettingsKey, office::kVirozaSettingsKey, office::kHCellSettingsKey,
                                office::kCalcSettingsKey})
      com::RegSetDword(HKEY_LOCAL_MACHINE, key, u"Installed", 1);
    office::RegisterAutomationClasses();
    QuitEveryProgram();
  }
  // Every program that opened a book for the user is quit, as the user
  // would, so that the next test starts with none.
  static void QuitEveryProgram() {
    ComPtr<IRunningObjectTable> table;
    ComPtr<IEnumMoniker> list;
    if (FAILED(GetRunningObjectTable(0, table.put())) || FAILED(table->EnumRunning(list.put()))) return;
    std::vector<ComPtr<IDispatch>> applications;
    for (IMoniker* moniker = nullptr; list->Next(1, &moniker, nullptr) == S_OK; moniker->Release()) {
      IUnknown* object = nullptr;
      if (FAILED(table->GetObject(moniker, &object)) || !object) continue;
      ComPtr<IDispatch> dispatch;
      object->QueryInterface(IDispatch::iid, dispatch.put_void());
      object->Release();
      // A program's entry answers its Application, a book's its Parent.
      for (const char16_t* member : {u"Application", u"Parent"}) {
        com::DispArgs none;
        Variant application;
        if (dispatch && SUCCEEDED(com::InvokeByName(dispatch.get(), member, DISPATCH_PROPERTYGET, none, &application)) &&
            application.vt == VT_DISPATCH) {
          applications.emplace_back(application.pdispVal);
          break;
        }
      }
    }
    for (const ComPtr<IDispatch>& application : applications) {
      com::DispArgs none;
      Variant ended;
      com::InvokeByName(application.get(), u"Quit", DISPATCH_METHOD, none, &ended);
    }
  }
  std::string Path(const std::string& name) const { return home.dir() + "/" + name; }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const win::Question& q : responder->Asked())
      boxes.push_back(core::Utf16ToUtf8(q.caption) + ": " + core::Utf16ToUtf8(q.text));
    return boxes;
  }
  // Which programs are installed: Excel, HCell, Viroza, Calc.
  static void Installed(bool excel, bool hcell, bool viroza, bool calc) {
    com::RegSetDword(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Installed", excel);
    com::RegSetDword(HKEY_LOCAL_MACHINE, office::kHCellSettingsKey, u"Installed", hcell);
    com::RegSetDword(HKEY_LOCAL_MACHINE, office::kVirozaSettingsKey, u"Installed", viroza);
    com::RegSetDword(HKEY_LOCAL_MACHINE, office::kCalcSettingsKey, u"Installed", calc);
    office::RegisterAutomationClasses();
  }
  // A saved book with two sheets, for the open types to show.
  std::u16string SavedBook(const std::string& name) {
    CPaxelOffice office;
    const std::u16string path = core::Utf8ToUtf16(Path(name));
    office.SetFileName(path, kOfficeXlsx);
    EXPECT_EQ(S_OK, office.CreateBook(0, u"Shown"));
    EXPECT_EQ(S_OK, office.SaveBook(true, kOfficeXlsx, 0));
    return path;
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

TEST(OfficeNumberFormats, TheTableRowByRow) {
  using F = OfficeNumberFormat;
  struct Case {
    F format;
    int option, decimals, valueKind;
    const char* custom;
    int builtIn;
  } cases[] = {
      {F::kGeneral, 1, 3, 0, "", 0},
      {F::kText, 0, 0, 0, "", 49},
      {F::kNumber, 1, 0, 0, "", 3},
      {F::kNumber, 0, 0, 0, "", 1},
      {F::kNumber, 1, 2, 0, "#,##0.00", -1},
      {F::kNumber, 0, 1, 0, "0.0", -1},
      {F::kCurrency, 0, 2, 0, "", 3},
      {F::kCurrency, 1, 0, 0, "\"\\\"#,##0", -1},
      {F::kCurrency, 2, 0, 0, "\\$#,##0", -1},
      {F::kCurrency, 3, 0, 0, "\"US$\"#,##0", -1},
      {F::kCurrency, 3, 2, 0, "\"US$\"#,##0.00", -1},
      {F::kCurrency, 2, 1, 0, "\\$#,##0.0", -1},
      {F::kPercent, 0, 0, 0, "", 9},
      {F::kPercent, 0, 2, 0, "0.00%", -1},
      {F::kDate, 1, 0, 0, "yyyy-mm-dd", -1},
      {F::kDate, 0, 0, 0, "", 49},
      {F::kNone, 0, 2, VT_I4, "", 3},
      {F::kNone, 0, 0, VT_R8, "", 3},
      {F::kNone, 0, 3, VT_R8, "#,##0.000", -1},
      {F::kNone, 0, 3, VT_BSTR, "", -1},
      // Places the page chose beyond reason are held to 30.
      {F::kNumber, 0, 5000, 0, "0.000000000000000000000000000000", -1},
  };
  for (const Case& c : cases) {
    OFFICE_STYLE_ENTRY e;
    e.numberFormat = c.format;
    e.formatOption = c.option;
    e.decimals = c.decimals;
    e.valueKind = c.valueKind;
    int builtIn = -2;
    EXPECT_EQ(OfficeNumberFormatText(e, &builtIn), c.custom) << static_cast<int>(c.format) << " " << c.option;
    EXPECT_EQ(builtIn, c.builtIn) << static_cast<int>(c.format) << " " << c.option;
  }
}

// A book written through the recording library: its calls, then the file
// read back by other programs' readers.
TEST_F(PaxelOfficeTest, ABookAsCallsAndAsTheFileReadBack) {
  RecordingLibrary library;
  CPaxelOffice office(library);
  const std::string path = Path("book.xlsx");
  office.SetFileName(core::Utf8ToUtf16(path), kOfficeXlsx);
  ASSERT_EQ(S_OK, office.CreateBook(0, u"Data"));
  office.ApplyTitleStyle("FONT-BOLD", nullptr);
  office.ApplyTitleStyle("font-size", "16");
  office.ApplyTitleStyle("bgcolor", "no-such-colour");  // white
  ASSERT_EQ(S_OK, office.WriteTitleRow("Sales", 0, 0, 2, 25));
  OFFICE_STYLE_ENTRY header;
  header.backColor = RGB(0, 0, 255);
  header.bold = 1;
  EXPECT_EQ(office.SelectCellFormat(header), 1);
  ASSERT_EQ(S_OK, office.WriteHeaderCell(u"Both", 1, 1, 0, 1, 12));
  OFFICE_STYLE_ENTRY number;
  number.hAlign = 3;
  number.valueKind = VT_I4;
  EXPECT_EQ(office.SelectCellFormat(number), 2);
  ASSERT_EQ(S_OK, office.WriteCell(u"1234", 2, 2, 0, VT_I4, false));
  // The same style again: no new format.
  EXPECT_EQ(office.SelectCellFormat(number), 0);
  ASSERT_EQ(S_OK, office.WriteCell(u"1234", 2, 3, 1, VT_BSTR, true));
  OFFICE_STYLE_ENTRY money;
  money.numberFormat = OfficeNumberFormat::kCurrency;
  money.formatOption = 3;
  money.decimals = 2;
  EXPECT_EQ(office.SelectCellFormat(money), 3);
  ASSERT_EQ(S_OK, office.WriteCell(u"12.5", 4, 4, 2, VT_R8, false));
  ASSERT_EQ(S_OK, office.SaveBook(true, kOfficeXlsx, 0));
  EXPECT_EQ(library.calls,
            (Lines{"xlCreateXMLBook", "addSheet Data", "addFont", "addFormat",
                   "writeStr 0,0 Sales", "setMerge 0,0,0,2", "setRow 0 25", "addFont", "addFormat",
                   "addFont", "addFormat", "writeStr 1,0 Both", "setMerge 1,1,0,1", "setCol 0,0 12",
                   "addFont", "addFormat", "setNumFormat 3", "writeNum 2,0 1234",
                   "writeStr 2,1 1234", "setMerge 2,3,1,1",
                   "addFont", "addFormat", "addCustomNumFormat \"US$\"#,##0.00", "setNumFormat 164",
                   "writeNum 4,2 12.5", "save ok", "release"}));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  const std::string listing = office::testing::CheckedListing(office::testing::Reader::kOpenpyxl, {path});
  for (const char* line : {"sheet Data\n", "col A width 12\n", "row 1 height 25\n", "merge A1:C1\n", "merge A2:B2\n",
                           "merge B3:B4\n", "A1 text Sales font=16,b fill=FFFFFF align=general,center wrap",
                           "A2 text Both font=b fill=0000FF align=center,center wrap border=thin",
                           "A3 number 1234 fmt=#,##0 align=right,center wrap border=thin",
                           "B3 text 1234 fmt=#,##0 align=right,center wrap border=thin",
                           "C5 number 12.5 fmt=\"US$\"#,##0.00 align=center,center wrap border=thin"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
  EXPECT_EQ(listing.find("col B width"), std::string::npos) << listing;
}

// Mode 2 adds a sheet to the book at the path, named so that it is new.
TEST_F(PaxelOfficeTest, AddingToABookNamesTheSheetUniquely) {
  const std::u16string path = core::Utf8ToUtf16(Path("shared.xls"));
  for (int run = 0; run < 3; ++run) {
    CPaxelOffice office;
    office.SetFileName(path, kOfficeXls);
    ASSERT_EQ(S_OK, office.CreateBook(2, u"Data"));
    ASSERT_EQ(S_OK, office.SaveBook(true, kOfficeXls, 0));
  }
  std::string error;
  auto book = office::ReadBook(core::Utf16ToUtf8(path), &error);
  ASSERT_TRUE(book) << error;
  ASSERT_EQ(book->SheetCount(), 3);
  EXPECT_EQ(core::Utf16ToUtf8(book->SheetAt(1)->Name()), "Data - 1");
  EXPECT_EQ(core::Utf16ToUtf8(book->SheetAt(2)->Name()), "Data - 2");
  // File names: an empty one is Sheet1 of the kind, a bare one goes to the
  // temporary folder; a .cell book is an .xls book, named so.
  CPaxelOffice names;
  for (auto [kind, name] : {std::pair{kOfficeXlsx, "Sheet1.xlsx"}, {kOfficeOds, "Sheet1.ods"}, {kOfficeNxl, "Sheet1.nxl"},
                            {kOfficeCell, "Sheet1.cell.xls"}, {kOfficeXls, "Sheet1.xls"}}) {
    names.SetFileName(u"", kind);
    EXPECT_EQ(core::Utf16ToUtf8(names.Path()).substr(core::Utf16ToUtf8(names.Path()).rfind('/') + 1), name);
    EXPECT_NE(core::Utf16ToUtf8(names.Path()).find('/'), std::string::npos);
  }
  names.SetFileName(u"C:\\out\\a.xls", kOfficeXls);
  EXPECT_EQ(names.Path(), u"C:\\out\\a.xls");
  names.SetFileName(u"C:\\out\\a.cell", kOfficeCell);
  EXPECT_EQ(names.Path(), u"C:\\out\\a.cell.xls");
}

// A save that fails: the library's reason in a box, nothing opened, the
// book released, and the caller told.
TEST_F(PaxelOfficeTest, AFailedSaveIsToldAndOpensNothing) {
  std::vector<shell::ShellRequest> opened;
  auto previous = shell::SetShellLauncher([&](const shell::ShellRequest& r) {
    opened.push_back(r);
    return 42;
  });
  RecordingLibrary library;
  CPaxelOffice office(library);
  office.SetFileName(core::Utf8ToUtf16(Path("no/such/folder/book.xlsx")), kOfficeXlsx);
  ASSERT_EQ(S_OK, office.CreateBook(0, u"Data"));
  EXPECT_EQ(office.SaveBook(false, kOfficeXlsx, 0), E_FAIL);
  shell::SetShellLauncher(previous);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind("Office Error: ", 0), 0u) << Boxes()[0];
  EXPECT_GT(Boxes()[0].size(), std::string("Office Error: ").size());
  EXPECT_EQ(library.calls.back(), "release");
  EXPECT_FALSE(office.Book());
}

TEST_F(PaxelOfficeTest, FileUrlsAndCalcOpeningThem) {
  struct Case {
    std::string name;
    std::string escaped;
  } cases[] = {{"a b.xlsx", "a%20b.xlsx"}, {"c#1.xlsx", "c%231.xlsx"}, {"d%.xlsx", "d%25.xlsx"},
               {"매출.xlsx", "%EB%A7%A4%EC%B6%9C.xlsx"}};
  Installed(false, false, false, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = SavedBook(c.name);
    const std::u16string url = CPaxelOffice::PathToFileUrl(path);
    EXPECT_EQ(core::Utf16ToUtf8(url).rfind("file:///", 0), 0u);
    EXPECT_NE(core::Utf16ToUtf8(url).find(c.escaped), std::string::npos) << core::Utf16ToUtf8(url);
    EXPECT_EQ(net::FileUrlToPath(url), path);
    CPaxelOffice office;
    office.SetFileName(path, kOfficeXlsx);
    EXPECT_EQ(S_OK, office.OpenInSpreadsheetProgram(5));
  }
  // Each book open in a shown program of its own.
  int shown = 0;
  for (const office::RunningBook& book : office::ListRunningBooks()) shown += book.visible && book.name != u"";
  EXPECT_EQ(shown, 4);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // A drive path is the machine's path it stands for.
  const std::u16string drive = CPaxelOffice::PathToFileUrl(u"C:\\out dir\\x.xls");
  EXPECT_NE(core::Utf16ToUtf8(drive).find("/drive_c/out%20dir/x.xls"), std::string::npos) << core::Utf16ToUtf8(drive);
  EXPECT_EQ(net::FileUrlToPath(drive), core::Utf8ToUtf16(shell::LocalPath(u"C:\\out dir\\x.xls")));
}

// The open types against the programs that are there.
TEST_F(PaxelOfficeTest, TheOpenTypeChoosesAmongTheInstalledPrograms) {
  const std::u16string path = SavedBook("shown.xlsx");
  auto programs = [] {
    Lines list;
    for (const office::RunningBook& book : office::ListRunningBooks())
      list.push_back(std::to_string(book.visible) + " " + core::Utf16ToUtf8(book.name));
    return list;
  };
  auto classRuns = [](const CLSID& clsid) {
    IUnknown* running = nullptr;
    if (FAILED(GetActiveObject(clsid, nullptr, &running)) || !running) return false;
    running->Release();
    return true;
  };
  // Type 5 with Excel and Calc: Calc only.
  Installed(true, false, false, true);
  {
    CPaxelOffice office;
    office.SetFileName(path, kOfficeXlsx);
    EXPECT_EQ(S_OK, office.OpenInSpreadsheetProgram(5));
  }
  EXPECT_FALSE(classRuns(office::CLSID_ExcelApplication));
  EXPECT_EQ(programs(), Lines{"1 shown.xlsx"});
  // Type 3 with Excel and HCell: HCell, shown and left open.
  Installed(true, true, false, false);
  {
    CPaxelOffice office;
    office.SetFileName(path, kOfficeXlsx);
    EXPECT_EQ(S_OK, office.OpenInSpreadsheetProgram(3));
  }
  EXPECT_TRUE(classRuns(office::CLSID_HCellApplication));
  EXPECT_FALSE(classRuns(office::CLSID_ExcelApplication));
  EXPECT_EQ(programs().size(), 3u);  // HCell's own book and the file's
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // None installed: one box, E_FAIL; a type outside 0 to 6 the same.
  Installed(false, false, false, false);
  for (int type : {1, 9}) {
    CPaxelOffice office;
    office.SetFileName(path, kOfficeXlsx);
    EXPECT_EQ(E_FAIL, office.OpenInSpreadsheetProgram(type));
  }
  EXPECT_EQ(Boxes(), (Lines{"Office Error: Office not Installed.", "Office Error: Office not Installed."}));
  // A book the program cannot open: E_FAIL, and no box of ours.
  Installed(true, false, false, false);
  {
    CPaxelOffice office;
    office.SetFileName(core::Utf8ToUtf16(Path("missing.xlsx")), kOfficeXlsx);
    EXPECT_EQ(E_FAIL, office.OpenInSpreadsheetProgram(1));
  }
  EXPECT_EQ(Boxes().size(), 2u);
  // Type 0: the shell opens the saved book.
  std::vector<shell::ShellRequest> opened;
  auto previous = shell::SetShellLauncher([&](const shell::ShellRequest& r) {
    opened.push_back(r);
    return 42;
  });
  // (HCell still holds the first book: this one goes beside it.)
  const std::u16string again = core::Utf8ToUtf16(Path("again.xlsx"));
  CPaxelOffice office;
  office.SetFileName(again, kOfficeXlsx);
  ASSERT_EQ(S_OK, office.CreateBook(0, u"Again"));
  EXPECT_EQ(S_OK, office.SaveBook(false, kOfficeXlsx, 0));
  shell::SetShellLauncher(previous);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].verb, u"open");
  EXPECT_EQ(opened[0].file, again);
}

// A by-name call that fails is told with the member, its identifier and
// the code.
TEST_F(PaxelOfficeTest, ByNameCallsTellTheirFailures) {
  Recording world;
  ComPtr<Recording::Object> manager = com::Make<Recording::Object>(&world, u"Manager");
  CPaxelOffice office;
  VARIANT service;
  service.vt = VT_BSTR;
  service.bstrVal = SysAllocString(u"com.sun.star.frame.Desktop");
  Variant desktop;
  EXPECT_EQ(S_OK, office.InvokeByName(DISPATCH_METHOD, &desktop, manager.get(), u"createInstance", {service}));
  world.failLookup.insert(u"createInstance");
  EXPECT_EQ(E_FAIL, office.InvokeByName(DISPATCH_METHOD, &desktop, manager.get(), u"createInstance", {service}));
  world.failLookup.clear();
  world.failCall.insert(u"createInstance");
  EXPECT_EQ(E_FAIL, office.InvokeByName(DISPATCH_METHOD, &desktop, manager.get(), u"createInstance", {service}));
  VariantClear(&service);
  EXPECT_EQ(world.transcript.front(), "Manager lookup createInstance");
  EXPECT_EQ(world.transcript[1], "Manager call createInstance(\"com.sun.star.frame.Desktop\")");
  EXPECT_EQ(Boxes(), (Lines{"Office Error: IDispatch::GetIDsOfNames(\"createInstance\") failed w/err 0x80020006",
                            "Office Error: IDispatch::Invoke(\"createInstance\"=00000001) failed w/err 0x80020009"}));
}

// Past the formats an .xls book holds, the last style serves: the table
// is never overrun and every cell is still written.
TEST_F(PaxelOfficeTest, StylesPastTheBooksLimitReuseTheLast) {
  CPaxelOffice office;
  office.SetFileName(core::Utf8ToUtf16(Path("styles.xls")), kOfficeXls);
  ASSERT_EQ(S_OK, office.CreateBook(0, u"Data"));
  int added = 0, reused = 0;
  for (int i = 0; i < 4100; ++i) {
    OFFICE_STYLE_ENTRY e;
    e.backColor = static_cast<COLORREF>(i + 1);
    const int result = office.SelectCellFormat(e);
    (result ? added : reused) += 1;
    EXPECT_EQ(office.CurrentStyle(), office.StyleCount() - 1);
    ASSERT_EQ(S_OK, office.WriteCell(u"x", i, i, 0, VT_BSTR, false));
  }
  EXPECT_GT(added, 2000);
  EXPECT_GT(reused, 0);
  EXPECT_EQ(added + reused, 4100);
  ASSERT_EQ(S_OK, office.SaveBook(true, kOfficeXls, 0));
  std::string error;
  auto book = office::ReadBook(Path("styles.xls"), &error);
  ASSERT_TRUE(book) << error;
  EXPECT_EQ(book->SheetAt(0)->RowCount(), 4100);
}

// Cells as WriteCell leaves them in the book: numbers read from their
// texts (whole numbers for VT_I4) or given as values, texts whole.
TEST_F(PaxelOfficeTest, CellsReachTheBookAsNumbersOrWholeTexts) {
  office::testing::SystemCodePage cp1252(1252);
  CPaxelOffice office;
  office.SetFileName(core::Utf8ToUtf16(Path("cells.xlsx")), kOfficeXlsx);
  ASSERT_EQ(S_OK, office.CreateBook(0, u"Data"));
  const std::u16string longText(300, u'z'), longNumber = u"1" + std::u16string(70, u'0');
  const struct {
    std::u16string text;
    VARTYPE type;
    double number;  // for the number types
  } cases[] = {
      {u"1234", VT_I4, 1234},
      {u"-12.7", VT_I4, -12},
      {u"12.75", VT_R8, 12.75},
      {u"  -0.5", VT_R8, -0.5},
      {u"", VT_R8, 0},
      {u"****", VT_I4, 0},
      {longNumber, VT_R8, 1e70},
      {u"\u00BD", VT_R8, 0},
      {u"n12", VT_BSTR, 0},
      {longText, VT_BSTR, 0},
      {u"Gr\u00F6\u00DFe", VT_BSTR, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    ASSERT_EQ(S_OK, office.WriteCell(cases[i].text.c_str(), static_cast<int>(i), static_cast<int>(i), 0, cases[i].type, false));
  ASSERT_EQ(S_OK, office.WriteCell(1234.5, 20, 21, 1, true));
  const office::Sheet& sheet = office.Sheet()->Model();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const office::Cell* cell = sheet.Find(static_cast<int>(i), 0);
    ASSERT_TRUE(cell) << i;
    if (cases[i].type == VT_BSTR) {
      ASSERT_EQ(office::CellType::kText, cell->type) << i;
      EXPECT_EQ(cases[i].text, office.Book()->Model().TextOf(*cell)) << i;
    } else {
      ASSERT_EQ(office::CellType::kNumber, cell->type) << i;
      EXPECT_EQ(cases[i].number, cell->number) << i;
    }
  }
  const office::Cell* value = sheet.Find(20, 1);
  ASSERT_TRUE(value);
  EXPECT_EQ(1234.5, value->number);
  ASSERT_EQ(1u, sheet.Merges().size());
  EXPECT_EQ((office::MergedRange{20, 21, 1, 1}), sheet.Merges()[0]);
  ASSERT_EQ(S_OK, office.SaveBook(true, kOfficeXlsx, 0));
}

}  // namespace
}  // namespace folio::grid
