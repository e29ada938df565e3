// A1 references of cells: column letters (A to Z, AA to ZZ, AAA to XFD) and
// a row number counted from 1.
#pragma once

#include <string>
#include <string_view>

namespace folio::office {

struct CellPosition {
  int row = 0;     // 0-based
  int column = 0;  // 0-based
};

// The letters of a 0-based column: 0 A, 25 Z, 26 AA, 701 ZZ, 702 AAA,
// 16383 XFD. Empty for a negative column.
std::u16string ColumnName(int column);

// Reads "B2" (letters in either case, "$" marks allowed before each part)
// into 0-based places; false when the text is not one reference or names
// a place beyond 16,384 columns or 1,048,576 rows.
bool ParseCellReference(std::string_view text, CellPosition* position);
bool ParseCellReference(std::u16string_view text, CellPosition* position);

}  // namespace folio::office
