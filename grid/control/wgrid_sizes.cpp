// Row, header and indicator sizes and the borders.
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::put_RowHeight(LONG newVal) {
  if (newVal == 0) newVal = -1;
  if (newVal == m_rowHeight) return S_OK;
  m_rowHeight = newVal;
  // Summary rows without a height of their own are as high as the rows.
  if (m_summaryHeight <= 0) m_summaryHeight = newVal;
  RelayoutAndRepaint();
  return S_OK;
}

// 0 and below (but -1) read as the row height.
HRESULT CPaxelWGrid::get_TitleHeight(LONG* pVal) {
  return Answer(pVal, m_titleHeight > 0 || m_titleHeight == -1 ? m_titleHeight : m_rowHeight);
}
HRESULT CPaxelWGrid::put_TitleHeight(LONG newVal) {
  if (newVal == m_titleHeight) return S_OK;
  m_titleHeight = newVal;
  RelayoutAndRepaint();
  return S_OK;
}

HRESULT CPaxelWGrid::put_XTitleHeight(LONG newVal) {
  if (newVal == m_xTitleHeight) return S_OK;
  m_xTitleHeight = newVal;
  RelayoutAndRepaint();
  return S_OK;
}

HRESULT CPaxelWGrid::put_GTitleHeight(LONG newVal) {
  if (newVal == m_gTitleHeight) return S_OK;
  m_gTitleHeight = newVal;
  RelayoutAndRepaint();
  return S_OK;
}

HRESULT CPaxelWGrid::put_IndWidth(LONG newVal) {
  if (newVal < 0) newVal = 0;
  if (newVal == m_indWidth) return S_OK;
  m_indWidth = newVal;
  RelayoutIndicator();
  return S_OK;
}

HRESULT CPaxelWGrid::put_HeaderLineSpace(LONG newVal) {
  if (newVal < 0) return S_OK;
  m_headerLineSpace = newVal;
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::put_BorderStyle(LONG newVal) {
  if (newVal == m_borderStyle) return S_OK;
  m_borderStyle = newVal;
  HWND hwnd = ControlWindow();
  if (!hwnd) return S_OK;
  RedrawHold hold(*this);
  ApplyBorderStyle(hwnd, true);
  RelayoutAndRefocus();
  return S_OK;
}

HRESULT CPaxelWGrid::put_HeadBorder(LONG newVal) {
  if (newVal == m_headBorder) return S_OK;
  m_headBorder = newVal;
  Repaint(true, true);
  return S_OK;
}

}  // namespace folio::grid
