// "Excel.Application": the object model driven by name through IDispatch
// as components drive the program, and the texts cells show.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "book_listing.h"
#include "com/com.h"
#include "core/safearray.h"
#include "office/display_text.h"
#include "office/excel_automation.h"
#include "net/running_objects.h"
#include "test_support.h"

#include <fstream>
#include <sstream>

namespace folio::office {
namespace {

using com::ComPtr;
using core::Variant;
using testing::FixturePath;

TEST(DisplayText, NumbersUnderTheFormatsTheProgramsShowThem) {
  struct Case {
    double value;
    const char16_t* format;
    const char16_t* shown;
  };
  const Case cases[] = {
      {1234.5, u"General", u"1234.5"},
      {1234.5, u"0", u"1235"},
      {1234.5, u"0.00", u"1234.50"},
      {1234.5, u"#,##0.00", u"1,234.50"},
      {1234.5, u"0%", u"123450%"},
      {1234.5, u"0.00E+00", u"1.23E+03"},
      {1234.5, u"@", u"1234.5"},
      {1234.5, u"yyyy-mm-dd", u"1903-05-18"},
      {1234.5, u"h:mm AM/PM", u"12:00 PM"},
      {1234.5, u"#,##0;(#,##0);\"zero\"", u"1,235"},
      {-1234.5, u"#,##0;(#,##0);\"zero\"", u"(1,235)"},
      {0, u"#,##0;(#,##0);\"zero\"", u"zero"},
      {-1234.5, u"0.0", u"-1234.5"},
      {0.5, u"#.00", u".50"},
      {0.125, u"0.0%", u"12.5%"},
      {1.005, u"0.00", u"1.01"},
      {40238.75, u"yyyy-mm-dd hh:mm:ss", u"2010-03-01 18:00:00"},
      {40238, u"d mmm yyyy, dddd", u"1 Mar 2010, Monday"},
      {1.5, u"[h]:mm", u"36:00"},
      {12345678, u"#,##0,", u"12,346"},
      {12.5, u"\"$\"#,##0.00_);(\"$\"#,##0.00)", u"$12.50 "},
      {123456789012.0, u"General", u"1.23457E+11"},
      {0.1 + 0.2, u"General", u"0.3"},
      {12345, u"000-00", u"123-45"},
      {5, u"[>3]\"big\";\"small\"", u"big"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(c.shown), FormatNumber(c.value, c.format))
        << c.value << " under " << core::Utf16ToUtf8(c.format);
  EXPECT_EQ(u"(text)", FormatText(u"text", u"0;-0;0;\"(\"@\")\""));
  EXPECT_EQ(u"text!", FormatText(u"text", u"[Blue]@\\!"));
  EXPECT_EQ(u"plain", FormatText(u"plain", u"0.00"));
}

class Automation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, RegisterAutomationClasses());
    CLSID clsid{};
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"Excel.Application", &clsid));
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                     reinterpret_cast<void**>(app.put())));
  }
  void TearDown() override {
    HRESULT ignored = S_OK;
    Call(app.get(), u"Quit", DISPATCH_METHOD, {}, &ignored);
  }
  // A member by name, as the data set's DispatchInvoke calls it.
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
  static ComPtr<IDispatch> Object(const Variant& v) {
    EXPECT_EQ(VT_DISPATCH, v.vt);
    return ComPtr<IDispatch>(v.vt == VT_DISPATCH ? v.pdispVal : nullptr);
  }
  ComPtr<IDispatch> Open(const std::string& fixture) {
    ComPtr<IDispatch> books = Object(Call(app.get(), u"Workbooks", DISPATCH_PROPERTYGET));
    return Object(Call(books.get(), u"Open", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(FixturePath(fixture)))}));
  }
  ComPtr<IDispatch> Cell(IDispatch* sheet, std::u16string_view reference) {
    return Object(Call(sheet, u"Range", DISPATCH_PROPERTYGET, {Variant(reference)}));
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  ComPtr<IDispatch> app;
};

