// GridToExcel: column letters and number formats, the fragments byte for
// byte, the automation the runs make (recorded), attaching to a book held
// open, the progress dialog's stages, a grid longer than a sheet saved and
// read back, and the failures that must leave files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "com/message_queue.h"
#include "core/clock.h"
#include "core/variant.h"
#include "excel_recorder.h"
#include "export_fixture.h"
#include "mgrid/export/excel_export.h"
#include "mgrid/mgrid_resource.h"
#include "moving_clock.h"
#include "net/running_objects.h"
#include "office/book.h"
#include "office/book_reader.h"
#include "rows_fixture.h"
#include "win/dialog.h"
#include "win/position.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::mgrid::testing {
namespace {

using common::testing::MovingClock;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Text(const office::Book& book, int sheet, int row, int column) {
  const office::Cell* cell = book.SheetAt(sheet)->Find(row, column);
  if (!cell) return "";
  if (cell->type == office::CellType::kText) return core::Utf16ToUtf8(std::u16string(book.TextOf(*cell)));
  if (cell->type == office::CellType::kNumber) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", cell->number);
    return text;
  }
  return "?";
}

// Every program the platform runs quit.
void QuitPrograms() {
  for (IUnknown* running = nullptr;
       SUCCEEDED(GetActiveObject(office::CLSID_ExcelApplication, nullptr, &running)) && running; running = nullptr) {
    com::ComPtr<IDispatch> program;
    running->QueryInterface(IDispatch::iid, program.put_void());
    running->Release();
    com::DispArgs none;
    core::Variant result;
    if (!program || FAILED(com::InvokeByName(program.get(), u"Quit", DISPATCH_METHOD, none, &result))) break;
  }
}

TEST(ExcelFormats, ColumnLettersAndNumberFormats) {
  const std::pair<int, const char*> letters[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}};
  for (const auto& [column, text] : letters) EXPECT_EQ(core::Utf16ToUtf8(ExcelColumnLetters(column)), text);

  struct Case {
    const char16_t* cellFormat;
    long type;
    const char* display;
    int decimals;
    const char* rule;
  };
  const Case cases[] = {
      {u"number:2:true", 3, "", 0, "mso-number-format:\"#,##0.00_ \";"},
      {u" Number : 0 : FALSE ", 3, "", 0, "mso-number-format:\"0_ \";"},
      {u"currency:0:$", 3, "", 0, "mso-number-format:\"\\$#,##0\";"},
      {u"currency:2:\\", 3, "", 0, "mso-number-format:\"\\0022\\\\\\0022#,##0.00\";"},
      {u"currency:1:US$", 3, "", 0, "mso-number-format:\"\\0022US$\\0022#,##0.0\";"},
      {u"currency:0:EUR", 3, "", 0, "mso-number-format:\"#,##0\";"},
      {u"text", 3, "", 0, "mso-number-format:\"@\";"},
      {u"GENERAL", 1, "", 0, "mso-number-format:general;"},
      {u"number:2", 3, "", 0, "mso-number-format:general;"},
      {u"date", 3, "", 0, "mso-number-format:general;"},
      {u"", 3, "", 2, "mso-number-format:\"#,##0.00_ \";"},
      {u"", 3, "", 0, "mso-number-format:\"#,##0_ \";"},
      {u"", 2, "", 3, "mso-number-format:\"#,##0_ \";"},
      {u"", 9, "0.0%", 0, "mso-number-format:\"0.0%_ \";"},
      {u"", 1, "#,##0", 2, "mso-number-format:\"@\";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.cellFormat));
    EXPECT_EQ(GetExcelNumberFormat(c.cellFormat, c.type, c.display, c.decimals), c.rule);
  }
}

