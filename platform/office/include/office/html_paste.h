// Pasting a document into a sheet as the spreadsheet program reads the
// HTML that exports put on the clipboard: the tables' rows and cells from a
// place of the sheet on, spans as merged ranges, the looks of the STYLE
// block's class rules, style attributes and the old presentational tags,
// and each cell's text typed as entered (cell_input.h) under its format.
// Nothing is loaded (no image, link or outside style); no formula is made.
// A text without a table is pasted as lines of tab-separated cells.
#pragma once

#include <string>
#include <string_view>

#include "office/book.h"

namespace folio::office {

// The document's text as the program gets it, from (row, column) on;
// false with *error set when nothing could be placed (a cell past the
// sheet's format ends the paste there).
bool PasteDocumentText(Sheet& sheet, int row, int column, std::u16string_view text, std::u16string* error);

}  // namespace folio::office
