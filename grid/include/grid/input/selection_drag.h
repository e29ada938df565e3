// A selection grown by the dragged pointer: the block of cells, the run of
// rows dragged over (MultiRowSelectMDragMode) or the indicator's rows, and
// the timer that scrolls the grid while the pointer is outside the body.
// The grid's mouse handler hands it the moves; the grid's window its timer.
#pragma once

#include "core/types.h"
#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

class SelectionDrag {
 public:
  // The grid window's timer that scrolls while the pointer is outside.
  static constexpr UINT_PTR kTimer = 1;

  SelectionDrag(GridInputHost& host, GridScroller& scroller) : m_host(host), m_scroller(scroller) {}
  SelectionDrag(const SelectionDrag&) = delete;
  SelectionDrag& operator=(const SelectionDrag&) = delete;

  // The row a point stands for while dragging: above the body the first row
  // shown, below it the last whole one, always within the rows.
  int RowAt(int y);
  // The timer runs while the pointer is outside the body, and only then.
  void FollowPointer(int x, int y);
  // The block's end follows the pointer; a block that comes to span the
  // fixed columns too scrolls the others home.
  void ExtendBlockTo(int x, int y);
  // The run of dragged rows follows the pointer.
  void ExtendRows(int x, int y);
  // The pointer released (or the focus gone): the timer stops, nothing is
  // dragged any more.
  void End();
  // The timer: the rows (and columns) scroll toward the pointer, faster
  // the farther it is, and the selection's end goes with them.
  void OnTimer();
  bool TimerOn() const { return m_timerOn; }

 private:
  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
  bool m_timerOn = false;
};

}  // namespace folio::grid