TEST(ExcelFormats, HeaderSheetRowsCountLineBreaksTheCellsDoNotHold) {
  CMColumn one = PlacedColumn(u"A", {0, 0, 50, 20}, {0, 0, 50, 20});
  CMColumn two = PlacedColumn(u"B", {50, 0, 100, 40}, {50, 0, 100, 20});
  CMColumn low = PlacedColumn(u"C", {0, 20, 50, 40}, {100, 0, 150, 20});
  auto cell = [](const CMColumn& column, int rows) {
    EXPORT_CELL at;
    at.column = &column;
    at.rowSpan = rows;
    return at;
  };
  const std::vector<EXPORT_CELL> oneRow = {cell(one, 1)};
  EXPECT_EQ(CountHeaderSheetRows(oneRow, {u"Plain"}), 1);
  // A ";" in a one-row header takes one more sheet row; two in a cell of two
  // rows one more, and a break in a tall cell none.
  EXPECT_EQ(CountHeaderSheetRows(oneRow, {u"Unit;price"}), 2);
  const std::vector<EXPORT_CELL> twoRows = {cell(one, 1), cell(two, 2), cell(low, 1)};
  EXPECT_EQ(CountHeaderSheetRows(twoRows, {u"A", u"B;b", u"C"}), 2);
  EXPECT_EQ(CountHeaderSheetRows(twoRows, {u"A", u"B;b;b", u"C"}), 3);
  // Breaks of cells that start in the same band row share their sheet row.
  EXPECT_EQ(CountHeaderSheetRows(twoRows, {u"A;a", u"B;b;b", u"C;c"}), 4);
}

CHtmlCellStyle Look(int align, COLORREF bg, int border, int fontStyle) {
  CHtmlCellStyle style;
  style.align = align;
  style.bgcolor = bg;
  style.color = RGB(0, 0, 0x80);
  style.borderstyle = border;
  style.bordercolor = RGB(0xFF, 0, 0);
  style.face = "Arial";
  style.fontSize = 9;
  style.fontStyle = fontStyle;
  return style;
}

CHtmlCell Cell(bool rowStart, int rows, int columns, const char16_t* text, CHtmlCellStyle style) {
  CHtmlCell cell;
  cell.rowStart = rowStart;
  cell.rowSpan = rows;
  cell.colSpan = columns;
  cell.text = text;
  cell.style = std::move(style);
  return cell;
}

