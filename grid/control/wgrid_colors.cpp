// The colour properties' get and put over the grid's colours (grid/view),
// which read their texts, and the repaints a change asks for.
#include "common/colors.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

namespace {

core::Bstr ColorText(COLORREF color) { return core::Bstr::Attach(common::ColorToHexText(color)); }
bool PutStrict(ColorSetting& setting, BSTR text) { return GridAppearance::PutStrict(setting, BstrView(text)); }
void PutKeeping(ColorSetting& setting, BSTR text) { GridAppearance::PutKeeping(setting, BstrView(text)); }

}  // namespace

HRESULT CPaxelWGrid::get_HeadLineColor(BSTR* pVal) { return Answer(pVal, m_appearance.headLine.text); }
HRESULT CPaxelWGrid::put_HeadLineColor(BSTR newVal) {
  if (PutStrict(m_appearance.headLine, newVal)) Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_LineColor(BSTR* pVal) { return Answer(pVal, m_appearance.line.text); }
HRESULT CPaxelWGrid::put_LineColor(BSTR newVal) {
  if (PutStrict(m_appearance.line, newVal)) Repaint(false, true);
  return S_OK;
}

// "none" (also for a null text) draws no edge line: colour 0.
HRESULT CPaxelWGrid::get_EdgeLLineColor(BSTR* pVal) { return Answer(pVal, m_appearance.edgeLLine.text); }
HRESULT CPaxelWGrid::put_EdgeLLineColor(BSTR newVal) {
  if (m_appearance.PutEdgeLine(newVal ? BstrView(newVal) : u"none")) Repaint(false, true);
  return S_OK;
}

// The indicator and empty-area colours keep their colour when the text is
// no colour, and show a change only on a running page.
void CPaxelWGrid::RepaintInRunMode() {
  if (m_redraw && HasWindow() && InRunMode()) Repaint(true, true);
}
HRESULT CPaxelWGrid::get_IndicatorBkColor(BSTR* pVal) { return Answer(pVal, m_appearance.indicatorBk.text); }
HRESULT CPaxelWGrid::put_IndicatorBkColor(BSTR newVal) {
  PutKeeping(m_appearance.indicatorBk, newVal);
  RepaintInRunMode();
  return S_OK;
}

HRESULT CPaxelWGrid::get_IndicatorColBkColor(BSTR* pVal) { return Answer(pVal, m_appearance.indicatorColBk.text); }
HRESULT CPaxelWGrid::put_IndicatorColBkColor(BSTR newVal) {
  PutKeeping(m_appearance.indicatorColBk, newVal);
  RepaintInRunMode();
  return S_OK;
}

HRESULT CPaxelWGrid::get_EmptyAreaColor(BSTR* pVal) { return Answer(pVal, m_appearance.emptyArea.text); }
HRESULT CPaxelWGrid::put_EmptyAreaColor(BSTR newVal) {
  PutKeeping(m_appearance.emptyArea, newVal);
  RepaintInRunMode();
  return S_OK;
}

HRESULT CPaxelWGrid::get_FixedHeadBgColor(BSTR* pVal) { return Answer(pVal, m_appearance.fixedHeadBg.text); }
HRESULT CPaxelWGrid::put_FixedHeadBgColor(BSTR newVal) {
  if (!PutStrict(m_appearance.fixedHeadBg, newVal) || !m_redraw || !HasWindow()) return S_OK;
  // Only the header and the summary rows show it.
  RedrawHold hold(*this);
  RepaintRows(true, 0, 0);
  return S_OK;
}

HRESULT CPaxelWGrid::get_FixLineColor(BSTR* pVal) { return Answer(pVal, m_appearance.fixLine.text); }
HRESULT CPaxelWGrid::put_FixLineColor(BSTR newVal) {
  if (PutStrict(m_appearance.fixLine, newVal)) Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_MoveFixLineColor(BSTR* pVal) { return Answer(pVal, m_appearance.moveFixLine.text); }
HRESULT CPaxelWGrid::put_MoveFixLineColor(BSTR newVal) {
  if (PutStrict(m_appearance.moveFixLine, newVal)) Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_FixLineMode(LONG* pVal) { return Answer(pVal, m_appearance.fixLineMode); }
HRESULT CPaxelWGrid::put_FixLineMode(LONG newVal) {
  m_appearance.fixLineMode = newVal >= 1 && newVal <= 3 ? newVal : 0;
  Repaint(true, true);
  return S_OK;
}

// ---- Selection colours -------------------------------------------------------------

HRESULT CPaxelWGrid::get_SelectionColor(BSTR* pVal) { return Answer(pVal, m_appearance.selectionText); }
HRESULT CPaxelWGrid::put_SelectionColor(BSTR newVal) {
  m_appearance.selectionText = TextOf(newVal);
  // A design environment only keeps the text.
  if (!InRunMode()) return S_OK;
  m_appearance.ReadSelectionColor();
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_SingleSelectionColor(BSTR useType, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int slot = useType ? LookupHighlightSlot(BstrView(useType)) : -1;
  if (slot < 0) return S_OK;
  return Answer(pVal, m_appearance.SingleSelectionText(slot));
}

// The pair is emptied first, so an attribute left out stays unset.
HRESULT CPaxelWGrid::put_SingleSelectionColor(BSTR useType, BSTR newVal) {
  const int slot = useType ? LookupHighlightSlot(BstrView(useType)) : -1;
  if (slot < 0) return S_OK;
  m_appearance.PutSingleSelection(slot, BstrView(newVal));
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_SelectionColorProp(BSTR useType, BSTR property, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int slot = useType ? LookupHighlightSlot(BstrView(useType)) : -1;
  if (slot < 0 || !property) return S_OK;
  const COLORREF color = m_appearance.SelectionProp(slot, BstrView(property));
  return color == common::kNoColor ? Answer(pVal, u"") : Answer(pVal, ColorText(color));
}

HRESULT CPaxelWGrid::put_SelectionColorProp(BSTR useType, BSTR property, BSTR newVal) {
  const int slot = useType ? LookupHighlightSlot(BstrView(useType)) : -1;
  if (slot < 0 || !property) return S_OK;
  m_appearance.PutSelectionProp(slot, BstrView(property), BstrView(newVal));
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_IgnoreSelectionColor(VARIANT_BOOL* pVal) { return Answer(pVal, m_appearance.ignoreSelection); }
HRESULT CPaxelWGrid::put_IgnoreSelectionColor(VARIANT_BOOL newVal) {
  m_appearance.ignoreSelection = Normalised(newVal);
  // Marked rows look different only while several rows can be marked.
  if (!m_multiRowSelect) Repaint(true, false);
  return S_OK;
}

HRESULT CPaxelWGrid::get_FocusRect(VARIANT_BOOL* pVal) { return Answer(pVal, m_appearance.focusRect); }
HRESULT CPaxelWGrid::put_FocusRect(VARIANT_BOOL newVal) {
  if (newVal == m_appearance.focusRect) return S_OK;
  m_appearance.focusRect = newVal ? VARIANT_TRUE : VARIANT_FALSE;
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_HeadLeftTopLine(VARIANT_BOOL* pVal) { return Answer(pVal, m_appearance.headLeftTopLine); }
HRESULT CPaxelWGrid::put_HeadLeftTopLine(VARIANT_BOOL newVal) {
  if (newVal == m_appearance.headLeftTopLine) return S_OK;
  m_appearance.headLeftTopLine = newVal;
  Repaint(true, true);
  return S_OK;
}

// ---- Default cell colours and the outline -------------------------------------------

HRESULT CPaxelWGrid::get_DefaultColor(BSTR property, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!property) return S_OK;
  const std::optional<COLORREF> color = m_appearance.DefaultColor(BstrView(property));
  return color ? Answer(pVal, ColorText(*color)) : Answer(pVal, u"");
}

HRESULT CPaxelWGrid::put_DefaultColor(BSTR property, BSTR newVal) {
  if (!property) return S_OK;
  m_appearance.PutDefaultColor(BstrView(property), BstrView(newVal));
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_OutLineColor(BSTR option, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int side = GridAppearance::OutlineSide(BstrView(option));
  return side < 0 ? S_OK : Answer(pVal, ColorText(m_appearance.outline[side]));
}

HRESULT CPaxelWGrid::put_OutLineColor(BSTR option, BSTR newVal) {
  m_appearance.PutOutline(BstrView(option), BstrView(newVal));
  Repaint(false, false);
  return S_OK;
}

}  // namespace folio::grid
