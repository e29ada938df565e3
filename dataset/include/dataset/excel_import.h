// The Excel import: spreadsheet rows into the in-memory record store, as
// new rows at the end of its live rows whose cells take the sheet's texts.
// The store knows nothing of books and sheets; the import reaches it only
// through its row and cell operations.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace YExcel {
class ExcelSheet;
}

namespace folio::dataset {

class CExcelApplication;
class CPaxelRecord;

// A date column takes a cell's text as the date it names, as a date
// typed into a field is read: its eight digits for a date written as a
// person types one (2026-12-18, 2026/12/18, 2026.12.18, 20261218), a time
// of day after it left off (a date column keeps none). Nothing when the
// text names no date.
std::optional<std::u16string> DateOfCellText(std::u16string_view text);

// Why an import stopped at a cell (`reference` as A1 names it) whose text a
// date column cannot take.
std::u16string NoDateReason(std::u16string_view reference, std::u16string_view text, std::u16string_view column);

// The cells of one row of a reader-kit worksheet, from sheet column
// firstColumn on, turned into texts by cell kind and column type and stored
// untracked into a new row at the end of the live rows (flag 4 keeps the
// fraction of numbers bound for string columns; a date column takes the
// date a number or text names). Answers the new row's position, negative
// when no row could be added; a cell that names no date for a date column
// adds none and says why in `refused`.
int AppendExcelRow(CPaxelRecord& store, YExcel::ExcelSheet& sheet, int sheetRow, int firstColumn, int status,
                   int level, DWORD flags, std::u16string* refused = nullptr);

// Through the program: sheet rows firstRow to lastRow (0-based) from sheet
// column firstColumn on, each an inserted row of the cells' texts
// transformed by the read flags (1 numbers only, 2 leading blanks dropped,
// 4 date digits, 8 decimal cut, 0x10 values instead of texts), line breaks
// as CR LF when asked. A run of `emptyLimit` empty rows (1 when 0 or less)
// ends the read and is removed. A date column takes the date a cell shows
// (DateOfCellText); a shown text that names none fails the read. Answers
// the rows added; a failed read removes its row, closes the program and
// answers 0.
int ReadExcelSheet(CPaxelRecord& store, CExcelApplication& application, int firstRow, int lastRow, int emptyLimit,
                   bool lineBreaks, DWORD readFlags, int firstColumn);

}  // namespace folio::dataset
