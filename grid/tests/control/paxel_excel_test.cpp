// The grid's client of the spreadsheet program: its calls as a recording
// program sees them (with failures scripted at each step, told in boxes),
// and whole runs against the program the platform provides, read back by
// other programs' readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "book_check.h"
#include "com/com.h"
#include "com/registry.h"
#include "net/running_objects.h"
#include "grid/export/export_html.h"
#include "office/excel_automation.h"
#include "grid/export/paxel_excel.h"
#include "recording_program.h"
#include "shell/files.h"
#include "test_support.h"
#include "win/responder.h"

namespace folio::grid {
namespace {

using com::ComPtr;

TEST(PaxelExcel, AddressesAndDecimalFormats) {
  const std::pair<int, const char16_t*> columns[] = {{0, u"A1"},    {25, u"Z1"},   {26, u"AA1"},  {51, u"AZ1"},
                                                     {52, u"BA1"},  {701, u"ZZ1"}, {702, u"AAA1"}, {16383, u"XFD1"}};
  for (const auto& [column, address] : columns) EXPECT_EQ(ExportCellAddress(0, column), address) << column;
  EXPECT_EQ(ExportCellAddress(1048575, 2), u"C1048576");
  const std::pair<int, const char16_t*> decimals[] = {
      {0, u"#,##0"}, {-1, u"#,##0"}, {2, u"#,##0.00"}, {static_cast<int>(0x7FFF0000u | 3u), u"#,##0.000"}};
  for (const auto& [count, format] : decimals) EXPECT_EQ(DecimalFormatText(count), format) << count;
}

// A run on the recording program: registered as the running program of
// the class, taken by Open mode 1, with its books and one opened book.
class PaxelExcelRecorded : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, office::RegisterAutomationClasses());
    win::SetResponder(responder);
    application = com::Make<Recording::Object>(&world, u"Application");
    world.plain.insert(u"Visible");
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"Excel.Application", &clsid));
    ASSERT_EQ(S_OK, RegisterActiveObject(static_cast<IDispatch*>(application.get()), clsid, 0, &cookie));
    excel = std::make_unique<CPaxelExcel>();
    ASSERT_EQ(S_OK, excel->Open(1, 0));
    opening = world.transcript;
    excel->SetFileName(u"/nowhere/book.xlsx");
    ASSERT_EQ(S_OK, excel->GetWorkbooks());
    ASSERT_EQ(S_OK, excel->OpenWorkbook());
    world.transcript.clear();
  }
  void TearDown() override {
    excel.reset();
    RevokeActiveObject(cookie, nullptr);
    win::SetResponder(nullptr);
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const win::Question& q : responder->Asked())
      boxes.push_back(core::Utf16ToUtf8(q.caption) + ": " + core::Utf16ToUtf8(q.text));
    return boxes;
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  Recording world;
  ComPtr<Recording::Object> application;
  CLSID clsid{};
  DWORD cookie = 0;
  std::unique_ptr<CPaxelExcel> excel;
  std::vector<std::string> opening;
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

