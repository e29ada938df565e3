// What a list view in report view shows, worked out by the window layer for
// the drawing layer to paint: the header's buttons with the column titles,
// then the rows on the screen, each with its texts in their columns. All in
// the client area's pixels, the columns where the list is scrolled
// sideways (a column scrolled past starts left of the client area).
#pragma once

#include <string>
#include <vector>

#include "win/messages.h"

namespace folio::win {

// Pixels between a label's edge and its text, and between a column's edge
// and a sub-item's text or the column's title.
inline constexpr int kListViewLabelMargin = 2;
inline constexpr int kListViewCellMargin = 6;

struct ListViewColumnPicture {
  RECT button{};  // the column's button in the header
  std::u16string title;
  int format = 0;  // LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER, for the title and the sub-items' texts
};

struct ListViewRowPicture {
  RECT row{};      // the row across its columns
  RECT label{};    // the item's label: its text in the first column, after the image
  RECT band{};     // what a selected row highlights: the label, or the row from it on (full-row selection)
  int image = -1;  // index in the small image list, -1 none
  int imageLeft = 0;
  // The item's text, then its sub-items', one per column.
  std::vector<std::u16string> texts;
  bool selected = false;
  bool focused = false;  // the item with the focus rectangle (the control has the focus)
};

struct ListViewPicture {
  RECT client{};
  RECT header{};      // empty without a header
  RECT items{};       // where the rows go: the client area under the header
  COLORREF back = 0;  // resolved colours
  COLORREF text = 0;
  HFONT font = nullptr;
  bool focused = false;
  bool showSelectionAlways = false;
  bool gridLines = false;
  HANDLE smallImages = nullptr;
  int rowHeight = 0;
  // The columns' edges across the rows: column c from columns[c].button's
  // left to its right.
  std::vector<ListViewColumnPicture> columns;
  std::vector<ListViewRowPicture> rows;
};

}  // namespace folio::win
