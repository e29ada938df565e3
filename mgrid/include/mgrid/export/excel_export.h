// GridToExcel: the grid put into a sheet of the spreadsheet program, driven
// by late-bound automation. The grid does not travel cell by cell but as
// HTML fragments (title, header band, summary band, footer, and the records
// in chunks of at least 1000 sheet rows), each put on the clipboard as text
// and pasted by the program at the next free sheet row. Column widths and
// row heights are set before the pastes; a sheet that would pass row 65535
// is closed with the summary and the footer, and the export goes on in a
// new sheet. At the end the book is saved when asked, and the program shown
// or quit.
//
// The grid's thread reads the grid (layout, texts, looks, the data set,
// the row tree); the worker thread of the progress dialog builds the
// fragments from what was read and drives the program.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "core/unknown.h"
#include "common/export_steps.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "mgrid/export/html_export_run.h"

namespace folio::com {
class MessageQueue;
}

namespace folio::mgrid {

// Option bits of GridToExcel.
inline constexpr long kExcelQuit = 1;
inline constexpr long kExcelSave = 2;
inline constexpr long kExcelAskName = 4;
inline constexpr long kExcelOpenExisting = 8;
inline constexpr long kExcelOnlyExpanded = 16;
inline constexpr long kExcelCancelOnDialog = 32;
// The worker's results besides 0: the program could not be started; a
// later call or paste failed.
inline constexpr int kExcelStartFailed = 11;
inline constexpr int kExcelCallFailed = 12;
// The worker's steps to the dialog (the step in wParam).
inline constexpr UINT kMsgExcelProgress = 0x0400 + 4;
inline constexpr WPARAM kExcelStepLoading = 0, kExcelStepHeader = 1, kExcelStepRows = 3, kExcelStepRecord = 4,
                        kExcelStepCompleting = 5, kExcelStepDone = 6;
// A sheet's last row the export writes, and the sheet rows a chunk of
// records covers at least.
inline constexpr int kExcelLastRow = 65535;
inline constexpr int kExcelChunkRows = 1000;

// ---------------------------------------------------------------------------
// The program's automation.

// The letters of a 0-based column: "A" to "Z", then "AA" on.
std::u16string ExcelColumnLetters(int column);

// One run's driver of "Excel.Application": members called by name (looked
// up at LCID 1024), every object held released when replaced and by
// ReleaseAll. Every operation answers an HRESULT; one that needs an object
// not held answers E_FAIL. Lives on the worker's thread.
class CExcelAutomation {
 public:
  CExcelAutomation() = default;
  ~CExcelAutomation() { ReleaseAll(); }
  CExcelAutomation(const CExcelAutomation&) = delete;
  CExcelAutomation& operator=(const CExcelAutomation&) = delete;

  void Clear();
  void SetPath(std::u16string_view path);
  // Mode 0: a new program with a new book; 1: the running program with a
  // new sheet (else as 0, shown); 2: the book at the path, in the program
  // that holds it open or else opened in a new one (a new book when it
  // cannot be opened). Other modes do nothing.
  HRESULT Start(int mode, bool show);
  HRESULT Show();
  HRESULT GetWorkbooks();
  HRESULT GetWorksheets();
  HRESULT AddWorkbook();
  HRESULT OpenWorkbook();
  HRESULT AddWorksheet();
  HRESULT AddSheetAfterActive();
  HRESULT SetSheetName(std::u16string_view name);
  HRESULT SelectRange(std::u16string_view cell1, std::u16string_view cell2);
  HRESULT SelectColumn(int column);
  // 1-based, as the sheet numbers its rows.
  HRESULT SelectRow(int row);
  // 0-based columns and rows.
  HRESULT SelectCells(int column1, int row1, int column2, int row2);
  HRESULT SetColumnWidth(long width);
  HRESULT SetRowHeight(long height);
  // Pastes the clipboard at column A of the 0-based row.
  HRESULT PasteAtRow(int row);
  HRESULT SaveAs(std::u16string_view path);
  // The book's own Save when the file is there, else SaveAs.
  HRESULT Save(std::u16string_view path);
  // Every book closed without saving, when this run started the program or
  // opened a book.
  HRESULT CloseWorkbooks();
  HRESULT Quit();
  // The program that has the path's book open and not read-only: S_OK and
  // the program held; S_FALSE when none has.
  HRESULT AttachToOpenWorkbook();
  void ReleaseAll();

