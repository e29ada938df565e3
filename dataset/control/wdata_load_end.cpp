// How loads start and how a failed load ends, for every way a data set
// loads (buffers, packets, text, XML).
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;

void CPaxelWData::NotifyLoadStarted() {
  SinksLoadStarted();
  SinksRowPosChanged(0);
  FireScript(kOnLoadStarted);
  FireScript(kOnRowPosChanged, {core::Variant(LONG{0})});
}

void CPaxelWData::LoadFailed(int error, std::optional<std::u16string_view> detail) {
  m_status = 2;
  ReportError(error, detail);
  EndFailedLoad();
}

void CPaxelWData::EndFailedLoad() {
  const bool placed = PlaceCurrentRow();
  const LONG current = m_currentRow;
  // A bound control may move the current row while it is told; then it
  // has sent its own OnRowPosChanged.
  auto stillPlaced = [&] { return placed && m_currentRow == current; };
  m_loadResult = E_FAIL;
  if (!m_sinksTold) {
    m_sinksTold = true;
    SinksLoadCompleted(RowCount());
    if (stillPlaced()) SinksRowPosChanged(m_currentRow + 1);
  }
  if (!m_pageTold) {
    m_pageTold = true;
    FireScript(kOnLoadError);
  }
  if (stillPlaced()) FireScript(kOnRowPosChanged, {core::Variant(m_currentRow + 1)});
}

}  // namespace folio::dataset
