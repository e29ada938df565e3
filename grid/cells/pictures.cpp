// The grid's URL pictures and its cell pictures.
#include "grid/cells/pictures.h"

#include <utility>
#include <vector>

#include "common/tag_parse.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::grid {

namespace {
using UrlPicture = CUrlImageBindStatusCallback;

// Attribute values of a URL picture (names and values ASCII case
// ignored); other values leave the attribute as it was.
void ApplyFit(UrlPicture& p, std::u16string_view v) {
  if (core::WcsIEqualAscii(v, u"Fit")) p.fit = 1;
  else if (core::WcsIEqualAscii(v, u"Original")) p.fit = 2;
  else if (core::WcsIEqualAscii(v, u"AutoFit")) p.fit = 0;
}
void ApplyAlign(UrlPicture& p, std::u16string_view v) {
  if (core::WcsIEqualAscii(v, u"Left")) p.align = 0;
  else if (core::WcsIEqualAscii(v, u"Right")) p.align = 4;
  else if (core::WcsIEqualAscii(v, u"Center")) p.align = 3;
}
void ApplyFlat(UrlPicture& p, std::u16string_view v) {
  if (core::WcsIEqualAscii(v, u"TRUE")) p.flat = 1;
  else if (core::WcsIEqualAscii(v, u"FALSE")) p.flat = 0;
}
const char16_t* FitName(int fit) { return fit == 1 ? u"Fit" : fit == 2 ? u"Original" : u"AutoFit"; }
const char16_t* AlignName(int align) { return align == 4 ? u"Right" : align == 3 ? u"Center" : u"Left"; }

// The pictures a text of <I> tags describes, in order; attributes apply to
// the picture made last ("Type" only when `readType`).
std::vector<std::shared_ptr<UrlPicture>> ReadUrlImages(std::u16string_view text, bool readType) {
  std::vector<std::shared_ptr<UrlPicture>> made;
  const std::u16string whole(text);
  common::CPaxelParse parse(whole.c_str());
  for (int i = 0; i < parse.GetCount(); ++i) {
    const common::PARSE_ELEMENT* e = parse.GetAt(i);
    const std::u16string_view name = core::BstrView(e->name), value = core::BstrView(e->value);
    if (e->kind == common::PARSE_ELEMENT::kTag && core::WcsIEqualAscii(name, u"I")) {
      made.push_back(std::make_shared<UrlPicture>());
      continue;
    }
    if (e->kind != common::PARSE_ELEMENT::kAttribute || made.empty()) continue;
    UrlPicture& p = *made.back();
    if (readType && core::WcsIEqualAscii(name, u"Type")) p.type = UrlImageType(value);
    else if (core::WcsIEqualAscii(name, u"Url") && !value.empty()) p.url.assign(value);
    else if (core::WcsIEqualAscii(name, u"Fit")) ApplyFit(p, value);
    else if (core::WcsIEqualAscii(name, u"Align")) ApplyAlign(p, value);
    else if (core::WcsIEqualAscii(name, u"Flat")) ApplyFlat(p, value);
  }
  return made;
}
}  // namespace

CUrlImageBindStatusCallback* GridPictures::Slot(int slot) const {
  return slot >= 0 && slot < kUrlSlotCount ? m_urlSlots[static_cast<size_t>(slot)].get() : nullptr;
}

void GridPictures::SetSlot(int slot, std::shared_ptr<CUrlImageBindStatusCallback> picture) {
  auto& current = m_urlSlots[static_cast<size_t>(slot)];
  if (current) current->ForgetOwner();
  current = std::move(picture);
  if (current) current->Start(this, m_cells.CellLook().codePage, m_host.PictureSite(), UrlPicture::kBindFlags);
}

void GridPictures::AssignUrlImages(std::u16string_view text) {
  ReleaseUrlImages();
  if (text.empty()) return;
  std::array<std::shared_ptr<UrlPicture>, kUrlSlotCount> winners;
  for (auto& picture : ReadUrlImages(text, true))
    if (picture->type >= 0 && picture->type < kUrlSlotCount) winners[static_cast<size_t>(picture->type)] = std::move(picture);
  for (int slot = 0; slot < kUrlSlotCount; ++slot)
    if (winners[static_cast<size_t>(slot)]) SetSlot(slot, std::move(winners[static_cast<size_t>(slot)]));
}

void GridPictures::AssignUrlImage(int slot, std::u16string_view attributes) {
  if (slot < 0 || slot >= kUrlSlotCount) return;
  auto made = ReadUrlImages(u"<I>" + std::u16string(attributes) + u"</I>", false);
  if (made.empty()) return;
  made.front()->type = slot;
  SetSlot(slot, std::move(made.front()));
}

