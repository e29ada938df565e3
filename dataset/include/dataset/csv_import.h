// ImportData: rows given as wide CSV text, added to the loaded data as
// inserted rows (status 1), and the options of Do "ImportData(first,count,
// position)" that choose which lines go where.
#pragma once

#include <string_view>

#include "core/types.h"
#include "dataset/load_events.h"
#include "dataset/row_pages.h"

namespace folio::dataset {

class RowStore;

// The three import options, each -1 when unset: the first line (0-based),
// the number of lines, the row position to insert at (-1: append).
struct ImportOptions {
  int firstLine = -1;
  int lineCount = -1;
  int insertAt = -1;
};

// Reads the parenthesis of a Do name such as "ImportData(2,1,1)": the first
// line (1-based, above 0), then optionally a line count and an insert row
// (1-based, each at least 1). The insert row counts only when it is at most
// rowCount. False, the options unchanged, when the name gives none of this.
// (The length check of the name is the caller's.)
bool ParseImportOptions(std::u16string_view name, int rowCount, ImportOptions& options);

// What ImportRows leaves for the rest of ImportData.
struct ImportStep {
  bool hadLines = false;      // the text had lines: refresh the view, then FinishImport
  RowId remembered = kNoRow;  // the row record that was current
  int rowBefore = -1;         // the current row before the call
};

// The rows of ImportData: the current row remembered (a subtotal row is no
// current row), the text cut into lines, the chosen lines appended or
// inserted with status 1; all three options back to -1.
ImportStep ImportRows(RowStore& store, LPCWSTR data, ImportOptions& options, int& currentRow);

// After the view refresh: the current row found again (else the first),
// Status 4, OnRowsetChanged and, when the current row moved, OnRowPosChanged
// to the bound controls, then the page. (The control also empties DataID
// and the last completed DataID.)
LoadEvents FinishImport(RowStore& store, const ImportStep& step, int& currentRow);

}  // namespace folio::dataset