TEST(ExcelFragments, ByteForByte) {
  CExcelSheetData data;
  data.codePage = 949;
  data.treeDepth = 1;
  data.atomicColumns = 2;
  data.headerCells = {Cell(true, 2, 1, u";Name", Look(2, RGB(0xC0, 0xC0, 0xC0), 1, 1)),
                      Cell(false, 1, 1, u"Unit price;", Look(4 | 16, RGB(0xFF, 0xFF, 0xFF), 0, 0)),
                      Cell(true, 1, 1, u"a<b & c", Look(0, RGB(0xFF, 0xFF, 0xFF), 0, 6))};
  data.summaryCells = {Cell(true, 1, 1, u"Total", Look(0, RGB(0xFF, 0xFF, 0xFF), 0, 0)),
                       Cell(false, 1, 1, u"1 234", Look(4, RGB(0xFF, 0xFF, 0xFF), 2, 0))};
  data.formats = {"mso-number-format:\"@\";", "mso-number-format:\"#,##0_ \";"};
  const std::string head =
      "<HTML><HEAD><meta http-equiv=Content-Type content=\"text/html;charset=KS_C_5601-1987\"></HEAD><BODY>";
  const std::string blank = "<span style='mso-spacerun:yes'>&nbsp</span>";
  EXPECT_EQ(BuildExcelHeader(data),
            head +
                "<TABLE border=0><TR><TD rowspan=2 colspan=1 align=center bgcolor=#c0c0c0 style=\"color:#000080;"
                "mso-number-format:'@'; border:.5pt solid #ff0000; white-space:nowrap;\"><FONT face=Arial "
                "style=\"font-size:9pt;font-weight:bold;\">" +
                blank +
                "<br>Name</FONT></TD>"
                "<TD rowspan=1 colspan=1 align=right valign=middle bgcolor=#ffffff style=\"color:#000080;"
                "mso-number-format:'@'; white-space:nowrap;\"><FONT face=Arial style=\"font-size:9pt;\">Unit" +
                blank + "price<br>" + blank +
                "</FONT></TD></TR>"
                "<TR><TD rowspan=1 colspan=1 bgcolor=#ffffff style=\"color:#000080;mso-number-format:'@'; "
                "white-space:nowrap;\"><FONT face=Arial style=\"font-size:9pt;font-style:italic;text-decoration:"
                "underline;text-underline-style:single;\">a&lt;b" +
                blank + "&amp;" + blank +
                "c</FONT></TD></TR>"
                "</TABLE></BODY></HTML>");
  const std::string classes =
      "<STYLE>.0{mso-number-format:\"@\";}.1{mso-number-format:\"#,##0_ \";}</STYLE><TABLE border=0>";
  EXPECT_EQ(BuildExcelSummary(data),
            head + classes +
                "<TR><TD class=0 rowspan=1 colspan=1 bgcolor=#ffffff style=\"color:#000080; "
                "white-space:nowrap;\"><FONT face=Arial style=\"font-size:9pt;\">Total</FONT></TD>"
                "<TD class=1 rowspan=1 colspan=1 align=right bgcolor=#ffffff style=\"color:#000080; border:.5pt "
                "solid #000000; white-space:nowrap;\"><FONT face=Arial style=\"font-size:9pt;\">1" +
                blank + "234</FONT></TD></TR></TABLE></BODY></HTML>");

  // A chunk of two records: the first cell merged over both, the second
  // record's row starting with the covered cell.
  std::string chunk = ExcelChunkHead(data);
  AppendExcelRecord(
      chunk, {Cell(true, 2, 1, u"Seoul", Look(0, 0xFFFFFF, 0, 0)), Cell(false, 1, 1, u"", Look(0, 0xFFFFFF, 0, 0))},
      949);
  CHtmlCell covered = Cell(true, 1, 1, u"", Look(0, 0xFFFFFF, 0, 0));
  covered.skipped = true;
  AppendExcelRecord(chunk, {covered, Cell(false, 1, 1, u"7", Look(0, 0xFFFFFF, 0, 0))}, 949);
  chunk += kExcelFragmentEnd;
  const std::string td =
      " bgcolor=#ffffff style=\"color:#000080; white-space:nowrap;\"><FONT face=Arial "
      "style=\"font-size:9pt;\">";
  EXPECT_EQ(chunk, head + classes + "<TR><TD class=0 rowspan=2 colspan=1" + td +
                       "Seoul</FONT></TD><TD class=1 "
                       "rowspan=1 colspan=1" +
                       td + "</FONT></TD></TR><TR><TD class=1 rowspan=1 colspan=1" + td +
                       "7</FONT></TD></TR></TABLE></BODY></HTML>");

  // Title and footer: one class per item, the rows the texts and the empty
  // rows take.
  data.titleItems = {u"value:Sales 2026;font-bold;align:center;font-size:14pt;skiprow:1",
                     u"/value:Line one\nline two;font-color:red;line-color:#000000;/bgcolor:#ffff00/"};
  data.footerItems = {u"value:End;skiprow:2;font-face:Arial;line-width:1pt;font-italic;font-underline"};
  const std::string meta = "<HTML><HEAD><meta http-equiv=Content-Type content=\"text/html;charset=KS_C_5601-1987\">";
  const CExcelItemsFragment title = BuildExcelTitle(data);
  EXPECT_EQ(title.text,
            meta +
                "<STYLE>.0{mso-number-format:\"@\";vertical-align:middle;font-weight:700;text-align:center;"
                "font-size:14pt;}.1{mso-number-format:\"@\";vertical-align:middle;color:red;border-left:solid "
                "#000000;border-top:solid #000000;border-right:solid #000000;border-bottom:solid #000000;"
                "background:#ffff00;}</STYLE></HEAD><BODY><TABLE><TR><TD colspan=2 class=0>Sales&nbsp;2026</TD>"
                "</TR><TR></TR><TR><TD colspan=2 class=1>Line&nbsp;one<BR>line&nbsp;two</TD></TR></TABLE></BODY>"
                "</HTML>");
  EXPECT_EQ(title.rows, 4);
  const CExcelItemsFragment footer = BuildExcelFooter(data);
  EXPECT_EQ(footer.text,
            meta +
                "<STYLE>.0{mso-number-format:\"@\";vertical-align:middle;font-family:Arial;border:1pt;"
                "font-style:italic;text-decoration:underline;text-underline-style:single;}</STYLE></HEAD><BODY>"
                "<TABLE><TR></TR><TR></TR><TR><TD colspan=2 class=0>End</TD></TR></TABLE></BODY></HTML>");
  EXPECT_EQ(footer.rows, 3);
  EXPECT_FALSE(footer.cut);

  // A piece with a second ":" ends the building: no table, no rows.
  data.footerItems = {u"value:kept", u"font-size:9:pt"};
  const CExcelItemsFragment cut = BuildExcelFooter(data);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.rows, 0);
  EXPECT_EQ(cut.text, meta +
                          "<STYLE>.0{mso-number-format:\"@\";vertical-align:middle;}.1{mso-number-format:\"@\";"
                          "vertical-align:middle;");
  data.footerItems.clear();
  EXPECT_EQ(BuildExcelFooter(data).text, "");
}

