// What the grid does when its data set (sink 1) or its image set (sink 2)
// tells it of a change: which kept texts and pictures are read again, when
// the layout is redone and which rows are repainted, and where the current
// row and the top row go. It keeps the loads' bookkeeping (a load running,
// its first progress, which sources have loaded, an image update asked
// for) and asks the grid the rest through DataFollowHost. Redraw doubles as
// the guard against re-entry: a handler that repaints holds it off while it
// runs, and a notification that comes while it is off does only its
// bookkeeping.
#pragma once

#include <functional>
#include <string_view>

#include "core/types.h"
#include "grid/grid_model.h"
#include "grid/input/grid_selection.h"
#include "grid/view/grid_geometry.h"

namespace folio::grid {

class DataFollowHost {
 public:
  // Redraw is on.
  virtual bool RedrawOn() const = 0;
  virtual SelectionModes FollowModes() const = 0;
  virtual GridSelection& Selection() = 0;
  // Where the grid's parts lie now (the rows that fit).
  virtual GridGeometry Geometry() const = 0;
  // The Format text the columns were built from.
  virtual std::u16string_view FormatText() const = 0;
  // The current row (0-based), the rows as the grid last counted them and
  // the first row shown.
  virtual int CurrentRow() const = 0;
  virtual void SetCurrentRow(int row) = 0;
  virtual int RowCountSeen() const = 0;
  virtual void SetRowCountSeen(int count) = 0;
  // Counts the rows anew (the count seen after it).
  virtual int CountRows() = 0;
  virtual int TopRowShown() const = 0;
  virtual void SetTopRow(int row) = 0;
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
  // The sort mark: set, and read from the data set's sort text.
  virtual void SetSortColumn(int column, bool ascending) = 0;
  virtual void ReadSortColumn() = 0;
  // The key columns, counted once a new Format has met its data.
  virtual void CountPendingKeyColumns() = 0;
  virtual void ForgetSummaries() = 0;
  // The cell pictures filled anew from every picture column, or asked anew
  // for one changed cell (0-based row, 1-based data-set column).
  virtual void ReloadColumnPictures() = 0;
  virtual void ReloadCellPicture(int row, int dataColumn) = 0;
  virtual void FireColumnPosChanged() = 0;

 protected:
  ~DataFollowHost() = default;
};

class DataSetFollower {
 public:
  static constexpr LONG kDataSetSink = 1;
  static constexpr LONG kImageSetSink = 2;

  DataSetFollower(CGridModel& model, DataFollowHost& host) : m_model(model), m_host(host) {}

  // ---- The sinks' notifications ----
  void LoadStarted();
  void LayoutChanged();
  void LoadProgress(LONG rowCount);
  void LoadCompleted(LONG sink);
  void RowPositionChanged(LONG row);
  void RowsetChanged();
  void RowStatusChanged();
  void RowInserted(LONG sink);
  void RowDeleted();
  // `row` 1-based, `column` the data set's.
  void ColumnChanged(LONG sink, LONG row, LONG column);

  // ---- Binding ----
  // A data set or image set bound anew counts as loaded once it says so.
  void DataSetBound() { m_dataLoaded = false; }
  void ImageSetBound() { m_imagesLoaded = false; }
  // Both sources have loaded: the image set's pictures may be asked.
  bool SourcesLoaded() const { return m_dataLoaded && m_imagesLoaded; }
  // The page asks for the image update: done at once when the data set
  // has moved to its first row since, else with the next inserted row or
  // changed cell.
  void RequestImageUpdate();
  // The image update: the data counts as loaded again and every picture
  // column is read anew.
  void UpdateImages();

 private:
  // The Format again where repeat blocks follow the data set's columns,
  // and the columns bound to the data set.
  void Rebind();

  CGridModel& m_model;
  DataFollowHost& m_host;
  bool m_loading = false;
  bool m_firstProgressPending = false;
  bool m_dataLoaded = false;
  bool m_imagesLoaded = false;
  bool m_imageUpdateRequested = false;
  bool m_imageUpdatePending = false;
};

}  // namespace folio::grid
