// "Excel.Application" filling, formatting, saving and printing books by
// automation, read back by other programs' readers; typed input; the
// programs' life in the running object table and the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "book_check.h"
#include "com/com.h"
#include "com/registry.h"
#include "core/taskmem.h"
#include "net/running_objects.h"
#include "office/cell_input.h"
#include "office/excel_automation.h"
#include "shell/files.h"
#include "test_support.h"

namespace folio::office {
namespace {

using com::ComPtr;
using core::Variant;
using testing::CheckedListing;
using testing::Reader;
using testing::SameListing;

TEST(CellInput, TextsAreTypedAsTheProgramReadsWhatIsEntered) {
  struct Case {
    const char16_t* text;
    const char16_t* cellFormat;
    CellType type;
    double number;
    const char16_t* kept;    // the text stored, for texts
    const char16_t* format;  // the format asked for under General
  };
  const Case cases[] = {
      {u"12.5", u"General", CellType::kNumber, 12.5, u"", u""},
      {u" -3 ", u"General", CellType::kNumber, -3, u"", u""},
      {u"+7", u"General", CellType::kNumber, 7, u"", u""},
      {u"00123", u"General", CellType::kNumber, 123, u"", u""},
      {u"00123", u"@", CellType::kText, 0, u"00123", u""},
      {u"'00123", u"General", CellType::kText, 0, u"00123", u""},
      {u"1,234", u"#,##0", CellType::kNumber, 1234, u"", u"#,##0"},
      {u"1,234,567.5", u"General", CellType::kNumber, 1234567.5, u"", u"#,##0.00"},
      {u"1,23", u"General", CellType::kText, 0, u"1,23", u""},
      {u",123", u"General", CellType::kText, 0, u",123", u""},
      {u"1234,567", u"General", CellType::kText, 0, u"1234,567", u""},
      {u"50%", u"General", CellType::kNumber, 0.5, u"", u"0%"},
      {u"12.5%", u"General", CellType::kNumber, 0.125, u"", u"0.00%"},
      {u"1e3", u"General", CellType::kNumber, 1000, u"", u""},
      {u"1e", u"General", CellType::kText, 0, u"1e", u""},
      {u"2024/01/31", u"General", CellType::kNumber, 45322, u"", u"yyyy-mm-dd"},
      {u"2024-1-5", u"General", CellType::kNumber, 45296, u"", u"yyyy-mm-dd"},
      {u"2023-02-29", u"General", CellType::kText, 0, u"2023-02-29", u""},
      {u"2024/01-31", u"General", CellType::kText, 0, u"2024/01-31", u""},
      {u"=1+2", u"General", CellType::kText, 0, u"=1+2", u""},
      {u".", u"General", CellType::kText, 0, u".", u""},
      {u"-", u"General", CellType::kText, 0, u"-", u""},
      {u"", u"General", CellType::kEmpty, 0, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.text));
    const CellInput input = ReadCellInput(c.text, c.cellFormat, DateSystem::k1900);
    EXPECT_EQ(input.type, c.type);
    if (c.type == CellType::kNumber) EXPECT_DOUBLE_EQ(input.number, c.number);
    if (c.type == CellType::kText) EXPECT_EQ(input.text, c.kept);
    EXPECT_EQ(input.format, c.format);
  }
}

class Writing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, RegisterAutomationClasses());
    app = Start();
  }
  void TearDown() override {
    for (auto& a : started) Call(a.get(), u"Quit", DISPATCH_METHOD, {}, &ignored);
  }
  ComPtr<IDispatch> Start() {
    ComPtr<IDispatch> a;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_ExcelApplication, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                     reinterpret_cast<void**>(a.put())));
    started.push_back(a);
    return a;
  }
  static Variant Call(IDispatch* object, std::u16string_view name, WORD kind, std::vector<Variant> args = {},
                      HRESULT* result = nullptr) {
    com::DispArgs arguments(std::move(args));
    if (kind == DISPATCH_PROPERTYPUT) arguments.AsPut();
    Variant out;
    const HRESULT hr = com::InvokeByName(object, name, kind, arguments, &out);
    if (result) *result = hr;
    else EXPECT_EQ(S_OK, hr) << core::Utf16ToUtf8(name);
    return out;
  }
  static ComPtr<IDispatch> Get(IDispatch* object, std::u16string_view name, std::vector<Variant> args = {}) {
    Variant v = Call(object, name, DISPATCH_PROPERTYGET, std::move(args));
    EXPECT_EQ(VT_DISPATCH, v.vt) << core::Utf16ToUtf8(name);
    return ComPtr<IDispatch>(v.vt == VT_DISPATCH ? v.pdispVal : nullptr);
  }
  static void Set(IDispatch* object, std::u16string_view name, Variant value) {
    Call(object, name, DISPATCH_PROPERTYPUT, {std::move(value)});
  }
  // A new book's first sheet.
  ComPtr<IDispatch> NewBook(IDispatch* application, ComPtr<IDispatch>* book = nullptr) {
    ComPtr<IDispatch> books = Get(application, u"Workbooks");
    Variant made = Call(books.get(), u"Add", DISPATCH_METHOD, {Variant(-4167)});
    if (book) *book = ComPtr<IDispatch>(made.pdispVal);
    return Get(made.pdispVal, u"Worksheets", {Variant(1)});
  }
  std::string Path(const std::string& name) const { return home.dir() + "/" + name; }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  ComPtr<IDispatch> app;
  std::vector<ComPtr<IDispatch>> started;
  HRESULT ignored = S_OK;
};

