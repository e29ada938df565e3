// The grid's side of its tool tip: the pointer handed to the tip window,
// and the texts the tip's text (grid/view) asks of the grid.
#include "grid/view/tip_window.h"
#include "wgrid.h"
#include "win/input.h"
#include "win/position.h"

namespace folio::grid {

void CPaxelWGrid::MoveToolTip(int x, int y) {
  HWND hwnd = ControlWindow();
  if (!m_toolTipUse || !hwnd || !m_tipWindow->Window()) return;
  if (GetActiveWindow() != GetAncestor(hwnd, GA_ROOT)) return;
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  m_tipWindow->Move(p.x, p.y);
}

std::u16string CPaxelWGrid::CellTipText(int row, int column) {
  const int level = GetRowLevel(row);
  core::Variant value;
  m_model.GetCellValue(level, row, column, &value);
  return CellDisplayText(level, row, column, value);
}

std::u16string CPaxelWGrid::DataSetText(int row, const std::u16string& column) {
  if (!m_dataSet) return {};
  core::Bstr text;
  if (FAILED(m_dataSet->get_NameString(row + 1, core::Bstr(column).get(), &text))) return {};
  return std::u16string(text.view());
}

}  // namespace folio::grid