// The progress dialog driven step by step (no run behind it).
TEST(ExcelDialog, StagesPercentagesAndTheButton) {
  com::testing::StaThread sta;
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  CExcelProgressDlg dialog(4);
  HWND hwnd = dialog.Create(nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  auto text = [&](int id) {
    char16_t buffer[64] = {};
    GetDlgItemTextW(hwnd, id, buffer, 64);
    return core::Utf16ToUtf8(buffer);
  };
  HWND button = GetDlgItem(hwnd, IDCANCEL);
  std::vector<int> percents = {dialog.Percent()};
  EXPECT_EQ(text(IDC_MGRID_EXCEL_PERCENT), "0%");
  const WPARAM steps[] = {0, 1, 3, 4, 4, 4, 4, 5, 6};
  for (WPARAM step : steps) {
    SendMessageW(hwnd, kMsgExcelProgress, step, 0);
    if (step != 0) percents.push_back(dialog.Percent());
    EXPECT_EQ(text(IDC_MGRID_EXCEL_PERCENT), std::to_string(dialog.Percent()) + "%");
    if (step == 3) {
      EXPECT_EQ(text(IDC_MGRID_EXCEL_STAGE2), "v  Loading Header (Complete)");
      EXPECT_EQ(text(IDC_MGRID_EXCEL_STAGE3), "->  Loading Rows");
    }
    if (step == 5) {
      EXPECT_EQ(dialog.Stage(), 4);
      EXPECT_FALSE(IsWindowEnabled(button));
      EXPECT_EQ(text(IDC_MGRID_EXCEL_STAGE4), "->  Completing");
    }
  }
  EXPECT_EQ(percents, (std::vector<int>{0, 1, 2, 26, 50, 74, 99, 99, 100}));
  EXPECT_EQ(dialog.Stage(), 5);
  EXPECT_TRUE(IsWindowEnabled(button));
  EXPECT_EQ(text(IDCANCEL), "OK");
  EXPECT_EQ(text(IDC_MGRID_EXCEL_STAGE4), "v  Completed");
  // Other steps change nothing; the tick at 100 percent ends the dialog.
  SendMessageW(hwnd, kMsgExcelProgress, 2, 0);
  EXPECT_EQ(dialog.Percent(), 100);
  clock->Advance(std::chrono::milliseconds(1000));
  com::PumpMessages();
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Result(), 0);
}

