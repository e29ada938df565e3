// Pictures: those the script assigns by URL per row state, and the cell
// pictures the image set gives by name.
#include <memory>
#include <vector>

#include "common/tag_parse.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/grid_messages.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

namespace {
using Picture = CUrlImageBindStatusCallback;

// Attribute values of a URL picture (names and values ASCII case
// ignored); other values leave the attribute as it was.
void ApplyFit(Picture& p, std::u16string_view v) {
  if (core::WcsIEqualAscii(v, u"Fit")) p.fit = 1;
  else if (core::WcsIEqualAscii(v, u"Original")) p.fit = 2;
  else if (core::WcsIEqualAscii(v, u"AutoFit")) p.fit = 0;
}
void ApplyAlign(Picture& p, std::u16string_view v) {
  if (core::WcsIEqualAscii(v, u"Left")) p.align = 0;
  else if (core::WcsIEqualAscii(v, u"Right")) p.align = 4;
  else if (core::WcsIEqualAscii(v, u"Center")) p.align = 3;
}
void ApplyFlat(Picture& p, std::u16string_view v) {
  if (core::WcsIEqualAscii(v, u"TRUE")) p.flat = 1;
  else if (core::WcsIEqualAscii(v, u"FALSE")) p.flat = 0;
}
const char16_t* FitName(int fit) { return fit == 1 ? u"Fit" : fit == 2 ? u"Original" : u"AutoFit"; }
const char16_t* AlignName(int align) { return align == 4 ? u"Right" : align == 3 ? u"Center" : u"Left"; }

// The pictures a text of <I> tags describes, in order; attributes apply to
// the picture made last ("Type" only when `readType`).
std::vector<std::shared_ptr<Picture>> ReadUrlImages(std::u16string_view text, bool readType) {
  std::vector<std::shared_ptr<Picture>> made;
  const std::u16string whole(text);
  common::CPaxelParse parse(whole.c_str());
  for (int i = 0; i < parse.GetCount(); ++i) {
    const common::PARSE_ELEMENT* e = parse.GetAt(i);
    const std::u16string_view name = View(e->name), value = View(e->value);
    if (e->kind == common::PARSE_ELEMENT::kTag && core::WcsIEqualAscii(name, u"I")) {
      made.push_back(std::make_shared<Picture>());
      continue;
    }
    if (e->kind != common::PARSE_ELEMENT::kAttribute || made.empty()) continue;
    Picture& p = *made.back();
    if (readType && core::WcsIEqualAscii(name, u"Type")) p.type = UrlImageType(value);
    else if (core::WcsIEqualAscii(name, u"Url") && !value.empty()) p.url.assign(value);
    else if (core::WcsIEqualAscii(name, u"Fit")) ApplyFit(p, value);
    else if (core::WcsIEqualAscii(name, u"Align")) ApplyAlign(p, value);
    else if (core::WcsIEqualAscii(name, u"Flat")) ApplyFlat(p, value);
  }
  return made;
}
}  // namespace

void CPaxelWGrid::SetUrlSlot(int slot, std::shared_ptr<CUrlImageBindStatusCallback> picture) {
  if (m_urlSlots[static_cast<size_t>(slot)]) m_urlSlots[static_cast<size_t>(slot)]->ForgetOwner();
  m_urlSlots[static_cast<size_t>(slot)] = std::move(picture);
  if (auto& p = m_urlSlots[static_cast<size_t>(slot)]) p->Start(this, m_codePage, ClientSite(), Picture::kBindFlags);
}

void CPaxelWGrid::ReleaseUrlSlots() {
  for (auto& slot : m_urlSlots) {
    if (slot) slot->ForgetOwner();
    slot.reset();
  }
}

const CUrlImageBindStatusCallback* CPaxelWGrid::ReadyUrlImage(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(m_urlSlots.size())) return nullptr;
  const auto& p = m_urlSlots[static_cast<size_t>(slot)];
  return p && p->Ready() ? p.get() : nullptr;
}

