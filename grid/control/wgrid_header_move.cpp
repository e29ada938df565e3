// Moving columns and header groups by the head-move button: the list it
// opens, to stand before another unit (mode 1) or to change places with it
// (mode 2), and what follows any change of the columns' order (a dragged
// header's too).
#include <algorithm>

#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

void CPaxelWGrid::AfterColumnOrderChange(const CGridColumn* sorted, bool backToFirst) {
  m_model.RenumberGroups();
  // The last sorted column is the same column at its new place.
  m_model.sortColumn = -1;
  for (int c = 0; sorted && c < m_model.columns.GetCount(); ++c)
    if (m_model.columns.GetAt(c) == sorted) m_model.sortColumn = c;
  ForgetSummaries();
  if (EditorVisible()) CommitEdit(m_resumeEdit, false, true);
  RecalcLayout();
  if (backToFirst) {
    m_model.scrollColumn = m_model.firstScrollColumn;
    m_model.currentColumn = m_model.currentColumnMin;
  } else {
    m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.firstScrollColumn);
    m_model.currentColumn = std::max(m_model.currentColumn, m_model.currentColumnMin);
  }
  UpdateScrollBars();
  RepaintAll(true);
}

}  // namespace folio::grid
