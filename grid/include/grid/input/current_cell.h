// The current cell: moving it (the data set's row position is the current
// row, and an editable cell asks the page first) and bringing a row or a
// column into view. The handlers reach it through GridInputHost's
// MoveCurrentCell, EnsureRowVisible and EnsureColumnVisible, which the
// control answers with it.
#pragma once

#include <string_view>

#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

class CurrentCell {
 public:
  CurrentCell(GridInputHost& host, GridScroller& scroller) : m_host(host), m_scroller(scroller) {}
  CurrentCell(const CurrentCell&) = delete;
  CurrentCell& operator=(const CurrentCell&) = delete;

  // CanColumnPosChange for an editable current cell, then the data set's
  // row position; false when refused (the cell, the marks and the view
  // stay; an edit the data set's refusal interrupts is committed).
  bool Move(int row, int column);
  // The script moves the current cell to the column `id` names (letter
  // case ignored) in the current row: the edit committed, CanColumnPosChange
  // asked for an editable cell, the column scrolled into view,
  // OnColumnPosChanged, then the edit again (or the focus back to the grid).
  // An unknown, hidden or current column only repaints the row and settles
  // the focus.
  void MoveToColumn(std::u16string_view id);
  // Scrolls the rows so that `row` shows whole; true when they scrolled.
  bool ShowRow(int row);
  // Scrolls the columns so that `column` shows whole: a click makes it the
  // first scrollable column (unless ScrollMoveType is 1), a key scrolls
  // only as far as it takes.
  void ShowColumn(int column, bool byKey);
  // A column is being brought into view from the right (the column
  // scrolling of ScrollMoveType 1 reads it).
  bool MovingRight() const { return m_movingRight; }

 private:
  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
  bool m_movingRight = false;
};

}  // namespace folio::grid
