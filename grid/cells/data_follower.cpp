// The grid's answers to its data set's and image set's notifications.
#include "grid/cells/data_follower.h"

#include "grid/cells/grid_summaries.h"

namespace folio::grid {

void DataSetFollower::Rebind() {
  if (m_model.hasRepeat) {
    m_model.editNoneCount = 0;
    m_model.ParseFormat(m_host.FormatText());
  }
  m_model.BindColumnsToDataSet();
}

void DataSetFollower::LoadStarted() {
  m_summaries.Forget();
  m_scroller.SetTopRow(0);
  m_loading = true;
  m_firstProgressPending = true;
  Rebind();
  m_host.RefreshLayout(false);
}

void DataSetFollower::LayoutChanged() {
  m_summaries.Forget();
  m_model.sortColumn = -1;
  m_model.sortAscending = true;
  Rebind();
  if (m_host.RedrawOn() && (m_scroller.RowCount() == 0 || !m_loading)) m_host.RefreshLayout(false);
}

// The first progress of a load lays the grid out; later ones only move
// the scroll bar's range while rows are shown.
void DataSetFollower::LoadProgress(LONG rowCount) {
  m_summaries.Forget();
  if (!m_host.RedrawOn() && !m_firstProgressPending) return;
  if (m_scroller.RowCount() > 0) {
    m_scroller.SetRowCount(rowCount);
    m_host.SetVScrollInfo(true);
    if (m_firstProgressPending) {
      m_firstProgressPending = false;
      m_host.RefreshLayout(false);
    }
  } else {
    m_host.RefreshLayout(false);
  }
}

void DataSetFollower::LoadCompleted(LONG sink) {
  m_summaries.Forget();
  m_loading = false;
  m_model.sortColumn = -1;
  m_model.sortAscending = true;
  m_host.ReadSortColumn();
  if (sink != kDataSetSink && sink != kImageSetSink) return;
  (sink == kDataSetSink ? m_dataLoaded : m_imagesLoaded) = true;
  m_host.ReloadColumnPictures();
  m_host.RefreshLayout(false);
  if (sink == kDataSetSink) m_host.CountPendingKeyColumns();
}

// The current row follows the data set's position: a block shrinks to the
// new current cell, the marks follow (a press that drags rows keeps them),
// the row left and the row come to are repainted, and the new row is
// scrolled into view (above the top, or past the rows that fit whole).
void DataSetFollower::RowPositionChanged(LONG row) {
  if (!m_host.RedrawOn()) return;
  m_host.WithRedrawHeld([&] {
    const int position = m_host.GetRowPosition();
    if (position != m_scroller.CurrentRow()) {
      const int oldRow = m_scroller.CurrentRow();
      m_scroller.CountRows();
      m_scroller.SetCurrentRow(position);
      const SelectionModes modes = m_host.FollowModes();
      GridSelection& selection = m_selection;
      if ((modes.blockSelect || modes.indicatorBlockSelect) && !selection.Block().IsSingleCell()) {
        CellBlock& block = selection.Block();
        block.startRow = block.endRow = position;
        block.startColumn = block.endColumn = m_model.currentColumn;
        m_host.RepaintAll(false);
      }
      const int top = m_scroller.TopRow();
      if (modes.multiRowSelect) {
        if (!m_host.PointerPressed()) {
          selection.MarkOnlyCurrentRow(position, false);
          m_host.RepaintAll(false);
        }
      } else {
        selection.MarkOnlyCurrentRow(position, true);
        if (oldRow >= top && oldRow < top + m_scroller.Layout().partialRows) m_host.RepaintRows(false, oldRow - top, 1);
      }
      const int fullRows = m_scroller.Layout().fullRows;
      if (position < top) {
        if (m_host.ScrollRows(position - top, false, false)) m_host.SetVScrollInfo(true);
      } else if (position >= top + fullRows) {
        if (m_host.ScrollRows(position - (top + fullRows) + 1, false, false)) m_host.SetVScrollInfo(true);
      } else {
        m_host.RepaintRows(false, position - top, 1);
      }
    }
    if (row == 0 && m_scroller.RowCount() > 0) m_imageUpdatePending = true;
  });
}

void DataSetFollower::RowsetChanged() {
  m_summaries.Forget();
  if (!m_host.RedrawOn()) return;
  m_host.RefreshLayout(false);
  if (m_host.FollowModes().cellMode && m_model.columns.GetCount() > 0) m_host.FireColumnPosChanged();
}

void DataSetFollower::RowStatusChanged() { m_summaries.Forget(); }

void DataSetFollower::RowInserted(LONG sink) {
  m_summaries.Forget();
  if (m_imageUpdateRequested && sink == kDataSetSink) UpdateImages();
  if (!m_host.RedrawOn()) return;
  m_host.RefreshLayout(true);
  if (m_host.FollowModes().cellMode && m_scroller.CurrentRow() >= 0) m_host.FireColumnPosChanged();
}

void DataSetFollower::RowDeleted() {
  m_summaries.Forget();
  if (!m_host.RedrawOn()) return;
  m_host.RefreshLayout(false);
  if (m_host.FollowModes().cellMode && m_scroller.CurrentRow() >= 0) m_host.FireColumnPosChanged();
}

void DataSetFollower::ColumnChanged(LONG sink, LONG row, LONG column) {
  m_summaries.Forget();
  if (m_imageUpdateRequested && sink == kDataSetSink)
    UpdateImages();
  else
    m_host.ReloadCellPicture(row - 1, column);
  if (!m_host.RedrawOn()) return;
  m_host.RepaintAll(false);
}

void DataSetFollower::RequestImageUpdate() {
  m_imageUpdateRequested = true;
  if (m_imageUpdatePending) UpdateImages();
}

void DataSetFollower::UpdateImages() {
  m_dataLoaded = true;
  m_host.ReloadColumnPictures();
  m_host.RefreshLayout(false);
  m_imageUpdateRequested = m_imageUpdatePending = false;
}

}  // namespace folio::grid
