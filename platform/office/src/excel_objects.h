// The automation objects of "Excel.Application" (excel_automation.h): their
// dispatch interfaces, the state the objects of one application share, and
// the objects.
#pragma once

#include <memory>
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
  virtual HRESULT get_Workbooks(IDispatch** workbooks) = 0;
  virtual HRESULT get_Worksheets(VARIANT index, IDispatch** result) = 0;
  virtual HRESULT Quit() = 0;
};

struct ExcelWorkbooksDisp : IDispatch {
  FOLIO_IID("6F3A2C73-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT Open(BSTR filename, IDispatch** workbook) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
};

struct ExcelWorkbookDisp : IDispatch {
  FOLIO_IID("6F3A2C74-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_Worksheets(VARIANT index, IDispatch** result) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT Close(VARIANT saveChanges) = 0;
};

struct ExcelSheetsDisp : IDispatch {
  FOLIO_IID("6F3A2C75-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_Item(VARIANT index, IDispatch** sheet) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
};

struct ExcelWorksheetDisp : IDispatch {
  FOLIO_IID("6F3A2C76-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
};

struct ExcelRangeDisp : IDispatch {
  FOLIO_IID("6F3A2C77-5D4B-4E8A-9B1C-2E7D4A90C315");
  virtual HRESULT get_Value(VARIANT* value) = 0;
  virtual HRESULT get_Text(VARIANT* text) = 0;
  virtual HRESULT get_NumberFormat(VARIANT* format) = 0;
  virtual HRESULT get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) = 0;
};

// A book the application has open.
struct OpenBook {
  std::unique_ptr<Book> book;
  std::u16string name;  // the file's name, without its folder
  bool open = true;
};

// What every object of one application shares: whether it still runs,
// its settings, and its open books.
struct ExcelState {
  bool running = true;
  LONG automationSecurity = 1;
  bool visible = false;
  std::vector<std::shared_ptr<OpenBook>> books;
};

// The application object (the class's instance).
HRESULT CreateExcelApplication(REFIID riid, void** ppv);

}  // namespace folio::office