  // What Start found.
  bool Attached() const { return m_attached; }
  bool OpenFailed() const { return m_openFailed; }
  IDispatch* Application() const { return m_application; }

 private:
  HRESULT Call(IDispatch* object, const char16_t* name, DISPID* cache, WORD kind, std::vector<VARIANT> args,
               VARIANT* result);
  // A result that must be an object: into *into, replacing what it held.
  static HRESULT TakeObject(VARIANT& result, IDispatch** into);
  HRESULT PutLong(const char16_t* name, DISPID* cache, long value);
  HRESULT NewProgram(const CLSID& clsid);

  std::u16string m_path;
  bool m_closeOnQuit = false;
  bool m_attached = false;
  bool m_openFailed = false;
  IDispatch* m_application = nullptr;
  IDispatch* m_workbooks = nullptr;
  IDispatch* m_workbook = nullptr;
  IDispatch* m_sheet = nullptr;
  IDispatch* m_range = nullptr;
  DISPID m_rangeId = 0, m_columnWidthId = 0, m_rowHeightId = 0;
};

// ---------------------------------------------------------------------------
// The fragments.

// What the fragments are built from, read on the grid's thread.
struct CExcelSheetData {
  UINT codePage = 0;
  int treeDepth = 1;
  int atomicColumns = 0;
  std::vector<int> columnUnits;
  std::vector<int> headerRowHeights, recordRowHeights;
  std::vector<CHtmlCell> headerCells;
  std::vector<CHtmlCell> summaryCells;
  // The number-format rule of each record cell's column, by class number.
  std::vector<std::string> formats;
  int headerSheetRows = 0;
  int recordRows = 0;
  std::vector<std::u16string> titleItems, footerItems;
};

// A title or footer fragment and the sheet rows it takes; an empty list
// gives no text.
struct CExcelItemsFragment {
  std::string text;
  int rows = 0;
  // A piece with a second ":" ended the building: the text has no table.
  bool cut = false;
};

// The number-format rule of a column: from its cell format ("general",
// "text", "number:decimals:grouping", "currency:decimals:symbol") when one
// is set, else from the data column's type, the view's display format and
// decimals. `displayFormat` in the code page.
std::string GetExcelNumberFormat(std::u16string_view cellFormat, long dataType, std::string_view displayFormat,
                                 int decimals);
// The sheet rows the header fragment takes: one per distinct top of the
// header cells, and one more for each line break a cell's own rows do not
// hold. `texts` are the header cells' texts, in the cells' order.
int CountHeaderSheetRows(const std::vector<EXPORT_CELL>& headerCells, const std::vector<std::u16string>& texts);

// The head up to "<BODY>", with the charset of the code page.
std::string ExcelFragmentHead(UINT codePage);
std::string BuildExcelHeader(const CExcelSheetData& data);
std::string BuildExcelSummary(const CExcelSheetData& data);
CExcelItemsFragment BuildExcelTitle(const CExcelSheetData& data);
CExcelItemsFragment BuildExcelFooter(const CExcelSheetData& data);
// A record chunk: its head with the class rules, the records, its end.
std::string ExcelChunkHead(const CExcelSheetData& data);
void AppendExcelRecord(std::string& chunk, const std::vector<CHtmlCell>& cells, UINT codePage);
inline constexpr std::string_view kExcelFragmentEnd = "</TABLE></BODY></HTML>";

// ---------------------------------------------------------------------------
// The run.

// What the export reads of its grid, on the grid's thread.
struct CExcelExportGrid : CHtmlExportGrid {
  long viewSummary = 0;
};

// Settles state.exportPath before the dialog (owner: the grid window):
// the Open or Save As dialog when asked, the question before an existing
// file is replaced. A name the page's script gave must end in ".xls" or
// ".xlsx". False to stop.
bool ResolveExcelPath(CExportState& state, bool stopOnCancel, bool save, bool ask, bool openExisting,
                      bool cancelOnDialog, HWND owner);

// One record as the grid's thread hands it to the worker.
struct CExcelRecord {
  // None left; not exported (under a collapsed node); read; the grid
  // changed under the run (its records end as if cancelled).
  enum Kind { kNone, kSkipped, kRecord, kStopped } kind = kNone;
  std::vector<CHtmlCell> cells;
  long row = 0;
  // The furthest data-set row a merged cell of the record reaches.
  long mergedUntil = 0;
};

class CExcelExportRun final : public CExportWorkerRun {
 public:
  CExcelExportRun(CExportState& state, const CExcelExportGrid& grid, std::u16string_view sheetName);
  ~CExcelExportRun() override;

