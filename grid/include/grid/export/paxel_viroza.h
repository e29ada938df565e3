// The grid's client of the other two spreadsheet programs, Viroza
// ("Viroza.Application") and HCell ("HCell.Application"), for the Viroza
// export: the Excel wrapper's call pattern and sheet operations (shared),
// its own way of starting or finding the program, its own book members,
// and its failures captioned "Viroza Error".
//
// One object serves one run, on the thread that made it. It never quits
// the program by itself: callers call Quit.
#pragma once

#include <string_view>

#include "grid/export/automation_calls.h"
#include "core/types.h"
#include "core/windef.h"

namespace folio::grid {

// Whether `needle` occurs in `haystack`, case counted; an empty needle is
// in every text.
int TxtContainsA(std::string_view needle, std::string_view haystack);

class CPaxelVirozaEx : public CSpreadsheetClient {
 public:
  CPaxelVirozaEx();
  ~CPaxelVirozaEx() override;

  HRESULT SetFileName(const WCHAR* fileName);
  // Product 2 drives HCell, any other Viroza. Mode 0: a new program with
  // its active book and sheet; mode 2: the program that holds the file (a
  // new sheet in its book), or a new one opening the file (a new sheet) or,
  // when that fails, a new sheet of its own book.
  HRESULT Open(int mode, int visible, int product);
  // The running program whose running-object entry carries the marker
  // "!HVirozaObject.": 0 when found (its Application held), 1 when none
  // runs.
  HRESULT AttachRunningApplication();

  HRESULT ShowApplication();
  HRESULT GetWorkbooks();
  HRESULT GetActiveWorkbook();
  HRESULT GetActiveSheet();
  HRESULT GetWorksheets();
  HRESULT OpenWorkbook();
  HRESULT AddWorksheet();
  HRESULT AddWorksheetAfterActive();
  HRESULT SaveAs(const WCHAR* path);
  // Save when the file exists, else SaveAs to the path.
  HRESULT Save(const WCHAR* path);
  HRESULT SetSaved(int saved);
  // Closes the books when this wrapper opened a file.
  HRESULT CloseWorkbooks();
  HRESULT Quit() override;

  IDispatch* Application() const { return m_application; }

 private:
  HRESULT NewInstance(const CLSID& clsid);
  // A read of the application that keeps an object only (a non-object
  // result is kept as nothing and is no failure).
  HRESULT ReadObject(const char16_t* name, Labels labels, IDispatch** into);

  BSTR m_fileName = nullptr;
  int m_workbookOpen = 0;
  IDispatch* m_application = nullptr;
  IDispatch* m_workbooks = nullptr;
  IDispatch* m_workbook = nullptr;
  IDispatch* m_worksheets = nullptr;
};

}  // namespace folio::grid