TEST_F(Automation, TheProgramIsALocalServerAndTheThreadKeepsItsApartment) {
  // The page's thread is single-threaded: asking for a multithreaded
  // apartment there is refused, and the program works all the same.
  EXPECT_EQ(RPC_E_CHANGED_MODE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  EXPECT_EQ(1, Call(app.get(), u"AutomationSecurity", DISPATCH_PROPERTYGET).lVal);
  Call(app.get(), u"AutomationSecurity", DISPATCH_PROPERTYPUT, {Variant(3)});
  EXPECT_EQ(3, Call(app.get(), u"AutomationSecurity", DISPATCH_PROPERTYGET).lVal);
  Call(app.get(), u"Visible", DISPATCH_PROPERTYPUT, {Variant(false)});
  EXPECT_EQ(VARIANT_FALSE, Call(app.get(), u"Visible", DISPATCH_PROPERTYGET).boolVal);
}

TEST_F(Automation, BooksOfBothFormatsSheetsByIndexAndNameAndCells) {
  for (const char* fixture : {"peers.xls", "peers_openpyxl.xlsx"}) {
    SCOPED_TRACE(fixture);
    ComPtr<IDispatch> book = Open(fixture);
    ComPtr<IDispatch> first = Object(Call(book.get(), u"Worksheets", DISPATCH_PROPERTYGET, {Variant(1)}));
    EXPECT_EQ(u"Data", core::BstrView(Call(first.get(), u"Name", DISPATCH_PROPERTYGET).bstrVal));
    ComPtr<IDispatch> byName = Object(Call(book.get(), u"Worksheets", DISPATCH_PROPERTYGET, {Variant(u"매출")}));
    EXPECT_EQ(u"매출", core::BstrView(Call(byName.get(), u"Name", DISPATCH_PROPERTYGET).bstrVal));
    HRESULT hr = S_OK;
    Call(book.get(), u"Worksheets", DISPATCH_PROPERTYGET, {Variant(3)}, &hr);
    EXPECT_EQ(DISP_E_BADINDEX, hr);
    Call(book.get(), u"Worksheets", DISPATCH_PROPERTYGET, {Variant(u"Missing")}, &hr);
    EXPECT_EQ(DISP_E_BADINDEX, hr);
    ComPtr<IDispatch> sheets = Object(Call(app.get(), u"Worksheets", DISPATCH_PROPERTYGET));
    EXPECT_EQ(2, Call(sheets.get(), u"Count", DISPATCH_PROPERTYGET).lVal);

    struct Expect {
      const char16_t* ref;
      VARTYPE vt;
      const char16_t* text;
      const char16_t* format;
    };
    const bool xls = std::string(fixture).ends_with(".xls");
    const Expect cells[] = {
        {u"B2:B2", VT_R8, u"12.5", u"General"},
        {u"C2:C2", VT_DATE, u"2010-03-01", u"yyyy-mm-dd"},
        {u"A2", VT_BSTR, u"서울", u"General"},
        {u"D3:D3", VT_BOOL, u"TRUE", u"General"},
        {u"E7", VT_R8, xls ? u"1234.5" : u"1,234.50", xls ? u"General" : u"#,##0.00"},
        {u"A5", VT_EMPTY, u"", u"General"},
    };
    for (const Expect& e : cells) {
      SCOPED_TRACE(core::Utf16ToUtf8(e.ref));
      ComPtr<IDispatch> range = Cell(first.get(), e.ref);
      EXPECT_EQ(e.vt, Call(range.get(), u"Value", DISPATCH_PROPERTYGET).vt);
      EXPECT_EQ(e.text, core::BstrView(Call(range.get(), u"Text", DISPATCH_PROPERTYGET).bstrVal));
      EXPECT_EQ(e.format, core::BstrView(Call(range.get(), u"NumberFormat", DISPATCH_PROPERTYGET).bstrVal));
    }
    ComPtr<IDispatch> date = Cell(first.get(), u"C2");
    EXPECT_EQ(40238.0, Call(date.get(), u"Value", DISPATCH_PROPERTYGET).date);
    // An error value.
    ComPtr<IDispatch> error = Cell(first.get(), u"A8");
    Variant value = Call(error.get(), u"Value", DISPATCH_PROPERTYGET);
    EXPECT_EQ(VT_ERROR, value.vt);
    EXPECT_EQ(static_cast<SCODE>(0x800A07D7), value.scode);
    EXPECT_EQ(u"#DIV/0!", core::BstrView(Call(error.get(), u"Text", DISPATCH_PROPERTYGET).bstrVal));
    Call(book.get(), u"Close", DISPATCH_METHOD, {Variant(false)});
    Call(first.get(), u"Name", DISPATCH_PROPERTYGET, {}, &hr);
    EXPECT_EQ(RPC_E_DISCONNECTED, hr);
  }
}

TEST_F(Automation, PercentsGeneralAndFormulaResultsOfABookOfAnotherProgram) {
  // libxlsxwriter keeps each formula's result with it.
  const std::string path = home.dir() + "/formulas.xlsx";
  lxw_workbook* writer = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(writer, "Sheet1");
  lxw_format* tenths = workbook_add_format(writer);
  format_set_num_format(tenths, "0.0%");
  lxw_format* whole = workbook_add_format(writer);
  format_set_num_format(whole, "0%");
  worksheet_write_number(sheet, 0, 0, 0.125, tenths);
  worksheet_write_formula_num(sheet, 1, 0, "=A1*2", whole, 0.25);
  worksheet_write_formula_num(sheet, 2, 0, "=A1*80", nullptr, 10);
  worksheet_write_boolean(sheet, 3, 0, 0, nullptr);
  // The General format as some programs write it: a number all the same.
  lxw_format* general = workbook_add_format(writer);
  format_set_num_format(general, "GENERAL");
  worksheet_write_number(sheet, 4, 0, 100, general);
  ASSERT_EQ(LXW_NO_ERROR, workbook_close(writer));

  ComPtr<IDispatch> books = Object(Call(app.get(), u"Workbooks", DISPATCH_PROPERTYGET));
  ComPtr<IDispatch> book = Object(Call(books.get(), u"Open", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(path))}));
  ComPtr<IDispatch> first = Object(Call(book.get(), u"Worksheets", DISPATCH_PROPERTYGET, {Variant(u"sheet1")}));
  struct Expect {
    const char16_t* ref;
    double value;
    const char16_t* text;
    const char16_t* format;
  };
  const Expect cells[] = {
      {u"A1", 0.125, u"12.5%", u"0.0%"},
      {u"A2", 0.25, u"25%", u"0%"},
      {u"A3", 10, u"10", u"General"},
      {u"A5", 100, u"100", u"GENERAL"},
  };
  for (const Expect& e : cells) {
    SCOPED_TRACE(core::Utf16ToUtf8(e.ref));
    ComPtr<IDispatch> range = Cell(first.get(), e.ref);
    Variant value = Call(range.get(), u"Value", DISPATCH_PROPERTYGET);
    EXPECT_EQ(VT_R8, value.vt);
    EXPECT_EQ(e.value, value.dblVal);
    EXPECT_EQ(e.text, core::BstrView(Call(range.get(), u"Text", DISPATCH_PROPERTYGET).bstrVal));
    EXPECT_EQ(e.format, core::BstrView(Call(range.get(), u"NumberFormat", DISPATCH_PROPERTYGET).bstrVal));
  }
  ComPtr<IDispatch> boolean = Cell(first.get(), u"A4");
  Variant value = Call(boolean.get(), u"Value", DISPATCH_PROPERTYGET);
  EXPECT_EQ(VT_BOOL, value.vt);
  EXPECT_EQ(VARIANT_FALSE, value.boolVal);
  EXPECT_EQ(u"FALSE", core::BstrView(Call(boolean.get(), u"Text", DISPATCH_PROPERTYGET).bstrVal));
}

