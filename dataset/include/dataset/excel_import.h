// The Excel import: spreadsheet rows into the in-memory record store, as
// new rows at the end of its live rows whose cells take the sheet's texts.
// The store knows nothing of books and sheets; the import reaches it only
// through its row and cell operations.
#pragma once

#include "core/types.h"

namespace YExcel {
class ExcelSheet;
}

namespace folio::dataset {

class CExcelApplication;
class CPaxelRecord;

// The cells of one row of a reader-kit worksheet, from sheet column
// firstColumn on, turned into texts by cell kind and column type and stored
// untracked into a new row at the end of the live rows (flag 4 keeps the
// fraction of numbers bound for string columns). Answers the new row's
// position, negative when no row could be added.
int AppendExcelRow(CPaxelRecord& store, YExcel::ExcelSheet& sheet, int sheetRow, int firstColumn, int status,
                   int level, DWORD flags);

// Through the program: sheet rows firstRow to lastRow (0-based) from sheet
// column firstColumn on, each an inserted row of the cells' texts
// transformed by the read flags (1 numbers only, 2 leading blanks dropped,
// 4 date digits, 8 decimal cut, 0x10 values instead of texts), line breaks
// as CR LF when asked. A run of `emptyLimit` empty rows (1 when 0 or less)
// ends the read and is removed. Answers the rows added; a failed read
// removes its row, closes the program and answers 0.
int ReadExcelSheet(CPaxelRecord& store, CExcelApplication& application, int firstRow, int lastRow, int emptyLimit,
                   bool lineBreaks, DWORD readFlags, int firstColumn);

}  // namespace folio::dataset
