// The grid's client of Viroza and HCell against the programs the platform
// provides: which program each product starts, the running program found
// by its marker, sheets, ranges and saving.
#include <gtest/gtest.h>

#include <filesystem>

#include "net/running_objects.h"
#include "office/book_reader.h"
#include "grid/export/export_files.h"
#include "grid/export/paxel_excel.h"
#include "grid/export/paxel_viroza.h"
#include "recording_program.h"
#include "shell/files.h"
#include "spreadsheet_export_fixture.h"
#include "test_support.h"

namespace folio::grid::testing {
namespace {

TEST(TxtContainsATest, AnyPlaceCaseCounted) {
  struct Case {
    const char* needle;
    const char* haystack;
    int found;
  } cases[] = {{"bc", "abcd", 1}, {"abc", "ab", 0}, {"AB", "abcd", 0}, {"", "", 1}, {"cd", "abcd", 1},
               {"!HVirozaObject.", "!HVirozaObject.3", 1}};
  for (const Case& c : cases) EXPECT_EQ(TxtContainsA(c.needle, c.haystack), c.found) << c.needle << " in " << c.haystack;
}

class VirozaWrapperTest : public SpreadsheetExportTest {
 protected:
  void TearDown() override {
    for (const CLSID& clsid : {office::CLSID_VirozaApplication, office::CLSID_HCellApplication}) {
      for (IUnknown* running = nullptr; SUCCEEDED(GetActiveObject(clsid, nullptr, &running)) && running;
           running = nullptr) {
        ComPtr<IDispatch> application;
        running->QueryInterface(IDispatch::iid, application.put_void());
        running->Release();
        com::DispArgs none;
        Variant result;
        if (!application || FAILED(com::InvokeByName(application.get(), u"Quit", DISPATCH_METHOD, none, &result)))
          break;
      }
    }
    SpreadsheetExportTest::TearDown();
  }
  static bool Runs(const CLSID& clsid) {
    IUnknown* running = nullptr;
    if (FAILED(GetActiveObject(clsid, nullptr, &running)) || !running) return false;
    running->Release();
    return true;
  }
  static Variant Get(IDispatch* object, const char16_t* member, std::vector<Variant> args = {}) {
    com::DispArgs arguments(std::move(args));
    Variant out;
    EXPECT_EQ(S_OK, com::InvokeByName(object, member, DISPATCH_PROPERTYGET, arguments, &out)) << U8(member);
    return out;
  }
};

TEST_F(VirozaWrapperTest, TheProductChoosesTheProgram) {
  for (int product : {0, 1, 2}) {
    SCOPED_TRACE(product);
    CPaxelVirozaEx viroza;
    ASSERT_EQ(S_OK, viroza.Open(0, 0, product));
    ASSERT_TRUE(viroza.Application());
    ASSERT_TRUE(viroza.Sheet());
    EXPECT_EQ(Runs(office::CLSID_HCellApplication), product == 2);
    EXPECT_EQ(Runs(office::CLSID_VirozaApplication), product != 2);
    EXPECT_EQ(S_OK, viroza.Quit());
    EXPECT_FALSE(Runs(office::CLSID_HCellApplication) || Runs(office::CLSID_VirozaApplication));
  }
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // Without the program: its box, and the failure.
  com::RegSetDword(HKEY_LOCAL_MACHINE, office::kVirozaSettingsKey, u"Installed", 0);
  office::RegisterAutomationClasses();
  CPaxelVirozaEx missing;
  EXPECT_TRUE(FAILED(missing.Open(0, 0, 1)));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Viroza Error: Viroza not Installed."});
  com::RegSetDword(HKEY_LOCAL_MACHINE, office::kVirozaSettingsKey, u"Installed", 1);
  office::RegisterAutomationClasses();
}

TEST_F(VirozaWrapperTest, RangesMergeAndTakeValuesAndLooks) {
  CPaxelVirozaEx viroza;
  ASSERT_EQ(S_OK, viroza.Open(0, 0, 1));
  ASSERT_EQ(S_OK, viroza.SelectRange(0, 0, 0, 27, 1));
  ASSERT_EQ(S_OK, viroza.Select());
  ASSERT_EQ(S_OK, viroza.SetValue(u"Title"));
  ASSERT_EQ(S_OK, viroza.SetFont(u"Arial", 12, 1, 0, 0));
  ASSERT_EQ(S_OK, viroza.SelectColumn(701));
  ASSERT_EQ(S_OK, viroza.SetValue(u"zz"));
  // A1:AB1 is one merged cell; column 701 is ZZ, and 702 AAA.
  Variant merged = Get(Get(viroza.Sheet(), u"Range", {Variant(u"AB1")}).pdispVal, u"MergeCells");
  EXPECT_EQ(merged.vt, VT_BOOL);
  EXPECT_EQ(merged.boolVal, VARIANT_TRUE);
  EXPECT_EQ(core::VariantToText(Get(Get(viroza.Sheet(), u"Range", {Variant(u"ZZ1")}).pdispVal, u"Value")), u"zz");
  EXPECT_EQ(U8(ExportCellAddress(0, 702)), "AAA1");
  // Underline 0 leaves the font as it was.
  Variant font = Get(Get(viroza.Sheet(), u"Range", {Variant(u"A1")}).pdispVal, u"Font");
  EXPECT_NE(core::VariantToText(Get(font.pdispVal, u"Bold")), u"0");
  EXPECT_NE(core::VariantToText(Get(font.pdispVal, u"Underline")), u"2");
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

// Mode 2: a file another program holds is found through the running
// program's marker, and the new sheet joins that program's book; without a
// running program, attaching holds nothing.
TEST_F(VirozaWrapperTest, ModeTwoJoinsTheProgramHoldingTheFile) {
  {
    CPaxelVirozaEx none;
    EXPECT_EQ(1, none.AttachRunningApplication());
    EXPECT_FALSE(none.Application());
  }
  const std::string path = Path("joined.nxl");
  CPaxelVirozaEx first;
  ASSERT_EQ(S_OK, first.Open(0, 0, 1));
  ASSERT_EQ(S_OK, first.SetSheetName(u"One"));
  ASSERT_EQ(S_OK, first.SaveAs(core::Utf8ToUtf16(path).c_str()));
  ASSERT_TRUE(ExportFileHeld(core::Utf8ToUtf16(path)));

  CPaxelVirozaEx second;
  second.SetFileName(core::Utf8ToUtf16(path).c_str());
  ASSERT_EQ(S_OK, second.Open(2, 0, 1));
  ASSERT_EQ(S_OK, second.SetSheetName(u"Two"));
  ASSERT_EQ(S_OK, second.Save(core::Utf8ToUtf16(path).c_str()));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  ASSERT_EQ(S_OK, first.Quit());
  // The saved book: an .xls book under ".nxl", with both sheets (an added
  // sheet goes before the active one, as the programs add them).
  std::string error;
  auto book = office::ReadBook(path, &error);
  ASSERT_TRUE(book) << error;
  EXPECT_EQ(book->Format(), office::BookFormat::kXls);
  ASSERT_EQ(book->SheetCount(), 2);
  EXPECT_EQ(U8(book->SheetAt(0)->Name()), "Two");
  EXPECT_EQ(U8(book->SheetAt(1)->Name()), "One");
}

// ---- The wrapper's calls as a recording program sees them -----------------

Recording* g_world = nullptr;

// The recording program under the class of one of the two products; its
// creation is written down with the product's name.
template <bool kHCell>
class RecordingFactory final : public com::Object<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    g_world->Log(kHCell ? u"create HCell.Application" : u"create Viroza.Application");
    ComPtr<Recording::Object> application = com::Make<Recording::Object>(g_world, u"Application");
    return application->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};
template <bool kHCell>
HRESULT RecordingClass(REFIID riid, void** ppv) {
  return com::Make<RecordingFactory<kHCell>>()->QueryInterface(riid, ppv);
}

class VirozaRecorded : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, office::RegisterAutomationClasses());
    com::RegisterRuntimeClass(office::CLSID_VirozaApplication, &RecordingClass<false>);
    com::RegisterRuntimeClass(office::CLSID_HCellApplication, &RecordingClass<true>);
    g_world = &world;
    world.plain.insert(u"Visible");
    win::SetResponder(responder);
  }
  void TearDown() override {
    if (cookie) table()->Revoke(cookie);
    g_world = nullptr;
    win::SetResponder(nullptr);
    office::RegisterAutomationClasses();  // the platform's programs again
  }
  static ComPtr<IRunningObjectTable> table() {
    ComPtr<IRunningObjectTable> rot;
    EXPECT_EQ(S_OK, GetRunningObjectTable(0, rot.put()));
    return rot;
  }
  // A running program in the table under the programs' marker.
  void RegisterRunning() {
    running = com::Make<Recording::Object>(&world, u"Running");
    ComPtr<IMoniker> marker;
    ASSERT_EQ(S_OK, CreateItemMoniker(u"!", u"HVirozaObject.7", marker.put()));
    ASSERT_EQ(S_OK, table()->Register(0, static_cast<IDispatch*>(running.get()), marker.get(), &cookie));
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const win::Question& q : responder->Asked()) boxes.push_back(U8(q.caption) + ": " + U8(q.text));
    return boxes;
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  Recording world;
  ComPtr<Recording::Object> running;
  DWORD cookie = 0;
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

