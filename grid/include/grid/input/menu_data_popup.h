// The popup menu a page describes in MenuData, shown at a point and left
// with the user's choice: deeper items open submenus under the item before
// them, "SPT" is a separator line, a disabled item is greyed.
#pragma once

#include <string>
#include <vector>

#include "grid/menu_data.h"
#include "win/win.h"

namespace folio::grid {

struct MenuDataChoice {
  int command = 0;  // 0: nothing chosen, or an item without a command
  std::u16string caption;
};

// Shows the menu of `items` (at least one) for `owner` at a screen point
// and waits for the choice; the caption is cut to 127 bytes of the page's
// code page.
MenuDataChoice TrackMenuDataPopup(HWND owner, POINT screen, const std::vector<MenuDataItem>& items, UINT codePage);

}  // namespace folio::grid
