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

namespace folio::grid {

// The A1 address of a cell (0-based row and column): "A1", "Z3", "AA1",
// "XFD1048576". The Viroza wrapper writes its addresses with it too.
std::u16string ExportCellAddress(int row, int column);

class CPaxelExcel {
 public:
  CPaxelExcel();
  ~CPaxelExcel();
  CPaxelExcel(const CPaxelExcel&) = delete;
  CPaxelExcel& operator=(const CPaxelExcel&) = delete;

  // ---- Life and support ---------------------------------------------------
  void SetProgressWindow(HWND window) { m_progressWindow = window; }
  // Tells the progress dialog (when there is one) that the run has ended.
  void NotifyProgress();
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
  HRESULT SetSheetName(const WCHAR* name);
  HRESULT ShowApplication();
  HRESULT GetPageSetup();
  HRESULT SetTopMargin(int points);
  HRESULT SetRightMargin(int points);
  HRESULT SetBottomMargin(int points);
  HRESULT SetLeftMargin(int points);
  HRESULT SetOrientation(int orientation);
  HRESULT PrintOut();
  // Pastes the clipboard at column A of a 0-based row.
  HRESULT PasteAt(int row);
  HRESULT SetSaved(int saved);
  HRESULT CloseWorkbooks();
  HRESULT Quit();

  // ---- Saving -------------------------------------------------------------
  HRESULT SaveAsExcel8(const WCHAR* file, const WCHAR* writeReservePassword, const WCHAR* password);
  HRESULT SaveAs(const WCHAR* file, const WCHAR* writeReservePassword, const WCHAR* password);
  HRESULT Save(const WCHAR* file);
  HRESULT SaveAsDbf(const WCHAR* file, const WCHAR* kind);
  HRESULT CloseWorkbooksQuietly();

  // ---- Ranges ---------------------------------------------------------------
  HRESULT SetRange(const WCHAR* cell1, const WCHAR* cell2, int merge);
  HRESULT SelectColumn(int column);
  HRESULT SelectCell(int row, int column);
  HRESULT SelectRange(int row1, int row2, int column1, int column2, int merge);
  HRESULT Select();
  HRESULT SetColumnWidth(int width);
  HRESULT SetHorizontalAlignment(int align);
  HRESULT SetVerticalAlignment(int align);
  HRESULT SetValue(const WCHAR* value);
  HRESULT SetNumberFormat(const WCHAR* format);
  HRESULT SetDecimalFormat(int decimals);
  HRESULT SetBorderLineStyle(int style);
  HRESULT SetInteriorColor(COLORREF color);
  HRESULT SetFontColor(COLORREF color);
  HRESULT SetBorderColor(COLORREF color);
  HRESULT SetFont(const WCHAR* face, int size, int bold, int italic, int underline);

  // What the run holds (for the callers' checks and the tests).
  IDispatch* Application() const { return m_application; }
  IDispatch* Sheet() const { return m_sheet; }

 private:
  // The number format text of SetDecimalFormat.
  friend std::u16string DecimalFormatText(int decimals);

  struct Labels {
    const char16_t* lookup;
    const char16_t* invoke;
  };
  // The identifier of a member: the cached one, or looked up (a failure
  // tells "Get DispID '<label>' failed with %08lx").
  HRESULT Lookup(IDispatch* object, const char16_t* name, DISPID* cache, const char16_t* label);
  // One call; `args` in their natural order (reversed here); a put passes
  // its value named DISPID_PROPERTYPUT.
  HRESULT Invoke(IDispatch* object, DISPID id, WORD kind, std::initializer_list<VARIANT> args, VARIANT* result,
                 LCID lcid = 0x0400, bool namedPut = false);
  // The common pattern: lookup, then Invoke with "IDispatch::Invoke(<label>)
  // failed with %08lx" on failure.
  HRESULT Call(IDispatch* object, const char16_t* name, DISPID* cache, WORD kind, std::initializer_list<VARIANT> args,
               VARIANT* result, Labels labels);
  // A result that must be an object, into *into (replacing what it held).
  HRESULT TakeObject(VARIANT& result, IDispatch** into, const char16_t* label);
  // NotifyProgress, then the box.
  void Fail(const std::u16string& text, const char16_t* caption = u"Excel Error", UINT style = 0);
  static std::u16string Code(HRESULT hr);
  HRESULT NewInstance();
  HRESULT PutNumber(IDispatch* object, const char16_t* name, DISPID* cache, LONG value, Labels labels);
  HRESULT SaveWith(const char16_t* lookupName, IDispatch* lookupOn, const WCHAR* file, const VARIANT& format,
                   const WCHAR* writeReservePassword, const WCHAR* password);
  HRESULT GetCollection(const char16_t* name, Labels labels, IDispatch** into);
  HRESULT Margin(const char16_t* name, const char16_t* label, int points);
  HRESULT PutOnPart(const char16_t* part, DISPID* partCache, const char16_t* partLabel, const char16_t* member,
                    DISPID* memberCache, LONG value, const char16_t* memberLabel);
  static void Drop(IDispatch** object);

  IDispatch* m_pageSetup = nullptr;
  BSTR m_fileName = nullptr;
  int m_workbookOpen = 0;
  int m_rangeSelected = 0;
  IDispatch* m_application = nullptr;
  IDispatch* m_workbooks = nullptr;
  IDispatch* m_workbook = nullptr;
  IDispatch* m_sheet = nullptr;
  IDispatch* m_range = nullptr;
  DISPID m_rangeId = 0;
  DISPID m_mergeId = 0;
  DISPID m_columnWidthId = 0;
  DISPID m_horizontalAlignmentId = 0;
  DISPID m_verticalAlignmentId = 0;
  DISPID m_valueId = 0;
  DISPID m_interiorId = 0;
  DISPID m_colorId = 0;
  DISPID m_fontId = 0;
  DISPID m_fontColorId = 0;
  DISPID m_numberFormatId = 0;
  DISPID m_bordersId = 0;
  DISPID m_lineStyleId = 0;
  DISPID m_borderColorBordersId = 0;
  HWND m_progressWindow = nullptr;
};

// "#,##0" and, for a count above 0, "." and that many zeros; the trim flag
// of a decimal count is cleared first.
std::u16string DecimalFormatText(int decimals);

}  // namespace folio::grid
