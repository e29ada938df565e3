// What the grid does when its data set (sink index 1) or its image set (2)
// tells it of a change. Redraw doubles as the guard against re-entry: a
// handler that repaints holds it off while it runs, and a notification that
// comes while it is off does only its bookkeeping.
#include "com/message_queue.h"
#include "core/codepage.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

namespace {
constexpr LONG kDataSetSink = 1;
constexpr LONG kImageSetSink = 2;
}  // namespace

HRESULT CPaxelWGrid::OnLoadStarted(LONG) {
  ForgetSummaries();
  m_topRow = 0;
  m_loading = 1;
  m_firstProgressPending = 1;
  if (m_model.hasRepeat) {
    m_model.editNoneCount = 0;
    m_model.ParseFormat(m_format.view());
  }
  m_model.BindColumnsToDataSet();
  RefreshLayout(false);
  return S_OK;
}

HRESULT CPaxelWGrid::OnLayoutChanged(LONG, LONG) {
  ForgetSummaries();
  m_sortColumn = -1;
  m_sortAscending = 1;
  if (m_model.hasRepeat) {
    m_model.editNoneCount = 0;
    m_model.ParseFormat(m_format.view());
  }
  m_model.BindColumnsToDataSet();
  if (m_redraw && (m_rowCount == 0 || !m_loading)) RefreshLayout(false);
  return S_OK;
}

HRESULT CPaxelWGrid::OnLoadProcess(LONG, LONG rowcount) {
  ForgetSummaries();
  if (!m_redraw && !m_firstProgressPending) return S_OK;
  if (m_rowCount > 0) {
    m_rowCount = rowcount;
    SetVScrollInfo(true);
    if (m_firstProgressPending) {
      m_firstProgressPending = 0;
      RefreshLayout(false);
    }
  } else {
    RefreshLayout(false);
  }
  return S_OK;
}

HRESULT CPaxelWGrid::OnLoadCompleted(LONG index, LONG) {
  ForgetSummaries();
  m_loading = 0;
  m_sortColumn = -1;
  m_sortAscending = 1;
  ReadSortColumn();
  if (index == kDataSetSink) {
    m_dataLoaded = 1;
    m_pictures.ReloadColumnPictures();
    RefreshLayout(false);
    if (m_model.formatChanged && !m_keyColumnsUnresolved) CountKeyColumns(false);
  } else if (index == kImageSetSink) {
    m_imagesLoaded = 1;
    m_pictures.ReloadColumnPictures();
    RefreshLayout(false);
  }
  return S_OK;
}

// The grid never refuses a row change.
HRESULT CPaxelWGrid::CanRowPosChange(LONG, LONG, VARIANT_BOOL* change) {
  if (!change) return E_POINTER;
  *change = VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowPosChanged(LONG, LONG row) {
  if (!m_redraw) return S_OK;
  {
    RedrawHold hold(*this);
    const int position = GetRowPosition();
    if (position != m_currentRow) {
      const int oldRow = m_currentRow;
      m_rowCount = GetRowCount();
      m_currentRow = position;
      // A block of more than one cell shrinks to the new current cell.
      if ((m_blockSelectMode || m_indicatorBlockSelectMode) &&
          !m_selection.Block().IsSingleCell()) {
        CellBlock& block = m_selection.Block();
        block.startRow = block.endRow = m_currentRow;
        block.startColumn = block.endColumn = m_model.currentColumn;
        RepaintAll(false);
      }
      if (m_multiRowSelect) {
        if (!m_mouse.InPress()) {
          m_selection.MarkOnlyCurrentRow(m_currentRow, false);
          RepaintAll(false);
        }
      } else {
        m_selection.MarkOnlyCurrentRow(m_currentRow, true);
        if (oldRow >= m_topRow && oldRow < m_topRow + m_layout.partialRows) RepaintRows(false, oldRow - m_topRow, 1);
      }
      // Into view: above the top, or past the rows that fit whole.
      if (m_currentRow < m_topRow) {
        if (ScrollRows(m_currentRow - m_topRow, false, false)) SetVScrollInfo(true);
      } else if (m_currentRow >= m_topRow + m_layout.fullRows) {
        if (ScrollRows(m_currentRow - (m_topRow + m_layout.fullRows) + 1, false, false)) SetVScrollInfo(true);
      } else {
        RepaintRows(false, m_currentRow - m_topRow, 1);
      }
    }
    if (row == 0 && m_rowCount > 0) m_imageUpdatePending = 1;
  }
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowsetChanged(LONG) {
  ForgetSummaries();
  if (!m_redraw) return S_OK;
  RefreshLayout(false);
  if (m_cellMode && m_model.columns.GetCount() > 0) FireColumnPosChanged();
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowStatChanged(LONG, LONG) {
  ForgetSummaries();
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowInserted(LONG index, LONG) {
  ForgetSummaries();
  if (m_imageUpdateRequested && index == kDataSetSink) ReloadPictures();
  if (!m_redraw) return S_OK;
  RefreshLayout(true);
  if (m_cellMode && m_currentRow >= 0) FireColumnPosChanged();
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowDeleted(LONG, LONG) {
  ForgetSummaries();
  if (!m_redraw) return S_OK;
  RefreshLayout(false);
  if (m_cellMode && m_currentRow >= 0) FireColumnPosChanged();
  return S_OK;
}

HRESULT CPaxelWGrid::OnColumnChanged(LONG index, LONG row, LONG col) {
  ForgetSummaries();
  if (m_imageUpdateRequested && index == kDataSetSink)
    ReloadPictures();
  else
    m_pictures.ReloadCellPicture(row - 1, col);
  if (!m_redraw) return S_OK;
  RepaintAll(false);
  return S_OK;
}

// The sink is the object the image set is calling now, inside its loop
// over its sinks: it stops calling the grid at once and leaves the image
// set once that loop is over (posted to the grid's queue).
HRESULT CPaxelWGrid::OnLoadError(LONG) {
  if (!m_imageSink) return S_OK;
  com::ComPtr<common::CPaxelImgDataset> sink = std::move(m_imageSink);
  m_imageSet = nullptr;
  sink->ForgetOwner();
  auto queue = com::MessageQueue::Current();
  if (!queue || !queue->PostWork([sink] { sink->Disconnect(); })) sink->Disconnect();
  return S_OK;
}

void CPaxelWGrid::FireColumnPosChanged() {
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  FireEvent(event::kOnColumnPosChanged,
            {core::Variant(m_currentRow + 1), core::Variant(c ? std::u16string_view(c->id) : u"")});
}

}  // namespace folio::grid
