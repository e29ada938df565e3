// The header written cell by cell and the older Excel exports (ZedUzova,
// SaveExcel, ExportDBF): their calls as a recording program sees them, and
// whole exports into the program the platform provides, read back by other
// programs' readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "book_check.h"
#include "com/registry.h"
#include "core/codepage.h"
#include "grid/export/grid_exports.h"
#include "net/running_objects.h"
#include "office/excel_automation.h"
#include "grid/export/paxel_excel.h"
#include "progress_listener.h"
#include "recording_program.h"
#include "spreadsheet_export_fixture.h"
#include "win/responder.h"

namespace folio::grid::testing {
namespace {

struct AnsiCodePage {
  explicit AnsiCodePage(UINT codePage) : before(GetACP()) { core::SetSystemAnsiCodePage(codePage); }
  ~AnsiCodePage() { core::SetSystemAnsiCodePage(before); }
  UINT before;
};

using CellExportTest = SpreadsheetExportTest;

// The header's calls on a recording program: where each cell goes.
class HeaderRecordedTest : public CellExportTest {
 protected:
  void SetUp() override {
    CellExportTest::SetUp();
    application = com::Make<Recording::Object>(&world, u"Application");
    world.plain.insert(u"Visible");
    CLSID clsid{};
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"Excel.Application", &clsid));
    ASSERT_EQ(S_OK, RegisterActiveObject(static_cast<IDispatch*>(application.get()), clsid, 0, &cookie));
    excel = std::make_unique<CPaxelExcel>();
    ASSERT_EQ(S_OK, excel->Open(1, 0));
    world.transcript.clear();
  }
  void TearDown() override {
    excel.reset();
    RevokeActiveObject(cookie, nullptr);
    CellExportTest::TearDown();
  }
  // The calls that place cells, widths, merges and values.
  std::vector<std::string> Placing() const {
    std::vector<std::string> lines;
    for (const std::string& line : world.transcript)
      if (line.find("get Range(") != std::string::npos || line.find("put ColumnWidth(") != std::string::npos ||
          line.find("put Value(") != std::string::npos || line.find("call Merge(") != std::string::npos)
        lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }

  Recording world;
  ComPtr<Recording::Object> application;
  DWORD cookie = 0;
  std::unique_ptr<CPaxelExcel> excel;
};

