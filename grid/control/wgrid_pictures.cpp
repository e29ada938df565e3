// Pictures: the script's side of those the page assigns by URL per grid
// state, and what the pictures (grid/cells) ask of the grid.
#include "grid/cells/data_follower.h"
#include "grid/cells/pictures.h"
#include "grid/grid_messages.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::put_UrlImages(BSTR newVal) {
  m_urlImages = TextOf(newVal);
  m_pictures->AssignUrlImages(m_urlImages.view());
  return S_OK;
}

HRESULT CPaxelWGrid::get_SingleUrlImage(BSTR useType, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const std::optional<std::u16string> text = m_pictures->UrlImageText(UrlImageType(BstrView(useType)));
  return text ? Answer(pVal, *text) : S_OK;
}

HRESULT CPaxelWGrid::put_SingleUrlImage(BSTR useType, BSTR newVal) {
  m_pictures->AssignUrlImage(UrlImageType(BstrView(useType)), BstrView(newVal));
  return S_OK;
}

HRESULT CPaxelWGrid::get_UrlImageProp(BSTR useType, BSTR property, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!property) return S_OK;
  const std::optional<std::u16string> text =
      m_pictures->UrlImageAttribute(UrlImageType(BstrView(useType)), BstrView(property));
  return text ? Answer(pVal, *text) : S_OK;
}

HRESULT CPaxelWGrid::put_UrlImageProp(BSTR useType, BSTR property, BSTR newVal) {
  const int slot = UrlImageType(BstrView(useType));
  if (!property) return S_OK;
  const std::u16string_view name = BstrView(property);
  if (core::WcsIEqualAscii(name, u"Url"))
    m_pictures->SetUrlImageUrl(slot, BstrView(newVal));
  else if (newVal)
    m_pictures->SetUrlImageAttribute(slot, name, BstrView(newVal));
  return S_OK;
}

// A download ended with a picture: the header and the rows again.
void CPaxelWGrid::UrlPictureArrived() {
  if (!m_redraw || !HasWindow()) return;
  RedrawHold hold(*this);
  RepaintAll(true);
}

IImageSet* CPaxelWGrid::LoadedImageSet() const {
  return m_dataSet && m_imageSet && m_follower->SourcesLoaded() ? m_imageSet.get() : nullptr;
}

void CPaxelWGrid::PictureColumnCountFailed(std::u16string_view message) {
  SetTreeErrorF(kErrorDataSetColumnCount, u"ErrorMsg=%s", message);
}

}  // namespace folio::grid
