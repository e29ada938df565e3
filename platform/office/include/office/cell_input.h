// What a typed text becomes in a cell, as the spreadsheet program reads
// what is entered (through Value or a pasted document): a number, a date or
// a text. Never a formula: a text beginning with "=" stays a text.
//
// - Under the text format "@" every text stays a text, as typed.
// - A leading "'" keeps the rest as a text.
// - Numbers: blanks around them, a sign, grouping commas (every group after
//   the first of three digits), a decimal point, an exponent, a trailing
//   "%" (the value a hundredth). "00123" is the number 123.
// - Dates: "yyyy/mm/dd" and "yyyy-mm-dd" (month and day of one or two
//   digits) of a day that exists, as the serial of that day.
// Under the General format the cell takes the format the text showed:
// "#,##0" (with ".00" for decimals) for grouping commas, "0%" or "0.00%"
// for percent, "yyyy-mm-dd" for dates.
#pragma once

#include <string>
#include <string_view>

#include "office/book.h"

namespace folio::office {

struct CellInput {
  CellType type = CellType::kEmpty;  // kEmpty for an empty text
  double number = 0;
  std::u16string text;
  std::u16string format;  // the format the text asks for under General; empty for none
};

CellInput ReadCellInput(std::u16string_view text, std::u16string_view cellFormat, DateSystem dates);

// Writes the typed text into the cell, keeping its style except for the
// format a General cell takes.
void EnterCellText(Sheet& sheet, int row, int column, std::u16string_view text);

}  // namespace folio::office
