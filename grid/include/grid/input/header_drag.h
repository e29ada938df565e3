// A header unit (a column or a group) dragged by its header to another
// place among its neighbours: a picture of its header cells follows the
// pointer across, a line shows where it would land, the columns scroll at
// the ends of the scrolling part, and the drop moves the unit's columns.
// The grid's mouse handler starts and follows the drag; it reaches the grid
// through GridInputHost.
#pragma once

#include "core/windef.h"
#include "grid/input/header_units.h"
#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

class HeaderDrag {
 public:
  HeaderDrag(GridInputHost& host, GridScroller& scroller) : m_host(host), m_scroller(scroller) {}
  HeaderDrag(const HeaderDrag&) = delete;
  HeaderDrag& operator=(const HeaderDrag&) = delete;

  // A move with the button down after a press in the scrolling part of the
  // header: the unit under the press is taken, unless it lies before the
  // first column that may move.
  void Start(int x, int y);
  // The pointer moved: the line where the unit would land follows it;
  // beyond the client the drag is given up.
  void Track(int x, int y);
  // The unit lands where the line shows (OnColIndexChanged), or nowhere.
  void Drop();
  // The drag image and the drag state gone; `repaint` the header too.
  void End(bool repaint);

  // A press in the scrolling part of the header may start a drag with the
  // next move, until the header takes the press (a divider, a check box,
  // the head-move button) or the drag starts.
  void SetCandidate(bool candidate) { m_candidate = candidate; }
  bool Candidate() const { return m_candidate; }
  void ForgetCandidate() { m_candidate = false; }

  bool Dragging() const { return m_dragging; }
  // The cursor the drag shows: 0 the arrow, -1 no drop, else the library's.
  int Cursor() const { return m_cursor; }
  // The column before which the unit would land (-1: none yet).
  int DropTarget() const { return m_dropTarget; }

 private:
  int DropTargetAt(int x, int* lineX);
  void DrawDropLine();

  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
  bool m_candidate = false;
  bool m_dragging = false;
  HeaderUnit m_unit;
  int m_bandTop = 0;
  int m_dropTarget = -1;
  int m_dropLineX = -1;
  int m_lastX = 0;
  int m_direction = 1;
  bool m_imageOn = false;
  POINT m_imageAt{0, 0};  // window coordinates; y stays
  int m_cursor = 0;
};

}  // namespace folio::grid
