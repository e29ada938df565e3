// A Logical data set follows another one of its page: its own sink object
// is registered with that data set, and the source's OnLoadCompleted and
// OnRowsetChanged make it rebuild itself (Reset).
#include "wdata.h"

namespace folio::dataset {

HRESULT CPaxelWData::put_Logical(VARIANT_BOOL newVal) {
  if (newVal != m_logical) {
    m_logical = newVal;
    Store().ClearAll();
    m_currentRow = -1;
    if (!newVal) {
      m_followed = nullptr;
      if (m_follower) {
        m_follower->Disconnect();
        m_follower = nullptr;
      }
    } else if (!m_follower) {
      m_follower = com::Make<common::CPaxelDataset>();
      if (!m_follower) return E_OUTOFMEMORY;
    }
  }
  if (newVal) Saved().Mark(common::dataset_dispid::kLogical);
  return S_OK;
}

HRESULT CPaxelWData::OnLoadCompleted(LONG, LONG) { return RebuildFromFollowed(); }
HRESULT CPaxelWData::OnRowsetChanged(LONG) { return RebuildFromFollowed(); }

HRESULT CPaxelWData::RebuildFromFollowed() {
  if (m_following) return S_OK;
  m_following = true;
  HRESULT hr = Reset();
  m_following = false;
  return hr;
}

}  // namespace folio::dataset