class ExcelRunTest : public ::testing::Test {
 protected:
  ExcelRunTest() {
    ds->rows->AddColumn(u"A", 1);
    ds->rows->AddColumn(u"B", 2);
    win::SetResponder(responder);
  }
  ~ExcelRunTest() override {
    win::SetResponder(nullptr);
    QuitPrograms();
  }
  std::string Path(const std::string& name) const { return home.dir() + "/" + name; }
  // Two columns side by side (header and one record row), n records.
  void Flat(int records) {
    CMColumn a = PlacedColumn(u"A", {0, 0, 90, 20}, {0, 0, 90, 20});
    CMColumn b = PlacedColumn(u"B", {90, 0, 180, 20}, {90, 0, 180, 20});
    a.SetText(u"Name");
    b.SetText(u"Qty");
    columns = {a, b};
    for (int row = 1; row <= records; ++row) {
      ds->rows->AppendRow({core::Variant(u"r" + core::Utf8ToUtf16(std::to_string(row))), row});
      tree.Insert(RowTree::kLastChild, tree.Root(), row);
    }
    Bind();
  }
  void Bind() {
    grid.columns = &columns;
    grid.tree = &tree;
    grid.dataSet = ds.get();
    grid.codePage = 1252;
    grid.rowHeight = 20;
  }
  int Run(const std::string& path, long option, const char16_t* sheet = u"Orders") {
    LONG total = 0;
    ds->get_CountRow(&total);
    return RunGridToExcel(state, grid, sheet, core::Utf8ToUtf16(path), option, true, total);
  }
  std::unique_ptr<office::Book> Book(const std::string& path) {
    std::string error;
    auto book = office::ReadBook(path, &error);
    EXPECT_TRUE(book) << error;
    return book;
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  RecordedExcel excel;
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  com::ComPtr<PageThreadDataSet> ds = com::Make<PageThreadDataSet>();
  std::vector<CMColumn> columns;
  RowTree tree;
  CExcelExportGrid grid;
  CExportState state;
};

TEST_F(ExcelRunTest, RecordedSequences) {
  MovingClock moving;
  Flat(2);
  const std::string path = Path("out/book.xlsx");
  EXPECT_EQ(Run(path, 2), 0);
  EXPECT_EQ(ds->offThread.load(), 0);
  EXPECT_EQ(excel.log.Calls(),
            (std::vector<std::string>{
                "start", "get WorkBooks()", "call Add(-4167)", "get WorkSheets(1)", "put Name(\"Orders\")",
                // Widths and the header's height, the header.
                "get Range(\"A1\",\"A1\")", "put ColumnWidth(10)", "get Range(\"B1\",\"B1\")", "put ColumnWidth(10)",
                "get Range(\"A1\",\"A1\")", "put RowHeight(15)", "get Range(\"A1\",\"A1\")", "call Paste(object)",
                // Each record's height, then the chunk.
                "get Range(\"A2\",\"A2\")", "put RowHeight(15)", "get Range(\"A3\",\"A3\")", "put RowHeight(15)",
                "get Range(\"A2\",\"A2\")", "call Paste(object)", "call SaveAs(\"" + path + "\")", "put Visible(1)"}));
  ASSERT_EQ(excel.log.pastes.size(), 2u);
  EXPECT_NE(excel.log.pastes[1].find(">r2</FONT>"), std::string::npos);
  std::unique_ptr<office::Book> book = Book(path);
  ASSERT_TRUE(book);
  EXPECT_EQ(core::Utf16ToUtf8(book->SheetAt(0)->Name()), "Orders");
  EXPECT_EQ(Text(*book, 0, 0, 0), "Name");
  EXPECT_EQ(Text(*book, 0, 2, 0), "r2");
  EXPECT_EQ(Text(*book, 0, 2, 1), "2");
  QuitPrograms();

  // Option 6: the Save As dialog cancelled goes on without saving, shown.
  excel.log.calls.clear();
  responder->Push(IDCANCEL);
  EXPECT_EQ(Run(Path("six.xlsx"), 6), 0);
  const std::vector<std::string> shown = {"start",
                                          "get WorkBooks()",
                                          "call Add(-4167)",
                                          "get WorkSheets(1)",
                                          "put Name(\"Orders\")",
                                          "call Paste(object)",
                                          "call Paste(object)",
                                          "put Visible(1)"};
  EXPECT_EQ(excel.log.CallsWithout({"Range", "ColumnWidth", "RowHeight"}), shown);
  EXPECT_FALSE(std::filesystem::exists(Path("six.xlsx")));
  QuitPrograms();

  // Option 38: the same Cancel stops the export before the program starts.
  excel.log.calls.clear();
  responder->Push(IDCANCEL);
  EXPECT_EQ(Run(Path("six.xlsx"), 38), 0);
  EXPECT_TRUE(excel.log.Calls().empty());

  // Option 10: the book opened, a sheet added to it, saved in place.
  excel.log.calls.clear();
  EXPECT_EQ(Run(path, 10, u"More"), 0);
  EXPECT_EQ(excel.log.CallsWithout({"Range", "ColumnWidth", "RowHeight"}),
            (std::vector<std::string>{"start", "get WorkBooks()", "call Open(\"" + path + "\")", "get WorkSheets()",
                                      "call Add()", "put Name(\"More\")", "call Paste(object)", "call Paste(object)",
                                      "call Save()", "put Visible(1)"}));
  book = Book(path);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 2);
  EXPECT_EQ(Text(*book, 1, 2, 0), "r2");

