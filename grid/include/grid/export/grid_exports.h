// The grid's exports into spreadsheet programs and books: the older
// exports that write every cell through the program (ZedUzova, SaveExcel,
// ExportDBF), the runs behind a progress dialog (GridToExcel, GridToViroza,
// GridToOffice), and the documents, headers and summary rows they write.
// They read the grid through ExportGridView and run their workers through
// ExportRunHost; the grid's COM methods start them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/export/export_grid_view.h"
#include "grid/export/export_header.h"
#include "grid/export/export_html.h"
#include "grid/export/export_run.h"
#include "grid/export/export_settings.h"

namespace folio::grid {

class CPaxelExcel;
class CSpreadsheetClient;
struct ExcelRunPlan;
class CPaxelVirozaEx;
struct VirozaRunPlan;
struct OFFICE_STYLE_ENTRY;
class CPaxelOffice;
struct OfficeRowsRequest;
struct OfficeRunPlan;

class GridExports {
 public:
  GridExports(ExportGridView& grid, ExportRunHost& host, ExportSettings& settings)
      : m_grid(grid), m_host(host), m_settings(settings) {}
  GridExports(const GridExports&) = delete;
  GridExports& operator=(const GridExports&) = delete;

  ExportSettings& Settings() { return m_settings; }
  const ExportSettings& Settings() const { return m_settings; }

  // ---- Spreadsheet exports written cell by cell (export_cell_by_cell.cpp) -------
  // ZedUzova and its siblings: the sheet filled in a program started (mode
  // 0) or running (mode 1), left open, or saved to `fullPath` (or the
  // dialog's choice) when `save`.
  void ZedUzova(std::u16string_view sheetName, int sheetMode, bool suppress, bool save, bool showSaveDialog,
                std::u16string_view fullPath);
  // ExportDBF: the sheet saved by the program as a dBASE file.
  void ExportDbf(std::u16string_view fileName, bool showSaveDialog, std::u16string_view dbfType);
  // The export positions of the cell-by-cell exports: every column bound
  // to a data column, and each other column the user does not see.
  std::vector<int> CellExportColumnMap() const;
  // Whether the page's script may name the file it saves (a page of this
  // machine or of a trusted site), else the user chooses it.
  bool PageMayNameExportFile();
  // The body rows and the summary row; 1, or 0 at the first failed call.
  int WriteCellRows(CPaxelExcel& excel, const std::vector<int>& map, int firstRow, bool suppress, bool olderExcel);
  int WriteCellSummaryRow(CPaxelExcel& excel, const std::vector<int>& map, int row, bool olderExcel);

  // ---- The header written cell by cell (export_excel_header.cpp) -----------------
  // Column widths (pixels / 9), then the header from `startRow` through the
  // wrapper; 1, or 0 at the first failed call (the wrapper has told it).
  // The run (null outside the long exports) hears that the header is
  // written: always when the header is not shown, else for the first sheet.
  int WriteExcelHeader(CPaxelExcel& excel, int* headerRows, int startRow, const std::u16string& face, int fontSize,
                       const std::vector<int>& map, bool firstSheet, ExportRun* run);
  // The same in two halves: what the header is (on the grid's thread), and
  // its writing through the wrapper (on the wrapper's thread).
  ExcelHeaderPlan PlanExcelHeader(const std::vector<int>& map, int startRow) const;
  // (The Viroza header is the same without the border colour: a plan
  // without LineColor.)
  static int WriteExcelHeaderPlan(CSpreadsheetClient& client, const ExcelHeaderPlan& plan, const std::u16string& face,
                                  int fontSize, bool firstSheet, ExportRun* run);
  // A header cell's text by the rules of the export, and its looks.
  std::u16string ExportHeaderText(const ExportHeaderCell& cell, HeaderTextRules rules) const;
  void ExportHeaderLooks(const ExportHeaderCell& cell, COLORREF* back, COLORREF* fore, int* style) const;