TEST_F(HeaderRecordedTest, GroupsMergeOverTheirExportedColumnsAndTitlesSplitIntoLines) {
  PageDataSet(u"ds", u"A:str(5),B:str(5),C:str(5),D:str(5),E:str(5),F:str(5)", u"\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"\r\n");
  // An upper group over the second to fifth columns; a lower group inside
  // it over two of them; the third column is left out of the export.
  auto grid = Grid(u"<C> id=A, name=\"one;two\", width=90 </C>"
                   u"<X> name=Top <G> name=Mid <C> id=B, name=b, width=45 </C><C> id=C, name=c, width=60 </C></G>"
                   u"<C> id=D, name=d, width=60 </C><C> id=E, name=e, width=60 </C></X>"
                   u"<C> id=F, name=\"x\\\\y;z\", width=8 </C>");
  const std::vector<int> map = {0, 1, -1, 2, 3, 4};
  int rows = -1;
  ASSERT_EQ(1, grid->Exports().WriteExcelHeader(*excel, &rows, 2, u"Arial", 9, map, true, nullptr));
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(Placing(),
            (std::vector<std::string>{
                // Widths: pixels / 9.
                "get Range(\"A1\", \"A1\")", "put ColumnWidth(10) named", "get Range(\"B1\", \"B1\")",
                "put ColumnWidth(5) named", "get Range(\"C1\", \"C1\")", "put ColumnWidth(6) named",
                "get Range(\"D1\", \"D1\")", "put ColumnWidth(6) named", "get Range(\"E1\", \"E1\")",
                "put ColumnWidth(0) named",
                // A column outside the groups reaches through the three rows.
                "get Range(\"A3\", \"A5\")", "call Merge(1) named", "put Value(\"one\ntwo\") named",
                // The upper group once, over three exported columns.
                "get Range(\"B3\", \"D3\")", "call Merge(1) named", "put Value(\"Top\") named",
                // The lower group under it, over its one exported column.
                "get Range(\"B4\", \"B4\")", "call Merge(1) named", "put Value(\"Mid\") named",
                "get Range(\"B5\", \"B5\")", "call Merge(1) named", "put Value(\"b\") named",
                // Columns with an upper group only: the second and third rows.
                "get Range(\"C4\", \"C5\")", "call Merge(1) named", "put Value(\"d\") named",
                "get Range(\"D4\", \"D5\")", "call Merge(1) named", "put Value(\"e\") named",
                // Split at the backslash only.
                "get Range(\"E3\", \"E5\")", "call Merge(1) named", "put Value(\"x\ny;z\") named"}));
  // Each cell: bordered, centred both ways, coloured, in the font, as text.
  std::vector<std::string> first;
  for (const std::string& line : world.transcript) {
    if (line.find("put Value(\"Top\")") != std::string::npos) break;
    if (line.find("get Range(\"A3\"") != std::string::npos || !first.empty()) first.push_back(line);
  }
  ASSERT_FALSE(first.empty());
  const std::string joined = [&] {
    std::string all;
    for (const std::string& line : first) all += line + "\n";
    return all;
  }();
  for (const char* expected : {"put LineStyle(1)", "put HorizontalAlignment(-4108)", "put VerticalAlignment(-4108)",
                               "Interior put Color(", "Font put Color(", "Font put Name(\"Arial\")",
                               "Font put Size(9)", "put NumberFormat(\"@\")"})
    EXPECT_NE(joined.find(expected), std::string::npos) << expected << "\n" << joined;
  // No LineColor: no border colour.
  EXPECT_EQ(joined.find("Borders put Color("), std::string::npos) << joined;
}

TEST_F(HeaderRecordedTest, AHiddenHeaderStillTellsTheRunItIsWritten) {
  Rows(1);
  auto grid = Grid(u"<C> id=A, name=a, width=90 </C><C> id=B, name=b, width=100 </C>", {{u"ViewHeader", Bool(VARIANT_FALSE)}});
  ProgressListener progress;
  std::vector<WPARAM>& heard = progress.events;
  ExportRun run;
  run.SetProgressWindow(progress.Window());
  int rows = -1;
  ASSERT_EQ(1, grid->Exports().WriteExcelHeader(*excel, &rows, 0, u"Arial", 9, {0, 1}, false, &run));
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(heard, (std::vector<WPARAM>{kExportHeaderWritten}));
  // Widths only.
  EXPECT_EQ(Placing(), (std::vector<std::string>{"get Range(\"A1\", \"A1\")", "put ColumnWidth(10) named",
                                                 "get Range(\"B1\", \"B1\")", "put ColumnWidth(11) named"}));
  // A shown header of a later sheet says nothing; of the first sheet it does.
  Put(grid.get(), u"ViewHeader", Bool(VARIANT_TRUE));
  Put(grid.get(), u"LineColor", Str(u"red"));
  heard.clear();
  world.transcript.clear();
  ASSERT_EQ(1, grid->Exports().WriteExcelHeader(*excel, &rows, 0, u"Arial", 9, {0, 1}, false, &run));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(rows, 1);
  bool red = false;
  for (const std::string& line : world.transcript) red = red || line == "Borders put Color(255) named";
  EXPECT_TRUE(red);
  ASSERT_EQ(1, grid->Exports().WriteExcelHeader(*excel, &rows, 0, u"Arial", 9, {0, 1}, true, &run));
  EXPECT_EQ(heard, (std::vector<WPARAM>{kExportHeaderWritten}));
  // A failed call ends the header with 0 after the wrapper's box.
  world.failCall.insert(u"Merge");
  EXPECT_EQ(0, grid->Exports().WriteExcelHeader(*excel, &rows, 0, u"Arial", 9, {0, 1}, true, &run));
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes().back().find("Merge"), std::string::npos) << Boxes().back();
}

