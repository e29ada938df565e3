// Menus and TrackPopupMenu.
#include "win/menu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "com/apartment.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "menu_internal.h"
#include "popup_menu.h"
#include "user.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/responder.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

struct Menu {
  bool popup = true;
  std::vector<MenuItem> items;
};

struct Menus {
  std::recursive_mutex lock;
  std::unordered_map<HMENU, Menu> menus;
  std::uintptr_t next = 0x50000;
};

Menus& M() {
  static auto* menus = new Menus;
  return *menus;
}

using MenuLock = std::lock_guard<std::recursive_mutex>;

Menu* FindMenu(HMENU h) {
  auto it = M().menus.find(h);
  return it == M().menus.end() ? nullptr : &it->second;
}

// An item by position, or by command (searching submenus, as Windows does).
MenuItem* FindItem(HMENU hmenu, UINT item, bool byPosition, HMENU* owner = nullptr, int* index = nullptr) {
  Menu* menu = FindMenu(hmenu);
  if (!menu) return nullptr;
  if (byPosition) {
    if (item >= menu->items.size()) return nullptr;
    if (owner) *owner = hmenu;
    if (index) *index = static_cast<int>(item);
    return &menu->items[item];
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& it = menu->items[i];
    if (!it.submenu && it.id == item) {
      if (owner) *owner = hmenu;
      if (index) *index = static_cast<int>(i);
      return &it;
    }
    if (it.submenu)
      if (MenuItem* inner = FindItem(it.submenu, item, false, owner, index)) return inner;
  }
  // A popup item may be named by its submenu handle.
  for (size_t i = 0; i < menu->items.size(); ++i)
    if (menu->items[i].submenu && reinterpret_cast<UINT_PTR>(menu->items[i].submenu) == item) {
      if (owner) *owner = hmenu;
      if (index) *index = static_cast<int>(i);
      return &menu->items[i];
    }
  return nullptr;
}

bool MakeItem(UINT flags, UINT_PTR idOrMenu, LPCWSTR text, MenuItem& item) {
  item = MenuItem{};
  item.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(idOrMenu);
    if (!FindMenu(item.submenu)) return false;
  } else {
    item.id = static_cast<UINT>(idOrMenu);
  }
  if (item.type & MF_BITMAP) item.bitmap = reinterpret_cast<HBITMAP>(const_cast<LPWSTR>(text));
  else if (item.type & MF_OWNERDRAW) item.data = reinterpret_cast<ULONG_PTR>(text);
  else if (!(item.type & MF_SEPARATOR) && text) item.text = text;
  return true;
}

// A menu goes with its submenus, however deeply they nest (menus built
// from page text may nest thousands deep): a work list, not recursion.
void DestroyLocked(HMENU hmenu) {
  std::vector<HMENU> pending{hmenu};
  while (!pending.empty()) {
    HMENU next = pending.back();
    pending.pop_back();
    Menu* menu = FindMenu(next);
    if (!menu) continue;
    for (auto& item : menu->items)
      if (item.submenu) pending.push_back(item.submenu);
    M().menus.erase(next);
  }
}

// What the user can pick: every enabled command, submenus opened, labelled
// with their path.
void CollectChoices(HMENU hmenu, const std::u16string& prefix, std::vector<Choice>& out, int depth = 0) {
  Menu* menu = FindMenu(hmenu);
  if (!menu || depth > 16) return;
  for (auto& item : menu->items) {
    if (item.type & MF_SEPARATOR) continue;
    if (item.state & (MF_GRAYED | MF_DISABLED)) continue;
    // An owner-drawn item is named by the caption its owner gave it.
    std::u16string label = item.text;
    if (item.type & MF_BITMAP) label = u"(picture)";
    else if ((item.type & MF_OWNERDRAW) && label.empty())
      label = u"(drawn item)";
    if (item.submenu) {
      CollectChoices(item.submenu, prefix + label + u" > ", out, depth + 1);
    } else {
      if (label.empty()) label = core::FormatInt(item.id);
      out.push_back({static_cast<int>(item.id), prefix + label});
    }
  }
}

// The popup menus that open on the way to any item, with their positions.
void CollectPopups(HMENU hmenu, std::vector<std::pair<HMENU, int>>& out, int depth = 0) {
  Menu* menu = FindMenu(hmenu);
  if (!menu || depth > 16) return;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    auto& item = menu->items[i];
    if (item.submenu && !(item.state & (MF_GRAYED | MF_DISABLED))) {
      out.emplace_back(item.submenu, static_cast<int>(i));
      CollectPopups(item.submenu, out, depth + 1);
    }
  }
}

}  // namespace