TEST_F(Writing, ABookFilledByAutomationReadsBackInBothFormats) {
  ComPtr<IDispatch> book;
  ComPtr<IDispatch> sheet = NewBook(app.get(), std::addressof(book));
  Set(sheet.get(), u"Name", Variant(u"Sales"));
  // A title merged over three columns: Merge's argument comes named as a
  // property's value, as the grid's wrapper passes it.
  ComPtr<IDispatch> title = Get(sheet.get(), u"Range", {Variant(u"A1"), Variant(u"C1")});
  com::DispArgs one{Variant(1)};
  one.AsPut();
  Variant none;
  ASSERT_EQ(S_OK, com::InvokeByName(title.get(), u"Merge", DISPATCH_METHOD, one, &none));
  Set(title.get(), u"Value", Variant(u"Sales report"));
  Set(title.get(), u"HorizontalAlignment", Variant(-4108));
  ComPtr<IDispatch> font = Get(title.get(), u"Font");
  Set(font.get(), u"Name", Variant(u"Courier New"));
  Set(font.get(), u"Size", Variant(16));
  Set(font.get(), u"Bold", Variant(1));
  Set(font.get(), u"Italic", Variant(1));
  Set(font.get(), u"Underline", Variant(2));
  Set(font.get(), u"Color", Variant(0x0000FF));  // COLORREF red
  // A header cell: coloured, bordered, centred top.
  ComPtr<IDispatch> head = Get(sheet.get(), u"Range", {Variant(u"A2")});
  Set(head.get(), u"Value", Variant(u"Item"));
  Set(Get(head.get(), u"Interior").get(), u"Color", Variant(0xFF8000));  // COLORREF of RGB(0,128,255)
  ComPtr<IDispatch> borders = Get(head.get(), u"Borders");
  Set(borders.get(), u"LineStyle", Variant(1));
  Set(borders.get(), u"Color", Variant(0x00FF00));
  Set(head.get(), u"VerticalAlignment", Variant(-4160));
  Set(head.get(), u"HorizontalAlignment", Variant(-4152));
  // Values typed as entered, under formats set before and after.
  ComPtr<IDispatch> code = Get(sheet.get(), u"Range", {Variant(u"A3")});
  Set(code.get(), u"NumberFormat", Variant(u"@"));
  Set(code.get(), u"Value", Variant(u"00123"));
  ComPtr<IDispatch> amount = Get(sheet.get(), u"Range", {Variant(u"B3")});
  Set(amount.get(), u"NumberFormat", Variant(u"#,##0"));
  Set(amount.get(), u"Value", Variant(u"1,234"));
  Set(Get(sheet.get(), u"Range", {Variant(u"C3")}).get(), u"Value", Variant(u"2024/01/31"));
  Set(Get(sheet.get(), u"Range", {Variant(u"A4")}).get(), u"Value", Variant(u"'=SUM(A1)"));
  Set(Get(sheet.get(), u"Range", {Variant(u"B4")}).get(), u"Value", Variant(2.5));
  Set(Get(sheet.get(), u"Range", {Variant(u"B1")}).get(), u"ColumnWidth", Variant(20));
  ComPtr<IDispatch> tall = Get(sheet.get(), u"Range", {Variant(u"A3"), Variant(u"A3")});
  Set(tall.get(), u"RowHeight", Variant(30));
  EXPECT_EQ(30.0, Call(tall.get(), u"RowHeight", DISPATCH_PROPERTYGET).dblVal);
  HRESULT refused = S_OK;
  Call(tall.get(), u"RowHeight", DISPATCH_PROPERTYPUT, {Variant(410)}, &refused);
  EXPECT_TRUE(FAILED(refused));
  ComPtr<IDispatch> page = Get(sheet.get(), u"PageSetup");
  Set(page.get(), u"TopMargin", Variant(36));
  Set(page.get(), u"LeftMargin", Variant(72));
  Set(page.get(), u"Orientation", Variant(2));
  EXPECT_EQ(VARIANT_FALSE, Call(book.get(), u"Saved", DISPATCH_PROPERTYGET).boolVal);

  const std::string xlsx = Path("sales.xlsx"), xls = Path("sales.xls");
  Call(sheet.get(), u"SaveAs", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(xlsx))});
  EXPECT_EQ(VARIANT_TRUE, Call(book.get(), u"Saved", DISPATCH_PROPERTYGET).boolVal);
  EXPECT_EQ(u"sales.xlsx", core::BstrView(Call(book.get(), u"Name", DISPATCH_PROPERTYGET).bstrVal));
  // Format 56 whatever the name says.
  Call(sheet.get(), u"SaveAs", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(xls)), Variant(56)});
  Call(book.get(), u"Close", DISPATCH_METHOD);

  const std::string cells =
      "A1 text Sales report font=Courier New,16,b,i,u,FF0000 align=center,bottom\n"
      "A2 text Item fill=0080FF align=right,top border=thin,00FF00\n"
      "A3 text 00123 fmt=@\n"
      "B3 number 1234 fmt=#,##0\n"
      "C3 date 2024-01-31 fmt=yyyy-mm-dd\n"
      "A4 text =SUM(A1)\n"
      "B4 number 2.5\n";
  EXPECT_TRUE(SameListing("book sales.xlsx\nsheet Sales\ncol B width 20\nrow 3 height 30\nmerge A1:C1\n"
                          "page margins 1 0.7 0.5 0.75 landscape\n" + cells,
                          CheckedListing(Reader::kOpenpyxl, {xlsx})));
  EXPECT_TRUE(SameListing("book sales.xls\nsheet Sales\ncol B width 20\nrow 3 height 30\nmerge A1:C1\n" + cells,
                          CheckedListing(Reader::kXlrd, {xls})));
}