using Lines = std::vector<std::string>;

// Mode 0: a new instance of the product's program, its active book and
// sheet; the sheet's operations; Quit closes no books it did not open.
TEST_F(VirozaRecorded, ModeZeroAndTheSheetsOperations) {
  for (int product : {0, 1, 2}) {
    world.transcript.clear();
    CPaxelVirozaEx viroza;
    ASSERT_EQ(S_OK, viroza.Open(0, 1, product));
    EXPECT_EQ(world.transcript.front(), product == 2 ? "create HCell.Application" : "create Viroza.Application");
  }
  world.transcript.clear();
  CPaxelVirozaEx viroza;
  ASSERT_EQ(S_OK, viroza.Open(0, 0, 1));
  ASSERT_EQ(S_OK, viroza.SetSheetName(u"Data"));
  ASSERT_EQ(S_OK, viroza.SelectRange(0, 0, 0, 27, 1));
  ASSERT_EQ(S_OK, viroza.Select());
  ASSERT_EQ(S_OK, viroza.Select());  // once in the object's life
  ASSERT_EQ(S_OK, viroza.SetValue(nullptr));  // no call
  ASSERT_EQ(S_OK, viroza.SetFont(u"Arial", 9, 1, 0, 0));
  ASSERT_EQ(S_OK, viroza.SetFont(u"Arial", 9, 0, 1, 5));
  ASSERT_EQ(S_OK, viroza.PasteAt(3));
  ASSERT_EQ(S_OK, viroza.GetWorksheets());
  ASSERT_EQ(S_OK, viroza.AddWorksheetAfterActive());
  ASSERT_EQ(S_OK, viroza.SetSheetName(u"Data - 1"));
  ASSERT_EQ(S_OK, viroza.SelectColumn(702));
  ASSERT_EQ(S_OK, viroza.SaveAs(u"/out/book"));
  ASSERT_EQ(S_OK, viroza.SetSaved(0));
  ASSERT_EQ(S_OK, viroza.Quit());
  EXPECT_EQ(world.transcript,
            (Lines{"create Viroza.Application", "Application lookup ActiveWorkBook", "Application get ActiveWorkBook()",
                   "Application lookup ActiveSheet", "Application get ActiveSheet()",
                   "ActiveSheet lookup Name", "ActiveSheet put Name(\"Data\") named",
                   "ActiveSheet lookup Range", "ActiveSheet get Range(\"A1\", \"AB1\")", "Range lookup Merge",
                   "Range call Merge(1) named", "Range lookup Select", "Range call Select()",
                   "Range lookup Font", "Range get Font()", "Font lookup Name", "Font put Name(\"Arial\") named",
                   "Font lookup Size", "Font put Size(9) named", "Font lookup Bold", "Font put Bold(1) named",
                   "Font lookup Italic", "Font put Italic(0) named",
                   // The font's member is looked up anew for every SetFont.
                   "Range lookup Font", "Range get Font()", "Font lookup Name", "Font put Name(\"Arial\") named", "Font lookup Size",
                   "Font put Size(9) named", "Font lookup Bold", "Font put Bold(0) named", "Font lookup Italic",
                   "Font put Italic(1) named", "Font lookup Underline", "Font put Underline(2) named",
                   "ActiveSheet get Range(\"A4\", \"A4\")", "ActiveSheet lookup Paste", "ActiveSheet call Paste(object)",
                   "Application lookup WorkSheets", "Application get WorkSheets()",
                   "Application lookup ActiveSheet", "Application get ActiveSheet()", "WorkSheets lookup Add",
                   "WorkSheets call Add(missing, object, missing, missing)",
                   "Added lookup Name", "Added put Name(\"Data - 1\") named",
                   "Added get Range(\"AAA1\", \"AAA1\")",
                   "ActiveWorkBook lookup SaveAs", "ActiveWorkBook call SaveAs(\"/out/book\")",
                   "ActiveWorkBook lookup Saved", "ActiveWorkBook put Saved(0) named",
                   "Application lookup Quit", "Application call Quit()"}));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

// Mode 2: a file nobody holds is opened by a new program (a new sheet in
// it, and Quit closes the books); one it cannot open gets a sheet of the
// program's own book; a held file joins the running program.
TEST_F(VirozaRecorded, ModeTwoOpensOrJoins) {
  const std::u16string file = core::Utf8ToUtf16(home.dir() + "/book.nxl");
  const std::string f = U8(file);
  {
    CPaxelVirozaEx viroza;
    viroza.SetFileName(file.c_str());
    ASSERT_EQ(S_OK, viroza.Open(2, 0, 2));
    ASSERT_EQ(S_OK, viroza.Quit());
    EXPECT_EQ(world.transcript,
              (Lines{"create HCell.Application", "Application lookup WorkBooks", "Application get WorkBooks()",
                     "Application lookup WorkSheets", "Application get WorkSheets()", "WorkBooks lookup Open",
                     "WorkBooks call Open(\"" + f + "\")", "Application lookup WorkSheets",
                     "Application get WorkSheets()", "WorkSheets lookup Add", "WorkSheets call Add()",
                     "WorkBooks lookup Close", "WorkBooks call Close()", "Application lookup Quit",
                     "Application call Quit()"}));
  }
  world.transcript.clear();
  world.failCall.insert(u"Open");
  {
    CPaxelVirozaEx viroza;
    viroza.SetFileName(file.c_str());
    ASSERT_EQ(S_OK, viroza.Open(2, 0, 1));
    ASSERT_EQ(S_OK, viroza.Quit());
    EXPECT_EQ(world.transcript,
              (Lines{"create Viroza.Application", "Application lookup WorkBooks", "Application get WorkBooks()",
                     "Application lookup WorkSheets", "Application get WorkSheets()", "WorkBooks lookup Open",
                     "WorkBooks call Open(\"" + f + "\")", "Application lookup ActiveWorkBook",
                     "Application get ActiveWorkBook()", "WorkSheets lookup Add", "WorkSheets call Add()",
                     "Application lookup Quit", "Application call Quit()"}));
  }
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();

  // Held: the running program found by its marker, shown, a new sheet.
  world.transcript.clear();
  RegisterRunning();
  std::ofstream(home.dir() + "/book.nxl") << "book";
  HANDLE holder = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  {
    CPaxelVirozaEx viroza;
    viroza.SetFileName(file.c_str());
    ASSERT_EQ(S_OK, viroza.Open(2, 1, 1));
    EXPECT_EQ(world.transcript,
              (Lines{"Running lookup Application", "Running get Application()", "Application lookup Visible",
                     "Application put Visible(1) named", "Application lookup ActiveWorkBook",
                     "Application get ActiveWorkBook()", "Application lookup WorkSheets", "Application get WorkSheets()",
                     "WorkSheets lookup Add", "WorkSheets call Add()"}));
    // Its sheets cannot be added: both boxes, the failure.
    world.failCall.insert(u"Add");
    CPaxelVirozaEx refused;
    refused.SetFileName(file.c_str());
    EXPECT_EQ(refused.Open(2, 0, 1), DISP_E_EXCEPTION);
    EXPECT_EQ(Boxes(), (Lines{"Viroza Error: IDispatch::Invoke(WorkSheets.Add) failed with 80020009",
                              "Viroza Error: AddWorkSheet()"}));
  }
  CloseHandle(holder);
}

TEST_F(VirozaRecorded, EachFailureIsToldWhereItHappens) {
  struct Case {
    const char16_t* member;
    bool atLookup;
    std::function<HRESULT(CPaxelVirozaEx&)> step;
    HRESULT expected;
    std::string box;  // empty: none
  };
  const std::string code = "80020009", unknown = "80020006";
  const Case cases[] = {
      {u"Visible", true, [](CPaxelVirozaEx& v) { return v.ShowApplication(); }, DISP_E_UNKNOWNNAME,
       "Viroza Error: Get DispID 'Visible' failed with " + unknown},
      {u"Visible", false, [](CPaxelVirozaEx& v) { return v.ShowApplication(); }, DISP_E_EXCEPTION,
       "Viroza Error: IDispatch::Invoke(visible = true) failed with " + code},
      {u"WorkBooks", false, [](CPaxelVirozaEx& v) { return v.GetWorkbooks(); }, DISP_E_EXCEPTION,
       "Viroza Error: IDispatch::Invoke(WorkBooks) failed with " + code},
      {u"ActiveWorkBook", true, [](CPaxelVirozaEx& v) { return v.GetActiveWorkbook(); }, DISP_E_UNKNOWNNAME,
       "Viroza Error: Get DispID 'ActiveWorkBook' failed with " + unknown},
      {u"ActiveSheet", false, [](CPaxelVirozaEx& v) { return v.GetActiveSheet(); }, DISP_E_EXCEPTION,
       "Viroza Error: IDispatch::Invoke(ActiveSheet) failed with " + code},
      // The worksheets' read tells the books' text, as the program's always did.
      {u"WorkSheets", false, [](CPaxelVirozaEx& v) { return v.GetWorksheets(); }, DISP_E_EXCEPTION,
       "Viroza Error: IDispatch::Invoke(WorkBooks) failed with " + code},
      {u"Open", true, [](CPaxelVirozaEx& v) { return v.OpenWorkbook(); }, DISP_E_UNKNOWNNAME,
       "Viroza Error: Get DispID 'Open' failed with " + unknown},
      {u"Open", false, [](CPaxelVirozaEx& v) { return v.OpenWorkbook(); }, DISP_E_EXCEPTION, ""},
      {u"Add", false, [](CPaxelVirozaEx& v) { return v.AddWorksheet(); }, DISP_E_EXCEPTION,
       "Viroza Error: IDispatch::Invoke(WorkSheets.Add) failed with " + code},
      {u"ActiveSheet", true, [](CPaxelVirozaEx& v) { return v.AddWorksheetAfterActive(); }, DISP_E_UNKNOWNNAME,
       "Viroza Error: Get DispID 'Application.ActiveSheets' failed with " + unknown},
      {u"Name", false, [](CPaxelVirozaEx& v) { return v.SetSheetName(u"n"); }, S_OK, ""},
      {u"Name", true, [](CPaxelVirozaEx& v) { return v.SetSheetName(u"n"); }, DISP_E_UNKNOWNNAME,
       "Viroza Error: Get DispID 'Sheet.Name' failed with " + unknown},
      {u"ColumnWidth", false, [](CPaxelVirozaEx& v) { return v.SetColumnWidth(10); }, DISP_E_EXCEPTION,
       "Debug notice: IDispatch::Invoke(Range.ColumnWidth) failed with " + code},
      {u"Underline", true, [](CPaxelVirozaEx& v) { return v.SetFont(u"A", 9, 0, 0, 1); }, DISP_E_UNKNOWNNAME,
       "Viroza Error: Get DispID 'Range.Font.Underline' failed with " + unknown},
      {u"Paste", false, [](CPaxelVirozaEx& v) { return v.PasteAt(0); }, DISP_E_EXCEPTION,
       "Viroza Error: IDispatch::Invoke(Sheet.Paste) failed with " + code},
      {u"SaveAs", false, [](CPaxelVirozaEx& v) { return v.SaveAs(u"t.nxl"); }, DISP_E_EXCEPTION,
       "Viroza Error: t.nxl\n이 위치에 파일을 저장 할 수 없습니다.\n파일이 사용중 이거나 읽기 전용인지 확인 하시기 "
       "바랍니다.\r\n\r\nIDispatch::Invoke(SaveAs) failed with " + code},
      {u"Saved", true, [](CPaxelVirozaEx& v) { return v.SetSaved(1); }, DISP_E_UNKNOWNNAME,
       "Viroza Error: Get DispID 'WorkBook.Saved' failed with " + unknown},
      {u"Saved", false, [](CPaxelVirozaEx& v) { return v.SetSaved(1); }, DISP_E_EXCEPTION,
       "Viroza Error: IDispatch::Invoke(WorkSheet.Saved) failed with " + code},
      {u"Close", false, [](CPaxelVirozaEx& v) { return v.CloseWorkbooks(); }, S_OK,
       "Viroza Error: WorkBooks.Close Invoke Failed"},
      {u"Quit", true, [](CPaxelVirozaEx& v) { return v.Quit(); }, DISP_E_UNKNOWNNAME,
       "Viroza Error: Get DispID 'Quit Viroza' failed with " + unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.member) + (c.atLookup ? " lookup" : " call"));
    world.failLookup.clear();
    world.failCall.clear();
    // A program with a book the wrapper opened, a range chosen.
    CPaxelVirozaEx viroza;
    viroza.SetFileName(u"/nowhere/book.nxl");
    ASSERT_EQ(S_OK, viroza.Open(2, 0, 1));
    ASSERT_EQ(S_OK, viroza.SelectRange(0, 0, 0, 0, 0));
    const size_t before = responder->Asked().size();
    (c.atLookup ? world.failLookup : world.failCall).insert(c.member);
    EXPECT_EQ(c.step(viroza), c.expected);
    const Lines boxes = Boxes();
    ASSERT_EQ(boxes.size(), before + (c.box.empty() ? 0 : 1));
    if (!c.box.empty()) EXPECT_EQ(boxes.back(), c.box);
    world.failLookup.clear();
    world.failCall.clear();
  }
  // Reads that must give an object and do not: the sheet's range is told,
  // the program's books are kept as none.
  world.plain.insert(u"Range");
  world.plain.insert(u"WorkBooks");
  CPaxelVirozaEx viroza;
  ASSERT_EQ(S_OK, viroza.Open(0, 0, 1));
  EXPECT_EQ(viroza.SelectColumn(0), E_FAIL);
  EXPECT_EQ(Boxes().back(), "Viroza Error: Invalid IDispatch::Invoke(WorkSheet.Range)");
  const size_t before = Boxes().size();
  EXPECT_EQ(viroza.GetWorkbooks(), S_OK);
  EXPECT_EQ(viroza.OpenWorkbook(), S_OK);  // no books held: nothing done
  EXPECT_EQ(Boxes().size(), before);
  world.plain.insert(u"Add");
  ASSERT_EQ(S_OK, viroza.GetWorksheets());
  EXPECT_EQ(viroza.AddWorksheet(), E_FAIL);
  EXPECT_EQ(Boxes().back(), "Viroza Error: Invalid IDispatch::Invoke(WorkBooks.Add(xlWorkSheet))");
  // Added after the active sheet, such an answer keeps the sheet there was.
  const size_t boxes = Boxes().size();
  EXPECT_EQ(viroza.AddWorksheetAfterActive(), S_OK);
  EXPECT_EQ(Boxes().size(), boxes);
}

// Every box follows the progress dialog's "completed" step.
std::vector<int> g_heard;
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x46E) g_heard.push_back(static_cast<int>(wParam) * 100 + static_cast<int>(lParam));
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(VirozaRecorded, TheProgressDialogHearsTheEndBeforeABox) {
  g_heard.clear();
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ProbeProc;
  wc.lpszClassName = u"VirozaProgressProbe";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, u"VirozaProgressProbe", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  responder->Push([](const win::Question&) {
    EXPECT_EQ(g_heard, std::vector<int>{600});
    return IDOK;
  });
  CPaxelVirozaEx viroza;
  viroza.SetProgressWindow(window);
  ASSERT_EQ(S_OK, viroza.Open(0, 0, 1));
  world.failCall.insert(u"Value");
  ASSERT_EQ(S_OK, viroza.SelectRange(0, 0, 0, 0, 0));
  EXPECT_EQ(viroza.SetValue(u"v"), DISP_E_EXCEPTION);
  EXPECT_EQ(Boxes().size(), 1u);
  DestroyWindow(window);
}

}  // namespace
}  // namespace folio::grid::testing