  // Option 1 alone does nothing at all.
  excel.log.calls.clear();
  EXPECT_EQ(Run(path, 1), 0);
  EXPECT_TRUE(excel.log.Calls().empty());
}

// A book the user holds open is written in their program; a read-only copy
// is not used; a book never saved is saved with SaveAs.
TEST_F(ExcelRunTest, AttachesToTheProgramHoldingTheBook) {
  const std::string path = Path("held.xlsx");
  {
    CExcelAutomation maker;
    ASSERT_EQ(maker.Start(0, false), S_OK);
    // Save of a file that is not there: SaveAs.
    EXPECT_EQ(maker.Save(core::Utf8ToUtf16(path)), S_OK);
    EXPECT_EQ(excel.log.Calls().back(), "call SaveAs(\"" + path + "\")");
    maker.Quit();
  }
  IDispatch* user = nullptr;
  ASSERT_EQ(CoCreateInstance(office::CLSID_ExcelApplication, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                             reinterpret_cast<void**>(&user)),
            S_OK);
  com::ComPtr<IDispatch> program;
  program.Attach(user);
  core::Variant books, opened, copy;
  com::DispArgs none, name{core::Variant(core::Utf8ToUtf16(path))};
  ASSERT_EQ(com::InvokeByName(program.get(), u"Workbooks", DISPATCH_PROPERTYGET, none, &books), S_OK);
  {
    // A read-only copy is not the user's book to write.
    com::DispArgs readOnly{core::Variant(core::Utf8ToUtf16(path)), core::Variant::Missing(), core::Variant(true)};
    ASSERT_EQ(com::InvokeByName(books.pdispVal, u"Open", DISPATCH_METHOD, readOnly, &copy), S_OK);
    CExcelAutomation automation;
    automation.SetPath(core::Utf8ToUtf16(path));
    EXPECT_EQ(automation.AttachToOpenWorkbook(), S_FALSE);
    EXPECT_EQ(automation.Application(), nullptr);
    com::DispArgs closeArgs;
    core::Variant ignored;
    com::InvokeByName(copy.pdispVal, u"Close", DISPATCH_METHOD, closeArgs, &ignored);
  }
  ASSERT_EQ(com::InvokeByName(books.pdispVal, u"Open", DISPATCH_METHOD, name, &opened), S_OK);
  CExcelAutomation automation;
  automation.SetPath(core::Utf8ToUtf16(path));
  ASSERT_EQ(automation.Start(2, false), S_OK);
  EXPECT_TRUE(automation.Attached());
  // The user's program: no new one was started for it.
  const std::vector<std::string> calls = excel.log.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 1);
  core::Variant count;
  ASSERT_EQ(com::InvokeByName(opened.pdispVal, u"Worksheets", DISPATCH_PROPERTYGET, none, &count), S_OK);
  core::Variant sheets;
  ASSERT_EQ(com::InvokeByName(count.pdispVal, u"Count", DISPATCH_PROPERTYGET, none, &sheets), S_OK);
  EXPECT_EQ(core::VariantToText(sheets), u"2");
  automation.ReleaseAll();
}

