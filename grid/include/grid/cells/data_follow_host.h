// What the data-set follower (DataSetFollower) asks of the grid when the
// data set or the image set tells of a change; the control implements it.
#pragma once

#include <functional>
#include <string_view>

#include "core/types.h"
#include "grid/input/grid_selection.h"

namespace folio::grid {

class DataFollowHost {
 public:
  // Redraw is on.
  virtual bool RedrawOn() const = 0;
  virtual SelectionModes FollowModes() const = 0;
  // The Format text the columns were built from.
  virtual std::u16string_view FormatText() const = 0;
  // The data set's row position (0-based).
  virtual LONG GetRowPosition() const = 0;
  // A press of the pointer is under way.
  virtual bool PointerPressed() const = 0;
  // Scrolls the rows by `delta`; true when the top row changed.
  virtual bool ScrollRows(int delta, bool fromScript, bool force) = 0;
  virtual void SetVScrollInfo(bool redraw) = 0;
  virtual void RepaintAll(bool header) = 0;
  virtual void RepaintRows(bool header, int first, int count) = 0;
  virtual void WithRedrawHeld(const std::function<void()>& body) = 0;
  // After the rows, the columns or their widths changed.
  virtual void RefreshLayout(bool bringCurrentIntoView) = 0;
  // The sort mark read from the data set's sort text.
  virtual void ReadSortColumn() = 0;
  // The key columns, counted once a new Format has met its data.
  virtual void CountPendingKeyColumns() = 0;
  // The cell pictures filled anew from every picture column, or asked anew
  // for one changed cell (0-based row, 1-based data-set column).
  virtual void ReloadColumnPictures() = 0;
  virtual void ReloadCellPicture(int row, int dataColumn) = 0;
  virtual void FireColumnPosChanged() = 0;

 protected:
  ~DataFollowHost() = default;
};

}  // namespace folio::grid
