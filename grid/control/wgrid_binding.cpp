// The data set and image set the grid shows, and the Format that builds
// its columns.
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::get_DataID(BSTR* pVal) { return Out(pVal, m_dataId); }
HRESULT CPaxelWGrid::put_DataID(BSTR newVal) {
  if (SameNoCase(newVal, m_dataId)) return S_OK;
  m_dataId = TextOf(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_ImgDataID(BSTR* pVal) { return Out(pVal, m_imgDataId); }
HRESULT CPaxelWGrid::put_ImgDataID(BSTR newVal) {
  if (SameNoCase(newVal, m_imgDataId)) return S_OK;
  m_imgDataId = TextOf(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::UpdateImageSet() { return E_NOTIMPL; }

HRESULT CPaxelWGrid::get_Format(BSTR* pVal) { return Out(pVal, m_format); }

// The text is parsed again even when it equals the one kept.
HRESULT CPaxelWGrid::put_Format(BSTR newVal) {
  m_model.editNoneCount = 0;
  m_format = TextOf(newVal);
  m_model.formatChanged = 1;
  m_model.ParseFormat(m_format.view());
  m_model.BindColumnsToDataSet();
  return S_OK;
}

HRESULT CPaxelWGrid::get_ColumnProp(BSTR, BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWGrid::put_ColumnProp(BSTR, BSTR, VARIANT) { return E_NOTIMPL; }

HRESULT CPaxelWGrid::get_CountColumn(LONG* pVal) { return Out(pVal, static_cast<LONG>(m_model.columns.GetCount())); }

}  // namespace folio::grid
