// The grid's colours and font, and the rules that read them from their
// texts.
#include "grid/view/grid_appearance.h"

#include <algorithm>

#include "common/colors.h"
#include "common/control_frame.h"
#include "common/message_catalog.h"
#include "common/tag_parse.h"
#include "core/wtext.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "grid/grid_messages.h"
#include "win/metrics.h"

namespace folio::grid {

namespace {

COLORREF StrictColor(std::u16string_view text) { return common::ParseColor(std::u16string(text).c_str(), 1); }
COLORREF LenientColor(std::u16string_view text) { return common::ParseColor(std::u16string(text).c_str(), 0); }

LOGFONTW NamedFont(std::u16string_view face, LONG height, BYTE charset) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = charset;
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), n, lf.lfFaceName);
  return lf;
}

std::u16string HexText(COLORREF color) {
  const core::Bstr text = core::Bstr::Attach(common::ColorToHexText(color));
  return std::u16string(text.view());
}

}  // namespace

GridAppearance::GridAppearance() {
  indicatorBk.color = GetSysColor(COLOR_BTNFACE);
  indicatorColBk.color = GetSysColor(COLOR_BTNFACE);
  emptyArea.color = GetSysColor(COLOR_WINDOW);
  fixedHeadBg.color = GetSysColor(COLOR_BTNFACE);
  selection.fill(common::kNoColor);
}

bool GridAppearance::PutStrict(ColorSetting& setting, std::u16string_view text) {
  if (core::WcsIEqualAscii(text, setting.text.view())) return false;
  setting.text = core::Bstr(text);
  setting.color = StrictColor(setting.text.view());
  return true;
}

void GridAppearance::PutKeeping(ColorSetting& setting, std::u16string_view text) {
  setting.text = core::Bstr(text);
  if (COLORREF c = LenientColor(text); c != common::kNoColor) setting.color = c;
}

bool GridAppearance::PutEdgeLine(std::u16string_view text) {
  if (core::WcsIEqualAscii(text, edgeLLine.text.view())) return false;
  edgeLLine.text = core::Bstr(text);
  edgeLLine.color = core::WcsIEqualAscii(text, u"none") ? 0 : StrictColor(text);
  return true;
}

void GridAppearance::ReadSelectionColor() {
  selection.fill(common::kNoColor);
  if (selectionText.empty()) return;
  common::CPaxelParse parse(selectionText.get());
  int slot = -1;
  for (int i = 0; i < parse.GetCount(); ++i) {
    const common::PARSE_ELEMENT* e = parse.GetAt(i);
    if (e->kind == common::PARSE_ELEMENT::kTag || e->kind == common::PARSE_ELEMENT::kClosingTag) {
      slot = -1;
    } else if (e->kind == common::PARSE_ELEMENT::kAttribute) {
      const std::u16string_view name = core::BstrView(e->name), value = core::BstrView(e->value);
      if (core::WcsIEqualAscii(name, u"Type")) {
        slot = LookupHighlightSlot(value);
      } else if (core::WcsIEqualAscii(name, u"BgColor") && !value.empty() && slot >= 0) {
        selection[slot] = lastSelectionBg = LenientColor(value);
      } else if (core::WcsIEqualAscii(name, u"TextColor") && !value.empty() && slot >= 0) {
        selection[slot + 1] = lastSelectionText = LenientColor(value);
      }
    }
  }
}

std::u16string GridAppearance::SingleSelectionText(int slot) const {
  auto text = [](COLORREF c) { return c == common::kNoColor ? std::u16string() : HexText(c); };
  return u"BgColor='" + text(selection[slot]) + u"', TextColor='" + text(selection[slot + 1]) + u"'";
}

void GridAppearance::PutSingleSelection(int slot, std::u16string_view text) {
  selection[slot] = selection[slot + 1] = common::kNoColor;
  const std::u16string tagged = u"<SC>" + std::u16string(text) + u"</SC>";
  common::CPaxelParse parse(tagged.c_str());
  for (int i = 0; i < parse.GetCount(); ++i) {
    const common::PARSE_ELEMENT* e = parse.GetAt(i);
    const std::u16string_view name = core::BstrView(e->name), value = core::BstrView(e->value);
    if (e->kind != common::PARSE_ELEMENT::kAttribute || value.empty()) continue;
    if (core::WcsIEqualAscii(name, u"BgColor")) selection[slot] = LenientColor(value);
    if (core::WcsIEqualAscii(name, u"TextColor")) selection[slot + 1] = LenientColor(value);
  }
}

