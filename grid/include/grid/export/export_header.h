// The grid's header as sheet cells: where the exports that write the
// header cell by cell (the Excel and Viroza header writers, the older Excel
// exports, the book writer) put each group's and each column's cell.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/windef.h"

#include "grid/grid_model.h"

namespace folio::grid {

// One header cell: an upper group's, a lower group's or a column's, over
// sheet rows [top, bottom] and export columns [first, last].
struct ExportHeaderCell {
  enum class Kind { kUpper, kLower, kColumn };
  Kind kind = Kind::kColumn;
  int index = 0;  // the group's index in its list, or the grid column
  int top = 0, bottom = 0, first = 0, last = 0;
};

// The cells of the header in the order they are written (for each exported
// column: its upper group where that group starts, its lower group where it
// starts, then its own cell), from sheet row `startRow`; `map` has the
// export position of each grid column, -1 for one left out. *headerRows is
// the rows the header takes: 1, 2 with one group row, 3 with both.
std::vector<ExportHeaderCell> LayoutExportHeader(const CGridModel& model, const std::vector<int>& map,
                                                 int startRow, int* headerRows);

// How many columns a map of export positions exports.
int ExportedColumnCount(const std::vector<int>& map);

// How a header text is made from its source: the Excel and book writers
// mask every text and split it into lines; the older Excel exports split a
// literal text without masking it, mask and split a data-set text, and mask
// an expression's text without splitting it.
enum class HeaderTextRules { kMaskAndSplit, kOlderExcel };

// The header as the Excel header writer puts it into a sheet, read from
// the grid (on its thread) so that the writing may go on elsewhere.
struct ExcelHeaderPlan {
  struct Cell {
    ExportHeaderCell place;
    COLORREF back = 0, fore = 0;
    int style = 0;        // font style code
    std::u16string text;  // masked and split into lines
  };
  std::vector<std::pair<int, int>> widths;  // export position and width in characters
  bool shown = false;                       // ViewHeader
  std::u16string lineColor;                 // LineColor's text, empty for none
  std::vector<Cell> cells;
  int rows = 0;  // the sheet rows the header takes (0 when not shown)
};

// A text split at every '\' when it holds one, else at every ';', the parts
// joined by line feeds.
std::u16string SplitHeaderLines(const std::u16string& text);

}  // namespace folio::grid