std::vector<MenuItem> MenuItems(HMENU hmenu) {
  MenuLock guard(M().lock);
  Menu* menu = FindMenu(hmenu);
  return menu ? menu->items : std::vector<MenuItem>{};
}

void DestroyWindowMenu(HMENU menu) {
  MenuLock guard(M().lock);
  DestroyLocked(menu);
}

bool IsMenuHandle(HMENU menu) {
  MenuLock guard(M().lock);
  return FindMenu(menu) != nullptr;
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

HMENU CreateMenu() {
  MenuLock guard(M().lock);
  HMENU h = reinterpret_cast<HMENU>(M().next);
  M().next += 4;
  M().menus[h].popup = false;
  return h;
}

HMENU CreatePopupMenu() {
  MenuLock guard(M().lock);
  HMENU h = reinterpret_cast<HMENU>(M().next);
  M().next += 4;
  M().menus[h].popup = true;
  return h;
}

BOOL DestroyMenu(HMENU hMenu) {
  MenuLock guard(M().lock);
  if (!FindMenu(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  DestroyLocked(hMenu);
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) { return IsMenuHandle(hMenu); }

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  MenuLock guard(M().lock);
  Menu* menu = FindMenu(hMenu);
  MenuItem item;
  if (!menu || !MakeItem(uFlags, uIDNewItem, lpNewItem, item)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  size_t at = menu->items.size();
  if (uPosition != static_cast<UINT>(-1)) {
    if (uFlags & MF_BYPOSITION) {
      at = std::min<size_t>(uPosition, menu->items.size());
    } else {
      HMENU owner = nullptr;
      int index = 0;
      if (!FindItem(hMenu, uPosition, false, &owner, &index)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      menu = FindMenu(owner);
      at = static_cast<size_t>(index);
    }
  }
  menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return TRUE;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  return InsertMenuW(hMenu, static_cast<UINT>(-1), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  if (uFlags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR) || !lpNewItem)
    return AppendMenuW(hMenu, uFlags, uIDNewItem, reinterpret_cast<LPCWSTR>(lpNewItem));
  std::u16string text = folio::core::ToWide(lpNewItem, CP_THREAD_ACP);
  return AppendMenuW(hMenu, uFlags, uIDNewItem, text.c_str());
}

BOOL ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  MenuLock guard(M().lock);
  MenuItem* existing = FindItem(hMnu, uPosition, uFlags & MF_BYPOSITION);
  MenuItem item;
  if (!existing || !MakeItem(uFlags, uIDNewItem, lpNewItem, item)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *existing = std::move(item);
  return TRUE;
}

namespace {
BOOL Remove(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroy) {
  MenuLock guard(M().lock);
  HMENU owner = nullptr;
  int index = 0;
  MenuItem* item = FindItem(hMenu, uPosition, uFlags & MF_BYPOSITION, &owner, &index);
  if (!item) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HMENU sub = item->submenu;
  Menu* menu = FindMenu(owner);
  menu->items.erase(menu->items.begin() + index);
  if (destroy && sub) DestroyLocked(sub);
  return TRUE;
}
}  // namespace

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Remove(hMenu, uPosition, uFlags, false); }
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Remove(hMenu, uPosition, uFlags, true); }

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  MenuLock guard(M().lock);
  MenuItem* item = FindItem(hMenu, uIDCheckItem, uCheck & MF_BYPOSITION);
  if (!item) return static_cast<DWORD>(-1);
  DWORD old = item->state & MF_CHECKED;
  item->state = (item->state & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
  MenuLock guard(M().lock);
  Menu* menu = FindMenu(hmenu);
  if (!menu) return FALSE;
  bool found = false;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& item = menu->items[i];
    UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : item.id;
    if (key < first || key > last || item.submenu) continue;
    if (key == check) {
      item.state |= MF_CHECKED;
      item.type |= MFT_RADIOCHECK;
      found = true;
    } else {
      item.state &= ~MF_CHECKED;
    }
  }
  return found;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  MenuLock guard(M().lock);
  MenuItem* item = FindItem(hMenu, uIDEnableItem, uEnable & MF_BYPOSITION);
  if (!item) return -1;
  BOOL old = item->state & (MF_GRAYED | MF_DISABLED);
  item->state = (item->state & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return old;
}

BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos) {
  MenuLock guard(M().lock);
  Menu* menu = FindMenu(hMenu);
  if (!menu) return FALSE;
  for (auto& item : menu->items) item.state &= ~MF_DEFAULT;
  if (uItem == static_cast<UINT>(-1)) return TRUE;
  MenuItem* item = FindItem(hMenu, uItem, fByPos);
  if (!item) return FALSE;
  item->state |= MF_DEFAULT;
  return TRUE;
}

int GetMenuItemCount(HMENU hMenu) {
  MenuLock guard(M().lock);
  Menu* menu = FindMenu(hMenu);
  if (!menu) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(menu->items.size());
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  MenuLock guard(M().lock);
  MenuItem* item = nPos >= 0 ? FindItem(hMenu, static_cast<UINT>(nPos), true) : nullptr;
  if (!item || item->submenu) return static_cast<UINT>(-1);
  return item->id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  MenuLock guard(M().lock);
  MenuItem* item = nPos >= 0 ? FindItem(hMenu, static_cast<UINT>(nPos), true) : nullptr;
  return item ? item->submenu : nullptr;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  MenuLock guard(M().lock);
  MenuItem* item = FindItem(hMenu, uId, uFlags & MF_BYPOSITION);
  if (!item) return static_cast<UINT>(-1);
  UINT state = item->type | item->state;
  if (item->submenu) {
    Menu* sub = FindMenu(item->submenu);
    state = (static_cast<UINT>(sub ? sub->items.size() : 0) << 8) | (state & 0xFF) | MF_POPUP;
  }
  return state;
}

int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
  MenuLock guard(M().lock);
  MenuItem* item = FindItem(hMenu, uIDItem, flags & MF_BYPOSITION);
  if (!item) return 0;
  int length = static_cast<int>(item->text.size());
  if (!lpString || cchMax <= 0) return length;
  return static_cast<int>(CopyOut(item->text, lpString, cchMax));
}

