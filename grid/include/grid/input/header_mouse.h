// The header under the mouse: a divider dragged to resize its column or
// double-clicked to fit columns to their texts, a title clicked to sort
// the data set by its column, a header check box ticked. The grid's mouse
// handler hands it the presses, moves and releases in the header band; it
// reaches the grid through GridInputHost.
#pragma once

#include <string>

#include "core/windef.h"
#include "grid/input/header_drag.h"
#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

class HeaderMouse {
 public:
  HeaderMouse(GridInputHost& host, GridScroller& scroller, HeaderDrag& drag)
      : m_host(host), m_scroller(scroller), m_drag(drag) {}
  HeaderMouse(const HeaderMouse&) = delete;
  HeaderMouse& operator=(const HeaderMouse&) = delete;

  // A press in the header: a resize starts on a divider, else OnClick
  // fires with `clickText` (a level-1 group's title for its band) and a
  // header check box press waits for its release.
  void Press(int x, int y, const std::u16string& clickText);
  // The pointer moved while a column is resized: the line follows.
  void TrackResize(int x);
  // The release: sorting by a clicked title, a dragged unit dropped, the
  // header check box, the end of a resize; every header state cleared.
  void Release(int x, int y);
  // A double click in the header; true when a divider's double click
  // fitted columns (its events fired), and the release that follows is
  // then ignored.
  bool DoubleClick(int x, int y, const std::u16string& clickText);

  bool Resizing() const { return m_resizeColumn >= 0; }
  // Where the resize line is drawn while a divider is dragged (-1: none).
  int ResizeLineX() const { return m_resizeLineX; }
  bool DividerDoubleClicked() const { return m_dividerDblClk; }
  void ForgetDividerDoubleClick() { m_dividerDblClk = false; }

 private:
  // The divider a press may resize: ColSizing's columns (fixed ones only
  // with FixSizing); -1 none.
  int SizingDividerAt(int x);
  RECT CheckBoxRect(int column);
  bool OnCheckBox(int column, int x, int y);
  void AutoSizeAtDivider(int x);
  void SortBy(int column);

  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
  HeaderDrag& m_drag;
  int m_resizeColumn = -1;  // the column being resized
  int m_resizeEdgeX = 0;    // its right edge at the press
  int m_resizeOffset = 0;   // from the press to that edge
  int m_resizeLineX = -1;   // the line drawn, following the pointer
  int m_checkColumn = -1;   // the header check box pressed
  bool m_checkPending = false;
  bool m_checkDblClk = false;  // a double click handled it already
  bool m_dividerDblClk = false;
};

}  // namespace folio::grid