TEST_F(Writing, SaveAsChoosesTheFormatAndNeverWritesAnUnencryptedBookForAPassword) {
  ComPtr<IDispatch> book;
  ComPtr<IDispatch> sheet = NewBook(app.get(), std::addressof(book));
  Set(Get(sheet.get(), u"Range", {Variant(u"A1")}).get(), u"Value", Variant(u"secret"));
  HRESULT hr = S_OK;
  const std::string locked = Path("locked.xlsx");
  Call(sheet.get(), u"SaveAs", DISPATCH_METHOD,
       {Variant(core::Utf8ToUtf16(locked)), Variant::Missing(), Variant(u"open"), Variant::Missing()}, &hr);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_FALSE(std::filesystem::exists(locked));
  // The write-reservation password is written; without an extension the
  // program's default format (.xlsx from version 12) is used.
  const std::string reserved = Path("reserved");
  Call(sheet.get(), u"SaveAs", DISPATCH_METHOD,
       {Variant(core::Utf8ToUtf16(reserved)), Variant::Missing(), Variant(u""), Variant(u"pw")});
  std::ifstream in(reserved, std::ios::binary);
  std::string head(2, '\0');
  in.read(head.data(), 2);
  EXPECT_EQ(head, "PK");
  // An unknown format number is refused with nothing written.
  Call(sheet.get(), u"SaveAs", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(Path("odd.xlsx"))), Variant(99)}, &hr);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_FALSE(std::filesystem::exists(Path("odd.xlsx")));
}

