// Pictures the script assigns by URL per row state.
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::get_UrlImages(BSTR* pVal) { return Out(pVal, m_urlImages); }
HRESULT CPaxelWGrid::put_UrlImages(BSTR newVal) {
  m_urlImages = TextOf(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_SingleUrlImage(BSTR, BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  return E_NOTIMPL;
}
HRESULT CPaxelWGrid::put_SingleUrlImage(BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CPaxelWGrid::get_UrlImageProp(BSTR, BSTR, BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  return E_NOTIMPL;
}
HRESULT CPaxelWGrid::put_UrlImageProp(BSTR, BSTR, BSTR) { return E_NOTIMPL; }

}  // namespace folio::grid
