// The automation objects of "Excel.Application" (excel_automation.h): their
// dispatch interfaces, the state the objects of one application share, and
// the objects.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "com/com.h"
#include "office/book.h"
#include "office/excel_automation.h"

namespace folio::office {

struct ExcelApplicationDisp : IDispatch {
  FOLIO_IID("6F3A2C72-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_AutomationSecurity(LONG* value) = 0;
  virtual HRESULT put_AutomationSecurity(LONG value) = 0;
  virtual HRESULT get_Visible(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Visible(VARIANT_BOOL value) = 0;
  virtual HRESULT get_DisplayAlerts(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_DisplayAlerts(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Version(BSTR* version) = 0;
  virtual HRESULT get_Workbooks(IDispatch** workbooks) = 0;
  virtual HRESULT get_Worksheets(VARIANT index, IDispatch** result) = 0;
  virtual HRESULT get_ActiveSheet(IDispatch** sheet) = 0;
  virtual HRESULT Quit() = 0;
  virtual HRESULT get_ActiveWorkbook(IDispatch** workbook) = 0;
  virtual HRESULT get_Application(IDispatch** application) = 0;
};

struct ExcelWorkbooksDisp : IDispatch {
  FOLIO_IID("6F3A2C73-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT Open(BSTR filename, VARIANT updateLinks, VARIANT readOnly, IDispatch** workbook) = 0;
  virtual HRESULT Add(VARIANT templ, IDispatch** workbook) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT get_Item(VARIANT index, IDispatch** workbook) = 0;
};

struct ExcelWorkbookDisp : IDispatch {
  FOLIO_IID("6F3A2C74-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_Worksheets(VARIANT index, IDispatch** result) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_FullName(BSTR* name) = 0;
  virtual HRESULT get_ReadOnly(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_Saved(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Saved(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Parent(IDispatch** application) = 0;
  virtual HRESULT Close(VARIANT saveChanges) = 0;
  virtual HRESULT Save() = 0;
  virtual HRESULT SaveAs(VARIANT filename, VARIANT fileFormat, VARIANT password, VARIANT writeResPassword) = 0;
};

struct ExcelSheetsDisp : IDispatch {
  FOLIO_IID("6F3A2C75-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_Item(VARIANT index, IDispatch** sheet) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Add(VARIANT before, VARIANT after, VARIANT count, VARIANT type, IDispatch** sheet) = 0;
};

struct ExcelWorksheetDisp : IDispatch {
  FOLIO_IID("6F3A2C76-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_PageSetup(IDispatch** pageSetup) = 0;
  virtual HRESULT get_Parent(IDispatch** workbook) = 0;
  virtual HRESULT PrintOut() = 0;
  virtual HRESULT Paste(VARIANT destination, VARIANT link) = 0;
  virtual HRESULT SaveAs(VARIANT filename, VARIANT fileFormat, VARIANT password, VARIANT writeResPassword) = 0;
};

struct ExcelRangeDisp : IDispatch {
  FOLIO_IID("6F3A2C77-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_Value(VARIANT* value) = 0;
  virtual HRESULT put_Value(VARIANT value) = 0;
  virtual HRESULT get_Text(VARIANT* text) = 0;
  virtual HRESULT get_NumberFormat(VARIANT* format) = 0;
  virtual HRESULT put_NumberFormat(VARIANT format) = 0;
  virtual HRESULT get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) = 0;
  virtual HRESULT Merge(VARIANT across) = 0;
  virtual HRESULT get_MergeCells(VARIANT* merged) = 0;
  virtual HRESULT Select() = 0;
  virtual HRESULT get_ColumnWidth(VARIANT* width) = 0;
  virtual HRESULT put_ColumnWidth(VARIANT width) = 0;
  virtual HRESULT get_RowHeight(VARIANT* height) = 0;
  virtual HRESULT put_RowHeight(VARIANT height) = 0;
  virtual HRESULT get_HorizontalAlignment(VARIANT* align) = 0;
  virtual HRESULT put_HorizontalAlignment(VARIANT align) = 0;
  virtual HRESULT get_VerticalAlignment(VARIANT* align) = 0;
  virtual HRESULT put_VerticalAlignment(VARIANT align) = 0;
  virtual HRESULT get_Interior(IDispatch** interior) = 0;
  virtual HRESULT get_Font(IDispatch** font) = 0;
  virtual HRESULT get_Borders(VARIANT index, IDispatch** borders) = 0;
};

// Interior, Font and Borders of a range: each sets its part of the style
// of every cell of the range.
struct ExcelLookDisp : IDispatch {
  FOLIO_IID("6F3A2C78-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_Color(VARIANT* color) = 0;
  virtual HRESULT put_Color(VARIANT color) = 0;
  virtual HRESULT get_Name(VARIANT* name) = 0;
  virtual HRESULT put_Name(VARIANT name) = 0;
  virtual HRESULT get_Size(VARIANT* size) = 0;
  virtual HRESULT put_Size(VARIANT size) = 0;
  virtual HRESULT get_Bold(VARIANT* bold) = 0;
  virtual HRESULT put_Bold(VARIANT bold) = 0;
  virtual HRESULT get_Italic(VARIANT* italic) = 0;
  virtual HRESULT put_Italic(VARIANT italic) = 0;
  virtual HRESULT get_Underline(VARIANT* underline) = 0;
  virtual HRESULT put_Underline(VARIANT underline) = 0;
  virtual HRESULT get_LineStyle(VARIANT* style) = 0;
  virtual HRESULT put_LineStyle(VARIANT style) = 0;
};

struct ExcelPageSetupDisp : IDispatch {
  FOLIO_IID("6F3A2C79-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_TopMargin(double* points) = 0;
  virtual HRESULT put_TopMargin(double points) = 0;
  virtual HRESULT get_RightMargin(double* points) = 0;
  virtual HRESULT put_RightMargin(double points) = 0;
  virtual HRESULT get_BottomMargin(double* points) = 0;
  virtual HRESULT put_BottomMargin(double points) = 0;
  virtual HRESULT get_LeftMargin(double* points) = 0;
  virtual HRESULT put_LeftMargin(double points) = 0;
  virtual HRESULT get_Orientation(LONG* orientation) = 0;
  virtual HRESULT put_Orientation(LONG orientation) = 0;
};

// A book the application has open.
struct OpenBook {
  std::unique_ptr<Book> book;
  std::u16string name;      // the file's name without its folder, or "Book1" before the first save
  std::u16string fullName;  // the path it was opened from or saved to; empty before the first save
  int activeSheet = 0;
  bool open = true;
  bool saved = true;
  bool readOnly = false;
  DWORD runningCookie = 0;  // its entry in the running object table
  HANDLE file = nullptr;    // the handle that holds its file against writers
};

// What every object of one application shares: whether it still runs,
// its settings, and its open books. Every call on any of its objects holds
// the lock: the objects may be called from any thread. The program lives
// while any of its objects is held, or while it is visible (the user has
// it then), or until Quit; it ends as a program ends: its books leave the
// running object table and let go of their files unsaved.
// Which program an application is.
enum class SpreadsheetProgram { kExcel, kViroza, kHCell, kCalc };

struct ExcelState {
  ~ExcelState();
  SpreadsheetProgram program = SpreadsheetProgram::kExcel;
  DWORD markerCookie = 0;  // Viroza and HCell: the "!HVirozaObject.<n>" entry
  std::recursive_mutex lock;
  bool running = true;
  LONG automationSecurity = 1;
  bool visible = false;
  bool displayAlerts = true;
  std::u16string version;
  int number = 0;          // 1 for the first application of the process, and so on
  int booksAdded = 0;      // for the names "Book1", "Book2", ...
  DWORD runningCookie = 0;  // the application's entry as the active object of its class
  std::vector<std::shared_ptr<OpenBook>> books;
  std::shared_ptr<OpenBook> active;
};

// The application object (the class's instance).
HRESULT CreateExcelApplication(REFIID riid, void** ppv);
// A Viroza or HCell application: a new instance with its active book. A
// Calc one: a new instance without books, found by nobody.
HRESULT CreateOtherSpreadsheetApplication(SpreadsheetProgram program, REFIID riid, void** ppv);
// Calc's service manager ("com.sun.star.ServiceManager").
HRESULT CreateCalcServiceManager(REFIID riid, void** ppv);
// The workbook class ("Excel.Sheet.8"): a new application, hidden, with a
// new book; the book's object.
HRESULT CreateExcelWorkbook(REFIID riid, void** ppv);

// The applications that run now (for the host's list at a page's end).
std::vector<std::shared_ptr<ExcelState>> RunningApplications();
// The module's ListRunningBooks and SaveRunningBooks (excel_automation.h),
// which the loader calls once the module is loaded.
std::vector<RunningBook> ListOpenBooks();
bool SaveOpenBooks(const std::string& folder, std::vector<std::string>* written, std::string* error);

}  // namespace folio::office
