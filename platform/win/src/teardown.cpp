// What goes with a window.
#include "teardown.h"

#include "clipboard_internal.h"
#include "imm_internal.h"
#include "menu_internal.h"
#include "scrollbar_internal.h"
#include "user.h"
#include "win/paint.h"

namespace folio::win::detail {

void WindowGoing(HWND hwnd) {
  HMENU menu = nullptr;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    if (!(w->style & WS_CHILD)) menu = reinterpret_cast<HMENU>(w->id);
  }
  if (menu && IsMenuHandle(menu)) DestroyWindowMenu(menu);
  ClipboardWindowGoing(hwnd);
  ImmWindowGoing(hwnd);
  ForgetFlatScrollProps(hwnd);
}

void WindowGone(HWND hwnd) {
  {
    auto lock = LockUser();
    std::erase_if(U().dcWindows, [&](const auto& entry) { return entry.second == hwnd; });
  }
  if (auto bridge = GetGdiBridge()) bridge->WindowDestroyed(hwnd);
}

}  // namespace folio::win::detail
