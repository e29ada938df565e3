// Tree items for tests of the tree view: its own tests and those that
// draw it.
#pragma once

#include "win/commctrl.h"
#include "win/win.h"

namespace folio::win::test {

// An item with a text, last under `parent` (TVI_ROOT or null at the top).
inline HTREEITEM AddTreeItem(HWND tree, HTREEITEM parent, const char16_t* text) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<LPWSTR>(text);
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

}  // namespace folio::win::test