int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  std::u16string text;
  {
    MenuLock guard(M().lock);
    MenuItem* item = FindItem(hMenu, uIDItem, flags & MF_BYPOSITION);
    if (!item) return 0;
    text = item->text;
  }
  std::string narrow = folio::core::ToNarrow(text, CP_THREAD_ACP);
  if (!lpString || cchMax <= 0) return static_cast<int>(narrow.size());
  size_t n = folio::core::CutToBytes(narrow, static_cast<size_t>(cchMax - 1), CP_THREAD_ACP);
  std::memcpy(lpString, narrow.data(), n);
  lpString[n] = 0;
  return static_cast<int>(n);
}

namespace {

void ApplyInfo(MenuItem& item, const MENUITEMINFOW& mi) {
  if (mi.fMask & MIIM_TYPE) {
    item.type = mi.fType;
    if (!(mi.fType & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)))
      item.text = mi.dwTypeData ? std::u16string(mi.dwTypeData) : std::u16string();
  }
  if (mi.fMask & MIIM_FTYPE) item.type = mi.fType;
  if (mi.fMask & MIIM_STRING) item.text = mi.dwTypeData ? std::u16string(mi.dwTypeData) : std::u16string();
  if (mi.fMask & MIIM_STATE) item.state = mi.fState;
  if (mi.fMask & MIIM_ID) item.id = mi.wID;
  if (mi.fMask & MIIM_SUBMENU) item.submenu = mi.hSubMenu;
  if (mi.fMask & MIIM_DATA) item.data = mi.dwItemData;
  if (mi.fMask & MIIM_BITMAP) item.bitmap = mi.hbmpItem;
}

}  // namespace

