// Texts of controls as a page or a tool reads and writes them whole: a
// window's text however long, and the rows of a report list view (each
// row its item's text and its sub-items', one per column).
#pragma once

#include <string>
#include <vector>

#include "win/messages.h"

namespace folio::win {

// The whole text of a window (empty for none).
std::u16string WholeWindowText(HWND hwnd);

// The texts of every row, `columns` texts each.
std::vector<std::vector<std::u16string>> ListViewRows(HWND list, int columns);
// One row's text in one column, whole.
std::u16string ListViewText(HWND list, int row, int column);
// Appends a row with its texts (the item's, then the sub-items'); answers
// its index, -1 when it could not be added.
int ListViewAppendRow(HWND list, const std::vector<std::u16string>& texts);
// Replaces the texts of a row from the first column on (columns beyond the
// texts given keep theirs).
void ListViewSetRow(HWND list, int row, const std::vector<std::u16string>& texts);
// No row selected or focused.
void ListViewClearSelection(HWND list);

}  // namespace folio::win