TEST_F(Automation, OneIdentifierServesEveryObjectThatHasTheMember) {
  ComPtr<IDispatch> book = Open("peers_openpyxl.xlsx");
  ComPtr<IDispatch> sheet = Object(Call(book.get(), u"Worksheets", DISPATCH_PROPERTYGET, {Variant(1)}));
  ComPtr<IDispatch> a = Cell(sheet.get(), u"B2");
  ComPtr<IDispatch> b = Cell(sheet.get(), u"B3");
  DISPID value = DISPID_UNKNOWN, range = DISPID_UNKNOWN;
  ASSERT_EQ(S_OK, com::GetDispId(a.get(), u"Value", &value));
  ASSERT_EQ(S_OK, com::GetDispId(a.get(), u"Range", &range));
  Variant got;
  ASSERT_EQ(S_OK, com::GetProperty(b.get(), value, &got));
  EXPECT_EQ(3.0, got.dblVal);
  // The Range identifier of a range, used on the worksheet.
  com::DispArgs where{Variant(u"A2:B3")};
  Variant area;
  ASSERT_EQ(S_OK, com::GetProperty(sheet.get(), range, &area, &where));
  Variant values = Call(area.pdispVal, u"Value", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_ARRAY | VT_VARIANT, values.vt);
  LONG index[2] = {2, 2};
  Variant cell;
  ASSERT_EQ(S_OK, SafeArrayGetElement(values.parray, index, &cell));
  EXPECT_EQ(3.0, cell.dblVal);
  EXPECT_EQ(VT_NULL, Call(area.pdispVal, u"Text", DISPATCH_PROPERTYGET).vt);  // the cells differ
  // A range's Range counts from its first cell.
  ComPtr<IDispatch> inner = Object(Call(area.pdispVal, u"Range", DISPATCH_PROPERTYGET, {Variant(u"B2")}));
  EXPECT_EQ(3.0, Call(inner.get(), u"Value", DISPATCH_PROPERTYGET).dblVal);
}

