// Saving to a property bag: only what differs from what a new grid shows,
// in the grid's own order.
#include "wgrid.h"

namespace folio::grid {

namespace {

HRESULT WriteBool(IPropertyBag* bag, const char16_t* name, VARIANT_BOOL value) {
  core::Variant v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return bag->Write(name, &v);
}
HRESULT WriteLong(IPropertyBag* bag, const char16_t* name, LONG value) {
  core::Variant v;
  v.vt = VT_I4;
  v.lVal = value;
  return bag->Write(name, &v);
}
HRESULT WriteText(IPropertyBag* bag, const char16_t* name, const core::Bstr& text) {
  core::Variant v;
  v.vt = VT_BSTR;
  v.bstrVal = text.Copy();
  return bag->Write(name, &v);
}

}  // namespace

HRESULT CPaxelWGrid::Save(IPropertyBag* bag, BOOL, BOOL) {
  if (!bag) return E_POINTER;
  HRESULT hr = S_OK;
  auto save = [&](bool write, auto&& put) {
    if (write && SUCCEEDED(hr)) hr = put();
  };
  save(!m_saveSwitches.openSaveAsDlg, [&] { return WriteBool(bag, u"OpenSaveAsDlg", m_saveSwitches.openSaveAsDlg); });
  save(!m_enable, [&] { return WriteBool(bag, u"Enable", m_enable); });
  save(!m_redraw, [&] { return WriteBool(bag, u"Redraw", m_redraw); });
  save(m_multiRowSelect != 0, [&] { return WriteBool(bag, u"MultiRowSelect", m_multiRowSelect); });
  save(m_autoInsert != 0, [&] { return WriteBool(bag, u"AutoInsert", m_autoInsert); });
  save(m_viewSummary != 0, [&] { return WriteLong(bag, u"ViewSummary", m_viewSummary); });
  save(!m_viewHeader, [&] { return WriteBool(bag, u"ViewHeader", m_viewHeader); });
  save(m_allShowEdit != 0, [&] { return WriteBool(bag, u"AllShowEdit", m_allShowEdit); });
  save(m_editable != 0, [&] { return WriteBool(bag, u"Editable", m_editable); });
  save(!m_viewUnbind, [&] { return WriteBool(bag, u"ViewUnbind", m_viewUnbind); });
  save(m_fillArea != 0, [&] { return WriteBool(bag, u"FillArea", m_fillArea); });
  save(m_fixSizing != 0, [&] { return WriteBool(bag, u"FixSizing", m_fixSizing); });
  save(m_colSizing != 0, [&] { return WriteBool(bag, u"ColSizing", m_colSizing); });
  save(m_colSelect != 0, [&] { return WriteBool(bag, u"ColSelect", m_colSelect); });
  // The header height the layout last used, not the property.
  save(Layout().headerHeight != 0, [&] { return WriteLong(bag, u"TitleHeight", Layout().headerHeight); });
  save(!m_appearance.line.text.empty(), [&] { return WriteText(bag, u"LineColor", m_appearance.line.text); });
  save(!m_appearance.headLine.text.empty(), [&] { return WriteText(bag, u"HeadLineColor", m_appearance.headLine.text); });
  save(m_headBorder != 0, [&] { return WriteLong(bag, u"HeadBorder", m_headBorder); });
  save(m_indWidth != 16, [&] { return WriteLong(bag, u"IndWidth", m_indWidth); });
  save(m_rowHeight != 20, [&] { return WriteLong(bag, u"RowHeight", m_rowHeight); });
  save(!m_format.empty(), [&] { return WriteText(bag, u"Format", m_format); });
  save(!m_dataId.empty(), [&] { return WriteText(bag, u"DataID", m_dataId); });
  save(m_hiddenVScroll != 0, [&] { return WriteBool(bag, u"HiddenVScroll", m_hiddenVScroll); });
  save(m_hiddenHScroll != 0, [&] { return WriteBool(bag, u"HiddenHScroll", m_hiddenHScroll); });
  save(m_borderStyle != 2, [&] { return WriteLong(bag, u"BorderStyle", m_borderStyle); });
  save(m_language != -1, [&] { return WriteLong(bag, u"Language", m_language); });
  save(!m_sortView.empty(), [&] { return WriteText(bag, u"SortView", m_sortView); });
  save(m_scrollMoveType > 0, [&] { return WriteLong(bag, u"ScrollMoveType", m_scrollMoveType); });
  return hr;
}

}  // namespace folio::grid
