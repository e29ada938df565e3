// Cells and clipboard text: where the fields of pasted text go, the
// corners of the cells a copy request reports to the page, and what a drop
// of text on the grid does.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "grid/input/grid_selection.h"
#include "grid/input/key_navigation.h"

namespace folio::grid {

// Tab-separated fields of lines (split at LF, a CR before it dropped) into
// the cells from `from` on: each line a row down, each field the next
// column `shown` accepts.
// Rows from rowCount on and columns from columnCount on are left out;
// `paste` is called for each field in order.
void ForEachPastedField(std::u16string_view text, CellPos from, int rowCount, int columnCount,
                        const std::function<bool(int column)>& shown,
                        const std::function<void(int row, int column, const std::u16string& field)>& paste);

// The cells a copy request reports (0-based, first before last).
struct CopyArea {
  int firstRow = 0;
  int lastRow = 0;
  int firstColumn = 0;
  int lastColumn = 0;
};

// The block's corners, its columns held inside the `columnCount` columns
// (a block left past the last column by a narrower Format reports the
// last); wholeRows (a grid without a cell cursor) takes every column,
// and with `marks` (MultiRowSelect) the rows run from the first to the
// last of the rowCount rows marked, when any is.
CopyArea CopyRequestArea(const CellBlock& block, int columnCount, bool wholeRows, const RowMarks* marks,
                         int rowCount);

// The effect of text dropped on the grid: Ctrl copies, Shift moves, else
// the grid's own choice (moveByDefault: DropEffectMove); what the source
// allows of it, or else move, or else copy, or nothing.
DWORD DropEffectFor(DWORD keys, DWORD allowed, bool moveByDefault);

}  // namespace folio::grid
