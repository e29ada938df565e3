// Services every part of the grid calls: the data set through 0-based
// rows, the pointer shape and small paint helpers.
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "grid_module.h"
#include "wgrid.h"
#include "win/cursor.h"
#include "win/metrics.h"

namespace folio::grid {

LONG CPaxelWGrid::GetRowLevel(int row) const {
  LONG level = 0;
  if (!m_dataSet || FAILED(m_dataSet->get_RowLevel(row + 1, &level))) return 0;
  return level;
}

void CPaxelWGrid::GetColumnValue(int row, int column, VARIANT* value) const {
  if (m_dataSet && column > 0) m_dataSet->get_ColumnValue(row + 1, column, value);
}

void CPaxelWGrid::GetSum(int column, int first, int last, VARIANT* value) const {
  if (m_dataSet && column > 0) m_dataSet->get_Sum(column, first + 1, last + 1, value);
}
void CPaxelWGrid::GetMax(int column, int first, int last, VARIANT* value) const {
  if (m_dataSet && column > 0) m_dataSet->get_Max(column, first + 1, last + 1, value);
}
void CPaxelWGrid::GetMin(int column, int first, int last, VARIANT* value) const {
  if (m_dataSet && column > 0) m_dataSet->get_Min(column, first + 1, last + 1, value);
}
double CPaxelWGrid::GetAvg(int column, int first, int last) const {
  double avg = 0;
  if (!m_dataSet || column <= 0 || FAILED(m_dataSet->get_Avg(column, first + 1, last + 1, &avg))) return 0;
  return avg;
}

LONG CPaxelWGrid::GetRealCount(int first, int last) const {
  LONG count = 0;
  if (!m_dataSet || FAILED(m_dataSet->get_RealCount(first + 1, last + 1, &count))) return 0;
  return count;
}

LONG CPaxelWGrid::GetRowCount() const {
  LONG count = 0;
  if (!m_dataSet || FAILED(m_dataSet->get_CountRow(&count))) return 0;
  return count;
}

LONG CPaxelWGrid::GetRowPosition() const {
  LONG position = 0;
  if (!m_dataSet || FAILED(m_dataSet->get_RowPosition(&position))) return -1;
  return position - 1;
}

HRESULT CPaxelWGrid::SetRowPosition(int row) { return m_dataSet ? m_dataSet->put_RowPosition(row + 1) : S_FALSE; }

LONG CPaxelWGrid::GetRowMark(int row) const {
  LONG mark = 0;
  if (!m_dataSet || FAILED(m_dataSet->get_RowMark(row + 1, &mark))) return 0;
  return mark;
}

HRESULT CPaxelWGrid::SetRowMark(int row, LONG mark) { return m_dataSet ? m_dataSet->put_RowMark(row + 1, mark) : S_FALSE; }
HRESULT CPaxelWGrid::MarkRows(int first, int last) { return m_dataSet ? m_dataSet->MarkRows(first + 1, last + 1) : S_FALSE; }
HRESULT CPaxelWGrid::ClearAllMarks() { return m_dataSet ? m_dataSet->ClearAllMark() : S_FALSE; }

}  // namespace folio::grid
