// The popup menu's items read from MenuData.
#include "grid/menu_data.h"

#include "core/wtext.h"
#include "grid/text_split.h"

namespace folio::grid {

namespace {

// Carriage return escapes; quotes keep separators and go.
std::vector<std::u16string> Fields(std::u16string_view text, const char16_t* separators) {
  return SplitText(text, separators, u'\r', true, true, false);
}

}  // namespace

std::vector<MenuDataItem> ParseMenuData(std::u16string_view text) {
  std::vector<MenuDataItem> items;
  for (const std::u16string& entry : Fields(text, u",")) {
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