TEST_F(PaxelExcelRecorded, OpenInModeOneUsesTheRunningProgramAndAddsASheet) {
  // Shown, its worksheets, a new sheet.
  EXPECT_EQ(opening, (std::vector<std::string>{
                                  "Application lookup Visible", "Application put Visible(1) named",
                                  "Application lookup Worksheets", "Application get Worksheets()",
                                  "Worksheets lookup Add", "Worksheets call Add()"}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PaxelExcelRecorded, RangesCellsAndLooksAsCalls) {
  ASSERT_EQ(S_OK, excel->SelectRange(0, 1, 0, 2, 1));
  ASSERT_EQ(S_OK, excel->Select());
  ASSERT_EQ(S_OK, excel->Select());  // once in the object's life
  ASSERT_EQ(S_OK, excel->SetValue(nullptr));  // no call
  ASSERT_EQ(S_OK, excel->SetValue(u"x"));
  ASSERT_EQ(S_OK, excel->SelectCell(2, 26));
  ASSERT_EQ(S_OK, excel->SetValue(u"y"));  // Value looked up once
  ASSERT_EQ(S_OK, excel->SetDecimalFormat(2));
  ASSERT_EQ(S_OK, excel->SetInteriorColor(0x0000FF));
  ASSERT_EQ(S_OK, excel->SetBorderColor(0x00FF00));  // the interior's Color identifier
  ASSERT_EQ(S_OK, excel->SetFont(u"Arial", 9, 1, 0, 1));
  EXPECT_EQ(world.transcript,
            (std::vector<std::string>{
                "Added lookup Range", "Added get Range(\"A1\", \"C2\")", "Range lookup Merge", "Range call Merge(1) named",
                "Range lookup Select", "Range call Select()", "Range lookup Value", "Range put Value(\"x\") named",
                "Added get Range(\"AA3\", \"AA3\")", "Range put Value(\"y\") named", "Range lookup NumberFormat",
                "Range put NumberFormat(\"#,##0.00\") named", "Range lookup Interior", "Range get Interior()",
                "Interior lookup Color", "Interior put Color(255) named", "Range lookup Borders", "Range get Borders()",
                "Borders put Color(65280) named", "Range lookup Font", "Range get Font()", "Font lookup Name",
                "Font put Name(\"Arial\") named", "Font lookup Size", "Font put Size(9) named", "Font lookup Bold",
                "Font put Bold(1) named", "Font lookup Italic", "Font put Italic(0) named", "Font lookup Underline",
                "Font put Underline(2) named"}));
}

TEST_F(PaxelExcelRecorded, SavesPassOnlyThePasswordsThatAreSet) {
  const std::u16string file = core::Utf8ToUtf16(home.dir() + "/book.xlsx");
  ASSERT_EQ(S_OK, excel->SaveAs(file.c_str(), u"", u""));
  ASSERT_EQ(S_OK, excel->SaveAs(file.c_str(), u"write", u""));
  ASSERT_EQ(S_OK, excel->SaveAsExcel8(file.c_str(), u"", u"open"));
  ASSERT_EQ(S_OK, excel->SaveAsDbf(file.c_str(), u"dbf3"));
  ASSERT_EQ(S_OK, excel->SaveAsDbf(file.c_str(), u"x"));
  // A file that does not exist yet is saved with SaveAs.
  ASSERT_EQ(S_OK, excel->Save(file.c_str()));
  const std::string f = core::Utf16ToUtf8(file);
  EXPECT_EQ(world.transcript,
            (std::vector<std::string>{
                "Added lookup SaveAs", "Added call SaveAs(\"" + f + "\", missing, missing, missing)",
                "Added lookup SaveAs", "Added call SaveAs(\"" + f + "\", missing, missing, \"write\")",
                // Looked up on the book, called on the sheet.
                "Opened lookup SaveAs", "Added call SaveAs(\"" + f + "\", 56, \"open\", missing)",
                "Added lookup SaveAs", "Added call SaveAs(\"" + f + "\", \"8\")", "Added lookup SaveAs",
                "Added call SaveAs(\"" + f + "\", \"11\")", "Added lookup SaveAs",
                "Added call SaveAs(\"" + f + "\", missing, missing, missing)"}));
}

TEST_F(PaxelExcelRecorded, EachFailureIsToldWhereItHappens) {
  struct Case {
    const char16_t* member;
    bool atLookup;
    std::function<HRESULT(CPaxelExcel&)> step;
    HRESULT expected;  // S_OK where the step answers 0 after its box
    std::string box;
  };
  const std::string code = "80020009";  // DISP_E_EXCEPTION
  const std::string unknown = "80020006";  // DISP_E_UNKNOWNNAME
  const Case cases[] = {
      {u"Value", false, [](CPaxelExcel& e) { return e.SetValue(u"v"); }, DISP_E_EXCEPTION,
       "Excel Error: IDispatch::Invoke(Range.Value) failed with " + code},
      {u"PageSetup", true, [](CPaxelExcel& e) { return e.GetPageSetup(); }, DISP_E_UNKNOWNNAME,
       "Excel Error: Get DispID 'PageSetup Sheet' failed with " + unknown},
      {u"ColumnWidth", false, [](CPaxelExcel& e) { return e.SetColumnWidth(10); }, DISP_E_EXCEPTION,
       "Debug notice: IDispatch::Invoke(Range.ColumnWidth) failed with " + code},
      {u"PrintOut", false, [](CPaxelExcel& e) { return e.PrintOut(); }, S_OK, "Excel Error: Sheet.PrintOut Invoke Failed"},
      {u"Close", false, [](CPaxelExcel& e) { return e.CloseWorkbooks(); }, S_OK,
       "Excel Error: WorkBooks.Close Invoke Failed"},
      {u"SaveAs", false, [](CPaxelExcel& e) { return e.SaveAsDbf(u"t.dbf", u"DBF4"); }, DISP_E_EXCEPTION,
       "DBF Error: IDispatch::Invoke(SaveAs) failed with " + code},
      {u"SaveAs", false, [](CPaxelExcel& e) { return e.SaveAs(u"t.xlsx", u"", u""); }, DISP_E_EXCEPTION,
       "Excel Error: t.xlsx\n이 위치에 파일을 저장 할 수 없습니다.\n파일이 사용중 이거나 읽기 전용인지 확인 하시기 "
       "바랍니다.\r\n\r\nIDispatch::Invoke(SaveAs) failed with " + code},
      {u"Quit", true, [](CPaxelExcel& e) { return e.Quit(); }, DISP_E_UNKNOWNNAME,
       "Excel Error: Get DispID 'Quit Excel' failed with " + unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.member));
    world.failLookup.clear();
    world.failCall.clear();
    const size_t before = responder->Asked().size();
    CPaxelExcel& e = *excel;
    ASSERT_EQ(S_OK, e.SelectCell(0, 0));
    (c.atLookup ? world.failLookup : world.failCall).insert(c.member);
    EXPECT_EQ(c.step(e), c.expected);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back(), c.box);
  }
  // A get that must give an object and does not.
  world.failCall.clear();
  world.failLookup.clear();
  world.plain.insert(u"Borders");
  EXPECT_EQ(excel->SetBorderLineStyle(1), E_FAIL);
  EXPECT_EQ(Boxes().back(), "Excel Error: Invalid IDispatch::Invoke(Range.Borders)");
}