void CPaxelWGrid::OnUrlImageReady() {
  if (!m_redraw || !HasWindow()) return;
  RedrawHold hold(*this);
  RepaintAll(true);
}

HRESULT CPaxelWGrid::get_UrlImages(BSTR* pVal) { return Out(pVal, m_urlImages); }
HRESULT CPaxelWGrid::put_UrlImages(BSTR newVal) {
  ReleaseUrlSlots();
  m_urlImages = TextOf(newVal);
  if (m_urlImages.empty()) return S_OK;
  // A later picture of one type wins, before any download starts; one of
  // no known type is let go.
  std::array<std::shared_ptr<Picture>, 15> winners;
  for (auto& picture : ReadUrlImages(m_urlImages.view(), true))
    if (picture->type >= 0 && picture->type < static_cast<int>(winners.size()))
      winners[static_cast<size_t>(picture->type)] = std::move(picture);
  for (size_t slot = 0; slot < winners.size(); ++slot)
    if (winners[slot]) SetUrlSlot(static_cast<int>(slot), std::move(winners[slot]));
  return S_OK;
}

HRESULT CPaxelWGrid::get_SingleUrlImage(BSTR useType, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int slot = UrlImageType(View(useType));
  if (slot < 0 || !m_urlSlots[static_cast<size_t>(slot)]) return S_OK;
  const Picture& p = *m_urlSlots[static_cast<size_t>(slot)];
  return OutText(pVal, u"Url='" + p.url + u"', Fit='" + FitName(p.fit) + u"', Flat='" +
                           (p.flat ? u"True" : u"False") + u"'");
}

HRESULT CPaxelWGrid::put_SingleUrlImage(BSTR useType, BSTR newVal) {
  const int slot = UrlImageType(View(useType));
  if (slot < 0) return S_OK;
  auto made = ReadUrlImages(u"<I>" + std::u16string(View(newVal)) + u"</I>", false);
  if (made.empty()) return S_OK;
  made.front()->type = slot;
  SetUrlSlot(slot, std::move(made.front()));
  return S_OK;
}

HRESULT CPaxelWGrid::get_UrlImageProp(BSTR useType, BSTR property, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int slot = UrlImageType(View(useType));
  if (slot < 0 || !property || !m_urlSlots[static_cast<size_t>(slot)]) return S_OK;
  const Picture& p = *m_urlSlots[static_cast<size_t>(slot)];
  const std::u16string_view name = View(property);
  if (core::WcsIEqualAscii(name, u"Url")) return OutText(pVal, p.url);
  if (core::WcsIEqualAscii(name, u"Fit")) return OutText(pVal, FitName(p.fit));
  if (core::WcsIEqualAscii(name, u"Align")) return OutText(pVal, AlignName(p.align));
  if (core::WcsIEqualAscii(name, u"Flat")) return OutText(pVal, p.flat ? u"True" : u"False");
  return OutText(pVal, u"");
}

HRESULT CPaxelWGrid::put_UrlImageProp(BSTR useType, BSTR property, BSTR newVal) {
  const int slot = UrlImageType(View(useType));
  if (slot < 0 || !property) return S_OK;
  const std::u16string_view name = View(property), value = View(newVal);
  auto& current = m_urlSlots[static_cast<size_t>(slot)];
  if (core::WcsIEqualAscii(name, u"Url")) {
    // A new picture, keeping the old one's fit and alignment.
    auto picture = std::make_shared<Picture>();
    picture->type = slot;
    if (current) {
      picture->fit = current->fit;
      picture->align = current->align;
    }
    picture->url.assign(value);
    SetUrlSlot(slot, std::move(picture));
    return S_OK;
  }
  if (!current || !newVal) return S_OK;
  if (core::WcsIEqualAscii(name, u"Fit")) ApplyFit(*current, value);
  else if (core::WcsIEqualAscii(name, u"Flat")) ApplyFlat(*current, value);
  else if (core::WcsIEqualAscii(name, u"Align")) ApplyAlign(*current, value);
  return S_OK;
}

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
