// The grid's client of the spreadsheet program ("Excel.Application") for
// the exports: late-bound calls by member name, one run's objects
// (application, workbooks, workbook, sheet, range, page set-up), the
// identifiers of the members set once per cell looked up once, and every
// failure told in a message box without owner (captioned "Excel Error")
// after the progress dialog has been told the run ended.
//
// One object serves one run, on the thread that made it (which has
// initialised COM). It never closes books or quits the program by itself:
// callers call Quit.
#pragma once

#include <initializer_list>
#include <string>

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/export/automation_calls.h"

namespace folio::grid {

// The A1 address of a cell (0-based row and column): "A1", "Z3", "AA1",
// "XFD1048576". The Viroza wrapper writes its addresses with it too.
std::u16string ExportCellAddress(int row, int column);

class CPaxelExcel final : public CSpreadsheetClient {
 public:
  CPaxelExcel();
  ~CPaxelExcel() override;

  // ---- Life and support ---------------------------------------------------
  HRESULT SetFileName(const WCHAR* fileName);
  // 1 when the program is installed; else 0, after a box when showMessage.
  int IsInstalled(int showMessage);
  // S_OK for version 12 or later, E_FAIL for older (a new instance asked).
  HRESULT IsVersion12OrLater();
  // S_OK when the held program is version "8.0".
  HRESULT IsVersion97();
  // Mode 0: a new program and book; 1: the running program (or a new one),
  // shown; 2: the program holding the file, or a new one opening it. Each
  // prepares a sheet for the run.
  HRESULT Open(int mode, int visible);
  // 0 when a running program has the file open for writing (it is held
  // then), 1 when none has, or a failure's code.
  HRESULT AttachToOpenWorkbook();

  // ---- Books and sheets -----------------------------------------------------
  HRESULT GetWorkbooks();
  HRESULT GetWorksheets();
  HRESULT OpenWorkbook();
  HRESULT AddWorkbook();
  HRESULT AddWorksheet();
  HRESULT AddWorksheetAfterActive();
  HRESULT ShowApplication();
  HRESULT GetPageSetup();
  HRESULT SetTopMargin(int points);
  HRESULT SetRightMargin(int points);
  HRESULT SetBottomMargin(int points);
  HRESULT SetLeftMargin(int points);
  HRESULT SetOrientation(int orientation);
  HRESULT PrintOut();
  HRESULT SetSaved(int saved);
  HRESULT CloseWorkbooks();
  HRESULT Quit() override;

  // ---- Saving -------------------------------------------------------------
  HRESULT SaveAsExcel8(const WCHAR* file, const WCHAR* writeReservePassword, const WCHAR* password);
  HRESULT SaveAs(const WCHAR* file, const WCHAR* writeReservePassword, const WCHAR* password);
  HRESULT Save(const WCHAR* file);
  HRESULT SaveAsDbf(const WCHAR* file, const WCHAR* kind);
  HRESULT CloseWorkbooksQuietly();

  // ---- Ranges ---------------------------------------------------------------
  HRESULT SetDecimalFormat(int decimals);

  // What the run holds (for the callers' checks and the tests).
  IDispatch* Application() const { return m_application; }

 private:
  // The number format text of SetDecimalFormat.
  friend std::u16string DecimalFormatText(int decimals);

  HRESULT NewInstance();
  HRESULT SaveWith(const char16_t* lookupName, IDispatch* lookupOn, const WCHAR* file, const VARIANT& format,
                   const WCHAR* writeReservePassword, const WCHAR* password);
  HRESULT GetCollection(const char16_t* name, Labels labels, IDispatch** into);
  HRESULT Margin(const char16_t* name, const char16_t* label, int points);

  IDispatch* m_pageSetup = nullptr;
  BSTR m_fileName = nullptr;
  int m_workbookOpen = 0;
  IDispatch* m_application = nullptr;
  IDispatch* m_workbooks = nullptr;
  IDispatch* m_workbook = nullptr;
};

// "#,##0" and, for a count above 0, "." and that many zeros; the trim flag
// of a decimal count is cleared first.
std::u16string DecimalFormatText(int decimals);

}  // namespace folio::grid