// Whole runs against the program the platform provides.
class PaxelExcelRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, office::RegisterAutomationClasses());
    win::SetResponder(responder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    com::RegSetDword(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Installed", 1);
  }
  std::string Path(const std::string& name) const { return home.dir() + "/" + name; }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

TEST_F(PaxelExcelRuns, ABookFilledThroughTheWrapperReadsBack) {
  CPaxelExcel excel;
  ASSERT_EQ(S_OK, excel.Open(0, 0));
  ASSERT_EQ(S_OK, excel.SetSheetName(u"Grid"));
  ASSERT_EQ(S_OK, excel.SelectRange(0, 0, 0, 2, 1));
  ASSERT_EQ(S_OK, excel.SetValue(u"Title"));
  ASSERT_EQ(S_OK, excel.SetFont(u"Arial", 14, 1, 0, 1));
  ASSERT_EQ(S_OK, excel.SetHorizontalAlignment(-4108));
  ASSERT_EQ(S_OK, excel.SelectCell(1, 0));
  ASSERT_EQ(S_OK, excel.SetValue(u"Name"));
  ASSERT_EQ(S_OK, excel.SetInteriorColor(RGB(0, 0, 255)));
  ASSERT_EQ(S_OK, excel.SetFontColor(RGB(255, 0, 0)));
  ASSERT_EQ(S_OK, excel.SetBorderLineStyle(1));
  ASSERT_EQ(S_OK, excel.SetBorderColor(RGB(0, 128, 0)));
  ASSERT_EQ(S_OK, excel.SelectCell(1, 1));
  ASSERT_EQ(S_OK, excel.SetDecimalFormat(2));
  ASSERT_EQ(S_OK, excel.SetValue(u"1234.5"));
  ASSERT_EQ(S_OK, excel.SetVerticalAlignment(-4160));
  ASSERT_EQ(S_OK, excel.SelectColumn(1));
  ASSERT_EQ(S_OK, excel.SetColumnWidth(15));
  ASSERT_EQ(S_OK, excel.GetPageSetup());
  ASSERT_EQ(S_OK, excel.SetTopMargin(36));
  ASSERT_EQ(S_OK, excel.SetLeftMargin(72));
  ASSERT_EQ(S_OK, excel.SetOrientation(2));
  const std::u16string xlsx = core::Utf8ToUtf16(Path("grid.xlsx")), xls = core::Utf8ToUtf16(Path("grid.xls"));
  ASSERT_EQ(S_OK, excel.SaveAs(xlsx.c_str(), u"", u""));
  ASSERT_EQ(S_OK, excel.SaveAsExcel8(xls.c_str(), u"", u""));
  // An open password asks for encryption, which the program cannot do:
  // refused, and nothing written.
  const std::u16string locked = core::Utf8ToUtf16(Path("locked.xlsx"));
  EXPECT_TRUE(FAILED(excel.SaveAs(locked.c_str(), u"", u"secret")));
  EXPECT_FALSE(std::filesystem::exists(Path("locked.xlsx")));
  EXPECT_EQ(S_OK, excel.Quit());

  const std::string cells =
      "A1 text Title font=Arial,14,b,u align=center,bottom\n"
      "A2 text Name font=FF0000 fill=0000FF border=thin,008000\n"
      "B2 number 1234.5 fmt=#,##0.00 align=general,top\n";
  EXPECT_TRUE(office::testing::SameListing(
      "book grid.xlsx\nsheet Grid\ncol B width 15\nmerge A1:C1\npage margins 1 0.7 0.5 0.75 landscape\n" + cells,
      office::testing::CheckedListing(office::testing::Reader::kOpenpyxl, {Path("grid.xlsx")})));
  EXPECT_TRUE(office::testing::SameListing(
      "book grid.xls\nsheet Grid\ncol B width 15\nmerge A1:C1\n" +
          std::string("A1 text Title font=14,b,u align=center,bottom\n") +
          "A2 text Name font=FF0000 fill=0000FF border=thin,008000\nB2 number 1234.5 fmt=#,##0.00 align=general,top\n",
      office::testing::CheckedListing(office::testing::Reader::kXlrd, {Path("grid.xls")})));
}

// Documents pasted through the wrapper into the program, saved and read
// back: the title rows and a body-like table, in both document forms.
TEST_F(PaxelExcelRuns, DocumentsPastedIntoTheProgramReadBack) {
  const UINT acp = GetACP();
  const TitleDocument titles =
      BuildTitleDocument({u"value:Sales report;font-size:16pt;font-bold;skiprow:1;"}, 4, acp);
  EXPECT_EQ(titles.rows, 2);
  const std::string body =
      DocumentHead(acp) +
      "<STYLE>.c1{mso-number-format:'\\@';}.c2{mso-number-format:'#,##0_ ';text-align:right;}</STYLE></HEAD>"
      "<BODY><TABLE><TR><TD rowspan=3 bgcolor=#FFFF00>Group</TD><TD class=c1>00123</TD><TD class=c2>1,234</TD>"
      "<TD style='mso-data-placement:same-cell'><FONT face=Arial color=#FF0000>one<br>two</FONT></TD></TR>"
      "<TR><TD class=c1>00456</TD><TD class=c2>5</TD></TR><TR><TD class=c1>7</TD><TD class=c2>-8</TD></TR>"
      "</TABLE></BODY></HTML>";
  const std::string body97 =
      DocumentHead(acp) +
      "</HEAD><BODY><TABLE><TR><TD rowspan=3 bgcolor=#FFFF00 valign=top>Group</TD>"
      "<TD style='vnd.ms-excel.numberformat:@'>00123</TD>"
      "<TD style='vnd.ms-excel.numberformat:#,##0' align=right><B>1,234</B></TD></TR>"
      "<TR><TD style='vnd.ms-excel.numberformat:@'>00456</TD><TD>5</TD></TR><TR><TD>7</TD><TD>-8</TD></TR>"
      "</TABLE></BODY></HTML>";
  std::vector<std::string> paths;
  for (const std::string* document : {&body, &body97}) {
    CPaxelExcel excel;
    ASSERT_EQ(S_OK, excel.Open(0, 0));
    auto quit = [&] { excel.Quit(); };
    ASSERT_EQ(1, PasteDocument(titles.text, nullptr, [&] { return excel.PasteAt(0); }, quit));
    ASSERT_EQ(1, PasteDocument(*document, nullptr, [&] { return excel.PasteAt(titles.rows); }, quit));
    paths.push_back(Path(document == &body ? "pasted.xlsx" : "pasted97.xlsx"));
    const std::u16string path = core::Utf8ToUtf16(paths.back());
    ASSERT_EQ(S_OK, excel.SaveAs(path.c_str(), u"", u""));
    excel.Quit();
  }
  EXPECT_TRUE(office::testing::SameListing(
      "book pasted.xlsx\nsheet Sheet1\nmerge A1:D1\nmerge A3:A5\npage margins 0.7 0.7 0.75 0.75\n"
      "A1 text Sales report fmt=@ font=16,b align=general,center\n"
      "A3 text Group fill=FFFF00\n"
      "B3 text 00123 fmt=@\n"
      "C3 number 1234 fmt=#,##0_  align=right,bottom\n"
      "D3 text one\\ntwo font=Arial,FF0000 wrap\n"
      "B4 text 00456 fmt=@\n"
      "C4 number 5 fmt=#,##0_  align=right,bottom\n"
      "B5 text 7 fmt=@\n"
      "C5 number -8 fmt=#,##0_  align=right,bottom\n"
      "book pasted97.xlsx\nsheet Sheet1\nmerge A1:D1\nmerge A3:A5\npage margins 0.7 0.7 0.75 0.75\n"
      "A1 text Sales report fmt=@ font=16,b align=general,center\n"
      "A3 text Group fill=FFFF00 align=general,top\n"
      "B3 text 00123 fmt=@\n"
      "C3 number 1234 fmt=#,##0 font=b align=right,bottom\n"
      "B4 text 00456 fmt=@\n"
      "C4 number 5\n"
      "B5 number 7\n"
      "C5 number -8\n",
      office::testing::CheckedListing(office::testing::Reader::kOpenpyxl, paths)));
}

TEST_F(PaxelExcelRuns, OpenModesAttachToTheRunningProgramOrTheOneHoldingTheFile) {
  // A program that holds a book, as the user left it.
  CPaxelExcel holder;
  ASSERT_EQ(S_OK, holder.Open(0, 1));
  const std::u16string path = core::Utf8ToUtf16(Path("held.xlsx"));
  ASSERT_EQ(S_OK, holder.SaveAs(path.c_str(), u"", u""));

  // The sheets of the holder's book.
  auto sheets = [&] {
    com::DispArgs none;
    core::Variant worksheets, count;
    EXPECT_EQ(S_OK, com::InvokeByName(holder.Application(), u"Worksheets", DISPATCH_PROPERTYGET, none, &worksheets));
    if (worksheets.vt == VT_DISPATCH)
      EXPECT_EQ(S_OK, com::InvokeByName(worksheets.pdispVal, u"Count", DISPATCH_PROPERTYGET, none, &count));
    return count.vt == VT_I4 ? count.lVal : -1;
  };
  // Mode 1 takes the running program and adds a sheet to its book.
  {
    CPaxelExcel run;
    ASSERT_EQ(S_OK, run.Open(1, 0));
    EXPECT_EQ(sheets(), 2);
  }
  // Mode 2 finds, through the running object table, the program that has
  // the file open for writing (the path's case does not matter).
  {
    CPaxelExcel run;
    run.SetFileName(path.c_str());
    ASSERT_EQ(S_OK, run.Open(2, 0));
    EXPECT_EQ(sheets(), 3);
    CPaxelExcel folded;
    std::u16string upper = path;
    for (char16_t& c : upper) c = core::ToUpperAscii(c);
    folded.SetFileName(upper.c_str());
    EXPECT_EQ(0, folded.AttachToOpenWorkbook());
    EXPECT_NE(folded.Application(), nullptr);
    CPaxelExcel elsewhere;
    elsewhere.SetFileName(u"/no/such/book.xlsx");
    EXPECT_EQ(1, elsewhere.AttachToOpenWorkbook());
    EXPECT_EQ(elsewhere.Application(), nullptr);
  }
  // Mode 2 on a file no program holds starts a program that opens it.
  EXPECT_EQ(S_OK, holder.Quit());
  {
    CPaxelExcel run;
    run.SetFileName(path.c_str());
    ASSERT_EQ(S_OK, run.Open(2, 0));
    EXPECT_NE(run.Application(), nullptr);
    EXPECT_EQ(S_OK, run.Quit());
  }
  // A file held by something that is no such program: attached to none,
  // and every later call fails without a program.
  HANDLE other = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  {
    CPaxelExcel run;
    run.SetFileName(path.c_str());
    EXPECT_EQ(E_FAIL, run.Open(2, 0));
    EXPECT_EQ(run.Application(), nullptr);
    EXPECT_EQ(E_FAIL, run.SelectCell(0, 0));
  }
  CloseHandle(other);
}

TEST_F(PaxelExcelRuns, InstalledAndVersionsFollowTheSettings) {
  CPaxelExcel excel;
  EXPECT_EQ(excel.IsInstalled(1), 1);
  EXPECT_EQ(S_OK, excel.IsVersion12OrLater());
  const std::pair<const char16_t*, std::pair<HRESULT, HRESULT>> versions[] = {
      {u"8.0", {E_FAIL, S_OK}}, {u"11.0", {E_FAIL, E_FAIL}}, {u"12.0", {S_OK, E_FAIL}}, {u"16.0", {S_OK, E_FAIL}}};
  for (const auto& [version, answers] : versions) {
    SCOPED_TRACE(core::Utf16ToUtf8(version));
    ASSERT_EQ(ERROR_SUCCESS, com::RegSetString(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Version", version));
    EXPECT_EQ(answers.first, excel.IsVersion12OrLater());
    CPaxelExcel run;
    ASSERT_EQ(S_OK, run.Open(0, 0));
    EXPECT_EQ(answers.second, run.IsVersion97());
    run.Quit();
  }
  ASSERT_EQ(ERROR_SUCCESS, com::RegSetDword(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Installed", 0));
  ASSERT_EQ(S_OK, office::RegisterAutomationClasses());
  EXPECT_EQ(excel.IsInstalled(1), 0);
  CPaxelExcel none;
  EXPECT_TRUE(FAILED(none.Open(0, 0)));
  EXPECT_TRUE(FAILED(none.IsVersion12OrLater()));
  std::vector<std::string> boxes;
  for (const win::Question& q : responder->Asked()) boxes.push_back(core::Utf16ToUtf8(q.caption + u": " + q.text));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Excel Error: 엑셀이 설치되지 않았습니다. 엑셀 설치후에 사용하세요",
                                             "Excel Error: Excel not Installed.", "Excel Error: Excel not Installed."}));
  ASSERT_EQ(ERROR_SUCCESS, com::RegSetDword(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Installed", 1));
  ASSERT_EQ(S_OK, office::RegisterAutomationClasses());
}

}  // namespace
}  // namespace folio::grid
