// What the grid's scroller asks of the grid it scrolls (GridScroller);
// the control implements it, and every call comes on the grid's thread.
#pragma once

#include <initializer_list>

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/view/grid_geometry.h"

namespace folio::grid {

class GridScrollHost {
 public:
  // The view properties as they are now; the scroller fills in where the
  // view stands, which it keeps itself.
  virtual GridViewState ViewSettings() const = 0;
  // The grid's window; null before it is made.
  virtual HWND Window() const = 0;
  // The data set's rows and its row position (0-based).
  virtual LONG GetRowCount() const = 0;
  virtual LONG GetRowPosition() const = 0;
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

}  // namespace folio::grid
