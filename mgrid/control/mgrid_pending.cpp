// The members whose behaviour comes with the grid's later parts (rows and
// binding, positions, editing, tree methods, exports, runtime layout
// access): until then they say so, never a silent success.
#include "mgrid.h"

namespace folio::mgrid {

HRESULT CMGrid::get_LayoutInfo(BSTR, BSTR, VARIANT* pVal) {
  if (pVal) VariantInit(pVal);
  return E_NOTIMPL;
}
HRESULT CMGrid::put_LayoutInfo(BSTR, BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT CMGrid::get_GetText(BSTR, LONG, VARIANT, BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  return E_NOTIMPL;
}
HRESULT CMGrid::TrackPopupMenu(LONG, LONG) { return E_NOTIMPL; }
HRESULT CMGrid::get_GetEditText(BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  return E_NOTIMPL;
}
HRESULT CMGrid::FitArrange() { return E_NOTIMPL; }
HRESULT CMGrid::Expand(LONG) { return E_NOTIMPL; }
HRESULT CMGrid::ExpandAll() { return E_NOTIMPL; }
HRESULT CMGrid::Collapse(LONG) { return E_NOTIMPL; }
HRESULT CMGrid::CollapseAll() { return E_NOTIMPL; }
HRESULT CMGrid::Insert(LONG, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CMGrid::Delete(LONG) { return E_NOTIMPL; }
HRESULT CMGrid::Move(LONG, LONG, VARIANT) { return E_NOTIMPL; }
HRESULT CMGrid::get_GetRefColumnID(BSTR, BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  return E_NOTIMPL;
}
HRESULT CMGrid::get_GetColumnID(LONG, BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  return E_NOTIMPL;
}
HRESULT CMGrid::get_CountColumn(LONG, LONG* pVal) {
  if (pVal) *pVal = 0;
  return E_NOTIMPL;
}
HRESULT CMGrid::get_BlockSelect(BSTR, VARIANT* pVal) {
  if (pVal) VariantInit(pVal);
  return E_NOTIMPL;
}
HRESULT CMGrid::put_BlockSelect(BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT CMGrid::get_SelectedRows(BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  return E_NOTIMPL;
}
HRESULT CMGrid::GetVURSaveFileName(BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  return E_NOTIMPL;
}
HRESULT CMGrid::get_GetColumnID2(LONG, BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  return E_NOTIMPL;
}

}  // namespace folio::mgrid
