// Sort marks in the header and the sorting switches.
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

// "FALSE" 0, "LEFT" 1, "RIGHT" 2, "HIDDEN" 3; another word is kept as text
// and keeps the mode.
HRESULT CPaxelWGrid::put_SortView(BSTR newVal) {
  if (!newVal) return S_OK;
  m_sortView = TextOf(newVal);
  const int old = m_sortMarkMode;
  static constexpr const char16_t* kModes[] = {u"FALSE", u"LEFT", u"RIGHT", u"HIDDEN"};
  for (int mode = 0; mode < 4; ++mode)
    if (core::WcsIEqualAscii(BstrView(newVal), kModes[mode])) m_sortMarkMode = mode;
  if (m_sortMarkMode != old && m_redraw && HasWindow() && InRunMode()) Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_DescendSortView(VARIANT_BOOL* pVal) { return Answer(pVal, FromStrict(m_descendSortView)); }
HRESULT CPaxelWGrid::put_DescendSortView(VARIANT_BOOL newVal) {
  m_descendSortView = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_MultiSort(VARIANT_BOOL* pVal) { return Answer(pVal, FromStrict(m_multiSort)); }
HRESULT CPaxelWGrid::put_MultiSort(VARIANT_BOOL newVal) {
  m_multiSort = Strict(newVal);
  return S_OK;
}

// Forgets the sort: no sort column, the data set unsorted, every column's
// mark back to sortable.
HRESULT CPaxelWGrid::ResetSortView() {
  if (m_sortMarkMode == 0) return S_OK;
  m_model.sortColumn = -1;
  m_model.sortAscending = true;
  if (m_dataSet) {
    core::Bstr empty(u"");
    m_dataSet->put_SortExpr(empty);
  }
  for (int i = 0; i < m_model.columns.GetCount(); ++i) m_model.columns.GetAt(i)->sortstate = 0;
  return S_OK;
}

}  // namespace folio::grid