class CellExportRunTest : public CellExportTest {
 protected:
  void TearDown() override {
    while (QuitRunningProgram()) {
    }
    CellExportTest::TearDown();
  }
  // The books the shown programs hold, as openpyxl reads them (the
  // programs' numbers left out: they count every program the process
  // started).
  std::string ShownBooks() {
    std::vector<std::string> written;
    std::string error;
    const std::string folder = Path("shown");
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(office::SaveRunningBooks(folder, &written, &error)) << error;
    std::string listing = office::testing::CheckedListing(office::testing::Reader::kOpenpyxl, written);
    for (size_t at = listing.find("book excel"); at != std::string::npos; at = listing.find("book excel", at + 1)) {
      const size_t dash = listing.find('-', at);
      if (dash != std::string::npos) listing.replace(at + 5, dash + 1 - (at + 5), "");
    }
    return listing;
  }
};

TEST_F(CellExportRunTest, ZedUzovaExLeavesTheFilledSheetOpenWithRepeatsEmptied) {
  PageDataSet(u"ds", u"K:str(5),T:str(8),N:int,D:date,R:dec(8.2)",
              u"\"x\",\"00123\",1200,\"20240131\",2.5\r\n\"x\",\"ab\",-3,\"\",1\r\n\"y\",\"7\",5,\"20241214\",0.25\r\n");
  auto grid = Grid(u"<C> id=K, name=Key, suppress=1, width=70, bgcolor=#FFFF00 </C>"
                   u"<C> id=T, name=\"Te;xt\", width=100 </C><C> id=N, name=Num, width=50 </C>"
                   u"<C> id=D, name=Day, width=80 </C><C> id=R, name=Real, dec=2, width=50 </C>",
                   {{u"ZedUzovaOption", Long(0)}});
  ASSERT_EQ(S_OK, grid->ZedUzovaEx(Bstr(u"Grid"), VARIANT_TRUE, VARIANT_FALSE));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // The repeated key is left empty, bordered and coloured: asked of the
  // shown program itself (the readers list only cells with values).
  IUnknown* running = nullptr;
  ASSERT_EQ(S_OK, GetActiveObject(office::CLSID_ExcelApplication, nullptr, &running));
  ComPtr<IDispatch> application;
  running->QueryInterface(IDispatch::iid, application.put_void());
  running->Release();
  auto get = [](IDispatch* object, std::u16string_view name, std::vector<Variant> args = {}) {
    com::DispArgs arguments(std::move(args));
    Variant out;
    EXPECT_EQ(S_OK, com::InvokeByName(object, name, DISPATCH_PROPERTYGET, arguments, &out)) << U8(name);
    return out;
  };
  EXPECT_EQ(get(application.get(), u"Visible").boolVal, VARIANT_TRUE);
  Variant sheet = get(application.get(), u"ActiveSheet");
  Variant repeat = get(sheet.pdispVal, u"Range", {Str(u"A3")});
  EXPECT_EQ(get(repeat.pdispVal, u"Value").vt, VT_EMPTY);
  EXPECT_EQ(Text(get(get(repeat.pdispVal, u"Borders").pdispVal, u"LineStyle")), "1");
  EXPECT_EQ(Text(get(get(repeat.pdispVal, u"Interior").pdispVal, u"Color")), "65535");  // yellow as COLORREF
  const int z = grid->CharWidth();
  ASSERT_GT(z, 0);
  auto width = [&](int pixels) { return std::to_string((pixels + z - 1) / z); };
  const std::string cell = " border=thin,auto";
  EXPECT_TRUE(office::testing::SameListing(
      "book Book1.xlsx\nsheet Grid\ncol A width " + width(70) + "\ncol B width " + width(100) +
          "\ncol C width " + width(50) + "\ncol D width " + width(80) + "\ncol E width " + width(50) +
          "\npage margins 0.7 0.7 0.75 0.75\n"
          // The header: a literal title split at ';', centred both ways.
          "A1 text Key fill=F0F0F0 align=center,center" + cell + "\n"
          "B1 text Te\\nxt fill=F0F0F0 align=center,center" + cell + "\n"
          "C1 text Num fill=F0F0F0 align=center,center" + cell + "\n"
          "D1 text Day fill=F0F0F0 align=center,center" + cell + "\n"
          "E1 text Real fill=F0F0F0 align=center,center" + cell + "\n"
          // Digits in a text column stay text; numbers get their formats;
          // dates are masked and read as dates.
          "A2 text x fill=FFFF00 align=left,bottom" + cell + "\n"
          "B2 text 00123 fill=FFFFFF align=left,bottom" + cell + "\n"
          "C2 number 1200 fmt=#,##0 fill=FFFFFF align=right,bottom" + cell + "\n"
          "D2 date 2024-01-31 fmt=yyyy-mm-dd fill=FFFFFF align=center,bottom" + cell + "\n"
          "E2 number 2.5 fmt=#,##0.00 fill=FFFFFF align=right,bottom" + cell + "\n"
          "B3 text ab fill=FFFFFF align=left,bottom" + cell + "\n"
          "C3 number -3 fmt=#,##0 fill=FFFFFF align=right,bottom" + cell + "\n"
          "E3 number 1 fmt=#,##0.00 fill=FFFFFF align=right,bottom" + cell + "\n"
          "A4 text y fill=FFFF00 align=left,bottom" + cell + "\n"
          "B4 text 7 fill=FFFFFF align=left,bottom" + cell + "\n"
          "C4 number 5 fmt=#,##0 fill=FFFFFF align=right,bottom" + cell + "\n"
          "D4 date 2024-12-14 fmt=yyyy-mm-dd fill=FFFFFF align=center,bottom" + cell + "\n"
          "E4 number 0.25 fmt=#,##0.00 fill=FFFFFF align=right,bottom" + cell + "\n",
      ShownBooks()));
  // Without suppression the key is written again.
  ASSERT_EQ(S_OK, grid->ZedUzovaSheetEx(Bstr(u"Again"), VARIANT_FALSE, VARIANT_TRUE));
  Variant again = get(get(application.get(), u"ActiveSheet").pdispVal, u"Range", {Str(u"A3")});
  EXPECT_EQ(Text(get(again.pdispVal, u"Value")), "x");
}