void GridPictures::SetUrlImageUrl(int slot, std::u16string_view url) {
  if (slot < 0 || slot >= kUrlSlotCount) return;
  auto picture = std::make_shared<UrlPicture>();
  picture->type = slot;
  if (const UrlPicture* current = Slot(slot)) {
    picture->fit = current->fit;
    picture->align = current->align;
  }
  picture->url.assign(url);
  SetSlot(slot, std::move(picture));
}

void GridPictures::SetUrlImageAttribute(int slot, std::u16string_view name, std::u16string_view value) {
  UrlPicture* current = Slot(slot);
  if (!current) return;
  if (core::WcsIEqualAscii(name, u"Fit")) ApplyFit(*current, value);
  else if (core::WcsIEqualAscii(name, u"Flat")) ApplyFlat(*current, value);
  else if (core::WcsIEqualAscii(name, u"Align")) ApplyAlign(*current, value);
}

std::optional<std::u16string> GridPictures::UrlImageText(int slot) const {
  const UrlPicture* p = Slot(slot);
  if (!p) return std::nullopt;
  return u"Url='" + p->url + u"', Fit='" + FitName(p->fit) + u"', Flat='" + (p->flat ? u"True" : u"False") + u"'";
}

std::optional<std::u16string> GridPictures::UrlImageAttribute(int slot, std::u16string_view name) const {
  const UrlPicture* p = Slot(slot);
  if (!p) return std::nullopt;
  if (core::WcsIEqualAscii(name, u"Url")) return p->url;
  if (core::WcsIEqualAscii(name, u"Fit")) return FitName(p->fit);
  if (core::WcsIEqualAscii(name, u"Align")) return AlignName(p->align);
  if (core::WcsIEqualAscii(name, u"Flat")) return p->flat ? u"True" : u"False";
  return std::u16string();
}

void GridPictures::ReleaseUrlImages() {
  for (auto& slot : m_urlSlots) {
    if (slot) slot->ForgetOwner();
    slot.reset();
  }
}

const CUrlImageBindStatusCallback* GridPictures::ReadyUrlImage(int slot) const {
  const UrlPicture* p = Slot(slot);
  return p && p->Ready() ? p : nullptr;
}

void GridPictures::LoadColumnPictures(const std::u16string& id) {
  IDataSet* dataSet = m_model.DataSet();
  IImageSet* images = m_host.LoadedImageSet();
  if (!dataSet || !images) return;
  LONG columns = 0;
  if (FAILED(dataSet->get_CountColumn(&columns))) {
    core::Bstr message;
    if (FAILED(dataSet->get_ErrorMsg(&message))) message.Reset();
    m_host.PictureColumnCountFailed(message.view());
    return;
  }
  const LONG rows = m_cells.CellRowCount();
  com::ComPtr<IImageSetBuf> buffer;
  if (FAILED(images->QueryInterface(IImageSetBuf::iid, buffer.put_void()))) buffer = nullptr;
  const int column = m_model.FindColumn(id);
  if (!buffer || column < 0) return;
  for (LONG row = 0; row < rows; ++row) AskCellPicture(buffer.get(), row, column);
}

void GridPictures::ReloadColumnPictures() {
  m_cache.Clear();
  for (int c = 0; c < m_model.columns.GetCount(); ++c)
    if (m_model.columns.GetAt(c)->imgcol == 1) LoadColumnPictures(m_model.columns.GetAt(c)->id);
}

void GridPictures::ReloadCellPicture(int row, int dataColumn) {
  IImageSet* images = m_host.LoadedImageSet();
  if (row < 0 || !m_model.DataSet() || !images) return;
  com::ComPtr<IImageSetBuf> buffer;
  if (FAILED(images->QueryInterface(IImageSetBuf::iid, buffer.put_void())) || !buffer) return;
  for (int i = 0; i < m_model.columns.GetCount(); ++i) {
    const CGridColumn* c = m_model.columns.GetAt(i);
    if (c->imgcol == 1 && c->valuekind == 2 && c->valueindex == dataColumn) AskCellPicture(buffer.get(), row, i);
  }
}

// The picture a cell's text names, asked of the image set unless it was.
void GridPictures::AskCellPicture(IImageSetBuf* buffer, int row, int column) {
  core::Variant value;
  m_model.GetCellValue(m_cells.CellRowLevel(row), row, column, &value);
  if (value.vt != VT_BSTR || SysStringLen(value.bstrVal) == 0) return;
  std::string text =
      core::ToNarrow(std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal)), m_cells.CellLook().codePage);
  if (m_cache.Asked(text)) return;
  com::ComPtr<IPicture> picture;
  buffer->GetPicture(text.data(), picture.put());
  m_cache.Add(text, std::move(picture));
}

IPicture* GridPictures::CellPicture(const VARIANT& value) const {
  const UINT codePage = m_cells.CellLook().codePage;
  const std::string name = core::ToNarrow(core::VariantToText(value), codePage ? codePage : 949);
  const int position = m_cache.Find(name);
  return position >= 0 ? m_cache.PictureAt(position) : nullptr;
}

}  // namespace folio::grid
