// The tool tip's look, the popup menu's items and the script commands.
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::get_ToolTip(BSTR* pVal) { return Out(pVal, m_toolTip); }
// The look starts from the defaults each time.
HRESULT CPaxelWGrid::put_ToolTip(BSTR newVal) {
  if (!newVal) return S_OK;
  m_toolTip = TextOf(newVal);
  m_toolTipSettings.Reset();
  ParseToolTipText(View(newVal), m_codePage, m_toolTipSettings, m_toolTipUse);
  return S_OK;
}

HRESULT CPaxelWGrid::get_ToolTipMarkShow(VARIANT_BOOL* pVal) { return Out(pVal, m_toolTipMarkShow); }
HRESULT CPaxelWGrid::put_ToolTipMarkShow(VARIANT_BOOL newVal) {
  m_toolTipMarkShow = newVal;
  return S_OK;
}

HRESULT CPaxelWGrid::get_MenuData(BSTR* pVal) { return Out(pVal, m_menuData); }
HRESULT CPaxelWGrid::put_MenuData(BSTR newVal) {
  m_menuData = TextOf(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::TrackPopupMenu(LONG, LONG) { return E_NOTIMPL; }

HRESULT CPaxelWGrid::DoMethod(BSTR, BSTR, BSTR* result) {
  if (result) *result = nullptr;
  return E_NOTIMPL;
}

HRESULT CPaxelWGrid::GetHdrDispName(LONG, BSTR, BSTR* text) {
  if (text) *text = nullptr;
  return E_NOTIMPL;
}

HRESULT CPaxelWGrid::GetHdrDispNameByPos(LONG, LONG, BSTR* text) {
  if (text) *text = nullptr;
  return E_NOTIMPL;
}

}  // namespace folio::grid
