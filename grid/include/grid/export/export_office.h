// The office export: the grid written straight into a book file (.xlsx,
// .ods, or .xls for every other kind) through the spreadsheet library, behind
// the office progress dialog, then shown in a spreadsheet program.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace folio::grid {

// Option bits of GridToOffice beside those the spreadsheet runs share
// (export_options.h).
inline constexpr LONG kOfficeMergeSuppressed = 0x0001;
inline constexpr LONG kOfficeSaveOnly = 0x0004;
inline constexpr LONG kOfficeLineBreaks = 0x0080;
inline constexpr LONG kOfficeNoWrap = 0x0100;
inline constexpr LONG kOfficeRawText = 0x0200;
inline constexpr LONG kOfficeStartWithXls = 0x1000;
inline constexpr LONG kOfficeTickedRows = 0x4000;
inline constexpr LONG kOfficeMergeSubtotals = 0x8000;

// The most columns and the rows of a sheet of each file kind
// (OfficeFileKind): .xlsx books are the only ones with a million rows.
int OfficeColumnLimit(int kind);
int OfficeSheetRows(int kind);
// The kind a path names by its last four characters (ASCII case
// ignored): "xlsx" 2, "cell" 5, ".nxl" 4, ".ods" 3, anything else 1.
int OfficeKindOfPath(std::u16string_view path);
// The extension (without '.') a kind's books are named with.
const char16_t* OfficeExtension(int kind);

// What one sheet's rows are written with.
struct OfficeRowsRequest {
  std::u16string fontName;
  int fontSize = 11;
  std::vector<int> map;  // the export position of each grid column, -1 left out
  LONG options = 0;      // the run's option word
  int sheetFirstRow = 0; // the grid row the sheet starts with
  int sheetRows = 0;     // the grid rows the sheet covers
  int firstDataRow = 0;  // the sheet row below the titles and the header
};

// What the method settles before the run; the worker reads nothing else of
// the grid outside the run's calls.
struct OfficeRunPlan {
  std::vector<int> map;
  int exported = 0;
  bool hasColumns = false;
  bool hasDataSet = false;
  int kind = 1;
  std::u16string face;
  int fontSize = 11;
};

}  // namespace folio::grid