  // The dialog, modal over the owner with `total` steps, then the wait for
  // the worker; the worker's result.
  int Run(HWND owner, LONG total);

  CExportState& State() { return m_state; }
  int ExportExcelWorker();

 private:
  int Work() override { return ExportExcelWorker(); }
  void Step(WPARAM step);
  bool PasteHtml(CExcelAutomation& excel, const std::string& text, int row);
  bool SetSheetLayout(CExcelAutomation& excel, bool header);
  // Title, widths and header heights, header, and the summary on top.
  bool WriteSheetTop(CExcelAutomation& excel);
  bool WriteSheetEnd(CExcelAutomation& excel);
  // 0 failure, 1 sheet full, 2 more records, 3 none left, 4 cancelled.
  int WriteExcelRecords(CExcelAutomation& excel, bool onlyVisible);
  CExcelRecord ReadRecord(long rowLimitRecords, bool onlyVisible);
  void CloseExcelWithoutSaving(CExcelAutomation& excel);

  CExcelExportGrid m_grid;
  std::u16string m_sheetName;
  long m_option = 0;
  CExportContext m_context;  // the grid thread's
  CExcelSheetData m_data;    // the worker's, once read
  std::string m_title, m_footer, m_header, m_summary;
  int m_sheetRow = 0;
  int m_reservedRows = 0;
  int m_titleRows = 0, m_footerRows = 0;
};

// GridToExcel on the grid's thread: the path settled, the dialog counting
// `total` records, the wait for its worker. The worker's result: 0 done or
// nothing to do, 11 or 12.
int RunGridToExcel(CExportState& state, const CExcelExportGrid& grid, std::u16string_view sheetName,
                   std::u16string_view path, long option, bool pageMayNameFiles, LONG total);

// The run's dialog: the stages, the percentage of records, Cancel.
class CExcelProgressDlg final : public common::CExportProgressDialog {
 public:
  explicit CExcelProgressDlg(LONG total);

  int Stage() const { return m_steps.Step(); }
  int Percent() const { return m_steps.Percent(); }

 private:
  void OnProgress(WPARAM step, LPARAM) override;
  void OnOpen() override { m_steps.Open(m_hWnd); }
  void OnTick() override { m_steps.Blink(); }
  bool Complete() const override { return m_steps.Percent() == 100; }
  bool EndsWhenComplete() const override { return true; }
  INT_PTR OnColorStatic(HDC dc, HWND control) override { return m_steps.ColorStatic(dc, control); }

  LONG m_total = 0;
  LONG m_records = 0;
  common::CExportSteps m_steps;
};

}  // namespace folio::mgrid
