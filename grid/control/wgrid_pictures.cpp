// Pictures: those the script assigns by URL per row state, and the cell
// pictures the image set gives by name.
#include "core/codepage.h"
#include "grid/grid_messages.h"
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

// ---- Cell pictures from the image set ------------------------------------------------

namespace folio::grid {

void CPaxelWGrid::ClearPictureCache() { m_pictures.Clear(); }

// Every row's text in the column names a picture; each name is asked of the
// image set once per filling of the cache.
void CPaxelWGrid::LoadColumnPictures(int, const std::u16string& id) {
  if (!m_dataSet || !m_imageSet || !m_dataLoaded || !m_imagesLoaded) return;
  LONG columns = 0;
  if (FAILED(m_dataSet->get_CountColumn(&columns))) {
    core::Bstr message;
    if (FAILED(m_dataSet->get_ErrorMsg(&message))) message.Reset();
    SetTreeErrorF(kErrorDataSetColumnCount, u"ErrorMsg=%s", message.view());
    return;
  }
  const LONG rows = GetRowCount();
  auto buffer = m_imageSet.As<IImageSetBuf>();
  LONG index = -1;
  core::Bstr name(id);
  GetColumnIndex(name, &index);
  if (!buffer || index < 0) return;
  for (LONG row = 0; row < rows; ++row) AskCellPicture(buffer.get(), row, index);
}

// The picture a cell's text names, asked of the image set unless it was.
void CPaxelWGrid::AskCellPicture(IImageSetBuf* buffer, int row, int column) {
  core::Variant value;
  m_model.GetCellValue(GetRowLevel(row), row, column, &value);
  if (value.vt != VT_BSTR || SysStringLen(value.bstrVal) == 0) return;
  std::string text = core::ToNarrow(std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal)), m_codePage);
  if (m_pictures.Asked(text)) return;
  com::ComPtr<IPicture> picture;
  buffer->GetPicture(text.data(), picture.put());
  m_pictures.Add(text, std::move(picture));
}

// The image update: the data counts as loaded again and every picture
// column is read anew.
void CPaxelWGrid::ReloadPictures() { AfterLoadRefresh(); }

// One changed cell (0-based row, 1-based data-set column): the picture
// columns that show that data-set column ask for its new name.
void CPaxelWGrid::ReloadCellPicture(int row, int dataColumn) {
  if (row < 0 || !m_dataSet || !m_imageSet || !m_dataLoaded || !m_imagesLoaded) return;
  auto buffer = m_imageSet.As<IImageSetBuf>();
  if (!buffer) return;
  for (int i = 0; i < m_model.columns.GetCount(); ++i) {
    const CGridColumn* c = m_model.columns.GetAt(i);
    if (c->imgcol == 1 && c->valuekind == 2 && c->valueindex == dataColumn) AskCellPicture(buffer.get(), row, i);
  }
}

}  // namespace folio::grid