  // ---- Spreadsheet exports behind a progress dialog (export_excel_run.cpp) -------
  // GridToExcel and GridToExcel97: the checks, the file, the run under the
  // Excel dialog, and its outcome as an event; the work book path of the
  // run, or null.
  BSTR GridToExcel(std::u16string_view sheetName, std::u16string_view path, LONG options, bool excel97);
  // The export positions of the runs behind a dialog: -1 for a column
  // without data column, a hidden one (unless `hidden`), or one hidden by
  // name (GridToExcelExtProp "HideColumn", unless not `byName`).
  std::vector<int> LongExportColumnMap(bool hidden, bool byName = true) const;
  // The worker of GridToExcel (on the run's thread): 1 when the run ended
  // (also with nothing to export), 0 on an error (in the run's result), a
  // held target or a cancel.
  int RunGridToExcel(ExportRun& run, const ExcelRunPlan& plan);
  // The rows of a run pasted chunk by chunk (built on the grid's thread,
  // pasted here) over sheets of `perSheet` rows; `nextSheet`(s) prepares
  // sheet s (from 1) and answers false when it could not.
  RowsOutcome PasteRowsOverSheets(ExportRun& run, CSpreadsheetClient& client, BodyChunkRequest request, int rows,
                                  int perSheet, HWND window, const std::function<bool(int)>& nextSheet);

  // ---- The office export's book content (export_office_content.cpp, export_office_rows.cpp) --
  // The number format of a body cell (vur_columntype) or a summary cell
  // (vur_summarytype) as a style's decimals, number format and option; the
  // row gives the column's decimals, the cell's text (ANSI) the places of
  // a trimmed count or of a column without a format.
  OFFICE_STYLE_ENTRY GetOfficeNumberFormat(int row, int column, const std::string& cellText, bool summary);
  // SetExcelTitle's titles as the first rows of the sheet, each merged over
  // the `columns` exported columns; *rows is the first row they leave free.
  // `fontSize` is the height's factor until a title gives "font-size".
  int WriteOfficeTitles(CPaxelOffice& office, int* rows, int columns, int fontSize = 11);
  // The header from sheet row `firstRow` (groups a seventh of their first
  // column's pixels wide, columns an eighth); *headerRows the rows it takes
  // (0 when the header is not shown). The run, when given, hears that the
  // header is written: always when it is not shown, else with `notify`.
  int WriteOfficeHeader(CPaxelOffice& office, int* headerRows, int firstRow, const std::u16string& fontName, int fontSize,
                        const std::vector<int>& map, bool notify, ExportRun* run);
  // One sheet's share of the rows, column by column, below the summary row
  // a sheet starts with (ViewSummary 2): 1, or 0 when the run was
  // cancelled; *below (when given) is the sheet row after the last one
  // written. With a run it is called on the worker's thread and every
  // column is read and written on the grid's; the run hears each column
  // done.
  int WriteOfficeRows(CPaxelOffice& office, const OfficeRowsRequest& request, ExportRun* run, int* below = nullptr);
  // The summary lines below the grid's last row (ViewSummary 1) from sheet
  // row `row`: the second line, when shown, then the first. 1, or 0 when
  // the run ended meanwhile.
  int WriteOfficeBottomSummary(CPaxelOffice& office, const OfficeRowsRequest& request, int row, ExportRun* run);
  // The first and the second summary line at a sheet row.
  void WriteOfficeSummaryRow(CPaxelOffice& office, const std::u16string& fontName, int fontSize,
                             const std::vector<int>& map, int row);
  void WriteOfficeSummaryRow2(CPaxelOffice& office, const std::u16string& fontName, int fontSize,
                              const std::vector<int>& map, int row);

