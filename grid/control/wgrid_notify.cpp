// The data set's (sink index 1) and the image set's (2) notifications: what
// they do is the follower's (grid/cells); the image set's load error is the
// grid's own, since the grid lets the image set go.
#include "com/message_queue.h"
#include "grid/cells/data_follower.h"
#include "grid/input/cell_editing.h"
#include "wgrid.h"

namespace folio::grid {

HRESULT CPaxelWGrid::OnLoadStarted(LONG) {
  m_follower->LoadStarted();
  return S_OK;
}

HRESULT CPaxelWGrid::OnLayoutChanged(LONG, LONG) {
  m_follower->LayoutChanged();
  return S_OK;
}

HRESULT CPaxelWGrid::OnLoadProcess(LONG, LONG rowcount) {
  m_follower->LoadProgress(rowcount);
  return S_OK;
}

HRESULT CPaxelWGrid::OnLoadCompleted(LONG index, LONG) {
  m_follower->LoadCompleted(index);
  return S_OK;
}

// The grid never refuses a row change.
// The row stays (and a transaction's save does not go on) while the editor
// holds a text its cell refused; the person is told why.
HRESULT CPaxelWGrid::CanRowPosChange(LONG, LONG, VARIANT_BOOL* change) {
  if (!change) return E_POINTER;
  *change = m_editing->TellRefusal() ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowPosChanged(LONG, LONG row) {
  m_follower->RowPositionChanged(row);
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowsetChanged(LONG) {
  m_follower->RowsetChanged();
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowStatChanged(LONG, LONG) {
  m_follower->RowStatusChanged();
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowInserted(LONG index, LONG) {
  m_follower->RowInserted(index);
  return S_OK;
}

HRESULT CPaxelWGrid::OnRowDeleted(LONG, LONG) {
  m_follower->RowDeleted();
  return S_OK;
}

HRESULT CPaxelWGrid::OnColumnChanged(LONG index, LONG row, LONG col) {
  m_follower->ColumnChanged(index, row, col);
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
            {core::Variant(CurrentRow() + 1), core::Variant(c ? std::u16string_view(c->id) : u"")});
}

}  // namespace folio::grid