TEST_F(Writing, OpenBooksAreInTheRunningObjectTableAndHoldTheirFiles) {
  ComPtr<IDispatch> book;
  ComPtr<IDispatch> sheet = NewBook(app.get(), std::addressof(book));
  const std::u16string path = core::Utf8ToUtf16(Path("held.xlsx"));
  Call(book.get(), u"SaveAs", DISPATCH_METHOD, {Variant(path)});

  // Another program may read the file but not write it.
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);

  // The running object table has the book under its path, as a workbook.
  ComPtr<IRunningObjectTable> rot;
  ASSERT_EQ(S_OK, GetRunningObjectTable(0, rot.put()));
  ComPtr<IMoniker> name;
  ASSERT_EQ(S_OK, CreateFileMoniker(path.c_str(), name.put()));
  ComPtr<IUnknown> running;
  ASSERT_EQ(S_OK, rot->GetObject(name.get(), running.put()));
  ComPtr<IPersist> persist = running.As<IPersist>();
  ASSERT_TRUE(persist);
  CLSID clsid{}, sheetClass{};
  EXPECT_EQ(S_OK, persist->GetClassID(&clsid));
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"Excel.Sheet.8", &sheetClass));
  EXPECT_EQ(clsid, sheetClass);
  // Its Parent is the program that has it open.
  ComPtr<IDispatch> parent = Get(running.As<IDispatch>().get(), u"Parent");
  ComPtr<IDispatch> books = Get(parent.get(), u"Workbooks");
  EXPECT_EQ(1, Call(books.get(), u"Count", DISPATCH_PROPERTYGET).lVal);
  ComPtr<IDispatch> first = Get(books.get(), u"Item", {Variant(1)});
  EXPECT_EQ(path, core::BstrView(Call(first.get(), u"FullName", DISPATCH_PROPERTYGET).bstrVal));
  EXPECT_EQ(VARIANT_FALSE, Call(first.get(), u"ReadOnly", DISPATCH_PROPERTYGET).boolVal);

  // A second program opening the same file gets it read-only.
  ComPtr<IDispatch> other = Start();
  Variant opened = Call(Get(other.get(), u"Workbooks").get(), u"Open", DISPATCH_METHOD, {Variant(path)});
  EXPECT_EQ(VARIANT_TRUE, Call(opened.pdispVal, u"ReadOnly", DISPATCH_PROPERTYGET).boolVal);
  Call(opened.pdispVal, u"Close", DISPATCH_METHOD);

  // Closed (it never asks), the book leaves the table and lets go of its file.
  Call(books.get(), u"Close", DISPATCH_METHOD);
  EXPECT_EQ(S_FALSE, rot->IsRunning(name.get()));
  writer = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
}

TEST_F(Writing, ARunningProgramIsTheActiveObjectOfItsClassUntilItQuits) {
  for (auto& a : started) Call(a.get(), u"Quit", DISPATCH_METHOD);
  started.clear();
  ComPtr<IUnknown> active;
  EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_ExcelApplication, nullptr, active.put()));
  ComPtr<IDispatch> running = Start();
  Set(running.get(), u"Visible", Variant(true));
  ASSERT_EQ(S_OK, GetActiveObject(CLSID_ExcelApplication, nullptr, active.put()));
  // The same program: what one sets the other sees.
  EXPECT_EQ(VARIANT_TRUE, Call(active.As<IDispatch>().get(), u"Visible", DISPATCH_PROPERTYGET).boolVal);
  NewBook(running.get());
  const std::vector<RunningBook> list = ListRunningBooks();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].visible);
  EXPECT_EQ(list[0].name, u"Book1");
  std::vector<std::string> written;
  std::string error;
  ASSERT_TRUE(SaveRunningBooks(home.dir(), &written, &error)) << error;
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(std::filesystem::path(written[0]).filename().string().substr(0, 5), "excel");
  EXPECT_TRUE(std::filesystem::exists(written[0]));
  Call(running.get(), u"Quit", DISPATCH_METHOD);
  active = nullptr;
  EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_ExcelApplication, nullptr, active.put()));
  EXPECT_TRUE(ListRunningBooks().empty());
}

TEST_F(Writing, SheetsAreAddedAfterAnotherNamedAndPrinted) {
  ComPtr<IDispatch> book;
  ComPtr<IDispatch> first = NewBook(app.get(), std::addressof(book));
  ComPtr<IDispatch> sheets = Get(book.get(), u"Worksheets");
  ComPtr<IDispatch> active = Get(app.get(), u"ActiveSheet");
  Variant added = Call(sheets.get(), u"Add", DISPATCH_METHOD,
                       {Variant::Missing(), Variant(static_cast<IDispatch*>(active.get()))});
  EXPECT_EQ(u"Sheet2", core::BstrView(Call(added.pdispVal, u"Name", DISPATCH_PROPERTYGET).bstrVal));
  ComPtr<IDispatch> second = Get(sheets.get(), u"Item", {Variant(2)});
  EXPECT_EQ(u"Sheet2", core::BstrView(Call(second.get(), u"Name", DISPATCH_PROPERTYGET).bstrVal));
  EXPECT_EQ(u"Sheet2",
            core::BstrView(Call(Get(app.get(), u"ActiveSheet").get(), u"Name", DISPATCH_PROPERTYGET).bstrVal));
  // Names the program refuses: too long, a forbidden character, taken.
  HRESULT hr = S_OK;
  for (const char16_t* bad : {u"1234567890123456789012345678901X", u"a/b", u"sheet1", u""}) {
    Call(added.pdispVal, u"Name", DISPATCH_PROPERTYPUT, {Variant(bad)}, &hr);
    EXPECT_TRUE(FAILED(hr)) << core::Utf16ToUtf8(bad);
  }
  Call(added.pdispVal, u"Name", DISPATCH_PROPERTYPUT, {Variant(u"1234567890123456789012345678901")}, &hr);
  EXPECT_EQ(hr, S_OK);

  Set(Get(first.get(), u"Range", {Variant(u"A1")}).get(), u"Value", Variant(u"printed"));
  Call(first.get(), u"PrintOut", DISPATCH_METHOD);
  EXPECT_TRUE(std::filesystem::exists(home.dir() + "/printed/Book1.pdf"));
}

