#pragma once

#include <string>
#include <vector>

#include "core/windef.h"

namespace folio::win::detail {

struct MenuItem {
  UINT type = 0;   // MFT_* bits
  UINT state = 0;  // MFS_* bits
  UINT id = 0;
  HMENU submenu = nullptr;
  std::u16string text;  // also the caption of an owner-drawn item given one (MIIM_STRING)
  ULONG_PTR data = 0;
  HBITMAP bitmap = nullptr;
};

// A copy of the menu's items (none for a handle that is not a menu's).
std::vector<MenuItem> MenuItems(HMENU menu);

// A window going destroys its menu bar.
void DestroyWindowMenu(HMENU menu);
bool IsMenuHandle(HMENU menu);

}  // namespace folio::win::detail