TEST_F(Automation, CallsAfterQuitFailAsOnAProgramThatHasEnded) {
  ComPtr<IDispatch> book = Open("peers.xls");
  ComPtr<IDispatch> sheet = Object(Call(book.get(), u"Worksheets", DISPATCH_PROPERTYGET, {Variant(1)}));
  Call(app.get(), u"Quit", DISPATCH_METHOD);
  HRESULT hr = S_OK;
  Call(sheet.get(), u"Range", DISPATCH_PROPERTYGET, {Variant(u"A1")}, &hr);
  EXPECT_EQ(static_cast<HRESULT>(0x800706BA), hr);
  Call(app.get(), u"Visible", DISPATCH_PROPERTYGET, {}, &hr);
  EXPECT_EQ(static_cast<HRESULT>(0x800706BA), hr);
  // A book that does not read fails with the reader's reason.
  ComPtr<IDispatch> other;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ExcelApplication, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                   reinterpret_cast<void**>(other.put())));
  ComPtr<IDispatch> books = Object(Call(other.get(), u"Workbooks", DISPATCH_PROPERTYGET));
  Call(books.get(), u"Open", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(FixturePath("make_fixtures.py")))}, &hr);
  EXPECT_EQ(E_FAIL, hr);
  Call(other.get(), u"Quit", DISPATCH_METHOD);
}

}  // namespace
}  // namespace folio::office

namespace folio::office {
namespace {

// "Viroza.Application" and "HCell.Application": a new instance with its
// active book and sheet, found in the running object table by its marker,
// saving .xlsx by that extension and .xls books under any other name.
class OtherPrograms : public Automation {
 protected:
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

TEST_F(OtherPrograms, ANewInstanceHasItsBookAndIsFoundByItsMarker) {
  for (const char16_t* progId : {u"Viroza.Application", u"HCell.Application"}) {
    SCOPED_TRACE(core::Utf16ToUtf8(progId));
    CLSID clsid{};
    ASSERT_EQ(S_OK, CLSIDFromProgID(progId, &clsid));
    ComPtr<IDispatch> program;
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                     reinterpret_cast<void**>(program.put())));
    ComPtr<IDispatch> book = Object(Call(program.get(), u"ActiveWorkBook", DISPATCH_PROPERTYGET));
    ComPtr<IDispatch> sheet = Object(Call(program.get(), u"ActiveSheet", DISPATCH_PROPERTYGET));
    EXPECT_EQ(u"Sheet1", core::BstrView(Call(sheet.get(), u"Name", DISPATCH_PROPERTYGET).bstrVal));
    Call(Cell(sheet.get(), u"A1").get(), u"Value", DISPATCH_PROPERTYPUT, {Variant(u"12")});

    // Its entry in the running object table: "!HVirozaObject.<n>", whose
    // Application is the program.
    ComPtr<IRunningObjectTable> table;
    ASSERT_EQ(S_OK, GetRunningObjectTable(0, table.put()));
    ComPtr<IEnumMoniker> list;
    ASSERT_EQ(S_OK, table->EnumRunning(list.put()));
    int markers = 0;
    for (ComPtr<IMoniker> moniker; list->Next(1, moniker.put(), nullptr) == S_OK;) {
      ComPtr<IBindCtx> context;
      CreateBindCtx(0, context.put());
      LPOLESTR name = nullptr;
      if (FAILED(moniker->GetDisplayName(context.get(), nullptr, &name)) || !name) continue;
      const std::u16string display(name);
      CoTaskMemFree(name);
      if (display.find(u"!HVirozaObject.") == std::u16string::npos) continue;
      ++markers;
      ComPtr<IUnknown> object;
      ASSERT_EQ(S_OK, table->GetObject(moniker.get(), object.put()));
      ComPtr<IDispatch> found;
      ASSERT_EQ(S_OK, object->QueryInterface(IDispatch::iid, found.put_void()));
      ComPtr<IDispatch> application = Object(Call(found.get(), u"Application", DISPATCH_PROPERTYGET));
      ComPtr<IDispatch> active = Object(Call(application.get(), u"ActiveSheet", DISPATCH_PROPERTYGET));
      EXPECT_EQ(u"12", core::BstrView(Call(Cell(active.get(), u"A1").get(), u"Text", DISPATCH_PROPERTYGET).bstrVal));
    }
    EXPECT_EQ(markers, 1);

