// Which key moves the grid's current cell where: the keys that start
// typing into a cell, the rows a row key reaches, the next column a
// left or right key reaches and the next editable cell Tab reaches.
#pragma once

#include <functional>
#include <vector>

#include "core/types.h"

namespace folio::grid {

// The grid's private key that moves to the next editable cell: Tab as the
// accelerator filter and the editors hand it to the grid window.
inline constexpr WPARAM kNextCellKey = 255;

// A key that types into the current cell (letters, digits, punctuation,
// the keypad, Backspace, Space, or a key the input method is processing).
bool IsTypingKey(WPARAM key);

// What a row key (Up, Down, Page Up, Page Down, Home, End) does.
struct RowKeyMove {
  enum Kind {
    kNone,      // nothing: already at the first or last row
    kFirstUp,   // Up on the first row: the grid reports it
    kLastDown,  // Down on the last row: the grid reports it
    kMove,      // to `row` (which may be the row it is on)
  };
  Kind kind = kNone;
  int row = 0;
};

// The move of a row key from `row` over `rowCount` rows, `page` rows to a
// page; Home and End stay with rejectHomeEnd.
RowKeyMove RowKeyTarget(WPARAM key, int row, int rowCount, int page, bool rejectHomeEnd);

// The next column left (down to `first`) or right (up to `count` - 1) of
// `from` that `shown` accepts; -1 when there is none.
int NextShownColumn(int from, bool left, int first, int count, const std::function<bool(int)>& shown);

// Where Tab goes: the next (or, backward, the previous) cell in row order
// from the current one, over the candidate columns (ascending) that
// `editable` accepts for the row; with fromCurrent the current cell
// itself counts. False when there is none.
struct CellPos {
  int row = 0;
  int column = 0;
};
bool FindEditableCell(const std::vector<int>& candidates, int columnCount, int rowCount, CellPos current,
                      bool backward, bool fromCurrent, const std::function<bool(int row, int column)>& editable,
                      CellPos* found);

}  // namespace folio::grid