// More records than a sheet holds: the first sheet ends before row 65535
// with the footer, the second repeats the header, and every row is in the
// saved book.
TEST_F(ExcelRunTest, RecordsPastTheSheetsLastRowGoOnInANewSheet) {
  MovingClock moving;
  constexpr int kRecords = 70000;
  CMColumn a = PlacedColumn(u"A", {0, 0, 90, 40}, {0, 0, 90, 20});
  CMColumn b = PlacedColumn(u"B", {90, 20, 180, 40}, {90, 0, 180, 20});
  a.SetText(u"Name");
  b.SetText(u"Qty");
  columns = {a, b};
  for (int row = 1; row <= kRecords; ++row) {
    ds->rows->AppendRow({core::Variant(u"r" + core::Utf8ToUtf16(std::to_string(row))), row});
    tree.Insert(RowTree::kLastChild, tree.Root(), row);
  }
  Bind();
  state.footerItems = {u"value:end"};
  const std::string path = Path("long.xlsx");
  EXPECT_EQ(Run(path, 3), 0);
  std::unique_ptr<office::Book> book = Book(path);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->SheetCount(), 2);
  EXPECT_EQ(core::Utf16ToUtf8(book->SheetAt(1)->Name()), "Orders - 1");
  // Header rows 1 and 2, records from row 3 while the footer still fits.
  const int first = 65535 - 1 - 2;
  for (int sheet : {0, 1}) {
    EXPECT_EQ(Text(*book, sheet, 0, 0), "Name");
    EXPECT_EQ(Text(*book, sheet, 1, 1), "Qty");
  }
  EXPECT_EQ(Text(*book, 0, 2, 0), "r1");
  EXPECT_EQ(Text(*book, 0, 2 + first - 1, 0), "r" + std::to_string(first));
  EXPECT_EQ(Text(*book, 0, 2 + first, 0), "end");
  EXPECT_EQ(2 + first, 65534);
  EXPECT_EQ(Text(*book, 1, 2, 0), "r" + std::to_string(first + 1));
  EXPECT_EQ(Text(*book, 1, 2 + kRecords - first - 1, 1), std::to_string(kRecords));
  EXPECT_EQ(Text(*book, 1, 2 + kRecords - first, 0), "end");
  int rows = 0;
  for (int sheet : {0, 1})
    for (int row = 2; row < 65535; ++row)
      if (Text(*book, sheet, row, 0).rfind("r", 0) == 0) ++rows;
  EXPECT_EQ(rows, kRecords);
}