    // Saved with the path only: the .xls writer's book under ".nxl".
    const std::string nxl = home.dir() + "/book.nxl", xlsx = home.dir() + "/book.xlsx";
    Call(book.get(), u"SaveAs", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(nxl))});
    Call(book.get(), u"SaveAs", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(xlsx))});
    EXPECT_EQ(Bytes(nxl).substr(0, 4), "\xD0\xCF\x11\xE0");
    EXPECT_EQ(Bytes(xlsx).substr(0, 2), "PK");
    Call(program.get(), u"Quit", DISPATCH_METHOD);
    // Quit takes it out of the table.
    ASSERT_EQ(S_OK, table->EnumRunning(list.put()));
    for (ComPtr<IMoniker> moniker; list->Next(1, moniker.put(), nullptr) == S_OK;) {
      ComPtr<IBindCtx> context;
      CreateBindCtx(0, context.put());
      LPOLESTR name = nullptr;
      if (SUCCEEDED(moniker->GetDisplayName(context.get(), nullptr, &name)) && name) {
        EXPECT_EQ(std::u16string(name).find(u"!HVirozaObject."), std::u16string::npos);
        CoTaskMemFree(name);
      }
    }
  }
}

// Calc: the service manager makes the desktop, which opens the book of a
// file: URL in a new instance of its own, shown; the manager and the
// desktop refuse what they do not know.
TEST_F(OtherPrograms, CalcOpensABookFromItsUrl) {
  const std::string path = home.dir() + "/a b#1.xlsx";
  {
    ComPtr<IDispatch> book = Object(Call(Object(Call(app.get(), u"Workbooks", DISPATCH_PROPERTYGET)).get(), u"Add",
                                         DISPATCH_METHOD));
    Call(book.get(), u"SaveAs", DISPATCH_METHOD, {Variant(core::Utf8ToUtf16(path))});
    Call(book.get(), u"Close", DISPATCH_METHOD);
  }
  CLSID clsid{};
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"com.sun.star.ServiceManager", &clsid));
  ComPtr<IDispatch> manager;
  ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                   reinterpret_cast<void**>(manager.put())));
  HRESULT hr = S_OK;
  Call(manager.get(), u"createInstance", DISPATCH_METHOD, {Variant(u"com.sun.star.frame.Other")}, &hr);
  EXPECT_TRUE(FAILED(hr));
  ComPtr<IDispatch> desktop =
      Object(Call(manager.get(), u"createInstance", DISPATCH_METHOD, {Variant(u"com.sun.star.frame.Desktop")}));
  SAFEARRAY* none = SafeArrayCreateVector(VT_DISPATCH, 0, 0);
  Variant properties;
  properties.vt = VT_ARRAY | VT_DISPATCH;
  properties.parray = none;
  Call(desktop.get(), u"loadComponentFromURL", DISPATCH_METHOD,
       {Variant(u"http://example.test/a.xlsx"), Variant(u"_blank"), Variant(0), properties}, &hr);
  EXPECT_TRUE(FAILED(hr));
  ComPtr<IDispatch> book = Object(Call(desktop.get(), u"loadComponentFromURL", DISPATCH_METHOD,
                                       {Variant(u"file://" + core::Utf8ToUtf16(home.dir()) + u"/a%20b%231.xlsx"),
                                        Variant(u"_blank"), Variant(0), properties}));
  EXPECT_EQ(u"a b#1.xlsx", core::BstrView(Call(book.get(), u"Name", DISPATCH_PROPERTYGET).bstrVal));
  bool shown = false;
  for (const RunningBook& running : ListRunningBooks()) shown |= running.visible && running.name == u"a b#1.xlsx";
  EXPECT_TRUE(shown);
  Call(Object(Call(book.get(), u"Parent", DISPATCH_PROPERTYGET)).get(), u"Quit", DISPATCH_METHOD);
}

}  // namespace
}  // namespace folio::office
