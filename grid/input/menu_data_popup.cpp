// Building and tracking the MenuData popup menu.
#include "grid/input/menu_data_popup.h"

#include <utility>

#include "core/codepage.h"
#include "core/wtext.h"
#include "win/menu.h"

namespace folio::grid {

namespace {

// The items as menus: an item deeper than the one before opens a submenu
// under the last item appended, a shallower one goes back to its level.
HMENU BuildMenuDataPopup(const std::vector<MenuDataItem>& items) {
  HMENU root = CreatePopupMenu();
  std::vector<std::pair<HMENU, int>> open{{root, items.front().level}};
  for (const MenuDataItem& item : items) {
    while (open.size() > 1 && item.level < open.back().second) open.pop_back();
    if (item.level > open.back().second) {
      HMENU parent = open.back().first;
      const int last = GetMenuItemCount(parent) - 1;
      HMENU sub = CreatePopupMenu();
      if (last >= 0) {
        WCHAR caption[1024] = {};
        GetMenuStringW(parent, static_cast<UINT>(last), caption, 1024, MF_BYPOSITION);
        HMENU replaced = GetSubMenu(parent, last);
        ModifyMenuW(parent, static_cast<UINT>(last), MF_BYPOSITION | MF_POPUP | MF_STRING,
                    reinterpret_cast<UINT_PTR>(sub), caption);
        if (replaced && IsMenu(replaced)) DestroyMenu(replaced);
      } else {
        AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), u"");
      }
      open.emplace_back(sub, item.level);
    }
    HMENU menu = open.back().first;
    if (core::WcsIEqualAscii(item.caption, u"SPT"))
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else
      AppendMenuW(menu, MF_STRING | (item.enabled ? 0 : MF_GRAYED | MF_DISABLED),
                  static_cast<UINT_PTR>(static_cast<UINT>(item.command)), item.caption.c_str());
  }
  return root;
}

}  // namespace

MenuDataChoice TrackMenuDataPopup(HWND owner, POINT screen, const std::vector<MenuDataItem>& items, UINT codePage) {
  MenuDataChoice choice;
  if (items.empty()) return choice;
  HMENU menu = BuildMenuDataPopup(items);
  choice.command = static_cast<int>(::TrackPopupMenu(menu, TPM_RETURNCMD, screen.x, screen.y, 0, owner, nullptr));
  if (choice.command > 0) {
    WCHAR caption[1024] = {};
    GetMenuStringW(menu, static_cast<UINT>(choice.command), caption, 1024, MF_BYCOMMAND);
    std::string narrow = core::ToNarrow(caption, codePage);
    narrow.resize(core::CutToBytes(narrow, 127, core::ResolveCodePage(codePage)));
    choice.caption = core::ToWide(narrow, codePage);
  }
  DestroyMenu(menu);
  return choice;
}

}  // namespace folio::grid
