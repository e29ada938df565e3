// The mouse over the grid: presses, releases, double clicks and moves
// turned into the current cell, selections, check-box flips, drop-down
// lists and editors, the fixed columns a right press sets, the cursor's
// shape, and the mouse events the page hears. Presses in the header go on
// to the header's handlers; drags to the drag handlers. It reaches the grid
// through GridInputHost.
#pragma once

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/input/header_drag.h"
#include "grid/input/header_mouse.h"
#include "grid/input/input_host.h"
#include "grid/input/selection_drag.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

// The value a check-box cell holding `value` flips to: 0 and 1, 0.0 and
// 1.0, "F" and "T" change places (another type stays as it is). Returns
// whether the new value is the set one.
bool NextCheckValue(const VARIANT& value, core::Variant* next);

class GridMouse {
 public:
  GridMouse(GridInputHost& host, GridScroller& scroller, HeaderMouse& header, HeaderDrag& headerDrag,
            SelectionDrag& selectionDrag)
      : m_host(host),
        m_scroller(scroller),
        m_header(header),
        m_headerDrag(headerDrag),
        m_selectionDrag(selectionDrag) {}
  GridMouse(const GridMouse&) = delete;
  GridMouse& operator=(const GridMouse&) = delete;

  // The left button; `keys` the message's MK_ flags.
  void LeftDown(WPARAM keys, int x, int y);
  void LeftUp(int x, int y);
  void LeftDoubleClick(int x, int y);
  // WM_RBUTTONDOWN, WM_RBUTTONUP or WM_RBUTTONDBLCLK.
  void RightButton(UINT message, int x, int y);
  void Move(WPARAM keys, int x, int y);
  // WM_SETCURSOR over the client area: over a body cell the column's
  // cursor, or the one its expressions name for the row; elsewhere the
  // arrow. True: the cursor was set.
  bool SetCursorShape();

  // Where the left button last went down.
  POINT PressPoint() const { return m_pressPoint; }
  // A left press or release is being handled (the row moves it makes
  // leave the row marks to it).
  bool InPress() const { return m_inPress; }
  // The Format says again which columns are fixed.
  void ForgetRightPressFixing() { m_fixedByRightPress = false; }

 private:
  // The grid (or its editor, while it shows) takes the focus.
  void TakeFocus();
  // Whether a point lies on the drop-down button of a cell of `column` in
  // `row`.
  bool NearDropButton(int x, int y, int row, int column);
  // The right press on a header divider with EnableFixedColumn: that column
  // becomes the last fixed one, or the fixed columns set so go again.
  void ToggleFixedColumns(int column);
  // One of the cursor kinds a column names (1 hand ... 7 starting).
  void SetCursorKind(int kind);

  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
  HeaderMouse& m_header;
  HeaderDrag& m_headerDrag;
  SelectionDrag& m_selectionDrag;
  POINT m_pressPoint{0, 0};
  // The press scrolled the rows to its row: the double click that follows
  // reports the row it was made on.
  bool m_pressScrolled = false;
  bool m_inPress = false;
  bool m_fixedByRightPress = false;  // the fixed columns come from a right press
};

}  // namespace folio::grid