TEST_F(CellExportRunTest, SaveExcelWritesTitlesTheTopSummaryAndBothFormats) {
  PageDataSet(u"ds", u"N:int,T:str(8)", u"1200,\"a\"\r\n34,\"b\"\r\n");
  auto grid = Grid(u"<C> id=N, name=Num, sum=@sum, width=60 </C><C> id=T, name=Text, sum=Total, width=60 </C>",
                   {{u"ZedUzovaOption", Long(2)}, {u"ViewSummary", Long(2)}});
  ASSERT_EQ(S_OK, grid->SetExcelTitle(1, Bstr(u"value:Report;font-bold;skiprow:2;")));
  const std::string xlsx = Path("out/book.xlsx"), xls = Path("out/book.xls");
  ASSERT_EQ(S_OK, grid->SaveExcel(Bstr(u"Data"), VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE,
                                  Bstr(core::Utf8ToUtf16(xlsx))));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // Saved, then quit: no program runs.
  EXPECT_FALSE(QuitRunningProgram());
  ASSERT_EQ(S_OK, grid->SaveExcel(Bstr(u"Data"), VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE,
                                  Bstr(core::Utf8ToUtf16(xls))));
  EXPECT_FALSE(QuitRunningProgram());
  const int z = grid->CharWidth();
  const std::string width = std::to_string((60 + z - 1) / z);
  const std::string cell = " border=thin,auto";
  // Three title rows, the header in row 4, the summary under it, the rows.
  const std::string cells =
      "A1 text Report fmt=@ font=b align=general,center\n"
      "A4 text Num fill=F0F0F0 align=center,center" + cell + "\n"
      "B4 text Text fill=F0F0F0 align=center,center" + cell + "\n"
      "A5 number 1234 fmt=#,##0 fill=F0F0F0 align=right,bottom" + cell + "\n"
      "B5 text Total fill=F0F0F0 align=center,bottom" + cell + "\n"
      "A6 number 1200 fmt=#,##0 fill=FFFFFF align=right,bottom" + cell + "\n"
      "B6 text a fill=FFFFFF align=left,bottom" + cell + "\n"
      "A7 number 34 fmt=#,##0 fill=FFFFFF align=right,bottom" + cell + "\n"
      "B7 text b fill=FFFFFF align=left,bottom" + cell + "\n";
  const std::string layout = "sheet Data\ncol A width " + width + "\ncol B width " + width + "\nmerge A1:B1\n";
  EXPECT_TRUE(office::testing::SameListing("book book.xlsx\n" + layout + "page margins 0.7 0.7 0.75 0.75\n" + cells,
                                           Listing(office::testing::Reader::kOpenpyxl, xlsx)));
  EXPECT_TRUE(office::testing::SameListing("book book.xls\n" + layout + cells,
                                           Listing(office::testing::Reader::kXlrd, xls)));
}

