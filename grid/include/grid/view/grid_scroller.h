// The grid's layout applied to its window, and its scrolling: the layout
// for the window's size, the scroll bars shown, hidden or disabled with
// their ranges, the rows scrolled and the columns (by columns, or by pixels
// inside a single column), a scroll bar's requests turned into steps, the
// widths of the columns given in percent, and the resize line drawn across
// the rows. The scroller owns the layout figures and where the view stands
// (the top row, the current row, the rows last counted and the pixel
// offset of one-column mode); the painters, the hit tests and the input
// handlers read them from it. It works on the window's own scroll bars (the
// flat ones with ScrollBarStyle 1) and asks the rest of GridScrollHost,
// which the control implements; every call comes on the grid's thread.
#pragma once

#include <initializer_list>
#include <optional>

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/grid_model.h"
#include "grid/view/grid_geometry.h"
#include "grid/view/scroll_host.h"

namespace folio::grid {

// The top row after the rows, the columns or their widths changed, for a
// current row `row` (-1: none) and the layout just figured; `changed` when
// a scroll bar came or went. The row goes back into view: on a changed
// layout a row above the top shows at the bottom of the partial rows, one
// below the whole rows at the bottom (with the vertical bar to set, and
// only from the first row or with the bar shown) and any other row from
// the first row on; otherwise the top moves only as far as it takes.
// Without a window the top row stays.
struct TopRowAfterLayout {
  int topRow;
  bool setVBar;
};
TopRowAfterLayout TopRowForCurrent(int topRow, int row, bool changed, bool hasWindow, const GridLayout& layout);

class GridScroller {
 public:
  GridScroller(CGridModel& model, GridScrollHost& host) : m_model(model), m_host(host) {}
  GridScroller(const GridScroller&) = delete;
  GridScroller& operator=(const GridScroller&) = delete;

  // The layout figures, as the last layout left them.
  const GridLayout& Layout() const { return m_layout; }
  GridLayout& Layout() { return m_layout; }
  // Where the view stands (0-based rows): the first row shown, the data
  // set's row position as the grid last took it, the rows as last counted,
  // and the pixel offset inside the single column of one-column mode.
  int TopRow() const { return m_topRow; }
  void SetTopRow(int row) { m_topRow = row; }
  int CurrentRow() const { return m_currentRow; }
  void SetCurrentRow(int row) { m_currentRow = row; }
  int RowCount() const { return m_rowCount; }
  void SetRowCount(int count) { m_rowCount = count; }
  // The data set's rows counted anew, kept and returned.
  int CountRows() { return m_rowCount = m_host.GetRowCount(); }
  int PixelOffset() const { return m_pixelOffset; }
  void SetPixelOffset(int offset) { m_pixelOffset = offset; }
  // The view properties with where the view stands, and the geometry over
  // them, the column model and the layout.
  GridViewState View() const;
  GridGeometry Geometry() const { return GridGeometry(m_model, m_layout, View()); }

  // The layout for the window's size (the rows counted anew, the current
  // row taken from the data set when it lies outside them); true when a
  // scroll bar came or went. Nothing without a window.
  bool Relayout();
  // The bars shown, hidden or disabled (DisableNoVScroll,
  // DisableNoHScroll) as the layout needs, with their ranges; without a
  // vertical bar the rows go back to the top.
  void UpdateBars();
  // A bar's range, page and position as the layout and the scroll
  // position give them, while the bar shows.
  void SetVBarInfo(bool redraw);
  void SetHBarInfo(bool redraw);
  void ShowBar(int bar, bool show);

  // Scrolls the rows by `delta`, kept inside the rows; true when the top
  // row changed. Without `force` only while the vertical bar shows.
  bool ScrollRows(int delta, bool fromScript, bool force);
  // Scrolls the columns by `delta` (pixels in one-column mode); true when
  // the position changed. Without `force` only while the horizontal bar
  // shows.
  bool ScrollColumns(int delta, bool fromScript, bool force);
  // A vertical or horizontal bar's request (the code of WM_VSCROLL or
  // WM_HSCROLL) carried out: the rows or the columns scrolled, the bar set.
  void OnVBar(int code);
  void OnHBar(int code);
  // Whether such a request would move the view (an arrow at the end of its
  // bar, or the end of a drag, moves nothing).
  bool VBarMoves(int code) const;
  bool HBarMoves(int code) const;

  // Shares the width left beside the columns of fixed width among the
  // shown columns with a `widthpercent`; percentages adding up to more
  // than the whole share it equally. Nothing without a window, or without
  // room.
  void ApplyPercentWidths();

  // The resize line at x down to the last row shown; it inverts, so drawn
  // again it goes. 1 when x lies outside the client area (nothing drawn).
  int DrawResizeLine(int x);

 private:
  void SetBarRange(int bar, const GridScrollRange& range, bool redraw);
  void EnableBar(int bar, UINT arrows, bool flat);
  // A bar's range, page, position and the thumb's position while dragged.
  GridScrollRange BarState(int bar, int* trackPos) const;
  // Where a scroll by `delta` takes the view: the new top row, or the new
  // first scrolling column (the pixel offset in one-column mode); nothing
  // when it would not move.
  std::optional<int> RowsTarget(int delta, bool force) const;
  std::optional<int> ColumnsTarget(int delta, bool force) const;
  // The step a bar's request asks for (rows, columns, or pixels in
  // one-column mode); 0 for none.
  int VBarDelta(int code) const;
  int HBarDelta(int code) const;
  // OnScrolling, and OnScrolling2 while a single column scrolls by pixels.
  void FireScrolling(bool fromScript);

  CGridModel& m_model;
  GridScrollHost& m_host;
  GridLayout m_layout;
  int m_topRow = 0;
  int m_currentRow = -1;
  int m_rowCount = 0;
  int m_pixelOffset = 0;
};

}  // namespace folio::grid
