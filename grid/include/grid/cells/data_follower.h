// What the grid does when its data set (sink 1) or its image set (sink 2)
// tells it of a change: which kept texts and pictures are read again, when
// the layout is redone and which rows are repainted, and where the current
// row and the top row go. It keeps the loads' bookkeeping (a load running,
// its first progress, which sources have loaded, an image update asked
// for), moves the rows counted, the current row and the top row the
// scroller keeps, and asks the grid the rest through DataFollowHost.
// Redraw doubles as the guard against re-entry: a handler that repaints
// holds it off while it runs, and a notification that comes while it is
// off does only its bookkeeping.
#pragma once

#include <functional>
#include <string_view>

#include "core/types.h"
#include "grid/cells/data_follow_host.h"
#include "grid/grid_model.h"
#include "grid/input/grid_selection.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

class GridSummaries;

class DataSetFollower {
 public:
  static constexpr LONG kDataSetSink = 1;
  static constexpr LONG kImageSetSink = 2;

  DataSetFollower(CGridModel& model, GridScroller& scroller, GridSelection& selection, GridSummaries& summaries,
                  DataFollowHost& host)
      : m_model(model), m_scroller(scroller), m_selection(selection), m_summaries(summaries), m_host(host) {}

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
  // Where the view stands: the current row, the rows counted and the top
  // row, which the notifications move.
  GridScroller& m_scroller;
  // The block the current row's move collapses, and the summary texts a
  // change makes stale.
  GridSelection& m_selection;
  GridSummaries& m_summaries;
  DataFollowHost& m_host;
  bool m_loading = false;
  bool m_firstProgressPending = false;
  bool m_dataLoaded = false;
  bool m_imagesLoaded = false;
  bool m_imageUpdateRequested = false;
  bool m_imageUpdatePending = false;
};

}  // namespace folio::grid