  // ---- GridToOffice (export_office_run.cpp) ---------------------------------------------
  // The checks, the file's kind and name, the run under the office dialog
  // and its outcome; *pVal (when given) the book's path.
  void GridToOffice(std::u16string_view sheetName, std::u16string_view path, LONG options, LONG openType, BSTR* pVal);
  // The worker (on the run's thread): 1 when the book was saved (or there
  // was nothing to write), 0 on an error (in the run's result) or a cancel.
  int RunGridToOffice(ExportRun& run, const OfficeRunPlan& plan);
  // The save dialog's filter `index` (1 .xlsx, 2 .xls, 3 .cell, 4 .nxl,
  // 5 .ods) as the path's extension, unless the path ends in it already.
  static void AppendExtensionForFilter(std::u16string* path, int index);

  // ---- The Viroza and HCell export (export_viroza_run.cpp) ---------------------------
  // GridToViroza: the file, the run under the Viroza dialog.
  void GridToViroza(std::u16string_view path, LONG options);
  // GridToVirozaEx: GridToExcel for a user without either program. *pVal
  // (when given) gets the work book path of the run (null without one),
  // and is left alone when the call ended before the run.
  void GridToVirozaEx(std::u16string_view sheetName, std::u16string_view path, LONG options, BSTR* pVal);
  // The worker (on the run's thread): 1 when the run ended (also with
  // nothing to export), 0 on a failure (told by the wrapper's box), a held
  // target or a cancel.
  int RunGridToViroza(ExportRun& run, const VirozaRunPlan& plan);
  // SetVirozaExTitle: the Viroza titles when the user has either program,
  // else those of the spreadsheet export.
  void SetVirozaExTitle(LONG option, std::u16string_view value);

  // ---- Spreadsheet documents (export_documents.cpp) --------------------------------
  // The number format of a body cell (vur_columntype) or a summary cell
  // (vur_summarytype): the row gives the decimal count, the cell's shown
  // text (ANSI) the places of a trimmed count; classes pass row 0 and "".
  std::string GetNumberFormatStyle(int row, int column, const std::string& cellText, bool summary);
  std::string GetNumberFormat97(int row, int column, const std::string& cellText, bool summary);
  std::string GetVirozaNumberFormat(int row, int column, const std::string& cellText, bool summary);
  // The Excel title rows pasted at the top of the sheet: 1 when pasted, 0
  // when not (the program is told to quit); *rows the sheet rows they take.
  int PasteTitleRows(CPaxelExcel& excel, int* rows, int colspan);

  // ---- Body documents (export_body_document.cpp) -----------------------------------
  // One chunk's document, built on the grid's thread; the run (null outside
  // the long exports) is asked for a cancel before each row and told each
  // row written (rows done and the grid's rows). `carry`: the rows the
  // chunk before already wrote.
  BodyChunk BuildBodyChunk(const BodyChunkRequest& request, int carry, ExportRun* run);
  // The chunk pasted through the wrapper at its row; 1, or 0 when cancelled
  // or not pasted (the program told to quit). *carry becomes the chunk's.
  int PasteBodyChunk(CPaxelExcel& excel, const BodyChunkRequest& request, int* carry, ExportRun* run);
  // A body cell's font style code: the expression's keyword, the column's
  // style under its condition, or the column's style.
  int ExportCellFontStyle(int row, int column) const;
  // A body cell's alignment (1 left, 2 centre, 3 right): the alignment
  // expression's word, else the column's, else by the data type given.
  int ExportCellAlignment(int row, int column, int dataType) const;