COLORREF GridAppearance::SelectionProp(int slot, std::u16string_view property) const {
  COLORREF color = common::kNoColor;
  if (core::WcsIEqualAscii(property, u"BgColor")) color = selection[slot];
  if (core::WcsIEqualAscii(property, u"TextColor")) color = selection[slot + 1];
  return color;
}

void GridAppearance::PutSelectionProp(int slot, std::u16string_view property, std::u16string_view text) {
  if (core::WcsIEqualAscii(property, u"BgColor")) selection[slot] = LenientColor(text);
  if (core::WcsIEqualAscii(property, u"TextColor")) selection[slot + 1] = LenientColor(text);
}

std::optional<COLORREF> GridAppearance::DefaultColor(std::u16string_view property) const {
  if (core::WcsIEqualAscii(property, u"BgColor"))
    return defaultBg == common::kNoColor ? GetSysColor(COLOR_WINDOW) : defaultBg;
  if (core::WcsIEqualAscii(property, u"TextColor"))
    return defaultText == common::kNoColor ? GetSysColor(COLOR_WINDOWTEXT) : defaultText;
  return std::nullopt;
}

void GridAppearance::PutDefaultColor(std::u16string_view property, std::u16string_view text) {
  if (core::WcsIEqualAscii(property, u"BgColor")) defaultBg = LenientColor(text);
  if (core::WcsIEqualAscii(property, u"TextColor")) defaultText = LenientColor(text);
}

int GridAppearance::OutlineSide(std::u16string_view option) {
  static constexpr const char16_t* kSides[] = {u"left", u"right", u"top", u"bottom"};
  for (int i = 0; i < 4; ++i)
    if (core::WcsIEqualAscii(option, kSides[i])) return i;
  return -1;
}

void GridAppearance::PutOutline(std::u16string_view option, std::u16string_view text) {
  const COLORREF color = StrictColor(text);
  if (core::WcsIEqualAscii(option, u"all")) {
    outline.fill(color);
  } else if (const int side = OutlineSide(option); side >= 0) {
    outline[side] = color;
  }
}

void GridAppearance::ApplyTo(GridLook& look) const {
  look.emptyAreaColor = emptyArea.color;
  look.fixedHeadBgColor = fixedHeadBg.color;
  look.lineColor = line.color;
  look.edge.headLineColor = headLine.color;
  look.edge.headLeftTopLine = headLeftTopLine != 0;
  look.indicatorBkColor = indicatorBk.color;
  look.indicatorColBkColor = indicatorColBk.color;
  look.edgeLLineColor = edgeLLine.color;
  look.focusRect = focusRect != VARIANT_FALSE;
}

HFONT GridAppearance::MakeFont(UINT codePage, const std::function<std::optional<LOGFONTW>()>& ambientFont) const {
  const BYTE charset = static_cast<BYTE>(GetCatalogCharset(static_cast<int>(codePage)));
  if (!fontName.empty()) {
    LONG height = 0;
    if (fontSize != 0.0f)
      height = -static_cast<LONG>(static_cast<double>(fontSize) * common::ScreenPixelsPerInchY() / 72.0 + 0.5);
    const std::u16string_view face = fontName.view();
    LOGFONTW lf =
        NamedFont(face, height, common::FontFaceExists(face, charset) ? charset : BYTE(DEFAULT_CHARSET));
    return CreateFontIndirectW(&lf);
  }
  // The container's font, in the page's character set when its face has it.
  if (std::optional<LOGFONTW> ambient = ambientFont()) {
    LOGFONTW lf = *ambient;
    if (common::FontFaceExists(lf.lfFaceName, charset)) lf.lfCharSet = charset;
    return CreateFontIndirectW(&lf);
  }
  std::u16string face = common::LoadMessageTextW(GridMessageCatalog(), codePage, kTextDefaultFace);
  if (face.empty()) face = u"Arial";
  LOGFONTW lf = NamedFont(face, 0, charset);
  return CreateFontIndirectW(&lf);
}

}  // namespace folio::grid
