// The grid's layout applied to its window, and its scrolling: the layout
// for the window's size, the scroll bars shown, hidden or disabled with
// their ranges, the rows scrolled and the columns (by columns, or by pixels
// inside a single column), a scroll bar's requests turned into steps, the
// widths of the columns given in percent, and the resize line drawn across
// the rows. It works on the window's own scroll bars (the flat ones with
// ScrollBarStyle 1) and asks the rest of GridScrollHost, which the control
// implements; every call comes on the grid's thread.
#pragma once

#include <initializer_list>
#include <optional>

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/grid_model.h"
#include "grid/view/grid_geometry.h"

namespace folio::grid {

class GridScrollHost {
 public:
  virtual CGridModel& Model() = 0;
  // The layout the scroller keeps up to date, which the painters and the
  // hit tests read.
  virtual GridLayout& LayoutFigures() = 0;
  // The view properties and where the rows stand, as they are now.
  virtual GridViewState ViewState() const = 0;
  // The grid's window; null before it is made.
  virtual HWND Window() const = 0;
  // The data set's rows counted anew (the count is kept and read back
  // through ViewState), its row position, and the current row taken from
  // it.
  virtual int CountRows() = 0;
  virtual LONG GetRowPosition() const = 0;
  virtual void SetCurrentRow(int row) = 0;
  // The first row shown, and the pixel offset inside the single column of
  // one-column mode.
  virtual void SetTopRow(int row) = 0;
  virtual void SetPixelOffset(int offset) = 0;
  // A column scroll stops where the current column shows whole
  // (ScrollMoveType 1, while the current column is brought into view from
  // the right).
  virtual bool ScrollShowsCurrentWhole() const = 0;
  // The editor, when it shows, committed before the view moves under it
  // (true when it showed), and started again on the current cell after.
  virtual bool SuspendEdit() = 0;
  virtual void ResumeEdit() = 0;
  virtual void RepaintAll(bool header) = 0;
  virtual core::Variant FireEvent(DISPID id, std::initializer_list<core::Variant> args = {}) = 0;

 protected:
  ~GridScrollHost() = default;
};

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
  explicit GridScroller(GridScrollHost& host) : m_host(host) {}
  GridScroller(const GridScroller&) = delete;
  GridScroller& operator=(const GridScroller&) = delete;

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
  GridGeometry Geometry() const { return GridGeometry(m_host.Model(), m_host.LayoutFigures(), m_host.ViewState()); }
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

  GridScrollHost& m_host;
};

}  // namespace folio::grid