// A path without a folder saves nowhere: no program is started. A file
// there is replaced only after the question, and only by the save.
TEST_F(CellExportRunTest, SaveExcelAsksBeforeReplacingAndNeedsAFolder) {
  PageDataSet(u"ds", u"T:str(8)", u"\"a\"\r\n");
  auto grid = Grid(u"<C> id=T, name=Text </C>", {{u"ZedUzovaOption", Long(0)}});
  ASSERT_EQ(S_OK, grid->SaveExcel(Bstr(u"Data"), VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, Bstr(u"bare.xlsx")));
  EXPECT_FALSE(QuitRunningProgram());
  EXPECT_FALSE(std::filesystem::exists("bare.xlsx"));
  EXPECT_TRUE(Boxes().empty());

  const std::string path = Path("kept.xlsx");
  std::ofstream(path) << "old";
  responder->Push(IDCANCEL);
  ASSERT_EQ(S_OK, grid->SaveExcel(Bstr(u"Data"), VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE,
                                  Bstr(core::Utf8ToUtf16(path))));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Save As: " + path + " already exists.   \nDo you want to replace it?"}));
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_FALSE(QuitRunningProgram());
  responder->Push(IDOK);
  ASSERT_EQ(S_OK, grid->SaveExcel(Bstr(u"Data"), VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE,
                                  Bstr(core::Utf8ToUtf16(path))));
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_NE(Listing(office::testing::Reader::kOpenpyxl, path).find("A2 text a"), std::string::npos);
  EXPECT_FALSE(QuitRunningProgram());

  // A failed write closes the book and quits the hidden program; the old
  // file stays.
  std::ofstream(path) << "old";
  responder->Push(IDOK);
  com::RegSetString(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Version", u"11.0");
  auto wide = Grid(u"<C> id=T, name=Text </C>", {{u"ZedUzovaOption", Long(0)}});
  // Column 257 lies past an old program's sheet.
  std::u16string format;
  for (int i = 0; i < 257; ++i) format += u"<C> id=T, name=c, width=10 </C>";
  Put(wide.get(), u"Format", Str(format));
  ASSERT_EQ(S_OK, wide->SaveExcel(Bstr(u"Data"), VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE,
                                  Bstr(core::Utf8ToUtf16(path))));
  EXPECT_GE(Boxes().size(), 4u);
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_FALSE(QuitRunningProgram());
}

// dBASE files through an older program: each type's format, the columns
// exported, what is refused.
class DbfExportTest : public CellExportRunTest {
 protected:
  void SetUp() override {
    CellExportRunTest::SetUp();
    com::RegSetString(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Version", u"11.0");
  }
  ComPtr<CPaxelWGrid> DbfGrid(const char16_t* format) {
    PageDataSet(u"ds", u"K:str(5),N:int,R:dec(8.2),H:str(4)",
                u"\"x\",1200,2.5,\"h1\"\r\n\"y\",-3,0.25,\"h2\"\r\n");
    return Grid(format, {{u"ZedUzovaOption", Long(0)}});
  }
  static constexpr const char16_t* kColumns =
      u"<C> id=K, name=Key </C><C> id=N, name=Num </C><C> id=R, name=Real, dec=2 </C>"
      u"<C> id=H, name=Hid, show=false </C><C> id=L, name=Calc, value=abc </C>";
};

TEST_F(DbfExportTest, EachTypeSavesItsFormatWithTheHiddenBoundColumn) {
  auto grid = DbfGrid(kColumns);
  for (const char16_t* type : {u"DBF3", u"DBF4", u"dbf9"}) {
    const std::string path = Path("out/" + U8(type) + ".dbf");
    ASSERT_EQ(S_OK, grid->ExportDBF(Bstr(core::Utf8ToUtf16(path)), VARIANT_FALSE, Bstr(type)));
    EXPECT_FALSE(QuitRunningProgram());
  }
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // The shown computed column is left out; the hidden bound one is written.
  const std::string fields =
      " records 2\nfield KEY C 1 0\nfield NUM N 4 0\nfield REAL N 4 2\nfield HID C 2 0\n"
      "record KEY=x|NUM=1200|REAL=2.5|HID=h1\nrecord KEY=y|NUM=-3|REAL=0.25|HID=h2\n";
  std::string command = "/usr/bin/python3 '" + office::testing::FixturePath("../dbf_check.py") + "' cp1252";
  for (const char* name : {"DBF3", "DBF4", "dbf9"}) command += " '" + Path(std::string("out/") + name + ".dbf") + "'";
  EXPECT_EQ(office::testing::CommandOutput(command), "dbf DBF3.dbf version 0x03" + fields +
                                                         "dbf DBF4.dbf version 0x03" + fields +
                                                         "dbf dbf9.dbf version 0x03" + fields);
  // Level IV (and anything unknown) names the code page; level III does not.
  EXPECT_EQ(ReadBytes(Path("out/DBF3.dbf"))[29], 0);
  EXPECT_NE(ReadBytes(Path("out/DBF4.dbf"))[29], 0);
  EXPECT_NE(ReadBytes(Path("out/dbf9.dbf"))[29], 0);
  // Level II: its own header.
  ASSERT_EQ(S_OK, grid->ExportDBF(Bstr(core::Utf8ToUtf16(Path("out/two.dbf"))), VARIANT_FALSE, Bstr(u"DBF2")));
  const std::string two = ReadBytes(Path("out/two.dbf"));
  ASSERT_GT(two.size(), 8u + 16 * 4);
  EXPECT_EQ(two[0], 0x02);
  EXPECT_EQ(two.substr(8, 3), "KEY");
  EXPECT_EQ(two.substr(8 + 16 * 3, 3), "HID");
  EXPECT_EQ(two[8 + 16 * 4], 0x0D);
}

TEST_F(DbfExportTest, RefusalsAndTheDialogsExtension) {
  // Groups cannot be saved as fields.
  auto grouped = DbfGrid(u"<X> name=G <C> id=K, name=Key </C></X><C> id=N, name=Num </C>");
  ASSERT_EQ(S_OK, grouped->ExportDBF(Bstr(core::Utf8ToUtf16(Path("g.dbf"))), VARIANT_FALSE, Bstr(u"DBF4")));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"DBF Error: Group으로 묶인 경우는 DBF로 Export할수 없습니다."}));
  EXPECT_FALSE(std::filesystem::exists(Path("g.dbf")));
  // Too long a type name.
  ASSERT_EQ(S_OK, grouped->ExportDBF(Bstr(core::Utf8ToUtf16(Path("g.dbf"))), VARIANT_FALSE, Bstr(u"DBF44")));
  EXPECT_EQ(Boxes().back(), "ExportDBF-DBFType SizeOver: ExportDBF-DBFType 길이가 4 이상이 될 수 없습니다.");
  // A name chosen in the dialog ending in ".DBF" gets ".dbf" as well.
  auto grid = DbfGrid(kColumns);
  const std::string upper = Path("UPPER.DBF");
  responder->Push(IDOK);
  ASSERT_EQ(S_OK, grid->ExportDBF(Bstr(core::Utf8ToUtf16(upper)), VARIANT_TRUE, Bstr(u"DBF4")));
  EXPECT_TRUE(std::filesystem::exists(upper + ".dbf"));
  EXPECT_FALSE(QuitRunningProgram());
  // A newer program cannot save dBASE files: its box, and nothing written.
  com::RegSetString(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Version", u"16.0");
  ASSERT_EQ(S_OK, grid->ExportDBF(Bstr(core::Utf8ToUtf16(Path("new.dbf"))), VARIANT_FALSE, Bstr(u"DBF4")));
  EXPECT_EQ(Boxes().back(), "DBF Error: Office2007 버전에서는 DBF파일형식이 저장되지 않습니다.");
  EXPECT_FALSE(std::filesystem::exists(Path("new.dbf")));
  EXPECT_FALSE(QuitRunningProgram());
}

}  // namespace
}  // namespace folio::grid::testing
