// The view: the sort and subtotal definitions, the filter pass that asks
// the script row by row, and the refresh every load ends with.
#include "core/wtext.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_dispid;
using namespace common::dataset_event;
using core::BstrView;

HRESULT CPaxelWData::put_SortExpr(BSTR newVal) {
  if (core::WcsIEqualAscii(BstrView(newVal), m_sortExpr.view())) return S_OK;
  m_sortExpr = core::Bstr(BstrView(newVal));
  if (!m_sortExpr.empty()) Saved().Mark(kSortExpr);
  return S_OK;
}

HRESULT CPaxelWData::put_SortExpr2(BSTR newVal) {
  if (core::WcsIEqualAscii(BstrView(newVal), m_sortExpr2.view())) return S_OK;
  m_sortExpr2 = core::Bstr(BstrView(newVal));
  if (!m_sortExpr2.empty()) Saved().Mark(kSortExpr2);
  return S_OK;
}

HRESULT CPaxelWData::put_SubsumExpr(BSTR newVal) {
  if (!BstrView(newVal).empty()) Saved().Mark(kSubsumExpr);
  if (BstrView(newVal) != m_subsumExpr.view()) m_subsumExpr = core::Bstr(BstrView(newVal));
  return S_OK;
}

HRESULT CPaxelWData::put_GroupExpr(BSTR newVal) {
  m_groupExpr = core::Bstr(BstrView(newVal));
  if (!m_groupExpr.empty()) Saved().Mark(kGroupExpr);
  return S_OK;
}

HRESULT CPaxelWData::Sort() { return E_NOTIMPL; }
HRESULT CPaxelWData::Filter() { return E_NOTIMPL; }
HRESULT CPaxelWData::ResetSubsum() { return E_NOTIMPL; }

int CPaxelWData::FilterPass() {
  int moved = 0;
  for (LONG n = RowCount(); n >= 1; --n)
    if (!AskScript(kOnFilter, n)) m_store.HideRow(n - 1), ++moved;
  for (LONG k = m_store.GetHiddenRowCount() - 1; k >= 0; --k)
    if (AskScript(kOnFilter, -(k + 1))) m_store.ShowRow(k), ++moved;
  return moved;
}

void CPaxelWData::RefreshView() {
  if (m_useFilter) m_hugeRecord ? FrameFilterPass() : FilterPass();
  if (m_store.GetIndexCount() > 0) m_store.SortRows();
}

}  // namespace folio::dataset
