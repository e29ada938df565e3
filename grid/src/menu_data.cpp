// The popup menu's items read from MenuData.
#include "grid/menu_data.h"

#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/wtext.h"

namespace folio::grid {

namespace {

std::vector<std::u16string> Fields(const std::u16string& text, const char16_t* separators) {
  common::CTextArray pieces;
  // Carriage return escapes; quotes keep separators and go.
  common::TxtSplitW(text.c_str(), pieces, separators, u'\r', true, true, true, false);
  std::vector<std::u16string> out;
  for (int i = 0; i < pieces.GetCount(); ++i) out.emplace_back(pieces.GetAt(i) ? pieces.GetAt(i) : u"");
  return out;
}

}  // namespace

std::vector<MenuDataItem> ParseMenuData(std::u16string_view text) {
  std::vector<MenuDataItem> items;
  for (const std::u16string& entry : Fields(std::u16string(text), u",")) {
    const std::vector<std::u16string> fields = Fields(entry, u"^");
    if (fields.size() < 2) continue;
    MenuDataItem item;
    item.caption = fields[0];
    item.level = core::WToI(fields[1].c_str());
    if (fields.size() > 2) item.command = core::WToI(fields[2].c_str());
    if (fields.size() > 3)
      item.enabled = !(core::WcsIEqualAscii(fields[3], u"f") || core::WcsIEqualAscii(fields[3], u"false") ||
                       core::WcsIEqualAscii(fields[3], u"0"));
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace folio::grid