  // ---- Summary rows and merge runs of the documents (export_summary_rows.cpp) -------
  // One summary row appended to a document: a cell per column whose entry in
  // the export's column map (one per grid column) is 0 or more; `face` (in
  // the grid's code page) and `size` (points) are the export's font. The
  // first summary row of the class-based documents, the second one (its own
  // source, colours and alignment), the Viroza row (body font style and
  // alignment, aggregates over the column's own data column) and the
  // Excel 97 row (looks as attributes).
  void AppendHtmlSummaryRow(std::string& doc, const std::string& face, int size, const std::vector<int>& columnMap);
  void WriteSecondSummaryRow(std::string& doc, const std::string& face, int size, const std::vector<int>& columnMap);
  void WriteVirozaSummaryRow(std::string& doc, const std::string& face, int size, const std::vector<int>& columnMap);
  void WriteSummaryRow97(std::string& doc, const std::string& face, int size, const std::vector<int>& columnMap);
  // Mode 0: 1 when the cell repeats the row above over the exported columns
  // merged at its level or deeper, else 0. Mode 1: the rows of the run that
  // starts at the row (a subtotal row ends it unless merges may cross them).
  int GetSuppressSpan(int column, int row, const std::vector<int>& columnMap, int mode);
  // Whether merge runs go on across subtotal rows; the Excel body documents
  // set it from their options and leave it set.
  void SetMergeAcrossSubtotals(bool on) { m_mergeAcrossSubtotals = on; }

 private:
  const CGridModel& Model() const { return m_grid.ExportModel(); }
  IDataSet* DataSet() const { return Model().DataSet(); }
  void SetGridError(LONG code, std::optional<std::u16string_view> detail = std::nullopt, bool fire = true) {
    m_grid.ExportError(code, detail, fire);
  }
  void SetGridErrorWithReason(LONG code, std::u16string_view reason) { m_grid.ExportErrorWithReason(code, reason); }
  // The map of a cell-by-cell export; empty when there is nothing to write
  // (no columns, no data set, or no column exported).
  std::vector<int> CellExportColumnsToWrite() const;
  // The Viroza titles, and the Excel ones.
  std::vector<std::u16string> VirozaTitleTexts() const;
  std::vector<std::u16string> ExcelTitleTexts() const;
  // GridToViroza and GridToVirozaEx: the file, the run under the Viroza
  // dialog; the work book path of the run (null without one). *ran is
  // false when the call ended before the run. `sheetName` null keeps the
  // last export's.
  BSTR GridToVirozaCore(const std::u16string* sheetName, std::u16string_view path, LONG options, bool* ran);
  // The book a program's run writes: the path given or, for a sheet added
  // without a path in a shown program and without the dialog, the work
  // book a program holds or a fresh one named `freshName` (told in the
  // run's result); the open mode, and whether the book is saved.
  struct RunBook {
    int openMode = 0;
    bool saving = false;
    bool workBook = false;
    std::u16string file;
  };
  static RunBook SettleRunBook(ExportRun& run, std::u16string_view freshName);
  // Summary rows of the documents.
  enum class SummaryRowKind { kFirst, kSecond, kViroza, kExcel97 };
  void AppendSummaryRow(std::string& doc, const std::string& face, int size, const std::vector<int>& columnMap,
                        SummaryRowKind kind);
  // A summary cell's text as numbers show (dates masked) and its type mark.
  // `valueType` (when given) receives the value's type.
  std::u16string SummaryCellText(int column, int which, bool byColumnId, int* mark, VARTYPE* valueType = nullptr);
  bool SameMergeRows(int column, int row, int other, const std::vector<int>& columnMap);
  // The office book's summary line `which` (1 or 2) at a sheet row, and
  // one column of a sheet's rows: the rows it wrote (ticked rows only leave
  // the others out); `previous` is the style of the cell written before.
  void WriteOfficeSummaryLine(CPaxelOffice& office, const std::u16string& fontName, int fontSize,
                              const std::vector<int>& map, int row, int which);
  int WriteOfficeColumn(CPaxelOffice& office, const OfficeRowsRequest& request, int column, int topRow,
                        OFFICE_STYLE_ENTRY* previous);

  ExportGridView& m_grid;
  ExportRunHost& m_host;
  // The export properties, which the grid keeps.
  ExportSettings& m_settings;
  bool m_mergeAcrossSubtotals = false;
};

}  // namespace folio::grid