BOOL InsertMenuItemW(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmi) {
  if (!lpmi || lpmi->cbSize != sizeof(MENUITEMINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuLock guard(M().lock);
  Menu* menu = FindMenu(hmenu);
  if (!menu) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  size_t at = menu->items.size();
  if (fByPosition) {
    at = std::min<size_t>(item, menu->items.size());
  } else if (item != static_cast<UINT>(-1)) {
    HMENU owner = nullptr;
    int index = 0;
    if (FindItem(hmenu, item, false, &owner, &index)) {
      menu = FindMenu(owner);
      at = static_cast<size_t>(index);
    }
  }
  MenuItem fresh;
  ApplyInfo(fresh, *lpmi);
  if (fresh.submenu && !FindMenu(fresh.submenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOW lpmii) {
  if (!lpmii || lpmii->cbSize != sizeof(MENUITEMINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuLock guard(M().lock);
  MenuItem* it = FindItem(hmenu, item, fByPositon);
  if (!it) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ApplyInfo(*it, *lpmii);
  return TRUE;
}

BOOL GetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOW lpmii) {
  if (!lpmii || lpmii->cbSize != sizeof(MENUITEMINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuLock guard(M().lock);
  MenuItem* it = FindItem(hmenu, item, fByPosition);
  if (!it) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MENUITEMINFOW& mi = *lpmii;
  if (mi.fMask & (MIIM_TYPE | MIIM_FTYPE)) mi.fType = it->type;
  if (mi.fMask & MIIM_STATE) mi.fState = it->state;
  if (mi.fMask & MIIM_ID) mi.wID = it->id;
  if (mi.fMask & MIIM_SUBMENU) mi.hSubMenu = it->submenu;
  if (mi.fMask & MIIM_DATA) mi.dwItemData = it->data;
  if (mi.fMask & MIIM_BITMAP) mi.hbmpItem = it->bitmap;
  if (mi.fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (mi.dwTypeData && mi.cch > 0) {
      mi.cch = static_cast<UINT>(CopyOut(it->text, mi.dwTypeData, mi.cch));
    } else {
      mi.cch = static_cast<UINT>(it->text.size());
    }
  }
  return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  if (!IsMenuHandle(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const DWORD me = folio::win::detail::ThisThread();
  {
    auto lock = LockUser();
    ThreadInput& t = ThreadState(me);
    if (t.menuOwner && !(uFlags & TPM_RECURSE)) {
      // One popup menu at a time, as on Windows.
      SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
      return FALSE;
    }
    t.menuOwner = hWnd;
  }
  SendMessageW(hWnd, WM_ENTERMENULOOP, TRUE, 0);
  SendMessageW(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
  SendMessageW(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, FALSE));
  std::vector<std::pair<HMENU, int>> popups;
  {
    MenuLock guard(M().lock);
    CollectPopups(hMenu, popups);
  }
  for (auto& [sub, index] : popups)
    SendMessageW(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(index, FALSE));
  folio::win::Question q;
  q.kind = folio::win::QuestionKind::PopupMenu;
  q.owner = hWnd;
  q.style = uFlags;
  q.point = {x, y};
  q.defaultAnswer = 0;
  {
    MenuLock guard(M().lock);
    CollectChoices(hMenu, u"", q.choices);
  }
  int answer = TrackMenu(hMenu, uFlags, POINT{x, y}, hWnd, q);
  bool chosen = answer && std::any_of(q.choices.begin(), q.choices.end(),
                                      [&](const folio::win::Choice& c) { return c.value == answer; });
  if (chosen) {
    HMENU owner = nullptr;
    UINT state = 0;
    {
      MenuLock guard(M().lock);
      if (MenuItem* item = FindItem(hMenu, static_cast<UINT>(answer), false, &owner)) state = item->type | item->state;
    }
    SendMessageW(hWnd, WM_MENUSELECT, MAKEWPARAM(answer, state | MF_HILITE), reinterpret_cast<LPARAM>(owner));
  }
  for (auto it = popups.rbegin(); it != popups.rend(); ++it)
    SendMessageW(hWnd, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(it->first), 0);
  SendMessageW(hWnd, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
  SendMessageW(hWnd, WM_MENUSELECT, MAKEWPARAM(0, MF_MENU_CLOSED), 0);
  SendMessageW(hWnd, WM_EXITMENULOOP, TRUE, 0);
  {
    auto lock = LockUser();
    ThreadState(me).menuOwner = nullptr;
  }
  if (uFlags & TPM_RETURNCMD) return chosen ? answer : 0;
  if (chosen && !(uFlags & TPM_NONOTIFY)) PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(answer, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS) {
  return TrackPopupMenu(hMenu, uFlags, x, y, 0, hwnd, nullptr);
}

BOOL EndMenu() {
  folio::win::detail::EndTrackedMenu();
  return TRUE;
}

HMENU GetMenu(HWND hWnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || (w->style & WS_CHILD)) return nullptr;
  return reinterpret_cast<HMENU>(w->id);
}

BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  if (hMenu && !IsMenuHandle(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hWnd);
    if (!w || (w->style & WS_CHILD)) {
      SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->id = reinterpret_cast<LONG_PTR>(hMenu);
  }
  // The menu bar changes the client area.
  SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return RedrawWindow(hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}