// Bit 16 leaves out the rows under a collapsed node of a tree; in a plain
// grid it changes nothing. Collapsed rows are exported without it.
TEST_F(ExcelRunTest, OnlyExpandedRowsOfATree) {
  MovingClock moving;
  CMColumn a = PlacedColumn(u"A", {0, 0, 90, 20}, {0, 0, 90, 20});
  CMColumn b = PlacedColumn(u"B", {90, 0, 180, 20}, {90, 0, 180, 20});
  a.tree = 1;
  columns = {a, b};
  const int depths[] = {1, 2, 2, 1, 2};
  RowNode* parents[3] = {tree.Root()};
  for (int row = 1; row <= 5; ++row) {
    ds->rows->AppendRow({core::Variant(u"n" + core::Utf8ToUtf16(std::to_string(row))), row});
    parents[depths[row - 1]] = tree.Insert(RowTree::kLastChild, parents[depths[row - 1] - 1], row);
  }
  tree.ExpandAll();
  tree.Collapse(tree.Root()->firstChild);
  Bind();
  auto exported = [&](long option) {
    tree.Settings().type = option & 0x100 ? CTreeSettings::kPlain : CTreeSettings::kLevel;
    const std::string path = Path("tree" + std::to_string(option) + ".xlsx");
    EXPECT_EQ(Run(path, (option & 0xFF) | kExcelSave | kExcelQuit), 0);
    std::string texts;
    if (std::unique_ptr<office::Book> book = Book(path))
      for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 3; ++column) {
          const std::string text = Text(*book, 0, row, column);
          if (text.rfind("n", 0) == 0) texts += text + " ";
        }
    return texts;
  };
  EXPECT_EQ(exported(kExcelOnlyExpanded), "n1 n4 n5 ");
  EXPECT_EQ(exported(0), "n1 n2 n3 n4 n5 ");
  EXPECT_EQ(exported(0x100 | kExcelOnlyExpanded), "n1 n2 n3 n4 n5 ");
}

TEST_F(ExcelRunTest, FailuresLeaveFilesAsTheyWere) {
  MovingClock moving;
  Flat(3);
  std::vector<int> errors;
  // A failing chunk paste: error 12, the program closed, no file.
  excel.log.failCall = "call Paste(";
  excel.log.failAt = 2;
  EXPECT_EQ(Run(Path("paste.xlsx"), 2), kExcelCallFailed);
  EXPECT_FALSE(std::filesystem::exists(Path("paste.xlsx")));
  EXPECT_EQ(excel.log.Calls().back(), "call Quit()");

  // A failing save leaves the file there as it was.
  std::ofstream(Path("kept.xlsx")) << "old";
  excel.log.failCall = "call SaveAs(";
  excel.log.failAt = excel.log.seen = 0;
  excel.log.failAt = 1;
  responder->Push(IDOK);  // replace it
  EXPECT_EQ(Run(Path("kept.xlsx"), 2), kExcelCallFailed);
  EXPECT_EQ(Read(Path("kept.xlsx")), "old");

  // A book that cannot be opened is not replaced by a new one.
  excel.log.failCall.clear();
  EXPECT_EQ(Run(Path("kept.xlsx"), 10), kExcelCallFailed);
  EXPECT_EQ(Read(Path("kept.xlsx")), "old");

  // The question before a file is replaced, refused with bit 1: nothing.
  excel.log.calls.clear();
  responder->Push(IDCANCEL);
  EXPECT_EQ(Run(Path("kept.xlsx"), 3), 0);
  EXPECT_TRUE(excel.log.Calls().empty());
  // A page's name must be a book's.
  EXPECT_EQ(Run(Path("book.txt"), 2), 0);
  EXPECT_TRUE(excel.log.Calls().empty());

  // Cancel during the records: closed without saving, no file.
  ds->onValue = [this](LONG row) {
    // The user presses Cancel while the page thread reads the second record.
    if (row == 2 && state.progressWindow.load()) SendMessageW(state.progressWindow.load(), WM_COMMAND, IDCANCEL, 0);
  };
  EXPECT_EQ(Run(Path("cancel.xlsx"), 2), 0);
  EXPECT_EQ(state.exportCancel.load(), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("cancel.xlsx")));
  EXPECT_EQ(excel.log.Calls().back(), "call Quit()");
}

}  // namespace
}  // namespace folio::mgrid::testing
