// The multi-row grid's OnError codes (its texts are the control's).
#pragma once

namespace folio::mgrid {

enum MGridError {
  kErrParseColumnInfo = 0,
  kErrParseBackgroundInfo = 1,
  kErrParseIndicatorInfo = 2,
  kErrParseMenuInfo = 3,
  kErrExpression = 4,
  kErrTooManyTreeColumns = 5,
  kErrNoTreeColumn = 6,
  kErrLevelColumnType = 7,
  kErrNoLevelColumn = 8,
  kErrLevelValue = 9,
  kErrSubsumExpr = 10,
  kErrExcelCreate = 11,
  kErrExcelInvoke = 12,
  kErrExcelInternal = 13,
  kErrHtmlWrite = 14,  // our own: GridToHtml's file could not be written
};
}  // namespace folio::mgrid
