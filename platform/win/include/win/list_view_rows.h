// Texts of controls as a page or a tool reads and writes them whole: a
// window's text however long, and the rows of a report list view (each
// row its item's text and its sub-items', one per column); the columns of
// such a list as a page sets them up.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/commctrl.h"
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
// The row a notification of a list picks: the row clicked (NM_CLICK; -1
// off the rows), or the row a change newly selects (LVN_ITEMCHANGED);
// nothing for any other notification.
std::optional<int> ListViewPickedRow(const NMHDR& header);

// A column of a report list view: its title, its width in pixels and the
// alignment of its texts (LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_RIGHT).
struct ListViewColumn {
  std::u16string_view title;
  int width;
  int format = LVCFMT_LEFT;
};
// The extended styles of a property page's lists: full-row selection,
// columns dragged by their headers, sub-item images and grid lines.
inline constexpr DWORD kPageListStyles =
    LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES;
// Gives a list that has no columns yet these columns, each column its own
// sub-item, and turns `extendedStyles` on.
void ListViewSetColumns(HWND list, std::initializer_list<ListViewColumn> columns, DWORD extendedStyles = 0);

}  // namespace folio::win
