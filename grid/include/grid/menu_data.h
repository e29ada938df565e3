// The popup menu a page describes in MenuData: items separated by ",",
// each "caption^level^command id^enabled", the fields quoted where they
// hold a separator:
//
//   "Copy^0^101,More^0^0,Delete^1^102^false,SPT^1,Paste^1^103"
//
// Deeper levels make submenus of the item before them; a caption "SPT" is a
// separator line. A missing command id is 0 (the item reports nothing); the
// fourth field "f", "false" or "0" disables the item, anything else or
// nothing leaves it enabled. An item of fewer than two fields is dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::grid {

struct MenuDataItem {
  std::u16string caption;
  int level = 0;
  int command = 0;
  bool enabled = true;
  friend bool operator==(const MenuDataItem&, const MenuDataItem&) = default;
};

std::vector<MenuDataItem> ParseMenuData(std::u16string_view text);

}  // namespace folio::grid
