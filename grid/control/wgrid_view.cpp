// What the grid shows: header, summary rows, unbound columns, line breaks,
// the filled area, redrawing, enabling, scroll bars, fixed columns and the
// suppression of repeated values.
#include "grid/input/cell_editing.h"
#include "grid/view/body_painter.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::put_ViewHeader(VARIANT_BOOL newVal) {
  if (newVal == m_viewHeader) return S_OK;
  m_viewHeader = newVal;
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::put_ViewSummary(LONG newVal) {
  if (newVal == m_viewSummary) return S_OK;
  m_viewSummary = newVal;
  RecalcLayout();
  Repaint(true, true);
  return S_OK;
}

// Several summary rows exist only below the rows (ViewSummary 1).
HRESULT CPaxelWGrid::get_ViewMultiSummary(VARIANT_BOOL* pVal) {
  return Answer(pVal, m_viewMultiSummary ? VARIANT_TRUE : VARIANT_FALSE);
}
HRESULT CPaxelWGrid::put_ViewMultiSummary(VARIANT_BOOL newVal) {
  const VARIANT_BOOL value = newVal == VARIANT_TRUE && m_viewSummary == 1 ? VARIANT_TRUE : VARIANT_FALSE;
  if (value == m_viewMultiSummary) return S_OK;
  m_viewMultiSummary = value;
  RecalcLayout();
  Repaint(true, false);
  return S_OK;
}

HRESULT CPaxelWGrid::put_ViewUnbind(VARIANT_BOOL newVal) {
  if (newVal == m_viewUnbind) return S_OK;
  m_viewUnbind = newVal;
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::put_ViewCRLF(VARIANT_BOOL newVal) {
  if (newVal == m_viewCRLF) return S_OK;
  m_viewCRLF = newVal;
  Repaint(false, false);
  return S_OK;
}

HRESULT CPaxelWGrid::put_Enable(VARIANT_BOOL newVal) {
  if (newVal == m_enable) return S_OK;
  m_enable = newVal;
  HWND hwnd = ControlWindow();
  if (!hwnd) return S_OK;
  if (!newVal && EditorVisible()) CommitEdit(0, false, true);
  EnableWindow(hwnd, newVal ? TRUE : FALSE);
  FireOnChanged(DISPID_ENABLED);
  return S_OK;
}

HRESULT CPaxelWGrid::put_HiddenHScroll(VARIANT_BOOL newVal) {
  if (newVal == m_hiddenHScroll) return S_OK;
  m_hiddenHScroll = newVal;
  RedrawHold hold(*this);
  RelayoutAndRefocus();
  return S_OK;
}

HRESULT CPaxelWGrid::put_HiddenVScroll(VARIANT_BOOL newVal) {
  if (newVal == m_hiddenVScroll) return S_OK;
  m_hiddenVScroll = newVal;
  RedrawHold hold(*this);
  RelayoutAndRefocus();
  return S_OK;
}

// The bars again after a change of showing them disabled when not needed.
void CPaxelWGrid::ShowDisabledBars() {
  if (!HasWindow()) return;
  RedrawHold hold(*this);
  UpdateScrollBars();
  RepaintAll(false);
}

HRESULT CPaxelWGrid::put_DisableNoVScroll(VARIANT_BOOL newVal) {
  m_disableNoVScroll = newVal;
  ShowDisabledBars();
  return S_OK;
}

HRESULT CPaxelWGrid::put_DisableNoHScroll(VARIANT_BOOL newVal) {
  m_disableNoHScroll = newVal;
  ShowDisabledBars();
  return S_OK;
}

HRESULT CPaxelWGrid::put_ScrollBarStyle(SHORT newVal) {
  if (newVal == m_scrollBarStyle) return S_OK;
  const SHORT old = m_scrollBarStyle;
  m_scrollBarStyle = newVal;
  HWND hwnd = ControlWindow();
  if (hwnd && old == 1 && newVal == 0) UninitializeFlatSB(hwnd);
  if (hwnd && old == 0 && newVal == 1) InitializeFlatSB(hwnd);
  if (old == 1 && newVal == 0) m_editing->List().SetFlatScrollBars(false);
  if (old == 0 && newVal == 1) m_editing->List().SetFlatScrollBars(true);
  RedrawHold hold(*this);
  RelayoutAndRefocus();
  return S_OK;
}

HRESULT CPaxelWGrid::get_SyncHiddenScroll(VARIANT_BOOL* pVal) { return Answer(pVal, FromStrict(m_syncHiddenScroll)); }
HRESULT CPaxelWGrid::put_SyncHiddenScroll(VARIANT_BOOL newVal) {
  m_syncHiddenScroll = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_EnableFixedColumn(VARIANT_BOOL* pVal) { return Answer(pVal, FromStrict(m_enableFixedColumn)); }
HRESULT CPaxelWGrid::put_EnableFixedColumn(VARIANT_BOOL newVal) {
  m_enableFixedColumn = static_cast<VARIANT_BOOL>(Strict(newVal));
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_PercentWidthMode(VARIANT_BOOL* pVal) { return Answer(pVal, FromStrict(m_percentWidthMode)); }
HRESULT CPaxelWGrid::put_PercentWidthMode(VARIANT_BOOL newVal) {
  m_percentWidthMode = Normalised(newVal);
  Repaint(true, true);
  return S_OK;
}

// Bit 1 suppresses with the first flag, bit 2 clears the second (kept the
// other way round); other bits are not kept.
HRESULT CPaxelWGrid::get_SuppressOption(LONG* pVal) {
  return Answer(pVal, static_cast<LONG>((m_suppressFirst ? 1 : 0) | (m_suppressSecond ? 0 : 2)));
}
HRESULT CPaxelWGrid::put_SuppressOption(LONG newVal) {
  m_suppressFirst = (newVal & 1) != 0;
  m_suppressSecond = (newVal & 2) == 0;
  Repaint(true, false);
  return S_OK;
}

HRESULT CPaxelWGrid::put_SuppressLineExpr(BSTR newVal) {
  if (BstrView(newVal) == m_suppressLineExpr.view()) return S_OK;
  m_suppressLineExpr = TextOf(newVal);
  m_suppressLines = ParseSuppressLines(m_suppressLineExpr.get() ? m_suppressLineExpr.get() : u"");
  Repaint(false, true);
  return S_OK;
}

}  // namespace folio::grid
