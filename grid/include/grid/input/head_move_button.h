// The head-move button a header unit (a column's title, a group's band)
// shows at its right edge: a press opens the list of places the unit may
// move to (to stand before another unit, mode 1, or to change places with
// it, mode 2) in the drop-down list under the button, and the list's
// choice moves the unit.
#pragma once

#include <string>
#include <vector>

#include "grid/input/cell_editing.h"
#include "grid/input/header_units.h"
#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

class HeadMoveButton {
 public:
  HeadMoveButton(GridInputHost& host, GridScroller& scroller, CellEditing& editing)
      : m_host(host), m_scroller(scroller), m_editing(editing) {}
  HeadMoveButton(const HeadMoveButton&) = delete;
  HeadMoveButton& operator=(const HeadMoveButton&) = delete;

  // A press on a button opens its list; true when the press was on one.
  bool Press(int x, int y);
  // The list's choice (none when it was closed without one).
  void TakeChoice();
  bool ListShown() const { return m_listShown; }
  // A list that was closed without a choice is over.
  void ForgetClosedList();
  // The places the open list offers.
  const std::vector<std::u16string>& Items() const { return m_items; }

 private:
  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
  CellEditing& m_editing;
  bool m_listShown = false;
  HeaderUnit m_unit;
  std::vector<std::u16string> m_items;
};

}  // namespace folio::grid