TEST_F(Writing, TheSettingsSayWhetherTheProgramIsThereAndWhichVersionItIs) {
  EXPECT_EQ(u"16.0", core::BstrView(Call(app.get(), u"Version", DISPATCH_PROPERTYGET).bstrVal));
  ASSERT_EQ(ERROR_SUCCESS, com::RegSetString(HKEY_LOCAL_MACHINE, kExcelSettingsKey, u"Version", u"11.0"));
  ComPtr<IDispatch> old = Start();
  EXPECT_EQ(u"11.0", core::BstrView(Call(old.get(), u"Version", DISPATCH_PROPERTYGET).bstrVal));
  // The older program saves .xls by default.
  ComPtr<IDispatch> sheet = NewBook(old.get());
  const std::string path = Path("old");
  Call(sheet.get(), u"SaveAs", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(path))});
  std::ifstream in(path, std::ios::binary);
  unsigned char head[4] = {};
  in.read(reinterpret_cast<char*>(head), 4);
  EXPECT_EQ(head[0], 0xD0);
  EXPECT_EQ(head[1], 0xCF);

  ASSERT_EQ(ERROR_SUCCESS, com::RegSetDword(HKEY_LOCAL_MACHINE, kExcelSettingsKey, u"Installed", 0));
  ASSERT_EQ(S_OK, RegisterAutomationClasses());
  CLSID clsid{};
  EXPECT_TRUE(FAILED(CLSIDFromProgID(u"Excel.Application", &clsid)));
  EXPECT_TRUE(FAILED(CLSIDFromProgID(u"Excel.Sheet.8", &clsid)));
  ASSERT_EQ(ERROR_SUCCESS, com::RegSetDword(HKEY_LOCAL_MACHINE, kExcelSettingsKey, u"Installed", 1));
  ASSERT_EQ(S_OK, RegisterAutomationClasses());
  EXPECT_EQ(S_OK, CLSIDFromProgID(u"Excel.Application", &clsid));
}

}  // namespace
}  // namespace folio::office

namespace folio::office {
namespace {

// A hidden program nobody holds any more ends as the program does when its
// last client lets go: it leaves the table and its books their files.
TEST_F(Writing, AHiddenProgramEndsWithItsLastReference) {
  for (auto& a : started) Call(a.get(), u"Quit", DISPATCH_METHOD);
  started.clear();
  app = nullptr;
  const std::u16string path = core::Utf8ToUtf16(Path("let_go.xlsx"));
  {
    ComPtr<IDispatch> hidden;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ExcelApplication, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                     reinterpret_cast<void**>(hidden.put())));
    ComPtr<IDispatch> book;
    NewBook(hidden.get(), std::addressof(book));
    Call(book.get(), u"SaveAs", DISPATCH_METHOD, {Variant(path)});
    ComPtr<IUnknown> active;
    EXPECT_EQ(S_OK, GetActiveObject(CLSID_ExcelApplication, nullptr, active.put()));
  }
  ComPtr<IUnknown> active;
  EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_ExcelApplication, nullptr, active.put()));
  ComPtr<IRunningObjectTable> rot;
  ASSERT_EQ(S_OK, GetRunningObjectTable(0, rot.put()));
  ComPtr<IMoniker> name;
  ASSERT_EQ(S_OK, CreateFileMoniker(path.c_str(), name.put()));
  EXPECT_EQ(S_FALSE, rot->IsRunning(name.get()));
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
  EXPECT_TRUE(ListRunningBooks().empty());
}

}  // namespace
}  // namespace folio::office
